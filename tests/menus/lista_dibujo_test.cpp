// The song list as it is drawn, read back from the frame in buffer with the
// data tree's own pictures and lettering: with the built-in songs alone it
// is the classic screen to the pixel; with songs of one's own, the return
// entry is labelled, a long song shows its length, a long title stops short
// of the figures, the label stands beside the foot panel, and the panel's
// lines never run past it, however long the reason for a grey entry is;
// on the return entry the panel says what Enter does there.
// Needs a display (the shared one of `make test`); it sends no keys.
#include <gtest/gtest.h>

#include <allegro.h>
#include <loadpng.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "biblioteca/biblioteca.h"
#include "carpeta_del_juego.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "comun/globales.h"
#include "menus/lista.h"
#include "menus/lista_dibujo.h"
#include "menus/menu.h"
#include "pantalla_de_prueba.h"

namespace {

int en(color_de_lista c) { return makecol(c.r, c.g, c.b); }

class ListaDibujada : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(abrir_pantalla_de_prueba());
        dmenu = load_datafile(TRASTES_DATA_DIR "/gfx/menu.dat");
        ASSERT_NE(dmenu, nullptr);
        esperado = create_bitmap(640, 480);
    }
    void SetUp() override { ASSERT_TRUE(carpeta.lista); }
    void TearDown() override
    {
        biblioteca.resize(CANCIONES_EN_LISTA);
        nombres.resize(CANCIONES_EN_LISTA);
        habilitado.resize(CANCIONES_EN_LISTA);
    }

    static cancion propia(const std::string &titulo)
    {
        cancion s;
        s.tipo = CANCION_MIDI;
        s.titulo = titulo;
        s.clave = "song-" + titulo;
        s.segundos = 95;
        s.por_segundo = 2.5;
        return s;
    }
    static void anadir(const cancion &s)
    {
        biblioteca.push_back(s);
        nombres.push_back(biblioteca.back().titulo.c_str());
        habilitado.push_back(s.habilitada);
    }
    // Pixels where text drawn alone, in its colour, is not in the frame.
    static int
    sin_tinta(const std::string &texto, int x, int y, color_de_lista c, bool derecha = false)
    {
        clear_to_color(esperado, bitmap_mask_color(esperado));
        (derecha ? textout_right_ex : textout_ex)(esperado, letra_texto(), texto.c_str(), x, y,
                                                  en(c), -1);
        int faltan = 0, tinta = 0;
        for (int v = 0; v < 480; ++v)
            for (int u = 0; u < 640; ++u)
                if (getpixel(esperado, u, v) != bitmap_mask_color(esperado)) {
                    ++tinta;
                    faltan += getpixel(buffer, u, v) != getpixel(esperado, u, v);
                }
        return tinta > 0 ? faltan : -1;
    }
    static int texto_y(int fila)
    {
        return LISTA_FILA_Y + LISTA_ALTO_FILA * fila +
               (LISTA_ALTO_FILA - text_height(letra_texto())) / 2;
    }

    carpeta_del_juego carpeta;
    static BITMAP *esperado;
};
BITMAP *ListaDibujada::esperado = nullptr;

TEST_F(ListaDibujada, TheBuiltInSongsAloneKeepTheClassicScreenToThePixel)
{
    BITMAP *cursor = static_cast<BITMAP *>(dmenu[MENU_CURSOR_CANCIONES].dat);
    for (int opcion = 0; opcion <= CANCIONES_EN_LISTA; ++opcion) {
        SCOPED_TRACE(opcion);
        dibujar_canciones(opcion);
        clear_to_color(esperado, 0);
        draw_sprite(esperado, cursor, 20, 95 + 25 * opcion);
        for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
            textout_ex(esperado, font, nombres[i], 45, 105 + 25 * i, makecol(255, 255, 255), -1);
        int distintos = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                distintos += getpixel(esperado, x, y) != getpixel(buffer, x, y);
        EXPECT_EQ(distintos, 0);
    }
}

TEST_F(ListaDibujada, TheReturnEntryIsLabelledAndALongSongShowsItsLength)
{
    cancion larga = propia("A Long Title That Goes On And On Past Every Column Of The Row, Really");
    larga.segundos = 28 * 60 + 3;
    anadir(larga);
    dibujar_canciones(entrada_volver());
    const int fila_volver = entrada_volver();
    EXPECT_EQ(sin_tinta(VOLVER_AL_MENU, LISTA_TITULO_X, texto_y(fila_volver), LISTA_CREMA), 0);
    EXPECT_EQ(
        sin_tinta("28:03", LISTA_LARGO_DERECHA, texto_y(CANCIONES_EN_LISTA), LISTA_LILA, true), 0);
    // The title stops, with "...", short of the length.
    const int desde = LISTA_LARGO_DERECHA - text_length(letra_texto(), "28:03") - 2;
    int crema = 0, antes = 0;
    for (int y = texto_y(CANCIONES_EN_LISTA);
         y < texto_y(CANCIONES_EN_LISTA) + text_height(letra_texto()); ++y) {
        for (int x = desde; x < LISTA_LARGO_DERECHA; ++x)
            crema += getpixel(buffer, x, y) == en(LISTA_CREMA);
        for (int x = LISTA_TITULO_X; x < desde; ++x)
            antes += getpixel(buffer, x, y) == en(LISTA_CREMA);
    }
    EXPECT_EQ(crema, 0);
    EXPECT_GT(antes, 0);
}

