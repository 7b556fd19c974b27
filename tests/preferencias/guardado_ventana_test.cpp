// The volume is stored on every step while Left or Right is held on the
// options screen, sixty times a second. The game killed at random moments
// of such a hold, again and again, in a real window with real key events:
// save.dat always holds its two bytes, never an empty or cut file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "ventana.h"

namespace {

std::string leer(const std::string &ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Whether the file comes to hold two bytes other than antes within ten
// seconds; it is looked at every 10 ms.
bool cambia(const std::string &ruta, const std::string &antes)
{
    for (int i = 0; i < 1000; ++i) {
        const std::string ahora = leer(ruta);
        if (ahora.size() == 2 && ahora != antes)
            return true;
        e2e::dormir(10);
    }
    return false;
}

TEST(GuardadoEnVentana, AKillWhileTheVolumeIsHeldNeverEmptiesTheVolumeFile)
{
    e2e::servidor_x x;
    e2e::copia_de_datos datos(TRASTES_DATA_DIR);
    const std::string ajustes = datos.archivo("save.dat");
    std::ofstream(ajustes, std::ios::binary) << std::string("\x80\x00", 2);
    std::srand(20261217);
    std::set<std::string> vistos;
    for (int vez = 0; vez < 24; ++vez) {
        auto j = std::make_unique<e2e::juego>(datos.ruta);
        j->tecla("Down");
        j->tecla("Return");  // the options screen, the volume first
        const char *flecha = vez % 2 ? "Left" : "Right";
        const std::string antes = leer(ajustes);
        j->pulsar(flecha);
        // Held from the main menu on, the arrow steps the volume once the
        // options screen is up: the kill falls among writes once the first
        // one is seen, however slow the build.
        ASSERT_TRUE(cambia(ajustes, antes)) << "the held arrow stored no volume, kill " << vez;
        e2e::dormir(std::rand() % 600);
        j.reset();  // SIGKILL with the arrow still held
        std::system((std::string("xdotool keyup ") + flecha).c_str());
        const std::string dos = leer(ajustes);
        ASSERT_EQ(dos.size(), 2u) << "save.dat after kill " << vez;
        vistos.insert(dos);
    }
    // The holds stored volumes: the kills fell among writes.
    EXPECT_GT(vistos.size(), 3u);
}

}  // namespace
