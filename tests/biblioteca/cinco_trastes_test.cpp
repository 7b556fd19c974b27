// A five-fret song folder played as a song: its own recording streamed to a
// paced card, the clock on what the card plays, the scripted perfect player
// strumming by the chart, to a results screen of every note COOL and a best
// kept under the song's key and difficulty. Any offset of the stream clock
// shows as GOODs. A practice at half speed is played all COOL as well, on
// the slowed stream's clock, and keeps no best.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "biblioteca/biblioteca.h"
#include "biblioteca/mejores_por_cancion.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/golpes.h"
#include "juego/partida.h"
#include "juego/practica.h"
#include "juego/practica_desde.h"
#include "jugador_perfecto.h"
#include "midi_de_prueba.h"
#include "ogg_prueba.h"
#include "oido.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "prueba_con_tarjeta.h"
#include "sonido/salida.h"
#include "mirada.h"
#include "texto_en_pantalla.h"
#include "datos/letras.h"
#include "juego/tablero.h"

namespace {

using namespace mirada;
std::chrono::seconds limite{60};

// Moments (steady-clock seconds) the play loop had counted the first miss,
// then the first note struck after it; -1 until then.
double fallo_en = -1, golpe_en = -1;
int cools_al_fallar = 0;

void mirar_fallo_y_descansar(const tablero &tablero, const barra &barra, int resultado)
{
    if (fallo_en < 0 && barra.misses > 0) {
        fallo_en = segundos();
        cools_al_fallar = barra.cools;
    } else if (fallo_en >= 0 && golpe_en < 0 && barra.cools > cools_al_fallar) {
        golpe_en = segundos();
    }
    mirar_y_descansar(tablero, barra, resultado);
}

// The moment (steady-clock seconds) of the play loop's latest rest: a song
// over, its end screen waits with no rest of the loop's.
std::atomic<double> ultimo_descanso{-1};

void mirar_cada_descanso(const tablero &tablero, const barra &barra, int resultado)
{
    ultimo_descanso = segundos();
    mirar_y_descansar(tablero, barra, resultado);
}

// The one song of the folder, listed after the built-in ones, and its chart
// at the difficulty chosen.
void cargar_carpeta(const std::string &carpeta,
                    std::vector<nota_chart> &chart,
                    const std::string &dificultad = "easy")
{
    std::ofstream(ARCHIVO_PREFERENCIAS)
        << "[library]\nfolder1 = " << carpeta << "\ndifficulty = " << dificultad << "\n";
    cargar_biblioteca("/nonexistent");
    ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1));
    const cancion &s = biblioteca[size_t(CANCIONES_EN_LISTA)];
    ASSERT_TRUE(s.habilitada) << s.motivo;
    ASSERT_EQ(s.tipo, CANCION_FOF);
    std::string error;
    ASSERT_TRUE(leer_chart(s.chart, chart, error)) << error;
    limite = std::chrono::seconds(int(s.segundos) + 30);
}

// Plays the folder's song with the scripted player striking `golpeadas`,
// the chart's notes it strikes (the others it lets pass), watched by `mirar`.
void tocar(const std::vector<nota_chart> &golpeadas, espera_de_juego mirar)
{
    en_espera = mirar;
    {
        jugador_perfecto jugador(golpeadas, false);
        empezar(limite);
        play_song(CANCIONES_EN_LISTA);
        EXPECT_EQ(jugador.rasgueos(), int(golpeadas.size()));
    }
    en_espera = descansar;
}

// The song at the folder, played through by the perfect player at the
// difficulty chosen: every strum made, every note COOL, its best 100.0 %
// under that difficulty's key.
void tocar_perfecto(const std::string &carpeta, const std::string &dificultad = "easy")
{
    std::vector<nota_chart> chart;
    cargar_carpeta(carpeta, chart, dificultad);
    if (::testing::Test::HasFatalFailure())
        return;
    const int indice = CANCIONES_EN_LISTA;
    const cancion &s = biblioteca[size_t(indice)];
    tocar(chart, mirar_y_descansar);
    EXPECT_EQ(cools, int(chart.size()));
    EXPECT_EQ(goods, 0);
    std::string debidos;
    for (const nota_chart &n : chart)
        debidos += std::to_string(n.cuadro_golpe) + " ";
    EXPECT_EQ(misses, 0) << "missed at " << fallados << "of " << debidos;
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(indice), PRECISION_MAXIMA);
    std::ifstream archivo(ARCHIVO_PREFERENCIAS);
    const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
    EXPECT_NE(texto.find(s.clave + " = 1000"), std::string::npos) << texto;
    EXPECT_EQ(s.clave.substr(s.clave.find_last_of('-')), "-" + dificultad) << s.clave;
}

