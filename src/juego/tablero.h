// The note board: one song's chart, music and board graphics. It wakes notes
// at their ticks, moves them up the board, judges strums and draws itself.
#pragma once

#include <allegro.h>

#include <vector>

#include "datos/tabla_de_canciones.h"
#include "juego/juicios.h"

// Lane mask bits: lanes 1, 2, 3 are played with Q, W, E.
enum { CARRIL_1 = 1, CARRIL_2 = 2, CARRIL_3 = 4 };

constexpr int Y_ENTRADA = 490;       // y of a note when loaded, below the screen
constexpr int Y_OBJETIVO = 80;       // y of the target strip
constexpr int PIXELES_POR_PASO = 3;  // pixels a note rises per logic step
constexpr int Y_ESCAPE = -10;        // a note whose y falls below this has escaped
// Steps a note takes from Y_ENTRADA to the target strip (137): it rises on
// the step that wakes it too, so charts place the due tick this many ticks
// after the start tick.
constexpr int PASOS_HASTA_FRANJA =
    (Y_ENTRADA - Y_OBJETIVO + PIXELES_POR_PASO - 1) / PIXELES_POR_PASO;
// Steps a note keeps rising after its due tick until it escapes.
constexpr int PASOS_HASTA_ESCAPE = (Y_OBJETIVO - Y_ESCAPE) / PIXELES_POR_PASO + 2;

// One chart entry. Ticks are values of cuadro_actual.
struct golpe {
    int y;              // screen y; Y_ENTRADA until active, then rising
    bool activo;        // on its way up the board
    int trastes;        // lane mask; several bits make a chord
    int cuadro_inicio;  // tick at which it becomes active
    int cuadro_golpe;   // tick at which it should be struck
};

class tablero {
public:
    int x = 482;     // left edge of the board on screen
    int y = 0;       // top edge
    int estado = 0;  // lane mask of the frets held this logic step
    int y_objetivo = Y_OBJETIVO;
    int total = 0;       // notes the chart announced; capacity of notas
    int cargadas = 0;    // notes stored in notas
    DATAFILE *graficos;  // "gfx/tablero.dat"
    MIDI *cancion = nullptr;
    PACKFILE *archivo = nullptr;  // the chart, open only inside cargar
    std::vector<golpe> notas;     // the chart in file order
    int cuadro_golpeado = -1;     // due tick of the note the last golpeo struck
    int cuadro_escapado = -1;     // due tick of the last note that escaped
    // Scroll speed in tenths (ajustes/opciones.h): a note is drawn this many
    // tenths as far from the strip as it has to rise, so it comes up faster
    // and still reaches the strip on its due tick.
    int caida = 10;

    tablero();
    ~tablero();
    tablero(const tablero &) = delete;
    tablero &operator=(const tablero &) = delete;

    // Song indice of the library (biblioteca.h): its chart and its music.
    void cargar(int indice);
    void reservar_memoria(int n);
    void set_golpe(int trastes, int cuadro_inicio, int cuadro_golpe);
    void empezar();

    void set_estado(int estado);
    void procesar();
    int golpeo();
    void dibujar();
};
