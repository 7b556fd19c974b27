// The game's own charting of a MIDI song gives tails, HOPOs and sections:
// a part's long notes, its fast runs, the file's markers or every eight bars.
#include <gtest/gtest.h>

#include <cmath>

#include "arreglo/sostenidos_midi.h"
#include "datos/anexo_chart.h"

namespace {

// 120 BPM, 480 ticks a beat: a beat is 0.5 s, 20 game ticks.
constexpr int BEAT = 480;

nota_midi nota(long tick, long largo, int altura)
{
    return {tick, tick / 960.0, largo / 960.0, 1, 0, altura, 100, tick + largo};
}

cancion_midi cancion_de(const std::vector<nota_midi> &notas)
{
    cancion_midi c;
    c.formato = 1;
    c.division = BEAT;
    c.pistas = 2;
    c.nombres_de_pista = {"", "melody"};
    c.tempos = {{0, 500000}};
    c.notas = notas;
    return c;
}

int golpe(long tick) { return cuadro_de_golpe(tick / 960.0); }

TEST(ArregloMarcado, LongNotesHoldAndFastRunsHammer)
{
    // A note two beats long; another two beats long with a note a beat
    // later; a run of three notes a third of a beat apart (160 file ticks,
    // 6 or 7 game ticks) on three lanes; a note a beat after it. The chart's
    // notes are given as arreglar makes them: one per onset, lanes chosen.
    const long t = 8 * BEAT;
    const cancion_midi c =
        cancion_de({nota(t, 2 * BEAT, 60), nota(t + 4 * BEAT, 2 * BEAT, 62),
                    nota(t + 5 * BEAT, 100, 64), nota(t + 5 * BEAT + 160, 100, 65),
                    nota(t + 5 * BEAT + 320, 100, 67), nota(t + 7 * BEAT, 100, 67)});
    std::vector<nota_chart> notas;
    const std::vector<std::pair<long, int>> fuente = {{t, 1},
                                                      {t + 4 * BEAT, 2},
                                                      {t + 5 * BEAT, 1},
                                                      {t + 5 * BEAT + 160, 2},
                                                      {t + 5 * BEAT + 320, 4},
                                                      {t + 7 * BEAT, 4}};
    for (const auto &[tick, trastes] : fuente)
        notas.push_back({trastes, golpe(tick) - 137, golpe(tick)});
    pauta d;
    d.pista = 1;
    d.canal = 1;
    marcar_arreglo(c, d, notas);
    // Held to its end, two beats: 40 ticks, a quarter beat forgiven.
    EXPECT_EQ(notas[0].largo, 40);
    EXPECT_EQ(notas[0].cola, 1);
    EXPECT_EQ(notas[0].holgura, 5);
    // Two beats long but the next note comes a beat later: cut a sixteenth
    // (5 ticks) before it.
    EXPECT_EQ(notas[1].largo, 20 - 5);
    // Short notes have no tail; the run's second and third notes hammer on,
    // a third of a beat apart on other lanes; the last, a beat on, is strummed.
    for (size_t i = 2; i < notas.size(); ++i)
        EXPECT_EQ(notas[i].largo, 0) << i;
    EXPECT_EQ(notas[2].marcas, 0);
    EXPECT_EQ(notas[3].marcas, MARCA_HOPO);
    EXPECT_EQ(notas[4].marcas, MARCA_HOPO);
    EXPECT_EQ(notas[5].marcas, 0);
}

TEST(ArregloMarcado, SectionsFromMarkersOrEveryEightBars)
{
    cancion_midi c = cancion_de({nota(0, 100, 60), nota(100 * BEAT, 100, 60)});
    std::vector<nota_chart> notas = {{1, 1, 138}};
    // No markers: a section every 32 beats (16 s, 640 ticks) to the last note.
    const std::vector<seccion_chart> compases = secciones_del_arreglo(c, notas);
    EXPECT_EQ(compases, (std::vector<seccion_chart>{
                            {1, "Bar 1"}, {641, "Bar 9"}, {1281, "Bar 17"}, {1921, "Bar 25"}}));
    // Markers name them; text events that are no markers do not.
    c.textos = {{32 * BEAT, 16.0, 0, 6, "Chorus"},
                {8 * BEAT, 4.0, 0, 6, "  Verse\x01"},
                {40 * BEAT, 20.0, 0, 1, "a lyric"}};
    EXPECT_EQ(secciones_del_arreglo(c, notas),
              (std::vector<seccion_chart>{{161, "Verse"}, {641, "Chorus"}}));
    // Thousands of markers: the chart keeps the first SECCIONES_MAXIMAS.
    c.textos.clear();
    for (int i = 0; i < 5000; ++i)
        c.textos.push_back({long(i) * 48, i * 0.05, 0, 6, "m" + std::to_string(i)});
    EXPECT_EQ(secciones_del_arreglo(c, notas).size(), SECCIONES_MAXIMAS);
}

}  // namespace
