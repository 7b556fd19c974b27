// The stretch a practice plays: which section it is (out of order, thousands
// of them, one at the song's end), the tune cut to it after a bar of clicks
// with every note still heard on its chart tick, and the board's notes of it.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "arreglo/arreglo.h"
#include "juego/pista_midi.h"
#include "juego/tramo.h"
#include "reglamento/notas_en_tablero.h"

namespace {

using bytes = std::vector<unsigned char>;
constexpr int DIVISION = 96;

// A tune the library holds: one track, freed as the library frees it.
struct tonada {
    MIDI midi{};
    explicit tonada(const bytes &pista)
    {
        midi.divisions = DIVISION;
        poner(pista);
    }
    ~tonada()
    {
        for (auto &p : midi.track)
            std::free(p.data);
    }
    void poner(const bytes &pista)
    {
        std::free(midi.track[0].data);
        midi.track[0].data = static_cast<unsigned char *>(std::malloc(pista.size()));
        std::memcpy(midi.track[0].data, pista.data(), pista.size());
        midi.track[0].len = int(pista.size());
    }
    bytes pista() const { return bytes(midi.track[0].data, midi.track[0].data + midi.track[0].len); }
};

void tempo(bytes &b, uint32_t us)
{
    b.insert(b.end(), {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

// A program change, then a note on every beat of `beats` (half a beat long)
// at `primero` microseconds a beat, and from beat `cambio` on at `segundo`.
bytes pista(int beats, uint32_t primero, int cambio = -1, uint32_t segundo = 0)
{
    bytes b = {0x00};
    tempo(b, primero);
    b.insert(b.end(), {0x00, 0xC0, 0x05});
    for (int i = 0; i < beats; ++i) {
        const unsigned char delta = i == 0 ? 0 : DIVISION / 2;
        if (i == cambio) {
            b.push_back(delta);
            tempo(b, segundo);
        }
        const auto altura = uint8_t(40 + i % 40);
        b.insert(b.end(), {i == cambio ? uint8_t(0) : delta, 0x90, altura, 100, DIVISION / 2, 0x80,
                           altura, 0});
    }
    b.insert(b.end(), {0x00, 0xFF, 0x2F, 0x00});
    return b;
}

// The seconds of the tune's beat, with the tempo change pista makes.
double segundos_de_beat(double beat, uint32_t primero, int cambio = -1, uint32_t segundo = 0)
{
    if (cambio < 0 || beat <= cambio)
        return beat * primero / 1e6;
    return cambio * primero / 1e6 + (beat - cambio) * segundo / 1e6;
}

// The chart tick of a note at t seconds, as the game's own charting puts it.
int cuadro(double segundos) { return int(std::lround(segundos * 40)) + RETRASO_DE_LECTURA; }

std::vector<evento_de_pista> eventos(const MIDI &midi)
{
    std::vector<evento_de_pista> e;
    EXPECT_TRUE(recorrer_pista(midi.track[0].data, midi.track[0].len,
                               [&](const evento_de_pista &v) { e.push_back(v); }));
    return e;
}

std::vector<long> notas_en(const std::vector<evento_de_pista> &e, int canal)
{
    std::vector<long> ticks;
    for (const evento_de_pista &v : e)
        if (v.estado == (0x90 | canal) && v.datos[1] > 0)
            ticks.push_back(v.tick);
    return ticks;
}

TEST(Tramo, ALoopedSectionIsCutToItsBeatsAfterABarOfClicks)
{
    // Beats of half a second: the section of beats 16 to 24 starts at 8 s,
    // its count-in at 6 s, tick 240 of the clock.
    tonada t(pista(32, 500000));
    tramo tr;
    tr.desde = cuadro(8.0);
    tr.hasta = cuadro(12.0);
    tr.vuelta = true;
    int inicial = 0;
    ASSERT_TRUE(recortar_tonada(&t.midi, tr, inicial));
    EXPECT_EQ(inicial, 240);
    const auto e = eventos(t.midi);
    const long entrada = 4 * DIVISION;
    EXPECT_EQ(notas_en(e, 9), (std::vector<long>{0, 96, 192, 288})) << "the count-in's clicks";
    std::vector<long> esperadas;
    for (int beat = 16; beat < 24; ++beat)
        esperadas.push_back(entrada + (beat - 16) * DIVISION);
    EXPECT_EQ(notas_en(e, 0), esperadas);
    int programa = 0, fuera = 0;
    long tempo_en_0 = -1;
    for (const evento_de_pista &v : e) {
        programa += v.estado == 0xC0 && v.tick == 0 && v.datos[0] == 5;
        fuera += (v.estado & 0xF0) == 0xB0 && v.datos[0] == 123 && v.tick == entrada + 8 * DIVISION;
        if (v.meta() == 0x51 && v.tick == 0)
            tempo_en_0 = long(v.datos[2]) << 16 | long(v.datos[3]) << 8 | v.datos[4];
    }
    EXPECT_EQ(programa, 1) << "the instrument the section starts with";
    EXPECT_EQ(fuera, 16) << "every channel's notes stop at the loop's end";
    EXPECT_EQ(tempo_en_0, 500000);
    EXPECT_EQ(e.back().meta(), 0x2F);
    EXPECT_EQ(e.back().tick, entrada + 8 * DIVISION + DIVISION / 2);
}

TEST(Tramo, EveryNoteOfTheStretchIsHeardOnItsOwnTick)
{
    // Tempos whose bar is no whole number of clock ticks, and a change
    // before the section: the first note heard, counted from the clock's
    // start, falls where the whole song has it.
    struct caso {
        uint32_t primero;
        int cambio;
        uint32_t segundo;
        int beat;
    };
    for (const caso c : {caso{500000, -1, 0, 16}, caso{470000, -1, 0, 16}, caso{333333, -1, 0, 17},
                         caso{612345, -1, 0, 9}, caso{500000, 12, 401234, 20}}) {
        SCOPED_TRACE(testing::Message() << c.primero << " " << c.segundo << " beat " << c.beat);
        tonada t(pista(32, c.primero, c.cambio, c.segundo));
        tramo tr;
        tr.desde = cuadro(segundos_de_beat(c.beat, c.primero, c.cambio, c.segundo));
        int inicial = 0;
        ASSERT_TRUE(recortar_tonada(&t.midi, tr, inicial));
        const auto e = eventos(t.midi);
        const std::vector<long> notas = notas_en(e, 0);
        ASSERT_EQ(int(notas.size()), 32 - c.beat) << "every note from the section to the end";
        const uint32_t en_vigor = c.cambio >= 0 && c.beat >= c.cambio ? c.segundo : c.primero;
        const double oido = inicial + 40.0 * notas.front() * en_vigor / DIVISION / 1e6;
        // Within half a tick of the tune (a millisecond or two).
        const double medio_tick = 40.0 * en_vigor / DIVISION / 1e6 / 2;
        EXPECT_NEAR(oido, 40 * segundos_de_beat(c.beat, c.primero, c.cambio, c.segundo),
                    medio_tick + 1e-9);
        EXPECT_EQ(notas_en(e, 9).size(), 4u);
    }
}

TEST(Tramo, ATuneWithNothingOfTheStretchIsLeftAsItWas)
{
    // A section after the last note (a marker at the song's end), a track
    // that breaks off, and a tune of no beat length.
    const bytes entera = pista(16, 500000);
    bytes rota = entera;
    rota.resize(rota.size() - 5);
    rota.push_back(0x81);
    for (const bytes &b : {entera, rota}) {
        tonada t(b);
        tramo tr;
        tr.desde = cuadro(30.0);
        int inicial = -7;
        EXPECT_FALSE(recortar_tonada(&t.midi, tr, inicial));
        EXPECT_EQ(t.pista(), b);
        EXPECT_EQ(inicial, -7);
    }
    tonada t(entera);
    t.midi.divisions = 0;
    tramo tr;
    tr.desde = cuadro(2.0);
    int inicial = 0;
    EXPECT_FALSE(recortar_tonada(&t.midi, tr, inicial));
    EXPECT_FALSE(recortar_tonada(nullptr, tr, inicial));
}

TEST(Tramo, TheSectionChosenIsCountedByItsTickWhateverItsOrderOrNumber)
{
    const std::vector<seccion_chart> revueltas = {{321, "C"}, {1, "A"}, {161, "B"}, {161, "B2"},
                                                  {0, "before"}};
    struct caso {
        const char *que;
        std::vector<seccion_chart> secciones;
        int seccion;
        bool vuelta;
        tramo esperado;
    };
    std::vector<seccion_chart> miles;
    for (int c = 5000; c >= 1; --c)
        miles.push_back({c, "S" + std::to_string(c)});
    const int ultimo = 400;
    const caso casos[] = {
        {"out of order, the third", revueltas, 2, true, {321, ultimo + 40, true, "C"}},
        {"out of order, the first", revueltas, 0, true, {1, 161, true, "A"}},
        {"a tick's second section is none", revueltas, 1, false, {161, 321, false, "B"}},
        {"thousands, the third", miles, 2, true, {3, 4, true, "S3"}},
        {"past the last note", miles, 450, true, {}},
        {"the start", revueltas, -1, true, {}},
        {"out of range", revueltas, 3, true, {}},
        {"a marker at the song's end", {{1, "A"}, {ultimo + 1, "End"}}, 1, false, {}},
        {"none", {}, 0, false, {}},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.que);
        const tramo t = tramo_de_seccion(c.secciones, c.seccion, c.vuelta, ultimo);
        EXPECT_EQ(t.activo(), c.esperado.activo());
        EXPECT_EQ(t.desde, c.esperado.desde);
        if (c.esperado.activo()) {
            EXPECT_EQ(t.hasta, c.esperado.hasta);
            EXPECT_EQ(t.vuelta, c.esperado.vuelta);
            EXPECT_EQ(t.nombre, c.esperado.nombre);
        }
    }
}

TEST(Tramo, FromThePauseTheSectionBeingPlayedOrTenSecondsBefore)
{
    const std::vector<seccion_chart> secciones = {{800, "Chorus"}, {100, "Verse"}};
    tramo t = tramo_de_pausa(secciones, 500, true, 2000);
    EXPECT_EQ(t.desde, 100);
    EXPECT_EQ(t.hasta, 800);
    EXPECT_EQ(t.nombre, "Verse");
    t = tramo_de_pausa(secciones, 5000, false, 2000);
    EXPECT_EQ(t.nombre, "Chorus");
    EXPECT_EQ(t.hasta, 2040);
    // Before the first section, or in a song without any: ten seconds
    // back, looped up to the moment paused at.
    t = tramo_de_pausa({}, 1000, true, 2000);
    EXPECT_EQ(t.desde, 600);
    EXPECT_EQ(t.hasta, 1000);
    EXPECT_EQ(t.nombre, "0:15");
    t = tramo_de_pausa({{900, "Late"}}, 3000 + 400 + 5 * 40, false, 9000);
    EXPECT_EQ(t.nombre, "Late");
    EXPECT_FALSE(tramo_de_pausa({}, 300, true, 2000).activo()) << "ten seconds back is the start";
}

TEST(Tramo, TheStretchsNotesAloneTheRisingOnesWhereTheyWouldBe)
{
    // Notes every 20 ticks from tick 200; the stretch from 400 to 600,
    // its clock starting at 350, when notes due up to 487 are on their way.
    std::vector<golpe> notas;
    for (int c = 200; c <= 800; c += 20)
        notas.push_back(golpe{Y_ENTRADA, false, 1, c - PASOS_HASTA_FRANJA, c});
    tramo t;
    t.desde = 400;
    t.hasta = 600;
    t.vuelta = true;
    const int inicial = 350;
    std::vector<golpe> tramo_notas = notas;
    notas_del_tramo(tramo_notas, t, inicial);
    ASSERT_EQ(tramo_notas.size(), 10u);
    EXPECT_EQ(tramo_notas.front().cuadro_golpe, 400);
    EXPECT_EQ(tramo_notas.back().cuadro_golpe, 580);
    // Played from the clock's start, each note is where it is in the whole
    // song at every tick: on the strip on its due tick.
    std::vector<golpe> entera = notas;
    int escapado = -1;
    for (int c = 1; c <= inicial; ++c)
        mover_notas(entera, c, escapado);
    for (int c = inicial + 1; c <= 600; ++c) {
        mover_notas(entera, c, escapado);
        mover_notas(tramo_notas, c, escapado);
        for (const golpe &n : tramo_notas) {
            const auto &m = *std::find_if(entera.begin(), entera.end(), [&](const golpe &x) {
                return x.cuadro_golpe == n.cuadro_golpe;
            });
            ASSERT_EQ(n.activo, m.activo) << n.cuadro_golpe << " at " << c;
            ASSERT_EQ(n.y, m.y) << n.cuadro_golpe << " at " << c;
        }
    }
    // Not looped, it runs to the song's end.
    t.vuelta = false;
    tramo_notas = notas;
    notas_del_tramo(tramo_notas, t, inicial);
    EXPECT_EQ(tramo_notas.back().cuadro_golpe, 800);
}

TEST(Tramo, ASongOfItsOwnRecordingsIsSoughtToABarBeforeItsSection)
{
    // Beats every 20 ticks from tick 10: the section at 130 (a beat) or
    // at 135 (between two) starts four beats back; near the song's start,
    // two seconds back or at 0; a section on no beat map, two seconds back.
    std::vector<int> beats;
    for (int c = 10; c < 400; c += 20)
        beats.push_back(c);
    struct caso {
        int desde;
        std::vector<int> beats;
        int esperado;
    };
    for (const caso &c : {caso{130, beats, 50}, caso{135, beats, 50}, caso{60, beats, 0},
                          caso{100, beats, 10}, caso{300, {}, 220}}) {
        SCOPED_TRACE(c.desde);
        tramo t;
        t.desde = c.desde;
        t.vuelta = true;
        EXPECT_EQ(inicio_de_grabacion(t, c.beats), c.esperado);
    }
    EXPECT_EQ(inicio_de_grabacion(tramo{}, beats), 0);
}

}  // namespace