// A buffer of a song's recordings as they are streamed.
constexpr double BUFFER = 2048.0 / FRAMES_POR_SEGUNDO;

// What the stream holds written ahead of the voice (its looping sample of
// four buffers), the output's delay and a mixer's period, and the lead's
// fade over one buffer: the longest a change of the lead may wait to be heard.
double espera_de_la_principal()
{
    return 4 * BUFFER + retraso_de_salida() / 1000.0 + 512.0 / FRAMES_POR_SEGUNDO + BUFFER;
}

class CincoTrastes : public prueba_con_tarjeta<> {
protected:
    static void SetUpTestSuite() { instalar(nullptr, true); }
    void SetUp() override
    {
        prueba_con_tarjeta::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(juego.lista);
    }

    carpeta_del_juego juego;
};

TEST_F(CincoTrastes, AFolderOfItsOwnRecordingIsPlayedAllCoolOnTheHeardStream)
{
    // 24 notes a beat apart at 150 beats a minute from beat 10, green,
    // yellow and orange of Easy among them; a recording of 16 s with a tone.
    std::filesystem::create_directories("mine/tune");
    prueba::escribir("mine/tune/notes.mid",
                     prueba::midi({{"PART GUITAR", 1, 24, 10, 1, 60}}, "", 150));
    std::ofstream("mine/tune/song.ini") << "[song]\nname = Tune\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/tune/song.ogg", 16 * FRAMES_POR_SEGUNDO, {{0, 4410, 440, 0.3}}));
    tocar_perfecto("mine");
}

TEST_F(CincoTrastes, TheDifficultyChosenIsTheOnePlayed)
{
    // A gem a beat apart at 150 beats a minute from beat 10, climbing a
    // band a gem: Easy, Medium and Hard each a note every five beats, Hard
    // a beat after Medium. Hard is chosen.
    std::filesystem::create_directories("mine/tune");
    prueba::escribir("mine/tune/notes.mid",
                     prueba::midi({{"PART GUITAR", 1, 30, 10, 1, 36, 12}}, "", 150));
    std::ofstream("mine/tune/song.ini") << "[song]\nname = Tune\n";
    ASSERT_TRUE(escribir_ogg("mine/tune/song.ogg", 18 * FRAMES_POR_SEGUNDO, {{0, 4410, 440, 0.3}}));
    tocar_perfecto("mine", "hard");
}

TEST_F(CincoTrastes, ASongOfDebiansPackIsPlayedAllCoolOnEasy)
{
    const std::string cancion = "/usr/share/games/fretsonfire/data/songs/muldjord/chaos_god";
    ASSERT_TRUE(std::filesystem::is_directory(cancion))
        << "install fretsonfire-songs-muldjord (tools/debian-packages-tests.txt)";
    std::filesystem::create_directories("pack");
    std::filesystem::create_directory_symlink(cancion, "pack/chaos_god");
    tocar_perfecto("pack");
}

