// Enter on a grey song: the panel says it is not playable, names the song
// and shows its whole reason, however long, wrapped inside the panel.
// Needs a display (the shared one of `make test`); it sends no keys.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cctype>
#include <sstream>
#include <string>

#include "pantalla_de_prueba.h"
#include "comun/globales.h"
#include "menus/aviso.h"
#include "texto_en_pantalla.h"

namespace {

class Aviso : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(abrir_pantalla_de_prueba()); }
};

TEST_F(Aviso, ItNamesTheSongAndShowsItsWholeReasonWithinThePanel)
{
    const int lila = makecol(205, 185, 230);
    const struct {
        std::string motivo;
    } casos[] = {
        {"no sound device found, so its recordings cannot be played"},
        // Many words, and a path longer than a line.
        {"its chart is not playable: the notes of /home/player/songs/"
         "a_folder_name_far_longer_than_any_line_of_the_panel_can_hold/notes.mid come "
         "closer together than a player can strum them, at 14.2 notes a second"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.motivo);
        clear_to_color(buffer, makecol(0, 0, 0));
        dibujar_no_jugable("Chaos God", c.motivo);
        EXPECT_TRUE(muestra_texto(buffer, "Not playable", letra_titulo(), makecol(255, 181, 46)));
        EXPECT_TRUE(muestra_texto(buffer, "Chaos God", letra_texto(), makecol(255, 255, 255)));
        // Every word of the reason is drawn (a word broken over two lines, by its halves).
        std::string frase = c.motivo;
        frase[0] = char(std::toupper(frase[0]));  // the panel's sentence
        std::istringstream palabras(frase);
        for (std::string p; palabras >> p;) {
            const bool entera = muestra_texto(buffer, p, letra_texto(), lila);
            const std::string mitad = p.substr(0, 12);
            EXPECT_TRUE(entera ||
                        (p.size() > 40 && muestra_texto(buffer, mitad, letra_texto(), lila)))
                << p;
        }
        // Nothing of it runs off the panel: its edges stay the panel's.
        for (int y = 0; y < 480; ++y)
            for (int x : {0, 59, 581, 639})
                EXPECT_NE(getpixel(buffer, x, y), lila) << x << ", " << y;
    }
}

}  // namespace
