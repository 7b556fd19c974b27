// The song list as long as the library: which entries show, the page keys
// and the preview of the highlighted song. With only the built-in songs
// every entry shows and the list is silent; with songs of one's own it is
// drawn in the game's art (lista_dibujo.h).
#pragma once

// Entries shown at once: the rows of the list panel (lista_dibujo.h).
constexpr int FILAS_VISIBLES = 14;
// How long a song stays highlighted before its preview starts.
constexpr double SEGUNDOS_HASTA_VISTA_PREVIA = 0.5;

// The library holds songs of one's own, beyond the built-in ones.
bool con_canciones_propias();

// The last entry of the song list: the return entry after the last song.
int entrada_volver();

// The first entry shown when the cursor is on opcion: the list scrolls only
// as far as the cursor needs, from where it was.
int primera_visible(int opcion);

// Page Up and Page Down move the cursor a page, Home and End to the first
// song and to the return entry.
void mover_por_paginas(int &opcion);

// On a five-fret song, Tab chooses the next harder difficulty it charts
// (round again to the easiest), 1 to 4 Easy to Expert when it charts that
// one; the choice holds for every five-fret song (dificultad.h). True when
// a key chose, so that the list is drawn again.
bool cambiar_dificultad(int opcion);

// Once per pass of the song list: starts the highlighted song's preview
// once it has been highlighted long enough, stops it when the cursor
// moved on. Off with `preview = 0` under [library], and with only the
// built-in songs.
void vista_previa(int opcion);
// Stops the preview and gives the music its volume back.
void parar_vista_previa();
