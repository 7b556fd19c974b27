// Five-fret guitar parts onto three lanes: small notes.mid files written
// here, each read as the game reads a song folder's chart, with the lanes
// and ticks that must come out, the notes merged or dropped, and every chart
// offered played through the validator.
#include "arreglo/arreglo.h"
#include "arreglo/guitarra.h"
#include "arreglo/validador.h"

#include "datos/anexo_chart.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

constexpr int DIVISION = 480;  // file ticks a quarter
constexpr int NEGRA = DIVISION;
constexpr long COMPAS_8 = 8L * NEGRA;  // 4 s in at 120 BPM: due at tick 161

// Shorter than a twelfth of a beat: a gem with no tail.
constexpr long SIN_COLA = NEGRA / 16;

struct gema {
    long tick;              // file tick
    int altura;             // key
    long largo = SIN_COLA;  // file ticks to its note-off
};

void cantidad(bytes &b, long v)
{
    uint8_t partes[4];
    int n = 0;
    do {
        partes[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v > 0);
    while (n-- > 0)
        b.push_back(uint8_t(partes[n] | (n > 0 ? 0x80 : 0)));
}

void meta(bytes &b, long delta, int tipo, const bytes &datos)
{
    cantidad(b, delta);
    b.push_back(0xFF);
    b.push_back(uint8_t(tipo));
    cantidad(b, long(datos.size()));
    b.insert(b.end(), datos.begin(), datos.end());
}

bytes chunk(const char *id, const bytes &cuerpo)
{
    const size_t n = cuerpo.size();
    bytes b(id, id + 4);
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(n >> s));
    b.insert(b.end(), cuerpo.begin(), cuerpo.end());
    return b;
}

