// Charts that follow the music: small songs built here, each tempting the
// chart maker into one fault a player would feel (lanes against the tune,
// chords all through, one lane for everything, one lane held through a whole
// run, nothing to strike while the music plays on), charted as a song of
// one's own is, checked by its figures and played through by the validator.
// Then the figures themselves, on charts written out by hand.
#include "arreglo/arreglo.h"
#include "arreglo/figuras.h"
#include "arreglo/parte.h"
#include "arreglo/relevo.h"
#include "arreglo/validador.h"

#include "juego/tablero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int DIVISION = 480;  // ticks a quarter note; 120 BPM gives 960 a second

struct parte_de_prueba {
    int pista;
    std::string nombre;
    int canal;  // 1..16
    // onset in seconds, key; a chord is several keys at one onset
    std::vector<std::pair<double, int>> notas;
};

cancion_midi cancion_de(const std::vector<parte_de_prueba> &partes, double duracion)
{
    cancion_midi c;
    c.formato = 1;
    c.division = DIVISION;
    c.nombres_de_pista.assign(1, "");
    for (const parte_de_prueba &p : partes) {
        c.nombres_de_pista.resize(std::max(c.nombres_de_pista.size(), size_t(p.pista + 1)));
        c.nombres_de_pista[size_t(p.pista)] = p.nombre;
        for (const auto &[segundos, altura] : p.notas)
            c.notas.push_back({long(segundos * 2 * DIVISION + 0.5), segundos, 0.2, p.pista,
                               p.canal - 1, altura, 100});
    }
    c.pistas = int(c.nombres_de_pista.size());
    std::stable_sort(c.notas.begin(), c.notas.end(), [](const nota_midi &a, const nota_midi &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.pista < b.pista;
    });
    c.duracion = duracion;
    return c;
}

// count notes from `desde`, one every `cada` seconds, keys from the pattern in turn
std::vector<std::pair<double, int>>
serie(double desde, double cada, int cuantas, const std::vector<int> &alturas)
{
    std::vector<std::pair<double, int>> notas;
    for (int i = 0; i < cuantas; ++i)
        notas.emplace_back(desde + cada * i, alturas[size_t(i) % alturas.size()]);
    return notas;
}

// The same onsets with a second key under each of them.
std::vector<std::pair<double, int>> con_acordes(std::vector<std::pair<double, int>> notas,
                                                int cada_cuantas = 1)
{
    const size_t solas = notas.size();
    for (size_t i = 0; i < solas; i += size_t(cada_cuantas))
        notas.emplace_back(notas[i].first, notas[i].second - 5);
    return notas;
}

int carril(int trastes) { return trastes & CARRIL_3 ? 2 : trastes & CARRIL_2 ? 1 : 0; }

// Each chart note's melody key: the highest of the part's keys at its onset.
std::vector<int> alturas_de(const std::vector<nota_chart> &chart, const cancion_midi &c)
{
    std::map<int, int> por_golpe;
    for (const nota_midi &n : c.notas) {
        int &a = por_golpe[cuadro_de_golpe(n.segundos)];
        a = std::max(a, n.altura);
    }
    std::vector<int> alturas;
    for (const nota_chart &n : chart)
        alturas.push_back(por_golpe[n.cuadro_golpe]);
    return alturas;
}

// Every step of the chart goes the melody's way: a rise a lane right (or
// on along the right lane), a fall a lane left, a repeated key nowhere.
void sigue_el_contorno(const std::vector<nota_chart> &chart, const cancion_midi &c)
{
    const std::vector<int> alturas = alturas_de(chart, c);
    for (size_t i = 1; i < chart.size(); ++i) {
        const int antes = carril(chart[i - 1].trastes), ahora = carril(chart[i].trastes);
        SCOPED_TRACE("note " + std::to_string(i));
        if (alturas[i] > alturas[i - 1])
            EXPECT_EQ(ahora, std::min(2, std::max(ahora, antes + 1)));
        else if (alturas[i] < alturas[i - 1])
            EXPECT_EQ(ahora, std::max(0, std::min(ahora, antes - 1)));
        else
            EXPECT_EQ(ahora, antes);
    }
}

struct caso {
    const char *nombre;
    std::vector<parte_de_prueba> partes;
    double duracion;
    int pista;  // the part the chart is made of
    std::function<void(const std::vector<nota_chart> &, const cancion_midi &)> mirar;
};

