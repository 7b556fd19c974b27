// A practice in real time: a MIDI song of one's own, charted by the game,
// practised at 70 % from its third section, looped, with the real timer and
// MIDI player; the scripted perfect player strikes the section's notes on
// every pass.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "pantalla_de_prueba.h"
#include "biblioteca/biblioteca.h"
#include "biblioteca/mejores_por_cancion.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/letras.h"
#include "datos/revision_midi.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/practica.h"
#include "juego/practica_desde.h"
#include "juego/tablero.h"
#include "juego/tramo.h"
#include "jugador_perfecto.h"
#include "mirada.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "texto_en_pantalla.h"

namespace {

using namespace std::chrono_literals;
constexpr std::chrono::seconds LIMITE{60};
constexpr int DIVISION = 96;
constexpr uint32_t TEMPO = 300000;  // 200 beats a minute
constexpr int BEATS = 32;

void numero(std::vector<uint8_t> &b, uint32_t n)
{
    if (n >= 0x4000)
        b.push_back(uint8_t(0x80 | (n >> 14)));
    if (n >= 0x80)
        b.push_back(uint8_t(0x80 | ((n >> 7) & 0x7F)));
    b.push_back(uint8_t(n & 0x7F));
}

// A marker every bar from beat 4.
std::vector<long> cada_compas()
{
    std::vector<long> marcas;
    for (int beat = 4; beat < BEATS; beat += 4)
        marcas.push_back(beat * DIVISION);
    return marcas;
}

void pista(std::vector<uint8_t> &smf, const std::vector<uint8_t> &eventos)
{
    smf.insert(smf.end(), {'M', 'T', 'r', 'k'});
    const uint32_t n = uint32_t(eventos.size()) + 4;
    smf.insert(smf.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    smf.insert(smf.end(), eventos.begin(), eventos.end());
    smf.insert(smf.end(), {0x00, 0xFF, 0x2F, 0x00});
}

// Type 1: the tempo and a marker at each of the ticks given, named "A",
// "B", ... (a letter again after Z), then a note on every beat from beat 4,
// each half a beat long.
std::vector<uint8_t> cancion_con_marcas(const std::vector<long> &marcas)
{
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, DIVISION};
    std::vector<uint8_t> primera = {0x00, 0xFF, 0x51, 0x03, uint8_t(TEMPO >> 16),
                                    uint8_t(TEMPO >> 8), uint8_t(TEMPO)};
    long antes = 0;
    for (size_t i = 0; i < marcas.size(); ++i) {
        numero(primera, uint32_t(marcas[i] - antes));
        primera.insert(primera.end(), {0xFF, 0x06, 0x01, uint8_t('A' + i % 26)});
        antes = marcas[i];
    }
    pista(smf, primera);
    std::vector<uint8_t> notas = {0x00, 0xC0, 0x18};
    numero(notas, 4 * DIVISION);
    for (int beat = 4; beat < BEATS; ++beat) {
        const uint8_t altura = uint8_t(60 + (beat % 5) * 2);
        if (beat > 4)
            numero(notas, DIVISION / 2);
        notas.insert(notas.end(), {0x90, altura, 100});
        numero(notas, DIVISION / 2);
        notas.insert(notas.end(), {0x80, altura, 0});
    }
    pista(smf, notas);
    return smf;
}

std::atomic<int> pasadas{0};
void mirar_pasadas(const tablero &t, const barra &b, int resultado)
{
    pasadas = b.pasadas;
    mirada::mirar_y_descansar(t, b, resultado);
}

void tocar_tecla(int tecla)
{
    key[tecla] = 1;
    std::this_thread::sleep_for(100ms);
    key[tecla] = 0;
}

// The game in a folder of its own, in a real window, with the marked song
// in the player's folder and charted: the last song of the library.
class PracticaTiempoReal : public testing::Test {
protected:
    carpeta_del_juego juego;
    int indice = CANCIONES_EN_LISTA;
    std::vector<nota_chart> chart;

