// The preferences file read and written in a real window while the keyboard's
// mapping keeps changing, as it does when a player plugs in a second
// keyboard or switches layouts. The library's own thread then reads its
// configuration for every key, at the moments the game has the player's
// file current: each read must still find the player's value, each write
// must still land, and under the sanitizers nothing may be lost or freed
// under either thread.
#include <allegro.h>
#include <gtest/gtest.h>
#include <xalleg.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "allegro_prueba.h"
#include "fixtures.h"
#include "preferencias/preferencias.h"
#include "ventana.h"

namespace {

// Writes the keyboard's mapping of one key back unchanged, fifty times a
// second: every client of the display is told that the mapping changed.
// (Faster, the library's thread falls behind re-reading every key.)
class remapeo {
public:
    remapeo() : d(XOpenDisplay(nullptr))
    {
        if (d)
            hilo = std::thread([this] { remapear(); });
    }
    ~remapeo()
    {
        seguir = false;
        if (hilo.joinable())
            hilo.join();
        if (d)
            XCloseDisplay(d);
    }
    bool listo() const { return d != nullptr; }
    int cambios() const { return hechos; }

private:
    void remapear()
    {
        int primera, ultima, por_tecla;
        XDisplayKeycodes(d, &primera, &ultima);
        KeySym *simbolos = XGetKeyboardMapping(d, KeyCode(ultima), 1, &por_tecla);
        while (seguir) {
            XChangeKeyboardMapping(d, ultima, por_tecla, simbolos, 1);
            XSync(d, False);
            ++hechos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XFree(simbolos);
    }

    Display *d;
    std::atomic<bool> seguir{true};
    std::atomic<int> hechos{0};
    std::thread hilo;
};

// The library's thread takes the display's events under the screen's lock,
// and reads the configuration for each change of mapping: once none is
// left to take with that lock held, it has handled them all, and the
// library's exit frees no configuration under it.
void esperar_a_los_cambios_pendientes()
{
    for (int i = 0; i < 1000; ++i) {
        acquire_bitmap(screen);
        XSync(_xwin.display, False);
        const int pendientes = XPending(_xwin.display);
        release_bitmap(screen);
        if (pendientes == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the library's thread left the keyboard's changes untaken for 10 s";
}

TEST(PreferenciasEnVentana, ReadAndWrittenWhileTheKeyboardMappingChanges)
{
    e2e::servidor_x x;
    fixture::directorio aqui;
    ASSERT_EQ(allegro_de_prueba(), 0);
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0);
    install_keyboard();
    ASSERT_TRUE(guardar_preferencia_entera("calibration", "offset", 37));

    int perdidas = 0, sin_escribir = 0;
    {
        remapeo teclado;
        ASSERT_TRUE(teclado.listo());
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (int i = 0; std::chrono::steady_clock::now() < fin; ++i) {
            perdidas += preferencia_entera("calibration", "offset", 0, -300, 300) != 37;
            if (i % 100 == 0)
                sin_escribir += !guardar_preferencia_entera("video", "scale", 1 + i / 100 % 3);
        }
        EXPECT_GT(teclado.cambios(), 40) << "the mapping hardly changed while the game read";
    }
    EXPECT_EQ(perdidas, 0) << "reads that did not find the player's offset";
    EXPECT_EQ(sin_escribir, 0) << "writes that did not land";
    EXPECT_EQ(preferencia_entera("calibration", "offset", 0, -300, 300), 37);
    esperar_a_los_cambios_pendientes();
    allegro_exit();
}

}  // namespace
