// The performance bar: the score of one song (COOLs, GOODs, misses), the
// energy gauge that good play fills and bad play drains (barra.cpp), and the
// two screens that end a song: the results and the game over
// (fin_de_cancion.cpp).
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "juego/golpes.h"
#include "juego/secciones.h"
#include "preferencias/mejores.h"
#include "reglamento/juicios.h"

constexpr int ENERGIA_POR_UNIDAD = 4;  // energy points shown by one gauge unit
constexpr int ANCHO_UNIDAD = 3;        // pixels from one gauge unit to the next
// What the results screen adds to the classic one (cierre.h) starts this far
// down, below the results picture; everything above is the classic screen.
constexpr int LOGROS_Y = 254;

class barra {
public:
    int x = 5;                      // left edge of the gauge
    int y = 30;                     // top edge of the gauge
    int cools = 0;                  // notes struck COOL
    int goods = 0;                  // notes struck GOOD
    int misses = 0;                 // notes that escaped
    int energia = ENERGIA_INICIAL;  // may go below 0 through wrong strums
    DATAFILE *graficos;             // "gfx/barra.dat"
    // For the results below the three counters.
    int notas = 0;             // notes of the chart, struck or not
    int racha = 0;             // notes struck since the last miss or wrong strum
    int racha_mayor = 0;       // the longest racha of the song
    int mejor = SIN_MEJOR;     // the best accuracy before this song
    bool nuevo_mejor = false;  // this song beat it
    // For the picture of every strike after the song (golpes.h).
    std::vector<golpe_medido> golpes;  // each note struck or missed, in play order
    int duracion = 0;                  // the song's last due tick, or after a game over the
                                       // last tick played: the picture's width
    unsigned pulsacion_medida = 0;     // presses up to the last strike measured (teclas.h)
    bool desfase_movido = false;       // the results screen moved the offset by the mean
    bool otra_vez = false;             // an end screen was left with the restart key
    bool sin_fallar = false;           // no-fail: a dry gauge ends nothing (ajustes/opciones.h)
    int practica = 100;                // the speed played at, in percent (practica.h)
    bool practicando = false;          // slower, or a stretch of the song (tramo.h): no best
    std::string seccion;               // the stretch's section, "" from the song's start
    int pasadas = 1;                   // passes of a looped section played
    // Tails (colas.cpp): the chart's, and those held to their end so far.
    int colas = 0;
    int colas_tenidas = 0;
    std::vector<seccion_jugada> secciones;  // the song's, as played (secciones.h)

    barra();
    ~barra();
    barra(const barra &) = delete;
    barra &operator=(const barra &) = delete;

    // Each scores one row of the judgement table (juicios.h).
    void cool();
    void good();
    void miss();
    void wrong();
    void anotar(const juicio &j);
    // Held tails: the energy they earned, within a COOL's bound, and how
    // many were held to their end so far. Counts no note.
    void sostener(int energia_ganada, int tenidas);

    // COOL counts 1 and GOOD 1/2, over every note of the chart, in tenths of
    // a percent (mejores.h); -1 for a chart without notes, which has none.
    int precision() const;
    // A song played to its end: its accuracy becomes song indice's best when
    // it beats it; mejor and nuevo_mejor say how it went. A song whose music
    // was refused ended at once, never played (con_musica false): no best.
    void registrar(int indice, bool con_musica = true);

    // Draws the gauge into buffer; raises gameover when the energy is spent,
    // so a song ends on the first frame after that, not in the logic step;
    // never while sin_fallar.
    void dibujar();
    // The results screen: the three counters, then the accuracy, the longest
    // run, the best and the strikes (cierre.h); returns once Enter or Escape
    // was pressed and both are released again, or at once on the restart
    // key (otra_vez).
    void show_ranking();
    // The game-over screen, with the song's figures and strikes so far
    // (cierre.h), the strikes' picture spanning the song as far as it was
    // played; stops the music and clears gameover. Left with Enter, or
    // with the restart key (otra_vez).
    void game_over();
};
