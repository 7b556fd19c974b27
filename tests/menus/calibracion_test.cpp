// The calibration screen in a real window: real key events, sent through
// the X server's test extension at moments this test chooses, strike the
// strum key at a known time after each click the metronome plays; the
// screen must propose the offset those taps imply. A tap far from every
// click does not count, Enter keeps the proposal and Escape keeps the old.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <unistd.h>

#include <fstream>
#include <string>

#include "allegro_prueba.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "fixtures.h"
#include "mandos/teclas.h"
#include "menus/calibracion.h"
#include "preferencias/desfase.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"
#include "teclado_x.h"
#include "texto_en_pantalla.h"
#include "ventana.h"

namespace {

using namespace std::chrono_literals;

// Each click's tap, in ms after the click is played (it is heard the
// output's delay later). Their median is +40; the +330 tap is nearer
// no click than 150 ms and must not count, or the median would be +42.5.
// The game sees each tap a little later than it is sent, after the X server
// and the library's input thread: the proposal must be the median of the
// taps as the game sees them, which the test measures too.
const int TOQUES_MS[METRONOMO_CLICKS] = {
    30, 50, 40, 45, 35, 40, 60, 20, 330, 40, 44, 36, 52, 28, 40, 41,
};
constexpr int DESFASE_DE_LOS_TOQUES = 40;
constexpr int NINGUNO = -1;  // no tap on this click

// Presses the key that closes the screen, again every half second until
// cerrada: a press the X server lost on a busy machine left the screen
// waiting for ever. Returns whether it pressed at all.
bool cerrar_con(teclado_x &teclado, KeySym cierre, const std::atomic<bool> &cerrada)
{
    const auto limite = reloj_de_pared::now() + 30s;
    bool hubo_pulsacion = false;
    while (!cerrada && reloj_de_pared::now() < limite) {
        teclado.pulsar(cierre);
        hubo_pulsacion = true;
        std::this_thread::sleep_for(500ms);
    }
    return hubo_pulsacion;
}

// The screen's window on the test's own X server, with the timer and the
// keyboard as the game installs them.
void abrir_ventana()
{
    ASSERT_EQ(allegro_de_prueba(), 0);
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0);
    buffer = create_bitmap(640, 480);
    install_timer();
    install_keyboard();
    escuchar_teclado();
}

