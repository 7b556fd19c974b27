// The datafiles of the game, what each position must hold, and the
// checked loader that never hands a damaged file to the library.
//
// Allegro's load_datafile crashes on a truncated or corrupted file, so every
// datafile is first read whole and its structure walked: every size must fit
// the file and agree with the contents it announces, and each position the
// game uses must hold an item of the right kind.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

enum tipo_item { ITEM_BITMAP, ITEM_MIDI, ITEM_FONT };

struct item_esperado {
    const char *nombre;  // the game's name for its position, as the index writes it
    tipo_item tipo;
    int ancho, alto;    // pixels the game's layout fixes for a bitmap (a font: its
                        // lines' height); 0 where it fixes none
    const char *papel;  // what the item is for, as a player reads it
};

struct datafile_esperado {
    const char *ruta;  // relative to the working directory
    int cuantos;       // positions the game uses, from 0
    const item_esperado *items;
};

// The positions of every datafile (MENU_CURSOR, TABLERO_ITEMS, ...), what
// each holds, DATAFILE_MENU and the others, and the list DATAFILES: all
// written by the build from assets/gfx/datafiles.txt.
#include "datafiles_indice.h"

// Empty when the file at ruta is safe to load and holds what esperado needs;
// otherwise a sentence that names the file and, where it applies, the item.
std::string revisar_datafile(const char *ruta, const datafile_esperado &esperado);

// Shows the reason in the library's message box and ends the game with status 1.
[[noreturn]] void detener_por_datos(const std::string &motivo);

// Reads each of the game's datafiles once, checks it and keeps what was
// checked for the whole run; a file that fails stops the game.
void revisar_datafiles();

// Loads the bytes of a datafile that passed revisar_datafile as the game
// loads its own; null when neither the game nor the library can build them.
DATAFILE *cargar_revisados(const std::vector<uint8_t> &bytes);

// Loads a datafile from what revisar_datafiles kept, or, when it did not run
// (a test, a tool), reads and checks the file first. A file that fails the
// check stops the game.
DATAFILE *cargar_datafile(const datafile_esperado &esperado);