// Up an octave and down, turning and repeating, in an uneven rhythm.
const std::vector<int> TONADA = {60, 62, 64, 64, 65, 67, 65, 64, 62, 62, 60, 64, 67, 72, 71,
                                 69, 67, 67, 65, 64, 62, 60, 60, 62, 64, 62, 60, 59, 60, 60};

TEST(ChartsQueSiguenLaMusica, EachFaultAPlayerWouldFeelIsKeptOut)
{
    std::string error;
    ASSERT_TRUE(preparar_validador(TRASTES_DATA_DIR, error)) << error;
    const caso casos[] = {
        {"a rise moves right, a fall left, a repeated key stays",
         {{1, "", 1, serie(4.0, 0.4, 60, TONADA)}},
         30,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &c) {
             ASSERT_EQ(chart.size(), 60u);
             sigue_el_contorno(chart, c);
         }},
        {"a riff around one key spreads over the lanes, still up and down with the tune",
         {{1, "", 1, serie(4.0, 0.5, 64, {64, 64, 64, 67, 64, 64, 62, 64})}},
         40,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &c) {
             ASSERT_EQ(chart.size(), 64u);
             EXPECT_LE(medir_chart(chart).carril_mayor, 0.6);
             sigue_el_contorno(chart, c);
         }},
        {"a part of chords all through keeps chords on a quarter of its notes at most",
         {{1, "", 1, con_acordes(serie(4.0, 0.5, 64, TONADA))}},
         40,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &) {
             const figuras_de_chart f = medir_chart(chart);
             EXPECT_GT(f.acordes, 0.2);
             EXPECT_LE(f.acordes, 0.25);
             EXPECT_LE(f.carril_mayor, 0.6);
         }},
        {"chords only where the part has them",
         {{1, "", 1, con_acordes(serie(4.0, 0.5, 48, TONADA), 6)}},
         30,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &) {
             ASSERT_EQ(chart.size(), 48u);
             for (size_t i = 0; i < chart.size(); ++i)
                 EXPECT_EQ((chart[i].trastes & (chart[i].trastes - 1)) != 0, i % 6 == 0) << i;
         }},
        {"a lead that drones on one key gives way to a part that moves",
         {{1, "Lead Vocal", 1, serie(4.0, 0.5, 60, {64})}, {2, "", 2, serie(4.0, 0.5, 60, TONADA)}},
         35,
         2,
         [](const std::vector<nota_chart> &chart, const cancion_midi &) {
             EXPECT_LE(medir_chart(chart).carril_mayor, 0.6);
         }},
        {"a long climb leaves the top lane after eight changes of key; a repeated key holds it",
         {{1, "", 1,
           [] {
               std::vector<std::pair<double, int>> n;
               for (int i = 0; i < 30; ++i)  // thirty steps up
                   n.emplace_back(4.0 + 0.3 * i, 50 + 2 * i);
               for (int i = 0; i < 12; ++i)  // then one key twelve times
                   n.emplace_back(13.5 + 0.3 * i, 110);
               return n;
           }()}},
         20,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &c) {
             ASSERT_EQ(chart.size(), 42u);
             const std::vector<int> alturas = alturas_de(chart, c);
             int cambios = 1;
             for (size_t i = 1; i < chart.size(); ++i) {
                 if (chart[i].trastes != chart[i - 1].trastes)
                     cambios = 1;
                 else
                     cambios += alturas[i] != alturas[i - 1];
                 ASSERT_LE(cambios, 8) << "note " << i;
             }
             for (size_t i = 31; i < chart.size(); ++i)
                 EXPECT_EQ(chart[i].trastes, chart[30].trastes) << "note " << i;
         }},
        {"the lead's long rest is taken over by the part that plays there, its short one not",
         {{1, "Lead", 1,
           [] {
               std::vector<std::pair<double, int>> n = serie(4.0, 0.5, 20, TONADA);  // to 13.5 s
               const auto luego = serie(19.5, 0.5, 20, TONADA);     // a 6 s rest, then to 29 s
               const auto al_final = serie(44.0, 0.5, 20, TONADA);  // a 15 s rest, then to 53.5 s
               n.insert(n.end(), luego.begin(), luego.end());
               n.insert(n.end(), al_final.begin(), al_final.end());
               return n;
           }()},
          {2, "Bass", 2, serie(4.0, 1.0, 52, {36, 38, 40, 43})}},
         56,
         1,
         [](const std::vector<nota_chart> &chart, const cancion_midi &) {
             auto entre = [&](double desde, double hasta) {
                 return std::count_if(chart.begin(), chart.end(), [&](const nota_chart &n) {
                     return n.cuadro_golpe > cuadro_de_golpe(desde) &&
                            n.cuadro_golpe < cuadro_de_golpe(hasta);
                 });
             };
             EXPECT_EQ(entre(13.6, 19.4), 0) << "a rest of 6 s is the lead's own";
             EXPECT_GE(entre(29.1, 43.9), 13) << "the bass's notes in the 15 s rest";
             EXPECT_EQ(chart.size(), 60u + size_t(entre(29.1, 43.9)))
                 << "the bass is followed only until the lead returns";
             EXPECT_LT(medir_chart(chart).hueco_mayor, SILENCIO_DE_RELEVO);
         }},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const cancion_midi cancion = cancion_de(c.partes, c.duracion);
        pauta d;
        const std::vector<nota_chart> chart = arreglar_cancion(cancion, d);
        EXPECT_EQ(d.pista, c.pista);
        c.mirar(chart, cancion);
        const informe_chart inf = validar_chart(chart, d.reglas());
        EXPECT_TRUE(inf.aprobado()) << describir(inf);
    }
}

