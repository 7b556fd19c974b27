// When a song of one's own changes its background animation: a MIDI song
// every eight bars of its tempo, a five-fret song at its sections, or every
// eight bars of its tempo map when it has none, on the beat.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "biblioteca/animaciones.h"
#include "comun/segundos.h"

namespace {

std::vector<int> cuadros_de(const std::vector<senal_video> &senales)
{
    std::vector<int> cuadros;
    for (const senal_video &s : senales)
        cuadros.push_back(s.cuadro);
    return cuadros;
}

// A tempo map of `beats` beats, a beat every `paso` ticks from tick 100.
std::vector<int> beats_cada(int paso, int beats)
{
    std::vector<int> cuadros;
    for (int b = 0; b < beats; ++b)
        cuadros.push_back(100 + paso * b);
    return cuadros;
}

TEST(Animaciones, AFiveFretSongChangesAtItsSectionsElseEveryEightBarsOnTheBeat)
{
    // 20 ticks a beat: 120 beats a minute, 16 beats 320 ticks.
    const std::vector<int> beats = beats_cada(20, 100);
    struct caso {
        const char *que;
        std::vector<int> beats, secciones, cuadros;
    };
    const std::vector<caso> casos = {
        {"no sections: beats 32 and 64 and 96", beats, {}, {4, 740, 1380, 2020}},
        {"a tempo that moves: still on the beat",
         {100, 110, 130, 160, 200, 250, 310, 380, 460, 550, 650, 760, 880, 1010, 1150, 1300, 1460,
          1630, 1810, 2000, 2200, 2410, 2630, 2860, 3100, 3350, 3610, 3880, 4160, 4450, 4750,
          5060, 5380, 5710},
         {},
         {4, 5380}},
        {"sections", beats, {500, 1000, 1600}, {4, 500, 1000, 1600}},
        {"a section closer than 16 beats to the last change keeps its animation",
         beats,
         {200, 500, 700, 821, 1200},
         {4, 500, 821, 1200}},
        {"no tempo map, no sections: the first animation alone", {}, {}, {4}},
        {"no tempo map, sections: at the sections, as at 120 beats a minute",
         {},
         {300, 400, 900},
         {4, 400, 900}},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.que);
        const std::vector<senal_video> senales = senales_por_beats(c.beats, c.secciones);
        EXPECT_EQ(cuadros_de(senales), c.cuadros);
        for (size_t i = 1; i < senales.size(); ++i)
            EXPECT_STRNE(senales[i].archivo, senales[i - 1].archivo) << "cue " << i;
        for (const senal_video &s : senales)
            EXPECT_EQ(s.bucle, 1);
    }
}

TEST(Animaciones, ALongSongMeetsEveryAnimationAndTheSameSongTheSameOnes)
{
    // 28 changes at 120 beats a minute, eight bars each, 16 s a change.
    const std::vector<senal_video> midi = senales_por_tempo(120, 16.0 * 28);
    ASSERT_EQ(midi.size(), 28u);
    EXPECT_EQ(midi[1].cuadro, 16 * TICKS_POR_SEGUNDO);
    std::set<std::string> vistas;
    for (const senal_video &s : midi)
        vistas.insert(s.archivo);
    EXPECT_EQ(vistas.size(), size_t(ANIMACIONES));
    // A five-fret song at the same tempo shows the same ones in the same order.
    const std::vector<senal_video> cinco = senales_por_beats(beats_cada(20, 32 * 28), {});
    ASSERT_EQ(cinco.size(), midi.size());
    for (size_t i = 0; i < midi.size(); ++i)
        EXPECT_STREQ(cinco[i].archivo, midi[i].archivo) << "cue " << i;
}

}  // namespace
