// Pausing a song in a real window: real key presses through the X server,
// the real timer and MIDI player, and the music heard through the paced
// test card. A short fixture song of 16 piano notes, 8 seconds.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <pthread.h>
#include <time.h>

#include "arranque/arranque.h"
#include "comun/globales.h"
#include "comun/texto.h"
#include "datos/letras.h"
#include "escenario.h"
#include "juego/partida.h"
#include "juego/pausa.h"
#include "oido.h"
#include "sonido/salida.h"

namespace {

constexpr int BEATS = 16;          // one note a beat at 120 beats a minute: 8 s
constexpr int AUDIBLE = 256;       // a note, not a rounding of silence
constexpr int FIN_DE_NOTAS = 500;  // ms for stopped notes to fade and the pipe to drain

void dormir(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void xdotool(const std::string &orden)
{
    ASSERT_EQ(std::system(("xdotool " + orden).c_str()), 0) << orden;
}

// Held for 100 ms: a bare tap may fall between two looks at the keys.
void tecla(const char *nombre)
{
    xdotool(std::string("keydown ") + nombre);
    dormir(100);
    xdotool(std::string("keyup ") + nombre);
}

// Polls until cumple holds; false after ms.
bool esperar(const std::function<bool()> &cumple, int ms)
{
    for (int t = 0; t < ms; t += 5) {
        if (cumple())
            return true;
        dormir(5);
    }
    return cumple();
}

// The frame on the window's surface, as the library holds it.
std::vector<int> pantalla_actual()
{
    std::vector<int> p(size_t(SCREEN_W) * SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            p[size_t(y) * SCREEN_W + x] = getpixel(screen, x, y);
    return p;
}

// The song played on a thread of its own, so this one can press keys.
struct partida {
    std::thread hilo;
    std::atomic<bool> terminada{false};
    partida()
    {
        // The last song's count stands until this one starts its clock.
        cuadro_actual = 0;
        hilo = std::thread([this] {
            play_song(0);
            terminada = true;
        });
    }
    ~partida()
    {
        // However the test went, the song must end: Escape, then wait.
        if (!terminada)
            tecla("Escape");
        hilo.join();
    }
};

// The results screen waits for Enter once the music has ended: pressed once
// its picture is on the frame.
void confirmar_resultados(partida &p)
{
    ASSERT_TRUE(esperar([] { return cuadro_actual > 0; }, 5000)) << "the music did not start";
    ASSERT_TRUE(esperar([] { return midi_pos < 0; }, 20000)) << "the music did not end";
    ASSERT_TRUE(esperar(
        [] {
            return escenario::igual(escenario::pixel(132, 0),
                                    escenario::COLOR_BARRA[BARRA_RESULTADOS]);
        },
        5000))
        << "no results screen";
    tecla("Return");
    ASSERT_TRUE(esperar([&] { return p.terminada.load(); }, 5000)) << "the results screen stayed";
}

class Pausa : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = escenario::preparar({}, BEATS);
        const buffer_de_sonido b = buffer_medido();
        tarjeta = std::make_unique<tarjeta_pautada>(::testing::TempDir(), b.periodos * b.frames);
        setenv("ALSA_CONFIG_PATH",
               ("/usr/share/alsa/alsa.conf:" + tarjeta->config_alsa()).c_str(), 1);
        // The play tests' Allegro has no sound and no keyboard: these play
        // the fixture song through the synthesiser onto the card, with the
        // game's own buffer sizes, and read the keys from the window.
        install_keyboard();
        remove_sound();
        static std::string ajustes;
        ajustes = ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat", tarjeta_pautada::PCM, b);
        override_config_data(ajustes.data(), int(ajustes.size()));
        ASSERT_EQ(install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr), 0) << allegro_error;
        ASSERT_NE(digi_driver->id, DIGI_NONE) << "no sound reaches the capture";
        set_volume(255, 255);
        // With no window manager the keys go to the window under the pointer.
        xdotool("mousemove 320 240");
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        tarjeta.reset();
    }
    void SetUp() override
    {
        for (int k = 0; k < KEY_MAX; ++k)
            ASSERT_FALSE(key[k]) << "key " << k << " is held before the song";
    }

    // Milliseconds the card has played.
    static double ahora() { return 1000.0 * double(tarjeta->frames()) / FRAMES_POR_SEGUNDO; }
    // The loudest sample the card played between two of its moments, in ms.
    static int pico(double desde, double hasta)
    {
        const auto frame = [](double ms) {
            return std::clamp(long(ms * FRAMES_POR_SEGUNDO / 1000), 0L, tarjeta->frames());
        };
        const sonido_oido s = tarjeta->desde(frame(desde));
        const size_t cuantos = std::min(s.muestras.size(), size_t(frame(hasta) - frame(desde)));
        int p = 0;
        for (size_t i = 0; i < cuantos; ++i)
            p = std::max(p, std::abs(int(s.muestras[i])));
        return p;
    }

    inline static std::string carpeta;
    inline static std::unique_ptr<tarjeta_pautada> tarjeta;
};

int cuadro() { return cuadro_actual.load(); }

