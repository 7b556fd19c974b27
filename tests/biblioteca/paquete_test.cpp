// Every song of Debian's five-fret packs, at every difficulty the library
// charts for it, played through the real play loop by a scripted perfect
// player: every note COOL, no miss and no wrong strum, the results screen at
// the end, and a best of 100.0 % kept under that difficulty's key. The test
// is the clock and the music, tick by tick as the golden replays are
// (tests/juego/replays/README.md), so a song of three minutes plays in a
// few seconds, its frames drawn; the songs' recordings are left out, the
// heard-stream clock having tests of its own (cinco_trastes_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "arreglo/guitarra.h"
#include "arreglo/smf.h"
#include "biblioteca/biblioteca.h"
#include "biblioteca/dificultad.h"
#include "biblioteca/mejores_por_cancion.h"
#include "comun/globales.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "reloj/tiempo.h"
#include "sondeo.h"

// The test is the clock: the game's timer callback is never installed, or a
// tick of its own would run a step the test did not feed.
extern "C" int __wrap_install_int_ex(void (*)(), long) { return 0; }

namespace {

const std::string PAQUETES = "/usr/share/games/fretsonfire/data/songs";

// The song folders of the packs installed, by path: those with a notes.mid.
std::vector<std::string> carpetas_de_los_paquetes()
{
    std::vector<std::string> carpetas;
    std::error_code error;
    for (const auto &f : std::filesystem::recursive_directory_iterator(PAQUETES, error))
        if (f.path().filename() == "notes.mid")
            carpetas.push_back(f.path().parent_path().string());
    std::sort(carpetas.begin(), carpetas.end());
    if (carpetas.empty())
        carpetas.push_back("");  // one case, skipped: no pack is installed
    return carpetas;
}

// How the player plays: strumming every note and letting go at once (the
// classic player), holding each tail to its end and fretting each HOPO
// without a strum, or strumming every note and letting each tail go half-way.
enum manera { RASGUEA_TODO, SOSTIENE_Y_PISA, SUELTA_A_MEDIAS };

// What one play through the loop came to.
struct partida {
    manera como = RASGUEA_TODO;
    std::map<int, nota_chart> nota_de;  // due tick -> the note, of the player's chart
    std::map<int, int> trastes_de;  // due tick -> lane mask, of the player's chart
    int fin = 0;                    // the music ends after this tick
    int siguiente = 1;              // the next tick to feed
    bool empezado = false;
    int errados = 0;  // wrong strums seen
    int cools = 0, goods = 0, misses = 0, racha_mayor = 0;
    int colas = 0, colas_tenidas = 0;
    bool resultados = false;        // the results screen was shown
};

// The frets the player holds at tick t for the tails: those held (first)
// and those let go (second), which no next note may hold before the tail's end.
std::pair<int, int> colas_en(const partida &p, int t)
{
    int tenidas = 0, soltadas = 0;
    if (p.como == RASGUEA_TODO)
        return {0, 0};
    for (auto n = p.nota_de.begin(); n != p.nota_de.end() && n->first <= t; ++n) {
        const nota_chart &c = n->second;
        if (!c.largo || t <= c.cuadro_golpe || t >= c.cuadro_golpe + c.largo)
            continue;
        const bool suelta = p.como == SUELTA_A_MEDIAS && t >= c.cuadro_golpe + c.largo / 2;
        (suelta ? soltadas : tenidas) |= c.cola;
    }
    return {tenidas, soltadas};
}
partida *actual = nullptr;

// The loop's idle pass: one tick fed, with the keys the perfect player
// holds at it: on a note's due tick that note's frets and the strum, on any
// other the frets of the next note and the strum up, so that every strum is
// a press of its own.
void paso(const tablero &, const barra &b, int resultado)
{
    partida &p = *actual;
    if (!p.empezado) {
        stop_midi();
        olvidar_pasos_debidos();
        cuadro_actual = 0;
        midi_pos = 0;
        p.empezado = true;
    }
    p.errados += resultado == GOLPE_ERRADO;
    p.cools = b.cools;
    p.goods = b.goods;
    p.misses = b.misses;
    p.racha_mayor = b.racha_mayor;
    const int t = p.siguiente;
    if (t > p.fin) {
        midi_pos = -1;
        return;
    }
    p.colas = b.colas;
    p.colas_tenidas = b.colas_tenidas;
    const auto due = p.trastes_de.lower_bound(t);
    int trastes = due == p.trastes_de.end() ? 0 : due->second;
    bool rasgueo = due != p.trastes_de.end() && due->first == t;
    // A HOPO fretted alone: its frets go down on its due tick, a new press.
    if (p.como == SOSTIENE_Y_PISA && due != p.trastes_de.end() &&
        p.nota_de.at(due->first).marcas) {
        trastes = due->first == t ? trastes : 0;
        rasgueo = false;
    }
    const auto [tenidas, soltadas] = colas_en(p, t);
    trastes = (trastes | tenidas) & ~soltadas;
    key[KEY_Q] = (trastes & CARRIL_1) != 0;
    key[KEY_W] = (trastes & CARRIL_2) != 0;
    key[KEY_E] = (trastes & CARRIL_3) != 0;
    key[KEY_BACKSPACE] = rasgueo;
    midi_pos = 1 + (t - 1) / 20;
    update();
    p.siguiente = t + 1;
}

// Plays song indice through play_song, the player striking by `chart`;
// "" when every note of it was COOL, none missed, no strum wrong and the
// results were shown, else what went otherwise.
std::string tocar(int indice, const std::vector<nota_chart> &chart, partida &p)
{
    for (const nota_chart &n : chart) {
        p.trastes_de[n.cuadro_golpe] = n.trastes;
        p.nota_de[n.cuadro_golpe] = n;
        p.fin = std::max(p.fin, n.cuadro_golpe + std::max(PASOS_HASTA_ESCAPE, n.largo) + 5);
    }
    actual = &p;
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    // The end screens wait for Enter: tapped once one is on screen.
    sondeo::reiniciar();
    sondeo::al_sondear = [&p] {
        if (key[KEY_ENTER]) {
            key[KEY_ENTER] = 0;
            return;
        }
        if (midi_pos >= 0)
            return;
        p.resultados = p.resultados || escenario::igual(escenario::pixel(132, 0),
                                                        escenario::COLOR_BARRA[BARRA_RESULTADOS]);
        key[KEY_ENTER] = 1;
    };
    const espera_de_juego propia = en_espera;
    en_espera = paso;
    play_song(indice);
    en_espera = propia;
    sondeo::al_sondear = nullptr;
    actual = nullptr;
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;

    std::ostringstream fallos;
    if (p.cools != int(chart.size()) || p.goods || p.misses)
        fallos << p.cools << " COOL, " << p.goods << " GOOD, " << p.misses << " missed of "
               << chart.size() << " notes; ";
    if (p.errados)
        fallos << p.errados << " wrong strums; ";
    if (p.racha_mayor != int(chart.size()))
        fallos << "longest run " << p.racha_mayor << "; ";
    if (!p.resultados)
        fallos << "no results screen (a game over?); ";
    return fallos.str();
}

std::string tocar(int indice, const std::vector<nota_chart> &chart, manera como = RASGUEA_TODO)
{
    partida p;
    p.como = como;
    return tocar(indice, chart, p);
}

// Whether the folder's notes.mid charts difficulty d, read from the file as
// the format has it: more than a handful of moments (chords counted once)
// in its band of the guitar track: the one so named, else (the pack's older
// files) the first track with notes.
bool charteada(const std::string &carpeta, int d)
{
    cancion_midi midi;
    std::string error;
    EXPECT_TRUE(leer_smf_archivo(carpeta + "/notes.mid", midi, error)) << carpeta << ": " << error;
    int guitarra = midi.notas.empty() ? -1 : midi.notas.front().pista;
    for (const nota_midi &n : midi.notas)
        guitarra = std::min(guitarra, n.pista);
    for (int p = 0; p < int(midi.nombres_de_pista.size()); ++p)
        if (midi.nombres_de_pista[size_t(p)] == "PART GUITAR" ||
            midi.nombres_de_pista[size_t(p)] == "T1 GEMS")
            guitarra = p;
    std::set<long> momentos;
    for (const nota_midi &n : midi.notas)
        if (n.pista == guitarra && n.altura >= VERDE_DE_NIVEL[size_t(d)] &&
            n.altura < VERDE_DE_NIVEL[size_t(d)] + TRASTES_DE_GUITARRA)
            momentos.insert(n.tick);
    return int(momentos.size()) > NOTAS_DE_UN_PUNADO;
}

// One song of a pack at one difficulty, 0 Easy .. 3 Expert.
struct caso {
    std::string carpeta;  // "" when no pack is installed
    int dificultad;
};

void PrintTo(const caso &c, std::ostream *os)
{
    *os << (c.carpeta.empty() ? "no pack" : c.carpeta) << " on "
        << nombre_de_dificultad(c.dificultad);
}

std::vector<caso> casos()
{
    std::vector<caso> todos;
    for (const std::string &carpeta : carpetas_de_los_paquetes())
        for (int d = 0; d < (carpeta.empty() ? 1 : NIVELES_DE_GUITARRA); ++d)
            todos.push_back({carpeta, d});
    return todos;
}

// The library of that song alone, linked into a folder of the scratch data
// tree, its recordings left out, at the case's difficulty, which it must
// offer when its notes.mid charts it.
class PaqueteDeDebian : public ::testing::TestWithParam<caso> {
protected:
    void SetUp() override
    {
        const caso &c = GetParam();
        if (c.carpeta.empty())
            GTEST_SKIP() << "no five-fret pack in " << PAQUETES
                         << ": install fretsonfire-songs-muldjord (tools/debian-packages-tests.txt)";
        nombre = c.carpeta + " on " + nombre_de_dificultad(c.dificultad);
        // The play tests' data tree is the working directory: the scan's
        // cache, the preferences file and its bests are written there.
        escenario::preparar({}, 1);
        std::filesystem::remove_all("cache");
        std::filesystem::remove_all("pack");
        std::filesystem::create_directory("pack");
        std::filesystem::create_directory_symlink(c.carpeta, "pack/cancion");
        std::ofstream(ARCHIVO_PREFERENCIAS) << "[library]\nfolder1 = pack\n";
        olvidar_mejores();
        cargar_biblioteca("/nonexistent", SIN_LIMITE);
        ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1)) << nombre;
        cancion &s = biblioteca.back();
        ASSERT_TRUE(s.habilitada) << nombre << ": " << s.motivo;
        ASSERT_EQ(s.tipo, CANCION_FOF) << nombre;
        ASSERT_FALSE(s.niveles.empty()) << nombre << ": no difficulty charted";
        const auto nivel = std::find_if(s.niveles.begin(), s.niveles.end(), [&](const auto &n) {
            return n.dificultad == c.dificultad;
        });
        if (!charteada(c.carpeta, c.dificultad)) {
            ASSERT_EQ(nivel, s.niveles.end())
                << nombre << ": offered, but notes.mid has no such part";
            GTEST_SKIP() << nombre << ": notes.mid does not chart it";
        }
        ASSERT_NE(nivel, s.niveles.end()) << nombre << ": charted in notes.mid, not offered";
        aplicar_dificultad(s, c.dificultad);
        ASSERT_EQ(s.clave, nivel->clave) << nombre;
        std::string error;
        ASSERT_TRUE(leer_chart(s.chart, chart, error)) << nombre << ": " << error;
        ASSERT_EQ(int(chart.size()), nivel->notas) << nombre;
        ASSERT_GE(chart.size(), 2u) << nombre;
        // The test feeds the ticks: the board plays the data tree's MIDI
        // file, stopped at once, in place of the recordings.
        s.grabaciones.clear();
        s.musica = CANCIONES[0].musica;
    }

    const int indice = CANCIONES_EN_LISTA;
    std::string nombre;  // the case, for the failure messages
    std::vector<nota_chart> chart;
};

