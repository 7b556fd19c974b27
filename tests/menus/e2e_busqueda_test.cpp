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
#include "menus/lista_dibujo.h"
#include "menus/prueba_de_menus.h"

namespace {

const std::string PAQUETES = "/usr/share/games/fretsonfire/data/songs";
// The pack's songs, as their song.ini files name them.
const char *const DEL_PAQUETE[] = {"Armygeddon", "Chaos God", "Internal Degeneration",
                                   "Mutilated Mime"};
// Where the heading's right, the search's place, begins: left of it the
// heading's own words.
constexpr int CABECERA_X = 400;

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
        letras = load_datafile((datos->ruta + "/gfx/letras.dat").c_str());
        ASSERT_NE(letras, nullptr);
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << PAQUETES << "\npreview = 0\n";
        std::ofstream(datos->archivo("save.dat"), std::ios::binary) << '\x80' << '\0';
    }
    void TearDown() override
    {
        MenuPartida::TearDown();
        if (letras)
            unload_datafile(letras);
        if (menu)
            unload_datafile(menu);
    }

    // The list in the game's art with `primera` on its first row ("" for
    // the return entry) and the cursor on row `cursor`, and the heading's
    // right saying `linea` and the order, or showing the picture alone
    // there when it is empty. The rest is not compared.
    BITMAP *lista(const std::string &primera,
                  const std::string &linea,
                  const char *orden = "library",
                  int cursor = 0)
    {
        e2e::vista_de_lista v;
        v.opcion = cursor;
        v.titulo_arriba = primera.empty() ? VOLVER_AL_MENU : primera;
        BITMAP *f = esperados->lista_propia(v);
        BITMAP *fondo = static_cast<BITMAP *>(menu[MENU_FONDO_CANCIONES].dat);
        const int arriba = LISTA_BUSQUEDA_Y, alto = 2 * LISTA_BUSQUEDA_ALTO;
        blit(fondo, f, CABECERA_X, arriba, CABECERA_X, arriba, 640 - CABECERA_X, alto);
        if (!linea.empty()) {
            FONT *letra = static_cast<FONT *>(letras[LETRAS_PEQUENA].dat);
            const int lila = makecol(LISTA_LILA.r, LISTA_LILA.g, LISTA_LILA.b);
            textout_right_ex(f, letra, linea.c_str(), LISTA_BUSQUEDA_DERECHA, arriba, lila, -1);
            textout_right_ex(f, letra, (std::string("F3 order: ") + orden).c_str(),
                             LISTA_BUSQUEDA_DERECHA, arriba + LISTA_BUSQUEDA_ALTO, lila, -1);
        }
        return f;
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

    DATAFILE *menu = nullptr, *letras = nullptr;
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
