// The frames the menus must show, composed from the design's positions and
// the real items of the data tree, for comparison with screenshots. Only
// positions, colours and texts are fixed; the artwork is whatever the
// datafiles hold.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "ventana.h"

namespace e2e {

// What a test fixes of the song list with songs of one's own: the cursor in
// the row of opcion and in no other, primera the entry on the top row, the
// first words of the foot panel's lines, and the best in the highlighted
// row ("" when it has none, which is then not compared).
struct vista_de_lista {
    int opcion = 0, primera = 0;
    std::string titulo_arriba;
    std::vector<std::string> pie;
    std::string mejor;
};

class fotogramas {
public:
    // Loads "gfx/menu.dat", "gfx/howto.dat", "gfx/tablero.dat" and "gfx/letras.dat" of a data
    // tree, at the 32-bit layout of a 24-bit X screen.
    explicit fotogramas(const std::string &datos);
    ~fotogramas();
    fotogramas(const fotogramas &) = delete;
    fotogramas &operator=(const fotogramas &) = delete;

    // Each returns a frame owned by this object, valid until the next call.
    // Pixels the frame leaves unknown (mask colour) are not compared.
    BITMAP *principal(int opcion);
    BITMAP *opciones(int opcion, int volumen);
    BITMAP *canciones(int opcion);
    // The list in the game's art, with songs of one's own (lista_dibujo.h).
    BITMAP *lista_propia(const vista_de_lista &v);
    BITMAP *pagina(int i);
    BITMAP *bonus();
    BITMAP *imagen();
    // The note board's background at (482, 0), above its target strip: the
    // first thing every drawn frame of a song shows.
    BITMAP *tablero_en_juego();

private:
    DATAFILE *menu = nullptr, *howto = nullptr, *tablero = nullptr, *letras = nullptr;
    BITMAP *lienzo = nullptr;
    BITMAP *item(DATAFILE *d, int i) { return static_cast<BITMAP *>(d[i].dat); }
    BITMAP *vacio();
};

// Pixels where the screenshot differs from what the frame fixes. A window
// scaled by whole pixels is read block by block: a block of more than one
// colour differs, and so does one whose colour is not the frame's pixel.
int diferencias(BITMAP *esperado, const captura &c);

// Polls screenshots until one shows the frame; false after milisegundos. On
// failure the last screenshot is saved for a person to look at, under nombre.
bool esperar_fotograma(juego &j,
                       BITMAP *esperado,
                       const std::string &nombre,
                       int milisegundos = 5000);

// The frame still shows after a while: one press acted once.
bool sigue(juego &j, BITMAP *esperado, const std::string &nombre, int milisegundos = 400);

}  // namespace e2e
