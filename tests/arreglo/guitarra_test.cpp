// Five-fret guitar parts onto three lanes: small notes.mid files written
// here, each read as the game reads a song folder's chart, with the lanes
// and ticks that must come out, the notes merged or dropped, and every chart
// offered played through the validator.
#include "arreglo/arreglo.h"
#include "arreglo/guitarra.h"
#include "arreglo/validador.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

constexpr int DIVISION = 480;  // file ticks a quarter
constexpr int NEGRA = DIVISION;
constexpr long COMPAS_8 = 8L * NEGRA;  // 4 s in at 120 BPM: due at tick 161

struct gema {
    long tick;   // file tick
    int altura;  // key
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

// A track: its name (none when empty), tempo events, then the gems, each a
// sixteenth long.
bytes pista(const std::string &nombre,
            const std::vector<std::pair<long, uint32_t>> &tempos,
            const std::vector<gema> &gemas)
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
    for (const gema &g : gemas) {
        eventos.push_back({g.tick, 2, {0x90, uint8_t(g.altura), 100}});
        eventos.push_back({g.tick + NEGRA / 4, 1, {0x80, uint8_t(g.altura), 0}});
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

}  // namespace
