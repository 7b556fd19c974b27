// The note board: one song's chart, music and board graphics. It wakes notes
// at their ticks, moves them up the board and judges strums by the board's
// rules (notas_en_tablero.h), and draws itself.
#pragma once

#include <allegro.h>

#include <vector>

#include "reglamento/notas_en_tablero.h"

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
    // The rules' motion and judgement in the play loop's tick, cuadro_actual;
    // a note's escape raises escapo.
    void procesar();
    int golpeo();
    void dibujar();
};
