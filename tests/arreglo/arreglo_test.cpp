// Making charts from a MIDI part: the tick of a note, lanes that follow the
// melody, chords, thinning by difficulty, and charts that always validate.
#include "arreglo/arreglo.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int DIVISION = 480;  // ticks a quarter note; 120 BPM gives 960 a second

// At 120 BPM two quarters pass each second, so 5.0 s is tick 4800 after rounding; each note lasts
// 0.2 s, on track 1 ("lead") and channel 0 unless given.
nota_midi nota(double segundos, int altura, int velocidad = 100, int canal = 0, int pista = 1)
{
    return {long(segundos * 2 * DIVISION + 0.5), segundos, 0.2, pista, canal, altura, velocidad};
}

// The stable sort keeps notes of one tick in the order given; the duration is one second past the
// last onset, or 0 with no notes.
cancion_midi cancion_de(std::vector<nota_midi> notas)
{
    cancion_midi c;
    c.formato = 1;
    c.division = DIVISION;
    c.pistas = 2;
    c.nombres_de_pista = {"", "lead"};
    std::stable_sort(notas.begin(), notas.end(),
                     [](const nota_midi &a, const nota_midi &b) { return a.tick < b.tick; });
    c.notas = notas;
    c.duracion = c.notas.empty() ? 0 : c.notas.back().segundos + 1;
    return c;
}

// Limits loose enough that a run 4 ticks apart keeps every note, so thinning cannot hide what a
// test looks at.
pauta libre()
{
    pauta d;
    d.hueco_minimo = 4, d.cambio_minimo = 4, d.maximo_por_segundo = 40, d.acorde_maximo = 3;
    return d;
}

// Any mask other than CARRIL_1 or CARRIL_2, a chord included, counts as lane index 2.
int carril_de(int trastes) { return trastes == CARRIL_1 ? 0 : trastes == CARRIL_2 ? 1 : 2; }

TEST(ChartsArreglo, ANoteIsDueOneTickAfterItsRoundedTime)
{
    // The cases give 40 ticks a second plus one: 4.012 s is 160.48, rounded to 160, due at 161;
    // 4.013 s is 160.52, rounded to 161, due at 162.
    const struct {
        double segundos;
        int cuadro;
    } casos[] = {{4.0, 161}, {4.012, 161}, {4.013, 162}, {3.4, 137}, {10.0, 401}};
    for (const auto &c : casos)
        EXPECT_EQ(cuadro_de_golpe(c.segundos), c.cuadro) << c.segundos;
}

TEST(ChartsArreglo, LanesFollowTheMelodysContour)
{
    // Up a scale, a repeated key, down again.
    const int alturas[] = {60, 62, 64, 65, 67, 67, 65, 64, 62, 60};
    std::vector<nota_midi> notas;
    // Notes 0.25 s apart are 10 ticks apart.
    for (int i = 0; i < 10; ++i)
        notas.push_back(nota(5.0 + 0.25 * i, alturas[i]));
    const std::vector<nota_chart> chart = arreglar(cancion_de(notas), libre());
    ASSERT_EQ(chart.size(), 10u);
    // A rise may not move left, a fall may not move right, and a repeated key keeps its lane.
    for (size_t i = 1; i < chart.size(); ++i) {
        const int antes = carril_de(chart[i - 1].trastes), ahora = carril_de(chart[i].trastes);
        if (alturas[i] > alturas[i - 1])
            EXPECT_GE(ahora, antes) << i;
        else if (alturas[i] < alturas[i - 1])
            EXPECT_LE(ahora, antes) << i;
        else
            EXPECT_EQ(ahora, antes) << i;
    }
    EXPECT_EQ(chart.front().trastes, CARRIL_1);  // the lowest key of the stretch
    EXPECT_EQ(chart[4].trastes, CARRIL_3);       // the highest
    EXPECT_EQ(chart.back().trastes, CARRIL_1);
}

