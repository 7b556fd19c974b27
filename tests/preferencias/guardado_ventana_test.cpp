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
        e2e::dormir(300);
        const char *flecha = vez % 2 ? "Left" : "Right";
        j->pulsar(flecha);
        e2e::dormir(150 + std::rand() % 600);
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
