// What the play tests share: a real Allegro with a 32-bit 640x480 window, and
// a small data tree written into a fresh folder that becomes the working
// directory: flat-coloured board and bar pictures, a chart, a MIDI file and
// 28 tiny animations whose frames say which file and frame they are; the
// game's lettering is the data tree's own.
#pragma once

#include <allegro.h>

#include <array>
#include <string>
#include <vector>

#include "datos/datafiles_del_juego.h"
#include "datos/notas_chart.h"

namespace escenario {

// Colours (red, green, blue) of the fixture pictures, one per datafile item.
struct rgb {
    int r, g, b;
};
extern const std::array<rgb, TABLERO_ITEMS> COLOR_TABLERO;  // by TABLERO_* position
extern const std::array<rgb, BARRA_ITEMS> COLOR_BARRA;      // by BARRA_* position
// Sizes of the fixture pictures, by position.
struct tamano {
    int ancho, alto;
};
extern const std::array<tamano, TABLERO_ITEMS> TAMANO_TABLERO;
extern const std::array<tamano, BARRA_ITEMS> TAMANO_BARRA;

int color(const rgb &c);  // makecol of the current depth

// A format-0 MIDI file: tempo 120 (a beat is 20 ticks of the game clock),
// one note per beat for beats beats, then its end. With beats 0 it holds a
// single event so far away that the music never leaves beat 0.
void escribir_midi(const std::string &ruta, int beats);

// Animation n ("video/fliNN.fli") has FRAMES_VIDEO frames of ANCHO_VIDEO x
// ALTO_VIDEO pixels; frame f (from 0) is filled with palette index
// indice_video(n, f), whose colour is color_video(n, f).
constexpr int FRAMES_VIDEO = 3;
constexpr int ANCHO_VIDEO = 16;
constexpr int ALTO_VIDEO = 12;
int indice_video(int n, int f);
rgb color_video(int n, int f);
// The frame the open animation shows: which file and frame, or -1, -1.
void frame_abierto(int &n, int &f);

// Puts the data tree for song 0 (chart and music as given) in place, the
// pictures and animations once per program; the working directory is the
// tree. Returns its path.
std::string preparar(const std::vector<nota_chart> &chart, int beats_de_musica);

// The program's Allegro: set up once, by a GoogleTest environment.
void iniciar_allegro();

// For a test that is the music itself, from a play hook's first call: the
// library's player stops, and the clock starts again at tick 0 with no
// steps due.
void ser_la_musica();

// The colour of buffer at (x, y) as red, green, blue.
rgb pixel(int x, int y);
bool igual(const rgb &a, const rgb &b, int tolerancia = 0);

// Bounding box of every buffer pixel of exactly colour c; vacio when none.
struct caja {
    int x0, y0, x1, y1;
    bool vacio;
};
caja buscar(int c);

}  // namespace escenario