// A practice at 50 % of a song with its lead apart (song.ogg and
// guitar.ogg, as the packs' songs have): the recordings heard over twice
// the song's length, the clock on the slowed stream, every note COOL; no
// best is kept.
TEST_F(CincoTrastes, APracticeAtHalfSpeedIsPlayedAllCoolOnTheSlowedStream)
{
    // 10 gems of Easy a beat apart at 200 beats a minute from beat 12
    // (3.6 s, as early as a chart's first note may be), all five frets;
    // recordings of 7 s.
    constexpr long LARGO = 7 * FRAMES_POR_SEGUNDO;
    std::filesystem::create_directories("mine/slow");
    prueba::escribir("mine/slow/notes.mid", prueba::midi({{"PART GUITAR", 1, 10, 12, 1, 60, 1}}, "", 200));
    std::ofstream("mine/slow/song.ini") << "[song]\nname = Slow\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/slow/song.ogg", LARGO, {{0, LARGO, 440, 0.3}}));
    ASSERT_TRUE(escribir_ogg("mine/slow/guitar.ogg", LARGO, {{0, LARGO, 2500, 0.3}}));
    std::vector<nota_chart> chart;
    cargar_carpeta("mine", chart);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(biblioteca.back().principal >= 0) << "guitar.ogg is not the lead";
    velocidad_de_practica = 50;
    const double antes = segundos();
    tocar(chart, mirar_cada_descanso);
    const double tocada = ultimo_descanso - antes;
    velocidad_de_practica = PRACTICA_PLENA;
    std::printf("%zu notes at 50 %%: %d COOL, %d GOOD, %d missed; %.1f s of play for a song of "
                "%.1f s\n",
                chart.size(), cools, goods, misses, tocada, double(LARGO) / FRAMES_POR_SEGUNDO);
    EXPECT_EQ(cools, int(chart.size()));
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0) << "missed at " << fallados;
    EXPECT_GT(tocada, 1.9 * LARGO / FRAMES_POR_SEGUNDO) << "not slowed";
    olvidar_mejores();
    EXPECT_NE(mejor_precision(CANCIONES_EN_LISTA), PRECISION_MAXIMA) << "a practice kept a best";
}

// The lead alone in guitar.ogg, a steady tone, beside a song.ogg of another
// tone, played through the play loop by a player who strikes the first
// notes, lets one pass and strikes the rest: the lead's pitch sounds until
// the miss, is gone from then until the next struck note and sounds again
// after it, each change heard behind the sound already written to the
// stream and the output's delay, the same for both; the song's tone sounds
// throughout.
TEST_F(CincoTrastes, TheLeadFallsSilentFromAMissToTheNextStruckNote)
{
    constexpr double CANCION_HZ = 440, GUITARRA_HZ = 2500;
    constexpr long LARGO = 11 * FRAMES_POR_SEGUNDO;
    // At 120 beats a minute from beat 4, green, yellow and orange of Easy
    // on three beats in a row, then two beats of no gem: a second and a
    // half from a group's last note to the next group's first.
    std::filesystem::create_directories("mine/lead");
    prueba::escribir("mine/lead/notes.mid", prueba::midi({{"PART GUITAR", 1, 16, 4, 1, 60}}));
    std::ofstream("mine/lead/song.ini") << "[song]\nname = Lead\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/lead/song.ogg", LARGO, {{0, LARGO, CANCION_HZ, 0.3}}));
    ASSERT_TRUE(escribir_ogg("mine/lead/guitar.ogg", LARGO, {{0, LARGO, GUITARRA_HZ, 0.3}}));
    std::vector<nota_chart> chart;
    cargar_carpeta("mine", chart);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(biblioteca.back().principal >= 0) << "guitar.ogg is not the lead";
    // The note let pass: the first after two struck that a second's wait follows.
    size_t dejada = 2;
    while (dejada + 1 < chart.size() &&
           chart[dejada + 1].cuadro_golpe - chart[dejada].cuadro_golpe < TICKS_POR_SEGUNDO)
        ++dejada;
    ASSERT_LT(dejada + 1, chart.size()) << "no note with a second after it";
    std::vector<nota_chart> golpeadas = chart;
    golpeadas.erase(golpeadas.begin() + long(dejada));

    fallo_en = golpe_en = -1;
    const long desde = tarjeta->frames();
    tocar(golpeadas, mirar_fallo_y_descansar);
    const sonido_oido s = tarjeta->desde(desde);
    EXPECT_EQ(misses, 1);
    ASSERT_GT(fallo_en, 0) << "no miss counted";
    ASSERT_GT(golpe_en, fallo_en) << "no note struck after the miss";

    // Seconds heard as a card plays them: the paced card's pipe holds
    // sound that a card would not (tarjeta_pautada.h).
    const double tuberia = tarjeta->ms_de_tuberia() / 1000;
    auto fuerza = [&](double hercios, double de, double a) {
        return fuerza_de_tono(s, hercios, de + tuberia, a + tuberia);
    };
    const double espera = espera_de_la_principal();
    constexpr double VENTANA = 0.01;
    // The first 10 ms window from `de` on where the lead is (or is not) heard.
    auto cambio = [&](double de, bool sonando, double umbral) {
        for (double t = de; t < de + 2.0; t += VENTANA)
            if ((fuerza(GUITARRA_HZ, t, t + VENTANA) > umbral) == sonando)
                return t;
        return de + 2.0;
    };
    const double antes = fuerza(GUITARRA_HZ, fallo_en - 0.8, fallo_en);
    const double callado = fuerza(GUITARRA_HZ, fallo_en + espera, golpe_en);
    const double despues = fuerza(GUITARRA_HZ, golpe_en + espera, golpe_en + espera + 0.5);
    const double calla = cambio(fallo_en, false, antes / 2) - fallo_en;
    const double vuelve = cambio(golpe_en, true, antes / 2) - golpe_en;
    double cancion_minima = 1e9;  // the song's tone, over each quarter second
    for (double t = fallo_en - 1.5; t < golpe_en + 1.0; t += 0.25)
        cancion_minima = std::min(cancion_minima, fuerza(CANCION_HZ, t, t + 0.25));
    std::printf("lead before the miss %.1f, from it to the next strike %.1f, after %.1f; "
                "silent %.0f ms after the miss, back %.0f ms after the strike (at most %.0f); "
                "the song's tone at least %.1f; %ld frames filled by the card; load %.1f\n",
                antes, callado, despues, 1000 * calla, 1000 * vuelve, 1000 * espera, cancion_minima,
                s.rellenos, carga());
    EXPECT_GT(antes, 500.0);
    EXPECT_LT(callado, antes / 50);
    EXPECT_GT(despues, antes / 2);
    EXPECT_GT(cancion_minima, 500.0);
    EXPECT_GE(calla, 0.0);
    EXPECT_LE(calla, espera);
    EXPECT_GE(vuelve, 0.0);
    EXPECT_LE(vuelve, espera);
    // Both changes wait behind as much written sound, within a buffer.
    EXPECT_NEAR(calla, vuelve, BUFFER + 2 * VENTANA);
}

