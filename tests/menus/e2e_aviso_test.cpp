// Enter on a grey song of the song list, in a real window driven by real
// key events: a panel says why the song cannot be played (here a five-fret
// folder without a recording), and Escape takes it away, back to the list,
// from which a second Escape reaches the main menu. Enter on a grey song
// used to do nothing at all.
#include <gtest/gtest.h>

#include <allegro.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "menus/prueba_de_menus.h"
#include "midi_de_prueba.h"

namespace {

class ListaGris : public prueba_de_menus::MenuPartida {
protected:
    void SetUp() override
    {
        MenuPartida::SetUp();
        const std::string carpeta = datos->ruta + "/../propias/mute";
        std::filesystem::create_directories(carpeta);
        prueba::escribir(carpeta + "/notes.mid", prueba::midi({{"PART GUITAR", 1, 40, 8, 1, 60}}));
        std::ofstream(carpeta + "/song.ini") << "[song]\nname = Mute\n";
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << datos->ruta << "/../propias\npreview = 0\n";
        std::ofstream(datos->archivo("save.dat"), std::ios::binary) << '\x80' << '\0';
        panel = create_bitmap_ex(32, 640, 480);
        // The panel's gold top edge, where a reason of one line puts it.
        clear_to_color(panel, bitmap_mask_color(panel));
        hline(panel, 62, 150, 577, makecol(255, 181, 46));
    }
    void TearDown() override
    {
        MenuPartida::TearDown();
        destroy_bitmap(panel);
    }
    BITMAP *panel = nullptr;
};

TEST_F(ListaGris, EnterOnAGreySongSaysWhyAndEscapeGoesBackToTheList)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
    j->tecla("Return");
    // The grey song is the last before the return entry.
    j->tecla("End");
    j->tecla("Up");
    j->tecla("Return");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, panel, "grey-panel")) << "no panel says why";
    j->tecla("Escape");
    j->tecla("Escape");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "back"))
        << "the panel's Escape did not go back to the list";
    EXPECT_TRUE(j->vivo()) << "the game quit: the panel left the list";
}

}  // namespace
