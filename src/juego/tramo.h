// The stretch of a song a practice plays: from one of its sections (or a
// moment chosen on the pause screen) to its end, or, looped, that section
// alone again and again. Each pass opens with a bar of clicks, the count-in,
// at the tempo the stretch starts with; the tune is cut to the stretch, so
// the music, the clock, the notes and their judgement all start there.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "reglamento/notas_en_tablero.h"

// A practice from the pause screen of a song without sections starts this
// long before the moment it was paused at.
constexpr int CUADROS_ANTES_DE_LA_PAUSA = 10 * TICKS_POR_SEGUNDO;
// The count-in: one bar of four beats, a click on each.
constexpr int BEATS_DE_CUENTA = 4;

struct tramo {
    int desde = 0;       // chart tick it starts at; 0: the song's start, no stretch
    int hasta = 0;       // chart tick a loop ends at (the next section's start, or after
                         // the last note)
    bool vuelta = false;  // played again and again
    std::string nombre;   // the section's, for the results ("" from the start)
    bool practica = false;  // a practice even from the start (asked for on the pause screen)
    bool activo() const { return desde > 0; }
};

// The sections by their ticks, one at each tick, from tick 1 on: the
// order a practice counts them in.
std::vector<seccion_chart> secciones_en_orden(std::vector<seccion_chart> secciones);

// The stretch of the song's section number seccion (in the order of their
// ticks; -1: the start) for notes whose last due tick is ultimo. A section
// with no note due from its start on (a marker at the song's end), or a
// number out of range, is the song's start.
tramo tramo_de_seccion(std::vector<seccion_chart> secciones, int seccion, bool vuelta, int ultimo);
// Paused at tick ahora: the section being played, or without sections
// CUADROS_ANTES_DE_LA_PAUSA before it; the song's start when that is
// before its first beat.
tramo tramo_de_pausa(std::vector<seccion_chart> secciones, int ahora, bool vuelta, int ultimo);

// The tune cut to the stretch, the count-in before it; cuadro_inicial is
// the tick the clock starts from (cuadro_actual before the first step, so
// that every note keeps its tick). False, with the tune as it was, when a
// track cannot be read through or the stretch holds nothing of it.
bool recortar_tonada(MIDI *musica, const tramo &t, int &cuadro_inicial);

// A song of its own recordings starts its stretch a bar of its music
// before the section, on the beat four beats before it (the ticks of its
// beats, in order), or two seconds before it: the tick its stream is sought
// to and its clock starts from; 0 with no stretch. Its stretch never loops.
int inicio_de_grabacion(const tramo &t, const std::vector<int> &cuadros_de_beat);

// The stretch's notes alone: those due before it (and, looped, after it)
// are dropped; those that would be rising already when the clock starts at
// cuadro_inicial are put where they would be.
void notas_del_tramo(std::vector<golpe> &notas, const tramo &t, int cuadro_inicial);