TEST(ChartsQueSiguenLaMusica, ANamedPartIsChartedAloneThroughItsRests)
{
    const cancion_midi c = cancion_de({{1, "", 1,
                                        [] {
                                            auto n = serie(4.0, 0.5, 20, TONADA);
                                            const auto luego = serie(40.0, 0.5, 20, TONADA);
                                            n.insert(n.end(), luego.begin(), luego.end());
                                            return n;
                                        }()},
                                       {2, "", 2, serie(4.0, 0.5, 100, TONADA)}},
                                      60);
    pauta d;
    std::string error;
    ASSERT_TRUE(poner_ajuste(d, "track", "1", error)) << error;
    EXPECT_EQ(arreglar_cancion(c, d).size(), 40u);
}

nota_chart en(int trastes, int golpe) { return {trastes, golpe - PASOS_HASTA_FRANJA, golpe}; }

TEST(ChartsQueSiguenLaMusica, TheFiguresSayHowAChartPlays)
{
    // Four seconds of notes, every second: lane 1, lane 1, a chord of 1 and
    // 2, lane 3, then 6 s of waiting and lane 3 again.
    const std::vector<nota_chart> chart = {en(CARRIL_1, 200), en(CARRIL_1, 240),
                                           en(CARRIL_1 | CARRIL_2, 280), en(CARRIL_3, 320),
                                           en(CARRIL_3, 560)};
    const figuras_de_chart f = medir_chart(chart);
    EXPECT_EQ(f.notas, 5);
    EXPECT_DOUBLE_EQ(f.por_segundo, 5 / 9.0);
    EXPECT_DOUBLE_EQ(f.acordes, 0.2);
    EXPECT_DOUBLE_EQ(f.carril_mayor, 0.6);  // lane 1, by its three notes with the chord
    EXPECT_DOUBLE_EQ(f.repetidas, 0.5);     // two of the four steps keep the frets
    EXPECT_DOUBLE_EQ(f.hueco_mayor, 6.0);
    EXPECT_EQ(describir_figuras(f), "0.6 notes/s, 20% chords, busiest lane 60%, longest gap 6.0 s");
    EXPECT_EQ(medir_chart({}).notas, 0);
    EXPECT_EQ(medir_chart({en(CARRIL_2, 200)}).hueco_mayor, 0);
}

TEST(ChartsQueSiguenLaMusica, AWaitCountsOnlyWhileTheMusicSounds)
{
    // Notes due at 5 s and 25 s; the music sounds 5-9 s and 21-30 s (a held
    // note and one that never ends, taken as half a second).
    const std::vector<nota_chart> chart = {en(CARRIL_1, 201), en(CARRIL_2, 1001)};
    cancion_midi c;
    c.notas = {
        {0, 5.0, 4.0, 1, 0, 60, 100}, {0, 21.0, 9.0, 1, 0, 62, 100}, {0, 29.5, 0.0, 2, 1, 40, 100}};
    c.duracion = 30;
    EXPECT_NEAR(hueco_con_musica(chart, c), 4.0 + 4.0, 1e-9) << "5-9 s and 21-25 s";
    c.notas[1].segundos = 10.0;  // now 10-19 s, between the two notes
    EXPECT_NEAR(hueco_con_musica(chart, c), 4.0 + 9.0, 1e-9);
    EXPECT_NEAR(hueco_con_musica({}, c), 4.0 + 9.0 + 0.5, 1e-9) << "no note: the whole song";
}

}  // namespace
