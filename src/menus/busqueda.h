// Finding a song in a long list: letters typed on the song list keep the
// songs whose title or artist holds them, the best matches first (a title
// that starts so, then a word or an artist that starts so, then anywhere),
// and the cursor goes to the first; Backspace takes the last letter back
// and Escape clears them all (Escape leaves the list only when there are
// none). F3 cycles the order of the list: the library's own, title,
// artist, difficulty, length, best, recently played; the choice is kept in
// [library] sort, and each song played is noted under [played].
//
// With nothing typed and the library's own order, the list is the
// library itself, row for row, and nothing of this is drawn.
#pragma once

#include <string>
#include <vector>

#include "biblioteca/cancion.h"

enum orden_de_lista {
    ORDEN_BIBLIOTECA,  // as the library holds them: built-in songs first
    ORDEN_TITULO,
    ORDEN_ARTISTA,     // unknown artists last
    ORDEN_DIFICULTAD,  // notes per second, gentlest first
    ORDEN_DURACION,    // shortest first
    ORDEN_MEJOR,       // highest best first, never played last
    ORDEN_RECIENTE,    // last played first, never played last
    ORDENES
};
// The word of each order, in [library] sort and on the search line.
extern const char *const NOMBRES_DE_ORDEN[ORDENES];

// What an order needs beyond the songs: each song's best and when it was
// last played (seconds since 1970, 0 never), by song index.
struct datos_de_orden {
    std::vector<int> mejores;
    std::vector<long long> jugadas;
};

// The song indices of canciones in the order, those that match texto
// (lower case), the best matches first; every one when texto is empty.
std::vector<int> filtrar(const std::vector<cancion> &canciones,
                         const std::string &texto,
                         orden_de_lista orden,
                         const datos_de_orden &datos);

// The song list is entered: nothing typed yet, and the presses made before
// are no letters of it.
void empezar_busqueda();

// The song list's rows, as the list shows them now.
int filas_de_la_lista();
// The song on row fila; past the last song, the return entry's
// biblioteca.size().
int cancion_en_fila(int fila);

// One pass of the song list: the letters typed, Backspace, Escape while
// there are letters, and F3. True when the rows changed; opcion is then the
// cursor's new row.
bool buscar_con_teclas(int &opcion);

// The search line over the list: what was typed and the order, only when
// there is either.
void dibujar_busqueda();
// Its two parts, for the list in the game's art: what was typed (or the
// invitation to type) and the order; both "" when there is neither.
std::string linea_de_busqueda();
std::string linea_de_orden();

// Song indice is played now: noted for the recently played order.
void anotar_jugada(int indice);
