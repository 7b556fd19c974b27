// Finding a song on the song list, with Debian's five-fret songs beside the
// built-in ones, in a real window driven by real key events: letters typed
// keep the songs that match and put the best first, Backspace and Escape
// take them back, and F3's order is kept for the next start.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "menus/prueba_de_menus.h"

namespace {

const std::string PAQUETES = "/usr/share/games/fretsonfire/data/songs";
// The pack's songs, as their song.ini files name them.
const char *const DEL_PAQUETE[] = {"Armygeddon", "Chaos God", "Internal Degeneration",
                                   "Mutilated Mime"};

std::string en_minusculas(std::string t)
{
    for (char &c : t)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// Every title of the list, the built-in songs' and the pack's, by title.
std::vector<std::string> por_titulo()
{
    std::vector<std::string> titulos(std::begin(DEL_PAQUETE), std::end(DEL_PAQUETE));
    for (const archivos_de_cancion &c : CANCIONES)
        titulos.push_back(c.titulo);
    std::sort(titulos.begin(), titulos.end(), [](const std::string &a, const std::string &b) {
        return en_minusculas(a) < en_minusculas(b);
    });
    return titulos;
}

int fila_por_titulo(const std::string &titulo)
{
    const std::vector<std::string> titulos = por_titulo();
    return int(std::find(titulos.begin(), titulos.end(), titulo) - titulos.begin());
}

class BusquedaEnVentana : public prueba_de_menus::MenuPartida {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(PAQUETES + "/muldjord/chaos_god/song.ini"))
            GTEST_SKIP()
                << "Debian's five-fret songs (fretsonfire-songs-muldjord) are not installed";
        MenuPartida::SetUp();
        menu = load_datafile((datos->ruta + "/gfx/menu.dat").c_str());
        ASSERT_NE(menu, nullptr);
        lienzo = create_bitmap_ex(32, 640, 480);
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << PAQUETES << "\npreview = 0\n";
        std::ofstream(datos->archivo("save.dat"), std::ios::binary) << '\x80' << '\0';
    }
    void TearDown() override
    {
        MenuPartida::TearDown();
        if (lienzo)
            destroy_bitmap(lienzo);
        if (menu)
            unload_datafile(menu);
    }

    // The list with `primera` on its first row and the cursor on row
    // `cursor`, and the search line saying `linea` and the order, or
    // nothing at all there when it is empty. The rest is not compared.
    BITMAP *lista(const std::string &primera,
                  const std::string &linea,
                  const char *orden = "library",
                  int cursor = 0)
    {
        clear_to_color(lienzo, bitmap_mask_color(lienzo));
        const int negro = makecol(0, 0, 0);
        BITMAP *flecha = static_cast<BITMAP *>(menu[MENU_CURSOR_CANCIONES].dat);
        rectfill(lienzo, 20, 95, 20 + flecha->w - 1, 95 + 25 * 7 - 1, negro);
        draw_sprite(lienzo, flecha, 20, 95 + 25 * cursor);
        rectfill(lienzo, 45, 105, 45 + 49 * 8, 112, negro);
        textout_ex(lienzo, font, primera.c_str(), 45, 105, makecol(255, 255, 255), -1);
        rectfill(lienzo, 0, 70, 639, 90, negro);
        if (!linea.empty()) {
            const int gris = makecol(200, 200, 200);
            textout_ex(lienzo, font, linea.c_str(), 45, 75, gris, -1);
            textout_right_ex(lienzo, font, (std::string("F3 order: ") + orden).c_str(), 620, 75,
                             gris, -1);
        }
        return lienzo;
    }
    void ver(const std::string &primera,
             const std::string &linea,
             const std::string &nombre,
             const char *orden = "library",
             int cursor = 0)
    {
        ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(primera, linea, orden, cursor), nombre, 8000));
    }
    void teclear(const std::string &letras)
    {
        for (char c : letras)
            j->tecla(std::string(1, c).c_str(), 60);
    }
    void a_la_lista()
    {
        j = std::make_unique<e2e::juego>(datos->ruta);
        ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
        j->tecla("Return");
    }

    DATAFILE *menu = nullptr;
    BITMAP *lienzo = nullptr;
};

TEST_F(BusquedaEnVentana, TypedLettersFindTheSongAndBackspaceAndEscapeTakeThemBack)
{
    a_la_lista();
    ver(CANCIONES[0].titulo, "", "list");
    teclear("chaos");
    ver("Chaos God", "Find: chaos_", "chaos");
    for (int i = 0; i < 5; ++i)
        j->tecla("BackSpace", 60);
    ver(CANCIONES[0].titulo, "", "all-taken-back");
    teclear("qqqq");
    ver("", "Find: qqqq_   no song matches", "nothing");
    // Escape clears what was typed and stays on the list; then it leaves.
    j->tecla("Escape");
    ver(CANCIONES[0].titulo, "", "cleared");
    EXPECT_TRUE(e2e::sigue(*j, lista(CANCIONES[0].titulo, ""), "cleared-still"));
    j->tecla("Escape");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "main"));
    salir_con_escape();
}

TEST_F(BusquedaEnVentana, TheOrderCyclesAndIsKeptForTheNextStart)
{
    a_la_lista();
    ver(CANCIONES[0].titulo, "", "list");
    // The cursor stays on the song it was on, the first built-in one.
    j->tecla("F3");
    ver(por_titulo().front(), "Type to find a song", "by-title", "title",
        fila_por_titulo(CANCIONES[0].titulo));
    j->tecla("Escape");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "main"));
    salir_con_escape();
    // The next start lists by title at once.
    a_la_lista();
    ver(por_titulo().front(), "Type to find a song", "by-title-again", "title");
    // Typed letters keep the order among the matches: "m" starts Mutilated
    // Mime and is in Armygeddon and Chaos God's artist.
    teclear("m");
    ver("Mutilated Mime", "Find: m_", "m", "title");
    j->tecla("Escape");
    ver(por_titulo().front(), "Type to find a song", "cleared", "title");
}

}  // namespace
