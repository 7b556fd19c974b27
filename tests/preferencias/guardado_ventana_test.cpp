// The volume is stored on every step while Left or Right is held on the
// options screen, sixty times a second. The game killed at random moments
// of such a hold, again and again, in a real window with real key events:
// save.dat always holds its two bytes, never an empty or cut file.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The file's inode: each store replaces the file by a new one, so a new
// inode is a store, even of the same volume.
ino_t inodo(const std::string &ruta)
{
    struct stat e {};
    return stat(ruta.c_str(), &e) == 0 ? e.st_ino : 0;
}

// Waits, at most ten seconds, for the file to be stored again: for the
// first step of the held arrow. Looked at every 10 ms.
void esperar_escritura(const std::string &ruta, ino_t antes)
{
    for (int i = 0; i < 1000 && inodo(ruta) == antes; ++i)
        e2e::dormir(10);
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
        const ino_t antes = inodo(ajustes);
        j->pulsar(flecha);
        // Held from the main menu on, the arrow steps the volume once the
        // options screen is up: the kill falls among writes once the first
        // one is seen, however slow the build.
        esperar_escritura(ajustes, antes);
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
