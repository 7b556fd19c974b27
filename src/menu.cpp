// The menus (menu.h).
#include "menu.h"

#include "datafiles.h"
#include "globals.h"

// Draws the main menu's background into buffer and presents it, again on each pass.
void menu()
{
    // Returns only once Esc is down in the library's key array.
    while (!key[KEY_ESC]) {
        draw_sprite(buffer, static_cast<BITMAP *>(dmenu[MENU_FONDO_PRINCIPAL].dat), 0, 0);
        presentar();
    }
}