TEST_F(ListaDibujada, AGreyEntrysWholeReasonIsOnTheFootPanelsLinesNoneWiderThanThePanel)
{
    cancion gris = propia("Grey");
    gris.habilitada = false;
    std::ostringstream motivo;
    motivo << "not a MIDI file the game can play: ";
    for (int i = 0; i < 30; ++i)
        motivo << "word" << i << " ";
    motivo << "/a/folder/path/without/any/blank/that/is/wider/than/the/whole/foot/panel/of/the/"
              "song/list/"
              "by/a/good/margin/song.mid";
    gris.motivo = motivo.str();
    anadir(gris);
    const std::vector<std::string> lineas = lineas_del_pie(biblioteca.back());
    ASSERT_GT(lineas.size(), size_t(LISTA_PIE_LINEAS)) << "a reason this long takes turns";
    std::string todo;
    for (const std::string &l : lineas) {
        EXPECT_LE(text_length(letra_texto(), l.c_str()), LISTA_PIE_ANCHO) << l;
        todo += l;
    }
    std::string sin_blancos;
    for (char c : "Not playable: " + gris.motivo + "Unknown artist")
        if (c != ' ')
            sin_blancos += c;
    std::string hecho;
    for (char c : todo)
        if (c != ' ')
            hecho += c;
    EXPECT_EQ(hecho.substr(0, sin_blancos.size()), sin_blancos) << "every character, in order";
    // The first two are drawn, both of the reason and both in its colour.
    dibujar_canciones(CANCIONES_EN_LISTA);
    EXPECT_EQ(sin_tinta(lineas[0], LISTA_PIE_X, LISTA_PIE_Y, LISTA_AVISO), 0);
    EXPECT_EQ(sin_tinta(lineas[1], LISTA_PIE_X, LISTA_PIE_Y + LISTA_PIE_ALTO_LINEA, LISTA_AVISO),
              0);
}

TEST_F(ListaDibujada, TheReturnEntrysFootPanelSaysWhatEnterDoesAndWhatTheListHolds)
{
    anadir(propia("Mine"));
    cancion gris = propia("Grey");
    gris.habilitada = false;
    gris.motivo = "not a MIDI file the game can play";
    anadir(gris);
    // The test's folder is no songs folder of the player's: nothing says where songs go.
    const std::vector<std::string> lineas = lineas_de_volver();
    ASSERT_EQ(lineas, (std::vector<std::string>{
                          "Enter takes you back to the main menu",
                          "5 songs: 3 of the game's own, 2 of yours, 1 greyed"}));
    dibujar_canciones(entrada_volver());
    EXPECT_EQ(sin_tinta(lineas[0], LISTA_PIE_X, LISTA_PIE_Y, LISTA_CREMA), 0);
    EXPECT_EQ(sin_tinta(lineas[1], LISTA_PIE_X, LISTA_PIE_Y + LISTA_PIE_ALTO_LINEA, LISTA_CREMA),
              0);
}

TEST_F(ListaDibujada, AFiveFretSongsLabelStandsBesideTheFootPanelAndARefusedOneSaysWhy)
{
    // A 2 x 2 picture of one colour, written by the library's own PNG writer.
    BITMAP *verde = create_bitmap_ex(24, 2, 2);
    clear_to_color(verde, makecol24(32, 192, 64));
    std::ofstream("roto.png") << "not a picture";
    cancion con = propia("With Label"), rota = propia("Broken Label");
    con.etiqueta = carpeta.ruta + "/label.png";
    rota.etiqueta = carpeta.ruta + "/roto.png";
    ASSERT_EQ(save_png(con.etiqueta.c_str(), verde, nullptr), 0);
    destroy_bitmap(verde);
    anadir(con);
    anadir(rota);
    dibujar_canciones(CANCIONES_EN_LISTA);
    const int centro = getpixel(buffer, LISTA_ETIQUETA_X + LISTA_ETIQUETA_LADO / 2,
                                LISTA_ETIQUETA_Y + LISTA_ETIQUETA_LADO / 2);
    EXPECT_EQ(getr(centro), 32);
    EXPECT_EQ(getg(centro), 192);
    EXPECT_EQ(getb(centro), 64);
    const std::vector<std::string> lineas = lineas_del_pie(biblioteca.back());
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.back(), "Its label.png is not shown: it is not a PNG picture");
}

}  // namespace