    void SetUp() override
    {
        ASSERT_TRUE(juego.lista);
        ASSERT_NO_FATAL_FAILURE(abrir_ventana_de_juego());
        std::filesystem::create_symlink(TRASTES_DATA_DIR "/patches.dat", "patches.dat");
        cargar("mine", cada_compas());
        if (HasFatalFailure())
            return;
        ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1));
        ASSERT_TRUE(biblioteca.back().habilitada) << biblioteca.back().motivo;
        std::string error;
        ASSERT_TRUE(leer_chart(biblioteca.back().chart, chart, error)) << error;
        ASSERT_GE(secciones_de_cancion(indice).size(), 4u);
        pasadas = 0;
        en_espera = mirar_pasadas;
    }
    // The library of one song of one's own, with markers at those ticks.
    void cargar(const std::string &carpeta, const std::vector<long> &marcas)
    {
        std::filesystem::create_directory(carpeta);
        const std::vector<uint8_t> smf = cancion_con_marcas(marcas);
        std::ofstream(carpeta + "/marks.mid", std::ios::binary)
            .write(reinterpret_cast<const char *>(smf.data()), std::streamsize(smf.size()));
        std::ofstream(ARCHIVO_PREFERENCIAS) << "[library]\nfolder1 = " << carpeta << "\n";
        cargar_biblioteca("/nonexistent");
    }
    void TearDown() override
    {
        en_espera = descansar;
        velocidad_de_practica = PRACTICA_PLENA;
        seccion_de_practica = -1;
        vuelta_de_practica = false;
    }
    // No practice sets a best.
    void sin_mejor()
    {
        olvidar_mejores();
        EXPECT_EQ(mejor_precision(indice), SIN_MEJOR);
        std::ifstream archivo(ARCHIVO_PREFERENCIAS);
        const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
        EXPECT_EQ(texto.find(biblioteca.back().clave), std::string::npos) << texto;
    }
};

TEST_F(PracticaTiempoReal, APerfectPlayerLoopsTheThirdSectionAt70PercentAllCoolAndNoBest)
{
    const std::vector<seccion_chart> &secciones = secciones_de_cancion(indice);
    EXPECT_EQ(secciones[2].nombre, "C");
    std::vector<nota_chart> de_la_seccion;
    for (const nota_chart &n : chart)
        if (n.cuadro_golpe >= secciones[2].cuadro && n.cuadro_golpe < secciones[3].cuadro)
            de_la_seccion.push_back(n);
    ASSERT_GE(de_la_seccion.size(), 3u);

    velocidad_de_practica = 70;
    seccion_de_practica = 2;
    vuelta_de_practica = true;
    en_espera = mirar_pasadas;
    pasadas = 0;
    // Each pass begun is timed; once the fourth has begun, three were
    // played: Escape leaves the loop for its results, Enter leaves them.
    std::vector<reloj_de_pared::time_point> comienzos;
    std::thread mano([&] {
        const auto limite = reloj_de_pared::now() + LIMITE;
        for (int vistas = 1; vistas < 4 && reloj_de_pared::now() < limite;) {
            std::this_thread::sleep_for(1ms);
            if (pasadas > vistas) {
                vistas = pasadas;
                comienzos.push_back(reloj_de_pared::now());
            }
        }
        // Within the fourth pass's count-in, once the perfect player's tap
        // of Enter at the third's end is over.
        std::this_thread::sleep_for(400ms);
        tocar_tecla(KEY_ESC);
        std::this_thread::sleep_for(300ms);
        tocar_tecla(KEY_ENTER);
    });
    {
        jugador_perfecto jugador(de_la_seccion);
        mirada::empezar(LIMITE);
        play_song(indice);
    }
    mano.join();

    const int n = int(de_la_seccion.size());
    EXPECT_EQ(mirada::cools, 3 * n);
    EXPECT_EQ(mirada::goods, 0);
    EXPECT_EQ(mirada::misses, 0) << mirada::fallados;
    // A pass is its bar of count-in, its bar and half a beat to end on,
    // 8.5 beats at 70 % of 200 a minute.
    ASSERT_EQ(comienzos.size(), 3u);
    const double pasada = 8.5 * TEMPO / 1e6 * 100 / 70;
    for (size_t i = 1; i < comienzos.size(); ++i)
        EXPECT_NEAR(std::chrono::duration<double>(comienzos[i] - comienzos[i - 1]).count(), pasada,
                    0.15);
    EXPECT_TRUE(muestra_texto(buffer, "Practice 70 %", letra_titulo(), makecol(255, 201, 60),
                              LOGROS_Y));
    EXPECT_TRUE(muestra_texto(buffer, "C, 3 passes", letra_pequena(), makecol(205, 185, 230),
                              LOGROS_Y));
    // The section's accuracy over its three passes, in the sections' panel.
    EXPECT_TRUE(muestra_texto(buffer, "100%", letra_pequena(), makecol(205, 185, 230)));
    sin_mejor();
}