TEST_P(PaqueteDeDebian, PlaysAllCoolToTheResultsWithItsBestKept)
{
    const cancion &s = biblioteca[size_t(indice)];
    EXPECT_EQ(s.clave.substr(s.clave.find_last_of('-')),
              "-" + nombre_de_dificultad(GetParam().dificultad))
        << nombre;
    EXPECT_EQ(tocar(indice, chart), "") << nombre;
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(indice), PRECISION_MAXIMA) << nombre;
    std::ifstream archivo(ARCHIVO_PREFERENCIAS);
    const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
    EXPECT_NE(texto.find("\n" + s.clave + " = 1000\n"), std::string::npos)
        << nombre << ": no best under " << s.clave << " in\n"
        << texto;
}

// The same songs played as written: each tail held to its end and each
// HOPO fretted alone, all COOL and every tail held; then each tail let go
// half-way, all COOL still and no tail held.
TEST_P(PaqueteDeDebian, PlaysAllCoolHoldingTailsAndFrettingHopos)
{
    const int colas = int(std::count_if(chart.begin(), chart.end(),
                                        [](const nota_chart &n) { return n.largo > 0; }));
    partida sostiene;
    sostiene.como = SOSTIENE_Y_PISA;
    EXPECT_EQ(tocar(indice, chart, sostiene), "") << nombre;
    EXPECT_EQ(sostiene.colas, colas) << nombre;
    EXPECT_EQ(sostiene.colas_tenidas, colas) << nombre;
    partida suelta;
    suelta.como = SUELTA_A_MEDIAS;
    EXPECT_EQ(tocar(indice, chart, suelta), "") << nombre;
    EXPECT_EQ(suelta.colas_tenidas, 0) << nombre;
}