class Calibracion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        x = new e2e::servidor_x;
        abrir_ventana();
        // A silent ALSA device of the test's own, chosen by name, for the
        // software synthesiser the game plays the clicks through: a click is
        // heard the output's delay after it is played.
        const std::string conf = ::testing::TempDir() + "trastes-calibracion-alsa-" +
                                 std::to_string(getpid()) + ".conf";
        std::ofstream(conf) << "pcm.trastes_silencio { type null }\n";
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        static const std::string ajustes =
            ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat", "trastes_silencio");
        set_config_data(ajustes.data(), int(ajustes.size()));
        ASSERT_EQ(install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr), 0) << allegro_error;
        // The screen's picture and lettering, from the data tree.
        ASSERT_EQ(chdir(TRASTES_DATA_DIR), 0);
        dmenu = cargar_datafile(DATAFILE_MENU);
        cargar_letras();
    }
    static void TearDownTestSuite()
    {
        allegro_exit();
        delete x;
    }

    // Taps one run of the clicks: toques[n] ms after click n is played, none
    // where it is NINGUNO; then waits for the run's tune to end. Adds the
    // delays the game's key state shows, within the tolerance, to vistos.
    static void
    tocar_vuelta(teclado_x &teclado, const std::vector<int> &toques, std::vector<int> &vistos)
    {
        long beat = -1;
        size_t n = 0;
        const auto limite = reloj_de_pared::now() + 20s;
        while (n < toques.size() && reloj_de_pared::now() < limite) {
            const long ahora = midi_pos;
            if (ahora != beat && ahora >= METRONOMO_PRIMER_BEAT) {
                const auto tocado = reloj_de_pared::now();
                if (toques[n] != NINGUNO) {
                    std::this_thread::sleep_until(tocado + std::chrono::milliseconds(toques[n]));
                    teclado.tecla(XK_BackSpace, true);
                    while (!key[KEY_BACKSPACE] && reloj_de_pared::now() < limite)
                        std::this_thread::sleep_for(100us);
                    const int visto = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              reloj_de_pared::now() - tocado)
                                              .count());
                    if (visto <= CALIBRACION_TOLERANCIA_MS)
                        vistos.push_back(visto);
                    std::this_thread::sleep_for(60ms);
                    teclado.tecla(XK_BackSpace, false);
                }
                ++n;
            }
            beat = ahora;
            std::this_thread::sleep_for(200us);
        }
        while (midi_pos >= 0 && reloj_de_pared::now() < limite)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(700ms);
    }

    static int mediana(std::vector<int> vistos)
    {
        if (vistos.empty())
            return 0;
        std::sort(vistos.begin(), vistos.end());
        const size_t medio = vistos.size() / 2;
        return vistos.size() % 2 ? vistos[medio] : (vistos[medio - 1] + vistos[medio]) / 2;
    }

    // Runs the screen while a thread taps TOQUES_MS after each click, then
    // presses the key that closes it. Returns the median of the taps' delays
    // after their clicks, as the game's key state shows them, among those
    // within the tolerance.
    int calibrar_con(KeySym cierre)
    {
        teclado_x teclado;
        EXPECT_TRUE(teclado.listo());
        if (!teclado.listo())
            return 0;
        std::vector<int> vistos;
        teclado.apuntar_a_la_ventana();
        std::atomic<bool> fin{false}, cerrada{false};
        std::thread jugador([&] {
            tocar_vuelta(teclado, std::vector<int>(std::begin(TOQUES_MS), std::end(TOQUES_MS)),
                         vistos);
            fin = cerrar_con(teclado, cierre, cerrada);
        });
        calibrar();
        cerrada = true;
        jugador.join();
        EXPECT_TRUE(fin);
        EXPECT_EQ(vistos.size(), size_t(METRONOMO_CLICKS - 1));
        return mediana(vistos);
    }

    fixture::directorio aqui;
    static e2e::servidor_x *x;
};
e2e::servidor_x *Calibracion::x = nullptr;

TEST_F(Calibracion, EnterKeepsTheOffsetTheTapsImply)
{
    const int vistos = calibrar_con(XK_Return);
    std::printf("proposed and kept: %+d ms for taps sent %+d ms and seen %+d ms after each click\n",
                desfase_del_jugador(), DESFASE_DE_LOS_TOQUES, vistos);
    EXPECT_NEAR(desfase_del_jugador(), vistos - retraso_de_salida(), 3);
    // The way in through the X server costs the game a few ms, never a tick.
    EXPECT_GE(vistos, DESFASE_DE_LOS_TOQUES);
    EXPECT_LT(vistos, DESFASE_DE_LOS_TOQUES + 25);
}

TEST_F(Calibracion, EscapeLeavesTheOffsetAsItWas)
{
    ASSERT_TRUE(guardar_desfase(-25));
    calibrar_con(XK_Escape);
    EXPECT_EQ(desfase_del_jugador(), -25);
}

// Ten taps far from every click, none on the rest: the screen counts them
// apart, says why, and once the clicks are over offers to start again; the
// new run proposes the offset of its good taps.
TEST_F(Calibracion, TapsFarFromTheClicksAreCountedApartAndEnterStartsAgain)
{
    teclado_x teclado;
    ASSERT_TRUE(teclado.listo());
    teclado.apuntar_a_la_ventana();
    std::vector<int> lejos(METRONOMO_CLICKS, NINGUNO), vistos, ignorados;
    std::fill(lejos.begin(), lejos.begin() + 10, 300);
    const int coral = makecol(255, 140, 120), oro = makecol(255, 201, 60);
    bool contados = false, otra = false, todos = false;
    std::atomic<bool> cerrada{false};
    std::thread jugador([&] {
        tocar_vuelta(teclado, lejos, ignorados);
        contados =
            muestra_texto(screen, "0 taps counted, 10 ignored: more than 150 ms from any click",
                          letra_texto(), coral);
        otra = muestra_texto(screen, "Too few taps on the clicks", letra_titulo(), coral) &&
               muestra_texto(screen, "Enter starts again", letra_texto(), oro);
        todos = muestra_texto(screen, "Click 16 of 16", letra_texto(), makecol(205, 185, 230));
        teclado.pulsar(XK_Return);
        tocar_vuelta(teclado, std::vector<int>(std::begin(TOQUES_MS), std::end(TOQUES_MS)), vistos);
        cerrar_con(teclado, XK_Return, cerrada);
    });
    calibrar();
    cerrada = true;
    jugador.join();
    EXPECT_TRUE(contados) << "the ignored taps are counted and why is said";
    EXPECT_TRUE(otra) << "a new start is offered";
    EXPECT_TRUE(todos) << "the clicks are over, but the screen does not count all 16";
    EXPECT_TRUE(ignorados.empty()) << "the far taps were within the tolerance";
    EXPECT_NEAR(desfase_del_jugador(), mediana(vistos) - retraso_de_salida(), 3);
}

