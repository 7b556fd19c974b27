// A part that rests for long while the song goes on leaves the player with
// nothing to strike: in such a rest the chart follows another part that
// plays there, until the charted part comes back.
#pragma once

#include <vector>

#include "arreglo/arreglo.h"
#include "arreglo/parte.h"

// A rest of the charted part longer than this, in seconds, with another
// part playing, is taken over by that part.
constexpr double SILENCIO_DE_RELEVO = 8.0;

// The notes to chart for the part d names: its own and, in each of its rests
// longer than SILENCIO_DE_RELEVO in which one of partes plays, the notes of
// the part of most onsets there (the first of partes on a tie), written as
// the named part's; a rest left in the notes taken over is taken over in
// turn, by the same rule. The rests counted are those after the first
// moment a chart can hold a note and before the song's end.
cancion_midi con_relevos(const cancion_midi &cancion,
                         const pauta &d,
                         const std::vector<parte_midi> &partes);
