// The four datafiles of the game, what each position must hold, and the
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

enum tipo_item { ITEM_BITMAP, ITEM_MIDI };

struct item_esperado {
    tipo_item tipo;
    const char *papel;  // what the item is for, as a player reads it
};

struct datafile_esperado {
    const char *ruta;  // relative to the working directory
    int cuantos;       // positions the game uses, from 0
    const item_esperado *items;
};

// Positions of "gfx/menu.dat".
enum {
    MENU_FONDO_PRINCIPAL,
    MENU_FONDO_OPCIONES,
    MENU_CURSOR,
    MENU_MARCO_VOLUMEN,
    MENU_UNIDAD_VOLUMEN,
    MENU_MUSICA_PRUEBA,
    MENU_MUSICA_BONUS,
    MENU_IMAGEN,
    MENU_CURSOR_CANCIONES,
    MENU_ITEMS
};
// Positions of "gfx/tablero.dat"; highlights and notes go by lane 1, 2, 3.
enum {
    TABLERO_FONDO,
    TABLERO_BRILLO_1,
    TABLERO_BRILLO_2,
    TABLERO_BRILLO_3,
    TABLERO_FRANJA,
    TABLERO_NOTA_1,
    TABLERO_NOTA_2,
    TABLERO_NOTA_3,
    TABLERO_ITEMS
};
// Positions of "gfx/barra.dat".
enum { BARRA_MARCO, BARRA_UNIDAD, BARRA_RESULTADOS, BARRA_GAME_OVER, BARRA_ITEMS };
// "gfx/howto.dat" holds the instruction pages at 0..4.
enum { HOWTO_PAGINAS = 5 };

extern const datafile_esperado DATAFILE_MENU;
extern const datafile_esperado DATAFILE_TABLERO;
extern const datafile_esperado DATAFILE_BARRA;
extern const datafile_esperado DATAFILE_HOWTO;
extern const datafile_esperado *const DATAFILES[4];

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
