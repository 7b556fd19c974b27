// The song list holding a player's forty songs, in a real window driven by
// real key events: the rows go on below the built-in songs, in the game's art,
// the list scrolls as the cursor needs, Up and Down step one entry, Page
// Down and Page Up a page, Home and End to the first song and the return
// entry; the foot line names the highlighted song's artist, and its music
// is heard after half a second.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "menus/prueba_de_menus.h"
#include "midi_de_prueba.h"

namespace {

constexpr int PROPIAS = 40;
constexpr int FILAS = 14;  // entries the screen shows at once
constexpr int ENTRADAS = CANCIONES_EN_LISTA + PROPIAS + 1;

std::string titulo(int entrada)
{
    if (entrada < CANCIONES_EN_LISTA)
        return CANCIONES[entrada].titulo;
    char t[16];
    std::snprintf(t, sizeof t, "Song %02d", entrada - CANCIONES_EN_LISTA + 1);
    return t;
}

class ListaLarga : public prueba_de_menus::MenuPartida {
protected:
    void SetUp() override
    {
        MenuPartida::SetUp();  // the screen's layout is set from here on
        // Songs of different music each, in folders named for their titles.
        const std::string propias = datos->ruta + "/../propias";
        for (int i = 1; i <= PROPIAS; ++i) {
            char nombre[16];
            std::snprintf(nombre, sizeof nombre, "%02d", i);
            const std::string carpeta = propias + "/" + nombre;
            std::filesystem::create_directories(carpeta);
            prueba::escribir(carpeta + "/music.mid", prueba::midi({{"", 1, 20 + i, 8, 1, 60}}));
            std::ofstream(carpeta + "/song.ini")
                << "[song]\nname = Song " << nombre << "\nartist = Artist " << nombre << "\n";
        }
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << propias << "\n";
        std::ofstream(datos->archivo("save.dat"), std::ios::binary) << '\x80' << '\0';
    }
    // What the list must show of the cursor on opcion with primera the top
    // entry: the cursor in its row and in no other, the top row's title, and
    // with foot the artist on the foot panel's first line. The rest is not compared.
    BITMAP *lista(int opcion, int primera, bool pie = true)
    {
        e2e::vista_de_lista v{opcion, primera, titulo(primera), {}, ""};
        if (pie && opcion >= CANCIONES_EN_LISTA && opcion < ENTRADAS - 1) {
            char artista[16];
            std::snprintf(artista, sizeof artista, "Artist %02d", opcion - CANCIONES_EN_LISTA + 1);
            v.pie = {artista};
        }
        return esperados->lista_propia(v);
    }
    void tecla(const char *nombre, int opcion, int primera)
    {
        j->tecla(nombre);
        ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(opcion, primera),
                                           std::string(nombre) + "-" + std::to_string(opcion)))
            << nombre << " to entry " << opcion << ", " << primera << " at the top";
    }
};

TEST_F(ListaLarga, TheCursorReachesEverySongAndTheReturnEntryAndPagesJump)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
    j->tecla("Return");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(0, 0), "lista"));
    // One entry a press, down the built-in songs and the player's, the top
    // row following only once the cursor passes the bottom one.
    for (int o = 1; o < ENTRADAS; ++o)
        tecla("Down", o, std::max(0, o - FILAS + 1));
    tecla("Up", ENTRADAS - 2, ENTRADAS - FILAS);
    tecla("Home", 0, 0);
    tecla("Next", FILAS, 1);  // Page Down
    tecla("Next", 2 * FILAS, FILAS + 1);
    tecla("Prior", FILAS, FILAS);  // Page Up: the cursor on the top row
    tecla("End", ENTRADAS - 1, ENTRADAS - FILAS);
    // The return entry leaves the list.
    j->tecla("Return");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "back"));
}

TEST_F(ListaLarga, AHighlightedSongIsHeardAfterHalfASecondAndNotWithPreviewOff)
{
    for (const bool encendida : {true, false}) {
        SCOPED_TRACE(encendida ? "preview on" : "preview = 0");
        if (!encendida)
            std::ofstream(datos->archivo("tres-trastes.cfg"), std::ios::app) << "preview = 0\n";
        j = std::make_unique<e2e::juego>(datos->ruta);
        ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
        j->tecla("Return");
        j->tecla("End");
        j->tecla("Up");
        ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(ENTRADAS - 2, ENTRADAS - FILAS), "ultima"));
        const size_t desde = j->sonido();
        e2e::dormir(2000);
        if (encendida)
            EXPECT_GT(j->pico(desde), 0) << "the preview is heard";
        else
            EXPECT_EQ(j->pico(desde), 0) << "the list is silent";
        j.reset();
    }
}

}  // namespace