// Once paused, the clock stands: the tick it stands on.
int parado_en()
{
    int antes = -1;
    esperar(
        [&] {
            const int ahora = cuadro();
            const bool quieto = ahora == antes;
            antes = ahora;
            dormir(100);
            return quieto;
        },
        3000);
    return cuadro();
}

// Processor time of a thread, or of the whole process with
// CLOCK_PROCESS_CPUTIME_ID: the game's loop, the library's timer, mixer and
// X threads, and this test's capture.
double segundos_de_cpu(clockid_t reloj)
{
    timespec t;
    clock_gettime(reloj, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST_F(Pausa, StopsTicksPictureAndMusicAndTheSongEndsOnTheSameTick)
{
    int sin_pausa;
    {
        partida p;
        confirmar_resultados(p);
        sin_pausa = cuadro();
    }
    ASSERT_GT(sin_pausa, BEATS * 20 - 20) << "the fixture song is shorter than it should be";

    partida p;
    ASSERT_TRUE(esperar([] { return cuadro() >= 100; }, 10000));
    const double antes = ahora();
    EXPECT_GT(pico(antes - 1000, antes), AUDIBLE) << "the song is not heard before the pause";
    tecla("p");
    dormir(FIN_DE_NOTAS);
    const int parado = cuadro();
    const std::vector<int> pantalla_parada = pantalla_actual();
    const double desde = ahora();
    clockid_t del_juego;
    ASSERT_EQ(pthread_getcpuclockid(p.hilo.native_handle(), &del_juego), 0);
    const double juego_antes = segundos_de_cpu(del_juego);
    const double proceso_antes = segundos_de_cpu(CLOCK_PROCESS_CPUTIME_ID);
    dormir(1500);
    const double cpu = (segundos_de_cpu(del_juego) - juego_antes) / 1.5;
    const double proceso = (segundos_de_cpu(CLOCK_PROCESS_CPUTIME_ID) - proceso_antes) / 1.5;
    EXPECT_LE(cpu, 0.02) << "the paused loop is busy";
    EXPECT_EQ(cuadro(), parado) << "the clock counted ticks while paused";
    EXPECT_LT(parado, 130) << "the pause came late";
    EXPECT_TRUE(pantalla_actual() == pantalla_parada) << "the paused picture moved";
    EXPECT_EQ(pico(desde, ahora()), 0) << "music is heard while paused";

    // The words over the frame, on their panel, in the game's lettering:
    // every pixel the words ink is white on the screen.
    const int alto = text_height(letra_texto());
    BITMAP *palabras = create_bitmap(SCREEN_W, alto);
    clear_to_color(palabras, 0);
    escribir_centrado(palabras, TEXTO_PAUSA, SCREEN_W / 2, 0, makecol(255, 255, 255),
                      letra_texto());
    int diferentes = 0, blancos = 0;
    for (int x = 0; x < SCREEN_W; ++x)
        for (int y = 0; y < alto; ++y) {
            const int esperado = getpixel(palabras, x, y);
            blancos += esperado != 0;
            if (esperado != 0)
                diferentes += pantalla_parada[size_t(236 + y) * SCREEN_W + x] != esperado;
        }
    destroy_bitmap(palabras);
    EXPECT_GT(blancos, 200);
    EXPECT_EQ(diferentes, 0) << "the pause words are not over the frame";

    tecla("p");
    ASSERT_TRUE(esperar([&] { return cuadro() > parado + 20; }, 3000)) << "P did not go on";
    const double seguido = ahora();
    dormir(1000);
    EXPECT_GT(pico(seguido, ahora()), AUDIBLE) << "the music did not go on";
    confirmar_resultados(p);
    // The clock is paced by the timer and the end by the music, whose next
    // event may land either side of one tick.
    EXPECT_NEAR(cuadro(), sin_pausa, 1) << "ticks lost or repeated over the pause";
    std::printf("ended on tick %d, %d without the pause; processor while paused: loop %.2f %%, "
                "process %.2f %%; frames the card filled: %ld\n",
                cuadro(), sin_pausa, cpu * 100, proceso * 100, tarjeta->desde(0).rellenos);
}

TEST_F(Pausa, EscapeWhilePausedLeavesTheSongAndTheNextSongPlays)
{
    {
        partida p;
        ASSERT_TRUE(esperar([] { return cuadro() >= 40; }, 10000));
        tecla("p");
        const int parado = parado_en();
        tecla("Escape");
        ASSERT_TRUE(esperar([&] { return p.terminada.load(); }, 3000)) << "Escape did not leave";
        EXPECT_LT(midi_pos, 0) << "the music was not stopped";
        EXPECT_EQ(cuadro(), parado);
        EXPECT_EQ(fli_bitmap, nullptr) << "the video was not closed";
    }
    // A song after it is not left paused.
    partida p;
    ASSERT_TRUE(esperar([] { return cuadro() >= 40; }, 5000)) << "the next song's clock stands";
    const double desde = ahora();
    dormir(600);
    EXPECT_GT(pico(desde, ahora()), AUDIBLE) << "the next song is not heard";
}

}  // namespace
