// The note board: one song's chart, music and board graphics. It wakes notes
// at their ticks, moves them up the board, judges strums and draws itself.
#pragma once

#include <allegro.h>

#include <vector>

#include "datos/chart.h"
#include "datos/tabla_de_canciones.h"
#include "datos/datafiles.h"
#include "juego/juicios.h"

// Lane mask bits: lanes 1, 2, 3 are played with Q, W, E.
enum { CARRIL_1 = 1, CARRIL_2 = 2, CARRIL_3 = 4 };

// Screen column of each lane from the board's left edge, and its note sprite.
constexpr int COLUMNA_DE_CARRIL[3] = {7, 43, 78};
constexpr int SPRITE_DE_CARRIL[3] = {TABLERO_NOTA_1, TABLERO_NOTA_2, TABLERO_NOTA_3};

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

// How a note went: not yet, struck, escaped.
enum { NOTA_PENDIENTE, NOTA_GOLPEADA, NOTA_FALLADA };
// Its tail: none, waiting for its note to be struck, held now, held to its
// end, let go early (or its note escaped).
enum { COLA_NINGUNA, COLA_ESPERA, COLA_SOSTENIDA, COLA_TENIDA, COLA_SOLTADA };

// One chart entry. Ticks are values of cuadro_actual.
struct golpe {
    int y;              // screen y; Y_ENTRADA until active, then rising
    bool activo;        // on its way up the board
    int trastes;        // lane mask; several bits make a chord
    int cuadro_inicio;  // tick at which it becomes active
    int cuadro_golpe;   // tick at which it should be struck
    // A chart's annex (anexo_chart.h): its tail, marks and the release
    // its tail forgives; and how its play went (colas.cpp).
    int largo = 0;    // ticks its tail lasts after cuadro_golpe; 0: none
    int cola = 0;     // lanes whose frets hold the tail
    int marcas = 0;   // MARCA_HOPO, MARCA_TAP
    int holgura = 0;  // ticks before the tail's end a release still counts as held
    int suerte = NOTA_PENDIENTE;
    int estado_cola = COLA_NINGUNA;
    int pasos_tenidos = 0;  // steps its tail was held, for the energy they earn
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
    // Tails, marks and sections (colas.cpp); a chart without an annex has none.
    std::vector<seccion_chart> secciones;
    int colas = 0;                // notes with a tail
    int marcadas = 0;             // notes with a HOPO or tap mark
    int colas_tenidas = 0;        // tails held to their end
    bool cola_soltada = false;    // a tail was let go early in this step
    int energia_de_colas = 0;     // energy earned by held tails, taken by the play loop
    int trastes_antes = 0;        // the frets held the step before: a HOPO needs a new press
    double momento_traste = -1;   // when this step's newest fret press came, s; -1: the step's tick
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
