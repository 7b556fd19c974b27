// The note board: one song's chart, music and board graphics. It wakes notes
// at their ticks, moves them up the board and judges strums by the board's
// rules (notas_en_tablero.h), and draws itself.
#pragma once

#include <allegro.h>

#include <vector>

#include "datos/anexo_chart.h"
#include "datos/datafiles_del_juego.h"
#include "reglamento/notas_en_tablero.h"

// Screen column of each lane from the board's left edge, and its note sprite.
constexpr int COLUMNA_DE_CARRIL[3] = {7, 43, 78};
constexpr int SPRITE_DE_CARRIL[3] = {TABLERO_NOTA_1, TABLERO_NOTA_2, TABLERO_NOTA_3};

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
    // The screen y a note at y of the rules is drawn at, with caida.
    int y_dibujada(int y) const { return y_objetivo + (y - y_objetivo) * caida / 10; }

    // Tails, marks and sections (colas.cpp); a chart without an annex has none.
    std::vector<seccion_chart> secciones;
    int colas = 0;                // notes with a tail
    int marcadas = 0;             // notes with a HOPO or tap mark
    int colas_tenidas = 0;        // tails held to their end
    bool cola_soltada = false;    // a tail was let go early in this step
    int energia_de_colas = 0;     // energy earned by held tails, taken by the play loop
    int trastes_antes = 0;        // the frets held the step before: a HOPO needs a new press
    double momento_traste = -1;   // when this step's newest fret press came, s on the song's clock; -1: none timed
    double momento_rasgueo = -1;  // the same for the strum
    double momento_hopo = -1e9;   // when the last HOPO played by fretting alone was fretted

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

    // Tails, hammer-ons and pull-offs (colas.cpp).
    void cargar_anexo();  // the rest of archivo after the notes
    void procesar_colas();
    // The HOPO this step's new fret press plays, its judgement code, or
    // GOLPE_NINGUNO; nuevos is the frets pressed since the last step.
    int golpeo_por_traste(int nuevos);
    // A strum that matched no note right after a HOPO played by fretting:
    // the hand strummed along with it, no wrong strike.
    bool rasgueo_perdonado() const;
    // The lanes held for tails now, or for tails that ended a moment ago:
    // holding them or not, a strike of the other frets counts.
    int trastes_de_colas() const;
    int juzgar(golpe &nota, int sostenidos);
    void dibujar_colas();
    void dibujar_marca(const golpe &nota, int carril, int columna);
};
