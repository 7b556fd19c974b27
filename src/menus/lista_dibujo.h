// The song list in the game's art, drawn whenever the library holds songs of
// one's own (with the built-in songs alone the list keeps its classic
// screen, menu.h): the picture of gfx/menu.dat with its heading, the rows in
// the game's lettering, the return entry by name, the keys the highlighted
// entry takes, and a foot panel of two lines beside the song's label.
#pragma once

#include <string>
#include <vector>

#include "biblioteca/cancion.h"

// Where things go on the picture (assets/gfx/menu/canciones.svg draws the
// panels to these numbers). A row is 21 pixels; FILAS_VISIBLES of them
// (lista.h) fill the list panel.
constexpr int LISTA_FILA_Y = 76, LISTA_ALTO_FILA = 21;
constexpr int LISTA_CURSOR_X = 22;
constexpr int LISTA_TITULO_X = 50;
constexpr int LISTA_LARGO_DERECHA = 530;  // right edge of a long song's length
constexpr int LISTA_MEJOR_DERECHA = 612;  // right edge of a song's best
constexpr int LISTA_TECLAS_Y = 384;       // the key hints, centred on the screen
// The search, its order and the practice speed, right of the heading, one
// line each from LISTA_BUSQUEDA_Y down.
constexpr int LISTA_BUSQUEDA_DERECHA = 612, LISTA_BUSQUEDA_Y = 14, LISTA_BUSQUEDA_ALTO = 18;
constexpr int LISTA_ETIQUETA_X = 16, LISTA_ETIQUETA_Y = 406, LISTA_ETIQUETA_LADO = 66;
constexpr int LISTA_PIE_X = 100, LISTA_PIE_Y = 412, LISTA_PIE_ANCHO = 504;
constexpr int LISTA_PIE_ALTO_LINEA = 26, LISTA_PIE_LINEAS = 2;

// The colours of the menus' pictures: cream text, lilac figures and hints,
// the grey of an entry that cannot be played, gold lines, and the orange of
// the reason why.
struct color_de_lista {
    int r, g, b;
};
constexpr color_de_lista LISTA_CREMA{255, 243, 214}, LISTA_LILA{205, 185, 230},
    LISTA_APAGADO{120, 108, 140};
constexpr color_de_lista LISTA_ORO{255, 181, 46}, LISTA_RESALTADO{42, 17, 80},
    LISTA_AVISO{255, 190, 120};

// Songs longer than this show their length in their row.
constexpr double SEGUNDOS_DE_CANCION_LARGA = 600;
// A foot panel of more than two lines moves on by one line this often.
constexpr double SEGUNDOS_POR_LINEA_DEL_PIE = 2.0;

// The return entry's words, and the built-in songs' artist line.
constexpr const char *VOLVER_AL_MENU = "Back to the main menu";
constexpr const char *ARTISTA_DEL_JUEGO = "Tres Trastes, the game's own song";

// The whole frame of the list with the cursor on opcion, presented.
void dibujar_lista_propia(int opcion);

// Every line of the foot panel of s, as wide as the panel: why it cannot be
// played, its artist and group, its difficulties and length, and why its
// label is not shown. Two show at once; more take turns.
std::vector<std::string> lineas_del_pie(const cancion &s);

// The return entry's foot panel: what Enter does there, how many songs
// the list holds (how many of them shown, greyed, of one's own), and where
// more songs go.
std::vector<std::string> lineas_de_volver();

// Whether the foot panel on the screen is due to move on to its next line.
bool pie_por_mover();