TEST(ChartsArreglo, LanesSpreadOverTheMelodyOfTheMovingWindow)
{
    // The same little riff low, then two octaves higher: within each stretch
    // its lowest key is on lane 1 and its highest on lane 3.
    std::vector<nota_midi> notas;
    for (int i = 0; i < 40; ++i) {
        const int riff[] = {0, 4, 7, 4};
        // Notes are 20 ticks apart; indices 4, 8, 28 and 32 play the riff's root, and 6, 10, 30
        // and 34 its top key.
        notas.push_back(nota(5.0 + 0.5 * i, (i < 20 ? 60 : 84) + riff[i % 4]));
    }
    pauta d = libre();
    d.ventana = 4;
    const std::vector<nota_chart> chart = arreglar(cancion_de(notas), d);
    ASSERT_EQ(chart.size(), 40u);
    for (int i : {4, 8, 28, 32})  // away from the ends and the change of register
        EXPECT_EQ(chart[size_t(i)].trastes, CARRIL_1) << i;
    for (int i : {6, 10, 30, 34})
        EXPECT_EQ(chart[size_t(i)].trastes, CARRIL_3) << i;
}

TEST(ChartsArreglo, SimultaneousNotesBecomeChordsUpToTheLimit)
{
    // Three keys together, and a strummed chord spread over 20 ms.
    const std::vector<nota_midi> notas = {
        nota(5.0, 60), nota(5.0, 64), nota(5.0, 67), nota(6.0, 72), nota(6.01, 76), nota(6.02, 79),
    };
    // The strum's notes, 10 ms apart, must merge into one chord like the struck one, so each limit
    // gives two chart notes of exactly that many lanes.
    for (int limite = 1; limite <= 3; ++limite) {
        pauta d = libre();
        d.acorde_maximo = limite;
        const std::vector<nota_chart> chart = arreglar(cancion_de(notas), d);
        ASSERT_EQ(chart.size(), 2u) << limite;
        for (const nota_chart &n : chart) {
            // Counts the three lane bits that are set.
            const int lanes = (n.trastes & 1) + (n.trastes >> 1 & 1) + (n.trastes >> 2 & 1);
            EXPECT_EQ(lanes, limite) << limite;
        }
        EXPECT_EQ(chart[0].cuadro_golpe, cuadro_de_golpe(5.0));
    }
}

TEST(ChartsArreglo, TheDifficultyThinsTheNotes)
{
    // A run of notes 0.1 s apart (4 ticks), every fourth one accented.
    std::vector<nota_midi> notas;
    // Notes 0.1 s apart are 4 ticks apart, and the accents on every fourth one are 16 ticks apart.
    for (int i = 0; i < 200; ++i)
        notas.push_back(nota(5.0 + 0.1 * i, 60 + (i * 7) % 12, i % 4 == 0 ? 120 : 70));
    const struct {
        int hueco, por_segundo;
    } casos[] = {{4, 40}, {9, 40}, {20, 40}, {4, 3}};
    for (const auto &c : casos) {
        pauta d = libre();
        d.hueco_minimo = d.cambio_minimo = c.hueco;
        d.maximo_por_segundo = c.por_segundo;
        const std::vector<nota_chart> chart = arreglar(cancion_de(notas), d);
        ASSERT_FALSE(chart.empty());
        for (size_t i = 1; i < chart.size(); ++i)
            EXPECT_GE(chart[i].cuadro_golpe - chart[i - 1].cuadro_golpe, c.hueco) << c.hueco;
        // Any run of por_segundo + 1 notes must span at least a full second of 40 ticks.
        for (size_t i = 0; i + size_t(c.por_segundo) < chart.size(); ++i)
            EXPECT_GE(chart[i + size_t(c.por_segundo)].cuadro_golpe - chart[i].cuadro_golpe, 40)
                << c.por_segundo;
        if (c.hueco == 4 && c.por_segundo == 40) {
            EXPECT_EQ(chart.size(), notas.size());  // nothing to thin
        }
        if (c.por_segundo == 3) {  // the 50 accented notes, 16 ticks apart, come first
            const long acentos = std::count_if(chart.begin(), chart.end(), [](const nota_chart &n) {
                // Offsets are 4 * i ticks, a multiple of 16 only when i % 4 == 0, so exactly the
                // accents match; 50 means every accent survived.
                return (n.cuadro_golpe - cuadro_de_golpe(5.0)) % 16 == 0;
            });
            EXPECT_EQ(acentos, 50);
        }
    }
}