// With no sound the clicks cannot be heard: the screen says so, plays no
// click, and Escape leaves it with the offset as it was.
class SinSonido : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        x = new e2e::servidor_x;
        abrir_ventana();
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
        ASSERT_EQ(chdir(TRASTES_DATA_DIR), 0);
        dmenu = cargar_datafile(DATAFILE_MENU);
        cargar_letras();
    }
    static void TearDownTestSuite()
    {
        allegro_exit();
        delete x;
    }
    fixture::directorio aqui;
    static e2e::servidor_x *x;
};
e2e::servidor_x *SinSonido::x = nullptr;

TEST_F(SinSonido, TheScreenSaysSoAndDoesNotStart)
{
    ASSERT_TRUE(guardar_desfase(15));
    teclado_x teclado;
    ASSERT_TRUE(teclado.listo());
    teclado.apuntar_a_la_ventana();
    bool dicho = false;
    long posicion = 0;
    std::atomic<bool> cerrada{false};
    std::thread jugador([&] {
        std::this_thread::sleep_for(1500ms);
        dicho =
            muestra_texto(screen, "No sound device found", letra_titulo(), makecol(255, 140, 120));
        posicion = midi_pos;
        teclado.tecla(XK_BackSpace, true);
        std::this_thread::sleep_for(60ms);
        teclado.tecla(XK_BackSpace, false);
        cerrar_con(teclado, XK_Escape, cerrada);
    });
    calibrar();
    cerrada = true;
    jugador.join();
    EXPECT_TRUE(dicho);
    EXPECT_LT(posicion, 0) << "the clicks started";
    EXPECT_EQ(desfase_del_jugador(), 15);
}

TEST(PropuestaDeDesfase, TheMedianOfTheTapsNearAClickAndOnlyWithEnoughOfThem)
{
    const struct {
        std::vector<int> errores;
        bool propuesto;
        int desfase;
    } casos[] = {
        {{10, 20, 30, 40, 50, 60, 70}, false, 0},      // seven taps
        {{10, 20, 30, 40, 50, 60, 70, 80}, true, 45},  // even: the middle two
        {{10, 20, 30, 40, 50, 60, 70, 80, 90}, true, 50},
        {{-151, 151, 1, 2, 3, 4, 5, 6, 7}, false, 0},  // far taps do not count
        {{-150, 150, 1, 2, 3, 4, 5, 6, 7}, true, 4},   // 150 still counts
        {{-140, -130, -120, -110, -100, -90, -80, -70}, true, -105},
    };
    for (const auto &c : casos) {
        int desfase = 0;
        EXPECT_EQ(proponer_desfase(c.errores, desfase), c.propuesto);
        EXPECT_EQ(c.propuesto ? desfase : 0, c.desfase);
    }
}

TEST(PropuestaDeDesfase, EachTapIsMeasuredFromTheNearestClickHeard)
{
    const std::vector<double> clicks = {1.0, 1.6, 2.2};
    EXPECT_EQ(error_del_toque(1.04, clicks), 40);
    EXPECT_EQ(error_del_toque(1.55, clicks), -50);
    EXPECT_EQ(error_del_toque(2.5, clicks), 300);
    EXPECT_GT(error_del_toque(1.3, {}), CALIBRACION_TOLERANCIA_MS);
}

}  // namespace