// Nothing struck: the notes escape, the energy runs out, and the game over
// stops the song's recording, as it stops a MIDI song's music. From the
// loop's last rest the card falls silent within a tenth of a second, as any
// tune stopped does, while the game-over screen still waits for Enter.
TEST_F(CincoTrastes, TheGameOverStopsTheRecording)
{
    constexpr double HERCIOS = 440;
    constexpr long LARGO = 30 * FRAMES_POR_SEGUNDO;
    constexpr int SILENCIO = 16;           // the loudest sample a silent card may play
    constexpr double HASTA_CALLAR = 0.1;   // s after the stop
    constexpr double PANTALLA_SOLA = 0.5;  // s the game-over screen is left before Enter
    std::filesystem::create_directories("mine/lost");
    prueba::escribir("mine/lost/notes.mid",
                     prueba::midi({{"PART GUITAR", 1, 40, 4, 1, 60}}, "", 150));
    std::ofstream("mine/lost/song.ini") << "[song]\nname = Lost\n";
    ASSERT_TRUE(escribir_ogg("mine/lost/song.ogg", LARGO, {{0, LARGO, HERCIOS, 0.3}}));
    std::vector<nota_chart> chart;
    cargar_carpeta("mine", chart);
    if (HasFatalFailure())
        return;

    ultimo_descanso = -1;
    std::atomic<bool> acabada{false};
    // Enter, once the loop has not rested for a while: its end screen is up.
    std::thread enter([&] {
        while (!acabada) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const double desde = ultimo_descanso;
            if (desde > 0 && segundos() - desde > PANTALLA_SOLA) {
                key[KEY_ENTER] = 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                key[KEY_ENTER] = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    });
    const long desde = tarjeta->frames();
    en_espera = mirar_cada_descanso;
    empezar(limite);
    play_song(CANCIONES_EN_LISTA);
    en_espera = descansar;
    acabada = true;
    enter.join();
    const sonido_oido s = tarjeta->desde(desde);
    ASSERT_GE(misses, 7) << "no game over";
    ASSERT_LT(misses, int(chart.size())) << "the song played to its end";

    const double tuberia = tarjeta->ms_de_tuberia() / 1000, parada = ultimo_descanso + tuberia;
    const double antes = fuerza_de_tono(s, HERCIOS, parada - 1.0, parada);
    int despues = 0;
    size_t ultimo = 0;  // the last frame heard
    const size_t callada =
        size_t(std::max(0.0, (parada + HASTA_CALLAR - s.inicio) * FRAMES_POR_SEGUNDO));
    for (size_t i = 0; i < s.muestras.size(); ++i) {
        const int nivel = std::abs(int(s.muestras[i]));
        if (i >= callada)
            despues = std::max(despues, nivel);
        if (nivel > SILENCIO)
            ultimo = i;
    }
    std::printf("the recording's tone %.1f before the game over, silent %.0f ms after the loop's "
                "last rest, %d from %.0f ms on; %.0f ms heard after it\n",
                antes, 1000 * (s.tiempo_de(ultimo) - parada), despues, 1000 * HASTA_CALLAR,
                1000 * (s.tiempo_de(s.muestras.size()) - parada));
    EXPECT_GT(antes, 500.0) << "the recording was not heard before the game over";
    ASSERT_GT(s.muestras.size(), callada + FRAMES_POR_SEGUNDO / 4) << "the screen was left at once";
    EXPECT_LE(despues, SILENCIO) << "still sounding " << 1000 * HASTA_CALLAR
                                 << " ms after the game over";
}

// The song of the first test with an EVENTS track: a section every six
// beats from beat 10 ("[section one]", "[section two]", ...).
std::vector<uint8_t> con_secciones()
{
    std::vector<uint8_t> b = prueba::midi({{"PART GUITAR", 1, 24, 10, 1, 60}}, "", 150);
    ++b[11];
    std::vector<uint8_t> eventos = {0x00, 0xFF, 0x03, 6, 'E', 'V', 'E', 'N', 'T', 'S'};
    const char *nombres[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i) {
        const std::string texto = std::string("[section ") + nombres[i] + "]";
        const uint32_t espera = (i == 0 ? 10 : 6) * 96;
        eventos.insert(eventos.end(), {uint8_t(0x80 | (espera >> 7)), uint8_t(espera & 0x7F), 0xFF,
                                       0x01, uint8_t(texto.size())});
        eventos.insert(eventos.end(), texto.begin(), texto.end());
    }
    eventos.insert(eventos.end(), {0x00, 0xFF, 0x2F, 0x00});
    b.insert(b.end(), {'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(eventos.size())});
    b.insert(b.end(), eventos.begin(), eventos.end());
    return b;
}

TEST_F(CincoTrastes, APracticeFromTheThirdSectionSeeksTheRecordingThere)
{
    // The recording is sought a bar before the section: the song ends as
    // much sooner, every note of the section on is COOL on the heard
    // stream, the earlier ones are not played, and no best is kept.
    std::filesystem::create_directories("mine/tune");
    prueba::escribir("mine/tune/notes.mid", con_secciones());
    std::ofstream("mine/tune/song.ini") << "[song]\nname = Tune\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/tune/song.ogg", 16 * FRAMES_POR_SEGUNDO, {{0, 4410, 440, 0.3}}));
    std::vector<nota_chart> chart;
    cargar_carpeta("mine", chart);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<seccion_chart> &secciones = secciones_de_cancion(CANCIONES_EN_LISTA);
    ASSERT_EQ(secciones.size(), 4u);
    EXPECT_EQ(secciones[2].nombre, "Three");
    std::vector<nota_chart> golpeadas;
    for (const nota_chart &n : chart)
        if (n.cuadro_golpe >= secciones[2].cuadro)
            golpeadas.push_back(n);
    ASSERT_GE(golpeadas.size(), 4u);
    seccion_de_practica = 2;
    const double antes = segundos();
    tocar(golpeadas, mirar_y_descansar);
    const double tocada = segundos() - antes;
    seccion_de_practica = -1;
    EXPECT_EQ(cools, int(golpeadas.size()));
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0) << fallados;
    // Sought to beat 18 of 150 a minute, 7.2 s into the 16 s recording.
    EXPECT_NEAR(tocada, 16 - 7.2, 1.5);
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(CANCIONES_EN_LISTA), SIN_MEJOR);
}

