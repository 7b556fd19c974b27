// The stage set behind the play field: a five-fret song's label, under the
// animations, where they play; a song without one leaves the field black
// under its animations, as the built-in songs have it.
#pragma once

// Where the label stands: fitted into the animations' frame (video.h),
// centred on it.
constexpr int VIDEO_ANCHO = 360, VIDEO_ALTO = 300;

// Once per drawn frame, on the cleared frame and before anything else: the
// label of the song being played, if it brings one that can be shown.
void dibujar_decorado();