INSTANTIATE_TEST_SUITE_P(
    Canciones, PaqueteDeDebian, ::testing::ValuesIn(casos()), [](const auto &info) {
        const caso &c = info.param;
        std::string n = c.carpeta.empty() ? "none"
                                          : c.carpeta.substr(PAQUETES.size() + 1) + "_" +
                                                nombre_de_dificultad(c.dificultad);
        std::replace_if(
            n.begin(), n.end(), [](char x) { return !std::isalnum(static_cast<unsigned char>(x)); },
            '_');
        return n;
    });

// The play above fails where the board cannot be played all COOL: the
// easiest chart of the first song with its second note one tick after its
// first on another lane, a strum the player cannot lift and strike again in
// time; and that chart with a note's lanes not the frets the player holds.
class PaqueteDeDebianAlterado : public PaqueteDeDebian {};

TEST_P(PaqueteDeDebianAlterado, FailsOnAChartThatCannotBePlayedAllCool)
{
    cancion &s = biblioteca[size_t(indice)];
    s.chart = "alterado.chart";
    std::string error;

    std::vector<nota_chart> junta = chart;
    junta[1].trastes = junta[0].trastes == CARRIL_1 ? CARRIL_2 : CARRIL_1;
    junta[1].cuadro_golpe = junta[0].cuadro_golpe + 1;
    junta[1].cuadro_inicio = junta[0].cuadro_inicio + 1;
    ASSERT_TRUE(escribir_chart(s.chart, junta, error)) << error;
    EXPECT_NE(tocar(indice, junta).find(", 1 missed of"), std::string::npos) << nombre;

    std::vector<nota_chart> otros_trastes = chart;
    otros_trastes[chart.size() / 2].trastes ^= CARRIL_1 | CARRIL_3;
    ASSERT_TRUE(escribir_chart(s.chart, chart, error)) << error;
    EXPECT_NE(tocar(indice, otros_trastes).find("1 wrong strums"), std::string::npos) << nombre;
}

INSTANTIATE_TEST_SUITE_P(Primera,
                         PaqueteDeDebianAlterado,
                         ::testing::Values(casos().front()),
                         [](const auto &) { return std::string("easiest"); });

}  // namespace