std::atomic<int> primer_golpe{-1};
std::atomic<bool> practicando{false};
void mirar_la_practica(const tablero &t, const barra &b, int resultado)
{
    practicando = b.practicando;
    primer_golpe = t.notas.empty() ? -1 : t.notas.front().cuadro_golpe;
    mirar_pasadas(t, b, resultado);
}

TEST_F(PracticaTiempoReal, F6OnPausePractisesTheSectionBeingPlayed)
{
    // Paused in the fourth section at full speed, F6 plays the song again
    // from that section's start, after its count-in, as a practice; it is
    // left with Escape, as a song is.
    const std::vector<seccion_chart> &secciones = secciones_de_cancion(indice);
    const int d = secciones[3].cuadro, e = secciones[4].cuadro;
    en_espera = mirar_la_practica;
    primer_golpe = -1;
    int reloj_visto = 0;
    std::thread mano([&] {
        const auto limite = reloj_de_pared::now() + LIMITE;
        while (cuadro_actual < (d + e) / 2 && reloj_de_pared::now() < limite)
            std::this_thread::sleep_for(1ms);
        tocar_tecla(KEY_P);
        std::this_thread::sleep_for(200ms);
        tocar_tecla(KEY_F6);
        // The song played again starts with its clock before the section.
        while (!practicando && reloj_de_pared::now() < limite)
            std::this_thread::sleep_for(1ms);
        reloj_visto = cuadro_actual;
        while (cuadro_actual < d + 10 && reloj_de_pared::now() < limite)
            std::this_thread::sleep_for(1ms);
        tocar_tecla(KEY_ESC);
    });
    mirada::empezar(LIMITE);
    play_song(indice);
    mano.join();
    EXPECT_TRUE(practicando);
    EXPECT_LT(reloj_visto, d);
    EXPECT_GT(reloj_visto, d - 2 * TICKS_POR_SEGUNDO) << "a bar of count-in, not the song's start";
    const auto primera = std::find_if(chart.begin(), chart.end(),
                                      [&](const nota_chart &n) { return n.cuadro_golpe >= d; });
    ASSERT_NE(primera, chart.end());
    EXPECT_EQ(primer_golpe, primera->cuadro_golpe);
    EXPECT_EQ(mirada::misses, 0) << mirada::fallados;
    sin_mejor();
}

TEST_F(PracticaTiempoReal, ThousandsOfMarkersAndOneAtTheSongsEndFallBackToTheStart)
{
    // A marker on every tick of the file, thousands, many on one tick of
    // the game's clock: the sections kept are no more than a chart keeps,
    // one at a tick; one chosen past them is the song's start, one among
    // them cuts the song's own tune.
    std::vector<long> marcas;
    for (long tick = 1; tick < (BEATS + 8) * DIVISION; ++tick)
        marcas.push_back(tick);
    cargar("many", marcas);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<seccion_chart> &secciones = secciones_de_cancion(indice);
    ASSERT_GT(secciones.size(), 100u);
    ASSERT_LE(secciones.size(), SECCIONES_MAXIMAS);
    for (const int seccion : {int(secciones.size()), 5000, -1}) {
        seccion_de_practica = seccion;
        EXPECT_FALSE(tramo_elegido(indice).activo()) << seccion;
    }
    seccion_de_practica = int(secciones.size()) / 2;
    vuelta_de_practica = true;
    const tramo t = tramo_elegido(indice);
    ASSERT_TRUE(t.activo());
    MIDI *musica = cargar_midi(biblioteca.back().musica.c_str());
    ASSERT_NE(musica, nullptr);
    int inicial = 0;
    EXPECT_TRUE(recortar_tonada(musica, t, inicial));
    EXPECT_LT(inicial, t.desde);
    destroy_midi(musica);

    // A marker after the last note: that section is the song's start.
    std::vector<long> al_final = cada_compas();
    al_final.push_back((BEATS + 4) * DIVISION);
    cargar("end", al_final);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(secciones_de_cancion(indice).size(), al_final.size());
    seccion_de_practica = int(al_final.size()) - 1;
    vuelta_de_practica = false;
    EXPECT_FALSE(tramo_elegido(indice).activo());
    seccion_de_practica = int(al_final.size()) - 2;
    EXPECT_TRUE(tramo_elegido(indice).activo());
}

}  // namespace
