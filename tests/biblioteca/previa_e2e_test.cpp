// The preview of five-fret songs on the song list, in a real window driven
// by real key events and listened to: each folder's recordings are heard
// from its song.ini's preview_start_time, or a third into the song when it
// names none or no point of the song, and fall silent when the cursor moves
// on or the list is left, as a MIDI song's preview before them does. Each
// song's recording is silent but for a tone of 8 s where its preview must
// start (for the last, where it must not).
#include <filesystem>
#include <fstream>
#include <string>

#include "menus/prueba_de_menus.h"
#include "midi_de_prueba.h"
#include "ogg_prueba.h"

namespace {

constexpr int HERCIOS = 22050;
constexpr long SEGUNDO = HERCIOS;
// The tone, previewed at the game's first volume, peaks near 2,500; a
// stopped preview, or the menu tune stopped as the list is entered, must
// leave nothing behind, not even the quiet notes near 500 that stopped tunes
// once left ringing.
constexpr int OIDO = 200;

struct carpeta {
    const char *nombre;
    const char *ini;  // song.ini's lines after "[song]"
    long tono;        // second of the recording its 8 s tone starts at
};

// In the list's order. A third into each 30 s recording is 10 s.
const carpeta CARPETAS[] = {
    {"1 asked", "preview_start_time = 20000\n", 20},
    {"2 garbage", "preview_start_time = soon\n", 10},
    {"3 past the end", "preview_start_time = 999999\n", 10},
    {"4 none named", "", 20},
};

// The menu tests' game, with the four folders in a folder of its settings.
class VistaPrevia : public prueba_de_menus::MenuPartida {
protected:
    void SetUp() override
    {
        MenuPartida::SetUp();
        const std::string propias = datos->ruta + "/../propias";
        int notas = 24;  // a chart of its own each: the same music twice is one song
        for (const carpeta &c : CARPETAS) {
            const std::string ruta = propias + "/" + c.nombre;
            std::filesystem::create_directories(ruta);
            prueba::escribir(ruta + "/notes.mid",
                             prueba::midi({{"PART GUITAR", 1, notas++, 10, 1, 60}}, "", 150));
            std::ofstream(ruta + "/song.ini") << "[song]\nname = " << c.nombre << "\n" << c.ini;
            // The whole song and its lead, a tone on the song alone.
            ASSERT_TRUE(escribir_ogg(ruta + "/song.ogg", 30 * SEGUNDO,
                                     {{c.tono * SEGUNDO, 8 * SEGUNDO, 440, 0.9}}, HERCIOS, 1));
            ASSERT_TRUE(escribir_ogg(ruta + "/guitar.ogg", 30 * SEGUNDO, {}, HERCIOS, 1));
        }
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << propias << "\n";
        // Not a first run, which opens on the instructions.
        prueba_de_menus::escribir(ajustes, {128, 0});
    }

    // Whether the tone is heard over the two seconds after the cursor settles.
    bool se_oye()
    {
        e2e::dormir(500);  // what an earlier preview had written is out by then
        const size_t desde = j->sonido();
        e2e::dormir(2000);
        return j->pico(desde) > OIDO;
    }
};

TEST_F(VistaPrevia, EachFolderIsHeardFromItsPointAndFallsSilentWhenTheCursorMovesOrTheListIsLeft)
{
    empezar();
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
    // The first entry, a built-in song, is previewed from its MIDI music a
    // while: stopped, it must leave nothing behind for the silent folder.
    j->tecla("Return", 50);
    e2e::dormir(2500);
    j->tecla("End", 50);  // the return entry, after the four folders
    for (int i = 0; i < 4; ++i)
        j->tecla("Up");
    EXPECT_TRUE(se_oye()) << "from its preview_start_time";
    j->tecla("Down");
    EXPECT_TRUE(se_oye()) << "a third in, for a preview_start_time of no number";
    j->tecla("Down");
    EXPECT_TRUE(se_oye()) << "a third in, for a preview_start_time past the end";
    j->tecla("Down");
    EXPECT_FALSE(se_oye()) << "a third in, where it is silent; and the one before stopped";
    j->tecla("Up");
    EXPECT_TRUE(se_oye()) << "again, on coming back";
    j->tecla("Escape");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "back"));
    EXPECT_FALSE(se_oye()) << "the list was left";
}

}  // namespace