TEST(ChartsArreglo, OnlyThePartAndOnlyChartableTimesAreTaken)
{
    // The numbers here make PASOS_HASTA_FRANJA 137 (137 - 0), so a note must be due at tick 138 or
    // later; the other channel and track lie outside the default part.
    const std::vector<nota_midi> notas = {
        nota(1.0, 60),             // would have to start before tick 1
        nota(3.4, 62),             // due at 137: starts at tick 0, never seen
        nota(3.45, 64),            // due at 139: starts at tick 2
        nota(4.0, 40, 100, 1),     // another channel
        nota(4.5, 40, 100, 0, 2),  // another track
        nota(5.0, 65),
    };
    const std::vector<nota_chart> chart = arreglar(cancion_de(notas), libre());
    ASSERT_EQ(chart.size(), 2u);
    EXPECT_EQ(chart[0].cuadro_golpe, 139);
    EXPECT_EQ(chart[0].cuadro_inicio, 2);
    EXPECT_EQ(chart[1].cuadro_golpe, cuadro_de_golpe(5.0));
    for (const nota_chart &n : chart)
        EXPECT_EQ(n.cuadro_golpe - n.cuadro_inicio, PASOS_HASTA_FRANJA);
}

TEST(ChartsArreglo, SettingsAreReadByName)
{
    pauta d;
    std::string error;
    // Starts from a default pauta; a named preset sets several limits, and later single settings
    // override them.
    ASSERT_TRUE(poner_ajuste(d, "difficulty", "demanding", error)) << error;
    EXPECT_EQ(d.hueco_minimo, 4);
    EXPECT_TRUE(poner_ajuste(d, "min-gap", "12", error));
    EXPECT_EQ(d.hueco_minimo, 12);
    EXPECT_TRUE(poner_ajuste(d, "lane-window", "2.5", error));
    EXPECT_DOUBLE_EQ(d.ventana, 2.5);
    // Each must be refused and explain itself in error: values out of range, trailing characters,
    // unknown names, and windows of zero or too large.
    const char *malos[][2] = {
        {"min-gap", "3"},     {"min-gap", "9x"},       {"max-chord", "4"},
        {"channel", "17"},    {"difficulty", "hard"},  {"speed", "2"},
        {"lane-window", "0"}, {"lane-window", "30.5"}, {"lane-window", "1e9"}};
    for (const auto &m : malos) {
        error.clear();
        EXPECT_FALSE(poner_ajuste(d, m[0], m[1], error)) << m[0] << " " << m[1];
        EXPECT_FALSE(error.empty());
    }
}

// A busy, irregular part with chords, fast runs and leaps (fixed seed).
std::vector<nota_midi> parte_revuelta()
{
    std::vector<nota_midi> notas;
    // A fixed-seed linear congruential generator makes the same part on every run; azar(n) takes
    // bits from 16 up, modulo n, giving 0 to n - 1.
    uint32_t semilla = 12345;
    auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 16) % uint32_t(n));
    };
    double t = 3.0;
    int altura = 64;
    for (int i = 0; i < 600; ++i) {
        // Onsets fall 0.05 to 0.3 s apart.
        t += 0.05 * (1 + azar(6));
        // The key moves by -7 to +7 and stays between 40 and 100.
        altura = std::clamp(altura + azar(15) - 7, 40, 100);
        notas.push_back(nota(t, altura, 40 + azar(80)));
        // azar(4) gives 0 to 3, but only 2 or 3 add voices: one or two keys 3 semitones apart
        // below the note, 8 to 12 ms after it.
        for (int v = azar(4); v > 1; --v)
            notas.push_back(nota(t + 0.004 * v, altura - 3 * v, 60));
    }
    return notas;
}

TEST(ChartsArreglo, EveryPresetMakesAPlayableChart)
{
    std::string error;
    // The validator must be prepared from the data folder before any chart is checked.
    ASSERT_TRUE(preparar_validador(TRASTES_DATA_DIR, error)) << error;
    const cancion_midi c = cancion_de(parte_revuelta());
    for (const char *nombre : {"gentle", "medium", "demanding"}) {
        pauta d;
        ASSERT_TRUE(pauta_por_nombre(nombre, d));
        const std::vector<nota_chart> chart = arreglar(c, d);
        // Each preset's chart is checked against that preset's own rules, and its peak notes a
        // second may not exceed the preset's limit.
        const informe_chart inf = validar_chart(chart, d.reglas());
        EXPECT_GT(inf.notas, 50) << nombre;
        EXPECT_TRUE(inf.aprobado()) << nombre << "\n" << describir(inf);
        EXPECT_LE(inf.maximo_por_segundo, d.maximo_por_segundo) << nombre;
    }
}

}  // namespace