// A track: its name (none when empty), tempo events, then the gems.
bytes pista(const std::string &nombre,
            const std::vector<std::pair<long, uint32_t>> &tempos,
            const std::vector<gema> &gemas,
            const std::vector<std::pair<long, std::string>> &textos = {})
{
    struct evento {
        long tick;
        int orden;  // tempos first, offs before ons
        bytes datos;
    };
    std::vector<evento> eventos;
    for (const auto &[tick, tempo] : tempos)
        eventos.push_back(
            {tick, 0, {0xFF, 0x51, 3, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
    for (const auto &[tick, texto] : textos) {
        bytes datos = {0xFF, 0x01};
        cantidad(datos, long(texto.size()));
        datos.insert(datos.end(), texto.begin(), texto.end());
        eventos.push_back({tick, 0, datos});
    }
    for (const gema &g : gemas) {
        eventos.push_back({g.tick, 2, {0x90, uint8_t(g.altura), 100}});
        eventos.push_back({g.tick + g.largo, 1, {0x80, uint8_t(g.altura), 0}});
    }
    std::stable_sort(eventos.begin(), eventos.end(), [](const evento &a, const evento &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.orden < b.orden;
    });
    bytes b;
    if (!nombre.empty())
        meta(b, 0, 0x03, bytes(nombre.begin(), nombre.end()));
    long antes = 0;
    for (const evento &e : eventos) {
        cantidad(b, e.tick - antes);
        b.insert(b.end(), e.datos.begin(), e.datos.end());
        antes = e.tick;
    }
    meta(b, 0, 0x2F, {});
    return chunk("MTrk", b);
}

bytes archivo(int formato, const std::vector<bytes> &pistas)
{
    const size_t n = pistas.size();
    bytes b = chunk(
        "MThd", {0, uint8_t(formato), 0, uint8_t(n), uint8_t(DIVISION >> 8), uint8_t(DIVISION)});
    for (const bytes &p : pistas)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The usual layout: a tempo track at 120 BPM, then the named guitar part.
bytes guitarra(const std::vector<gema> &gemas)
{
    return archivo(1, {pista("", {{0, 500000}}, {}), pista("PART GUITAR", {}, gemas)});
}

// Frets (0 green .. 4 orange) at one difficulty, a beat apart from beat 8.
std::vector<gema> en_negras(int verde, const std::vector<std::vector<int>> &momentos)
{
    std::vector<gema> g;
    for (size_t i = 0; i < momentos.size(); ++i)
        for (int traste : momentos[i])
            g.push_back({COMPAS_8 + long(i) * NEGRA, verde + traste});
    return g;
}

// Ticks due a beat apart from beat 8 at 120 BPM: a beat is 20 ticks.
int golpe_en_negra(int i) { return 161 + 20 * i; }

struct nota_esperada {
    int trastes;
    int golpe;
};

struct caso {
    const char *que;
    bytes midi;
    int retraso_ms;
    int nivel;  // 0 Easy .. 3 Expert
    std::vector<nota_esperada> notas;
    int fundidas, descartadas, tempranas;
};

std::vector<nota_esperada> en_negras_esperadas(const std::vector<int> &carriles)
{
    std::vector<nota_esperada> n;
    for (size_t i = 0; i < carriles.size(); ++i)
        n.push_back({carriles[i], golpe_en_negra(int(i))});
    return n;
}

std::vector<caso> casos()
{
    std::vector<caso> c;
    c.push_back({"Easy on three frets, as charted",
                 guitarra(en_negras(60, {{0}, {1}, {2}, {1}, {0}, {0, 2}, {0, 1, 2}, {1, 2}})), 0,
                 0, en_negras_esperadas({1, 2, 4, 2, 1, 5, 7, 6}), 0, 0, 0});
    c.push_back({"a run up five frets and down again",
                 guitarra(en_negras(96, {{0}, {1}, {2}, {3}, {4}, {3}, {2}, {1}, {0}})), 0, 3,
                 en_negras_esperadas({1, 2, 4, 4, 4, 2, 1, 1, 1}), 0, 0, 0});
    c.push_back({"chords stay chords, narrow and wide",
                 guitarra(en_negras(84, {{0, 1}, {3, 4}, {0, 4}, {1, 2, 3}, {0, 2, 4}, {2, 3}})), 0,
                 2, en_negras_esperadas({3, 6, 5, 7, 7, 6}), 0, 0, 0});
    // 24 file ticks are one game tick at 120 BPM.
    c.push_back({"notes too close: held frets and a tick apart merge, others drop",
                 guitarra({{COMPAS_8, 72},
                           {COMPAS_8 + 48, 72},
                           {COMPAS_8 + NEGRA, 72},
                           {COMPAS_8 + NEGRA + 48, 73},
                           {COMPAS_8 + 2 * NEGRA, 72},
                           {COMPAS_8 + 2 * NEGRA + 24, 74},
                           {COMPAS_8 + 3 * NEGRA, 73},
                           {COMPAS_8 + 4 * NEGRA, 72},
                           {COMPAS_8 + 5 * NEGRA, 73},
                           {COMPAS_8 + 6 * NEGRA, 74}}),
                 0,
                 1,
                 {{1, 161}, {1, 181}, {5, 201}, {2, 221}, {1, 241}, {2, 261}, {4, 281}},
                 2,
                 1,
                 0});
    // At beat 8 the tempo doubles: a beat is then 10 ticks; the delay of
    // 100 ms is 4 ticks later; a note in the first seconds cannot rise in time.
    std::vector<gema> rapidas = {{NEGRA, 60}};
    for (int i = 0; i < 7; ++i)
        rapidas.push_back({COMPAS_8 + i * NEGRA, 60 + i % 3});
    c.push_back({"the tempo map, the song's delay, and a note too early",
                 archivo(1, {pista("", {{0, 500000}, {COMPAS_8, 250000}}, {}),
                             pista("PART GUITAR", {}, rapidas)}),
                 100,
                 0,
                 {{1, 165}, {2, 175}, {4, 185}, {1, 195}, {2, 205}, {4, 215}, {1, 225}},
                 0,
                 0,
                 1});
    const std::vector<gema> escala = en_negras(60, {{0}, {1}, {2}, {0}, {1}, {2}});
    const std::vector<gema> otra = en_negras(60, {{2}, {2}, {2}, {2}, {2}, {2}});
    c.push_back({"the guitar found by its older name among other parts",
                 archivo(1, {pista("", {{0, 500000}}, {}), pista("PART BASS", {}, otra),
                             pista("T1 GEMS", {}, escala)}),
                 0, 0, en_negras_esperadas({1, 2, 4, 1, 2, 4}), 0, 0, 0});
    c.push_back(
        {"unnamed parts: the second after a tempo-only first",
         archivo(1, {pista("", {{0, 500000}}, {}), pista("", {}, escala), pista("", {}, otra)}), 0,
         0, en_negras_esperadas({1, 2, 4, 1, 2, 4}), 0, 0, 0});
    c.push_back({"one track of everything", archivo(0, {pista("", {{0, 500000}}, escala)}), 0, 0,
                 en_negras_esperadas({1, 2, 4, 1, 2, 4}), 0, 0, 0});
    return c;
}

class ChartsGuitarra : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(preparar_validador(TRASTES_DATA_DIR, error)) << error;
    }
};

TEST_F(ChartsGuitarra, FoldsFiveFretsOntoThreeLanes)
{
    for (const caso &c : casos()) {
        SCOPED_TRACE(c.que);
        parte_de_guitarra parte;
        std::string error;
        ASSERT_TRUE(leer_guitarra(c.midi, c.retraso_ms, parte, error)) << error;
        const nivel_de_guitarra &nivel = parte.niveles[size_t(c.nivel)];
        std::vector<nota_chart> esperadas;
        for (const nota_esperada &n : c.notas)
            esperadas.push_back({n.trastes, n.golpe - PASOS_HASTA_FRANJA, n.golpe});
        EXPECT_EQ(nivel.notas, esperadas);
        EXPECT_EQ(nivel.fundidas, c.fundidas);
        EXPECT_EQ(nivel.descartadas, c.descartadas);
        EXPECT_EQ(nivel.tempranas, c.tempranas);
        // Only the difficulty charted is offered.
        for (int n = 0; n < NIVELES_DE_GUITARRA; ++n)
            EXPECT_EQ(parte.niveles[size_t(n)].ofrecido(), n == c.nivel)
                << NOMBRES_DE_NIVEL[size_t(n)];
        const informe_chart informe = validar_chart(nivel.notas, {HUECO_HUMANO, HUECO_HUMANO});
        EXPECT_TRUE(informe.aprobado()) << describir(informe);
        EXPECT_EQ(informe.cool, int(esperadas.size()));
    }
}

TEST_F(ChartsGuitarra, BeatsFollowTheTempoMapAndDelay)
{
    parte_de_guitarra parte;
    std::string error;
    ASSERT_TRUE(leer_guitarra(
        archivo(1, {pista("", {{0, 500000}, {2 * NEGRA, 1000000}}, {}),
                    pista("PART GUITAR", {}, en_negras(60, {{0}, {1}, {2}, {0}, {1}, {2}}))}),
        -50, parte, error))
        << error;
    // 0.5 s a beat for two beats, then 1 s; 50 ms earlier: two ticks.
    ASSERT_GE(parte.cuadros_de_beat.size(), 5u);
    EXPECT_EQ(std::vector<int>(parte.cuadros_de_beat.begin(), parte.cuadros_de_beat.begin() + 5),
              (std::vector<int>{-1, 19, 39, 79, 119}));
}

TEST_F(ChartsGuitarra, RefusesFilesWithNoPartToPlay)
{
    const struct {
        const char *que;
        bytes midi;
        const char *motivo;
    } refusals[] = {
        {"no gems, only other keys", guitarra(en_negras(50, {{0}, {1}, {2}, {0}, {1}, {2}, {0}})),
         "no difficulty"},
        {"a handful of gems", guitarra(en_negras(60, {{0}, {1}, {2}, {0}, {1}})), "no difficulty"},
        {"no notes anywhere", archivo(1, {pista("", {{0, 500000}}, {})}), "no guitar part"},
        {"not a MIDI file", bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0}, "MIDI"},
        {"a data byte the player would run past",
         archivo(0, {chunk("MTrk", {0, 0x90, 0xC0, 100, 0, 0xFF, 0x2F, 0})}), "track 1"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.que);
        parte_de_guitarra parte;
        std::string error;
        EXPECT_FALSE(leer_guitarra(r.midi, 0, parte, error));
        EXPECT_NE(error.find(r.motivo), std::string::npos) << error;
    }
}

// Tails and marks, Easy (green 60) unless said, 120 BPM: 24 file ticks are
// one game tick, a beat is 20; a quarter of it (the release forgiven) 5,
// less than half the tail (a tail of 2 ticks forgives none).
struct nota_marcada {
    long tick;    // the gem's file tick
    int trastes;  // lanes
    int largo;    // game ticks of its tail
    int cola;     // lanes of the tail
    int marcas;
    int holgura;
};

int golpe_de(long tick) { return int(std::lround(tick / 24.0)) + 1; }

struct caso_marcado {
    const char *que;
    bytes midi;
    int nivel;
    std::vector<nota_marcada> notas;
};

// Six notes a beat apart after the notes of a case, so that the difficulty
// is offered; they have no tail and no mark.
std::vector<gema> con_relleno(std::vector<gema> gemas, int verde = 60)
{
    for (int i = 0; i < 6; ++i)
        gemas.push_back({COMPAS_8 + (8 + i) * NEGRA, verde + i % 2 * 2});
    return gemas;
}

std::vector<nota_marcada> relleno_esperado()
{
    std::vector<nota_marcada> n;
    for (int i = 0; i < 6; ++i)
        n.push_back({COMPAS_8 + (8 + i) * NEGRA, i % 2 ? 4 : 1, 0, 0, 0, 0});
    return n;
}

std::vector<caso_marcado> casos_marcados()
{
    const long t = COMPAS_8;
    std::vector<caso_marcado> c;
    // hopo_frequency's default: a third of a beat and a tick.
    c.push_back({"the HOPO threshold exactly: hammered",
                 guitarra(con_relleno({{t, 60}, {t + 161, 61}})),
                 0,
                 {{t, 1, 0, 0, 0, 0}, {t + 161, 2, 0, 0, MARCA_HOPO, 0}}});
    c.push_back({"one tick over: strummed",
                 guitarra(con_relleno({{t, 60}, {t + 162, 61}})),
                 0,
                 {{t, 1, 0, 0, 0, 0}, {t + 162, 2, 0, 0, 0, 0}}});
    c.push_back(
        {"a chord, then a single note, then a chord: all strummed",
         guitarra(con_relleno({{t, 60}, {t, 61}, {t + 120, 62}, {t + 240, 60}, {t + 240, 61}})),
         0,
         {{t, 3, 0, 0, 0, 0}, {t + 120, 4, 0, 0, 0, 0}, {t + 240, 3, 0, 0, 0, 0}}});
    // 65 and 66 above Easy's gems force; a forcing note with no gem forces nothing.
    c.push_back({"forced on far, forced off near, forcing with no gem",
                 guitarra(con_relleno({{t, 60},
                                       {t + NEGRA, 61},
                                       {t + NEGRA, 65},
                                       {t + NEGRA + 120, 62},
                                       {t + NEGRA + 120, 66},
                                       {t + 3 * NEGRA, 65}})),
                 0,
                 {{t, 1, 0, 0, 0, 0},
                  {t + NEGRA, 2, 0, 0, MARCA_HOPO, 0},
                  {t + NEGRA + 120, 4, 0, 0, 0, 0}}});
    c.push_back({"a tap, and the song's first note forced on: no HOPO",
                 guitarra(con_relleno({{t, 60}, {t, 65}, {t + NEGRA, 62}, {t + NEGRA, 104}})),
                 0,
                 {{t, 1, 0, 0, 0, 0}, {t + NEGRA, 4, 0, 0, MARCA_TAP, 0}}});
    // Expert's frets 0, 3, 4: the window moves, 3 and 4 both land on lane 3.
    c.push_back(
        {"two frets folded onto one lane: strummed",
         guitarra(con_relleno({{t, 96}, {t + 120, 99}, {t + 240, 100}}, 96)),
         3,
         {{t, 1, 0, 0, 0, 0}, {t + 120, 4, 0, 0, MARCA_HOPO, 0}, {t + 240, 4, 0, 0, 0, 0}}});
    // sustain_cutoff_threshold's default: a twelfth of a beat, 40 file ticks.
    c.push_back({"a tail at the cut exactly, none a tick under",
                 guitarra(con_relleno({{t, 60, 40}, {t + NEGRA, 61, 39}})),
                 0,
                 {{t, 1, golpe_de(t + 40) - golpe_de(t), 1, 0, 0}, {t + NEGRA, 2, 0, 0, 0, 0}}});
    c.push_back({"a chord's notes of two lengths: the tail on the long one's lane",
                 guitarra(con_relleno({{t, 60, 2 * NEGRA}, {t, 62, 30}, {t + 3 * NEGRA, 61}})),
                 0,
                 {{t, 5, 40, 1, 0, 5}, {t + 3 * NEGRA, 2, 0, 0, 0, 0}}});
    // Two notes of one fret overlap: note-offs end them first-in, first-out,
    // so the first tail is cut before the second, which ends with the last.
    c.push_back({"a tail cut a sixteenth before the next note of its lane, not another's",
                 guitarra(con_relleno({{t, 60, 2 * NEGRA},
                                       {t + NEGRA, 60},
                                       {t + 2 * NEGRA, 61, 2 * NEGRA},
                                       {t + 3 * NEGRA, 62}})),
                 0,
                 {{t, 1, golpe_de(t + NEGRA - NEGRA / 4) - golpe_de(t), 1, 0, 5},
                  {t + NEGRA, 1, golpe_de(t + 2 * NEGRA) - golpe_de(t + NEGRA), 1, 0, 5},
                  {t + 2 * NEGRA, 2, 40, 2, 0, 5},
                  {t + 3 * NEGRA, 4, 0, 0, 0, 0}}});
    return c;
}

TEST_F(ChartsGuitarra, MarksTailsAndHoposAfterTheFold)
{
    for (const caso_marcado &c : casos_marcados()) {
        SCOPED_TRACE(c.que);
        parte_de_guitarra parte;
        std::string error;
        ASSERT_TRUE(leer_guitarra(c.midi, 0, parte, error)) << error;
        std::vector<nota_marcada> todas = c.notas;
        for (const nota_marcada &n : relleno_esperado())
            todas.push_back(n);
        std::vector<nota_chart> esperadas;
        for (const nota_marcada &n : todas) {
            const int golpe = golpe_de(n.tick);
            esperadas.push_back({n.trastes, golpe - PASOS_HASTA_FRANJA, golpe, n.largo, n.cola,
                                 n.marcas, n.holgura});
        }
        EXPECT_EQ(parte.niveles[size_t(c.nivel)].notas, esperadas);
    }
}

TEST_F(ChartsGuitarra, TailsAndThresholdsFollowTheTempoMapAndSongIni)
{
    // The tempo halves at beat 9: a two-beat tail from beat 8 is one beat
    // of 20 ticks and one of 40; the quarter forgiven is the slow beat's.
    // A note 150 file ticks after another across the change is still a HOPO:
    // the threshold is the file's ticks, not time.
    const long t = COMPAS_8;
    const bytes midi = archivo(
        1, {pista("", {{0, 500000}, {t + NEGRA, 1000000}}, {}),
            pista("PART GUITAR", {},
                  con_relleno(
                      {{t, 60, 2 * NEGRA}, {t + 3 * NEGRA - 75, 61}, {t + 3 * NEGRA + 75, 62}}))});
    parte_de_guitarra parte;
    std::string error;
    ASSERT_TRUE(leer_guitarra(midi, 0, parte, error)) << error;
    const std::vector<nota_chart> &notas = parte.niveles[0].notas;
    ASSERT_GE(notas.size(), 3u);
    EXPECT_EQ(notas[0].largo, 60);
    EXPECT_EQ(notas[0].holgura, 10);
    EXPECT_EQ(notas[2].marcas, MARCA_HOPO);
    // eighthnote_hopo widens the threshold to half a beat; hopo_frequency
    // and sustain_cutoff_threshold set it and the cut in the file's ticks.
    const bytes cerca = guitarra(con_relleno({{t, 60, 100}, {t + 200, 61}}));
    const struct {
        const char *que;
        reglas_de_guitarra reglas;
        int marcas, largo;
    } reglas[] = {
        {"defaults", {}, 0, golpe_de(t + 100) - golpe_de(t)},
        {"eighthnote_hopo", {-1, true, -1}, MARCA_HOPO, golpe_de(t + 100) - golpe_de(t)},
        {"hopo_frequency 200, cutoff 101", {200, false, 101}, MARCA_HOPO, 0},
    };
    for (const auto &r : reglas) {
        SCOPED_TRACE(r.que);
        ASSERT_TRUE(leer_guitarra(cerca, 0, parte, error, r.reglas)) << error;
        EXPECT_EQ(parte.niveles[0].notas[1].marcas, r.marcas);
        EXPECT_EQ(parte.niveles[0].notas[0].largo, r.largo);
    }
}

TEST_F(ChartsGuitarra, SectionsFromTheEventsTrack)
{
    std::vector<std::pair<long, std::string>> textos = {
        {COMPAS_8, "[section Intro]"},
        {COMPAS_8 + 4 * NEGRA, "[prc_verse_1]"},
        {COMPAS_8 + 5 * NEGRA, "[lighting (blackout)]"},
        {COMPAS_8 + 6 * NEGRA, "not a section"}};
    // Thousands of sections: the chart keeps its first SECCIONES_MAXIMAS.
    for (int i = 0; i < 3000; ++i)
        textos.push_back({COMPAS_8 + 8 * NEGRA + i, "[section solo_" + std::to_string(i) + "]"});
    const bytes midi =
        archivo(1, {pista("", {{0, 500000}}, {}),
                    pista("PART GUITAR", {}, en_negras(60, {{0}, {1}, {2}, {0}, {1}, {2}})),
                    pista("EVENTS", {}, {}, textos)});
    parte_de_guitarra parte;
    std::string error;
    ASSERT_TRUE(leer_guitarra(midi, 0, parte, error)) << error;
    ASSERT_EQ(parte.secciones.size(), SECCIONES_MAXIMAS);
    EXPECT_EQ(parte.secciones[0], (seccion_chart{golpe_en_negra(0), "Intro"}));
    EXPECT_EQ(parte.secciones[1], (seccion_chart{golpe_en_negra(4), "Verse 1"}));
    EXPECT_EQ(parte.secciones[2].nombre, "Solo 0");
}

}  // namespace