// The moments (steady-clock seconds) the play loop struck a note and let a
// tail go, and the bar's tails, at the loop's idle passes.
std::vector<double> golpes_en, soltadas_en;
int colas_de_la_barra = 0, colas_tenidas = 0, cools_vistos = 0;
void mirar_colas_y_descansar(const tablero &tablero, const barra &barra, int resultado)
{
    if (barra.cools > cools_vistos)
        golpes_en.push_back(segundos());
    cools_vistos = barra.cools;
    const size_t soltadas =
        size_t(std::count_if(tablero.notas.begin(), tablero.notas.end(),
                             [](const golpe &g) { return g.estado_cola == COLA_SOLTADA; }));
    if (soltadas > soltadas_en.size())
        soltadas_en.push_back(segundos());
    colas_de_la_barra = barra.colas;
    colas_tenidas = barra.colas_tenidas;
    mirar_y_descansar(tablero, barra, resultado);
}

// A player who strikes every note of a song of sustains and lets each go
// half-way: the lead, alone in guitar.ogg, falls silent at each release
// until the next strike, and sounds again from it; the results show
// "Sustains held 0/6".
TEST_F(CincoTrastes, EverySustainLetGoHalfWayIsNoneHeldAndSilencesTheLeadAtEachRelease)
{
    constexpr double CANCION_HZ = 440, GUITARRA_HZ = 2500;
    constexpr long LARGO = 16 * FRAMES_POR_SEGUNDO;
    // Green, red and yellow of Easy twice, three beats long and four beats
    // apart from beat 10, at 150 beats a minute: tails of 1.2 s.
    std::vector<prueba::nota> notas;
    for (int i = 0; i < 6; ++i)
        notas.push_back({10.0 + 4 * i, 60 + i % 3, 3});
    std::filesystem::create_directories("mine/held");
    prueba::escribir("mine/held/notes.mid", prueba::melodia("PART GUITAR", notas, 150));
    std::ofstream("mine/held/song.ini") << "[song]\nname = Held\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/held/song.ogg", LARGO, {{0, LARGO, CANCION_HZ, 0.3}}));
    ASSERT_TRUE(escribir_ogg("mine/held/guitar.ogg", LARGO, {{0, LARGO, GUITARRA_HZ, 0.3}}));
    std::vector<nota_chart> chart;
    cargar_carpeta("mine", chart);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(chart.size(), notas.size());
    std::vector<nota_chart> a_medias = chart;
    for (nota_chart &n : a_medias) {
        ASSERT_GT(n.largo, 40) << "no tail of a second";
        n.largo /= 2;
    }

    golpes_en.clear();
    soltadas_en.clear();
    cools_vistos = 0;
    const long desde = tarjeta->frames();
    tocar(a_medias, mirar_colas_y_descansar);
    const sonido_oido s = tarjeta->desde(desde);
    EXPECT_EQ(cools, int(chart.size()));
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(colas_de_la_barra, int(chart.size()));
    EXPECT_EQ(colas_tenidas, 0);
    // The results screen, left in buffer by the player's Enter.
    const int lila = makecol(205, 185, 230), blanco = makecol(255, 255, 255);
    EXPECT_TRUE(muestra_texto(buffer, "Sustains held", letra_texto(), lila));
    EXPECT_TRUE(muestra_texto(buffer, "0/" + std::to_string(chart.size()), letra_texto(), blanco));
    ASSERT_EQ(golpes_en.size(), chart.size());
    ASSERT_EQ(soltadas_en.size(), chart.size());

    const double tuberia = tarjeta->ms_de_tuberia() / 1000, espera = espera_de_la_principal();
    auto fuerza = [&](double de, double a) {
        return fuerza_de_tono(s, GUITARRA_HZ, de + tuberia, a + tuberia);
    };
    for (size_t i = 0; i < chart.size(); ++i) {
        SCOPED_TRACE(i);
        const double golpe = golpes_en[i], suelta = soltadas_en[i];
        const double siguiente = i + 1 < chart.size() ? golpes_en[i + 1] : suelta + 1.0;
        ASSERT_GT(suelta - golpe, espera) << "released too soon to be heard";
        const double sonando = fuerza(golpe + espera, suelta);
        const double callada = fuerza(suelta + espera, siguiente);
        std::printf("sustain %zu: the lead %.1f while held, %.1f from %.0f ms after its release "
                    "to the next strike\n",
                    i, sonando, callada, 1000 * espera);
        EXPECT_GT(sonando, 500.0);
        EXPECT_LT(callada, sonando / 50);
    }
}

}  // namespace
