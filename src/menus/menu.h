// The menus, the program's outer loop: main menu, options and song list,
// with the bonus screen and the picture screen. Returns when the player quits.
#pragma once

void menu();

// Screens of the menu loop, the values of its pantalla.
enum { PANTALLA_PRINCIPAL = 0, PANTALLA_OPCIONES = 1, PANTALLA_CANCIONES = 2 };

// The frame of each screen with the cursor on entry opcion, composed in
// buffer and presented. The options frame shows the gauge of volumen.
void dibujar_principal(int opcion);
void dibujar_opciones(int opcion);
void dibujar_canciones(int opcion);
