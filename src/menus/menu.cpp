// The menus (menu.h). One pass of the loop draws the current screen and
// handles its keys, at the pace of every screen outside a song (teclas.h).
// Every action that a press could repeat waits for the key to be released
// first.
#include "menus/menu.h"

#include <allegro.h>

#include <algorithm>

#include "biblioteca/mejores_por_cancion.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "juego/partida.h"
#include "juego/practica.h"
#include "juego/practica_desde.h"
#include "menus/lista_dibujo.h"
#include "mandos/teclas.h"
#include "menus/aviso.h"
#include "menus/busqueda.h"
#include "menus/calibracion.h"
#include "menus/instrucciones.h"
#include "menus/lista.h"
#include "menus/opciones_de_juego.h"
#include "preferencias/ajustes.h"
#include "preferencias/mejores.h"
#include "presentacion/presentar.h"
#include "sonido/salida.h"

namespace {

bool salir = false;              // leave the menu loop and the program
MIDI *prueba_volumen = nullptr;  // volume-test tune, borrowed from dmenu

constexpr int ULTIMA_ENTRADA = 3;  // the main and options menus have entries 0..3

// Main menu: the cursor steps 37 pixels per entry.
constexpr int CURSOR_PRINCIPAL_X = 200, CURSOR_PRINCIPAL_Y = 175, ALTO_FILA_PRINCIPAL = 37;
// Options: the cursor steps 47 pixels; the gauge shows one unit per 8 steps
// of volume plus one, so 1 unit at volume 0 and 32 at 255.
constexpr int CURSOR_OPCIONES_X = 10, CURSOR_OPCIONES_Y = 110, ALTO_FILA_OPCIONES = 47;
constexpr int MARCO_X = 400, MARCO_Y = 122;
constexpr int UNIDAD_X = 401, UNIDAD_Y = 123, ANCHO_UNIDAD_VOLUMEN = 3;
constexpr int VOLUMEN_POR_UNIDAD = 8;
// Where the picture says the test tune is playing: with no sound device the
// words are covered, in the entry row's own colour, and the screen says so.
constexpr int AVISO_X = 214, AVISO_Y = 119, AVISO_ANCHO = 164, AVISO_ALTO = 20;
constexpr int FONDO_DE_FILA_X = 210, FONDO_DE_FILA_Y = 126;
// Song list: one line of 25 pixels per song, the title 25 pixels right of
// the cursor and 10 below it.
constexpr int CURSOR_CANCIONES_X = 20, CURSOR_CANCIONES_Y = 95, ALTO_FILA_CANCIONES = 25;
constexpr int TITULO_X = 45, TITULO_Y = 105;
constexpr int GRIS_HABILITADO = 255, GRIS_DESHABILITADO = 96;
// Each song's best accuracy, in a column right of the longest title (49
// characters of 8 pixels), dimmer than the titles.
constexpr int MEJOR_X = TITULO_X + 49 * 8 + 16;
constexpr int GRIS_MEJOR = 160;
// The bonus screen's words and the picture screen's picture.
constexpr int BONUS_X = 320, BONUS_Y = 120;
constexpr int IMAGEN_X = 70, IMAGEN_Y = 51;

// Entries of the main menu and of the options menu.
enum { PRINCIPAL_CANCIONES, PRINCIPAL_OPCIONES, PRINCIPAL_BONUS, PRINCIPAL_SALIR };
enum { OPCIONES_VOLUMEN, OPCIONES_INSTRUCCIONES, OPCIONES_IMAGEN, OPCIONES_VOLVER };

// The menu frame on the screen now: a pass whose frame would be the same
// draws nothing, which is most of what an idle menu would cost. Whatever
// draws something else (the pages, a song, the bonus and picture screens)
// runs on Enter, and Enter forgets the frame.
struct vista_de_menu {
    int pantalla, opcion, volumen;
    bool operator==(const vista_de_menu &o) const
    {
        return pantalla == o.pantalla && opcion == o.opcion && volumen == o.volumen;
    }
};
constexpr vista_de_menu NINGUNO{-1, -1, -1};
vista_de_menu mostrado = NINGUNO;

bool por_dibujar(int pantalla, int opcion)
{
    const vista_de_menu ahora{pantalla, opcion, volumen};
    if (ahora == mostrado)
        return false;
    mostrado = ahora;
    return true;
}

// Enter on a screen's entry: whatever it does, the screen is drawn afresh.
bool entrada_elegida()
{
    if (!accionado(ACEPTAR))
        return false;
    mostrado = NINGUNO;
    return true;
}

BITMAP *imagen(int item) { return static_cast<BITMAP *>(dmenu[item].dat); }
MIDI *musica(int item) { return static_cast<MIDI *>(dmenu[item].dat); }

void volver_al_principal(int &pantalla, int &opcion)
{
    pantalla = PANTALLA_PRINCIPAL;
    opcion = 0;
    parar_midi();
}

// One entry per press, from 0 to ultima: each move waits for its key to
// come up.
void mover_cursor(int &opcion, int ultima)
{
    if (accionado(ARRIBA) && opcion > 0) {
        --opcion;
        esperar_soltar(ARRIBA);
    }
    if (accionado(ABAJO) && opcion < ultima) {
        ++opcion;
        esperar_soltar(ABAJO);
    }
}

// Shown on the screen itself until Escape has been pressed and released.
void pantalla_bonus()
{
    esperar_soltar(ACEPTAR);
    tocar_midi(musica(MENU_MUSICA_BONUS), 1);
    BITMAP *superficie = superficie_directa();
    clear_to_color(superficie, makecol(255, 255, 255));
    textout_centre_ex(superficie, font, "Letting it be", BONUS_X, BONUS_Y, makecol(0, 0, 0), -1);
    presentar_directa();
    esperar_pulsar(ESCAPE);
    esperar_soltar(ESCAPE);
    parar_midi();
}

void pantalla_imagen()
{
    esperar_soltar(ACEPTAR);
    BITMAP *superficie = superficie_directa();
    clear_to_color(superficie, makecol(0, 0, 0));
    draw_sprite(superficie, imagen(MENU_IMAGEN), IMAGEN_X, IMAGEN_Y);
    presentar_directa();
    esperar_pulsar(ESCAPE);
    esperar_soltar(ESCAPE);
}

void pasada_principal(int &pantalla, int &opcion)
{
    if (por_dibujar(PANTALLA_PRINCIPAL, opcion))
        dibujar_principal(opcion);
    mover_cursor(opcion, ULTIMA_ENTRADA);
    if (accionado(ESCAPE))
        salir = true;
    if (!entrada_elegida())
        return;
    switch (opcion) {
    case PRINCIPAL_CANCIONES:
        pantalla = PANTALLA_CANCIONES;
        opcion = 0;
        empezar_busqueda();
        parar_midi();
        break;
    case PRINCIPAL_OPCIONES:
        pantalla = PANTALLA_OPCIONES;
        opcion = 0;
        tocar_midi(prueba_volumen, 1);
        break;
    case PRINCIPAL_BONUS: pantalla_bonus(); break;
    case PRINCIPAL_SALIR: salir = true; break;
    }
    esperar_soltar(ACEPTAR);
}

void pasada_opciones(int &pantalla, int &opcion)
{
    if (por_dibujar(PANTALLA_OPCIONES, opcion))
        dibujar_opciones(opcion);
    mover_cursor(opcion, ULTIMA_OPCION);
    if (accionado(ESCAPE)) {
        volver_al_principal(pantalla, opcion);
        esperar_soltar(ESCAPE);
    }
    if (key[KEY_C]) {
        calibrar();
        tocar_midi(prueba_volumen, 1);
        mostrado = NINGUNO;  // the options screen is drawn again
    }
    const bool izquierda = accionado(IZQUIERDA), derecha = accionado(DERECHA);
    if (opcion == OPCIONES_VOLUMEN) {
        if (izquierda) {
            bajar_volumen();
            guardar_ajustes();
        }
        if (derecha) {
            subir_volumen();
            guardar_ajustes();
        }
    }
    if (cambiar_opcion_de_juego(opcion, izquierda, derecha, accionado(ACEPTAR)))
        mostrado = NINGUNO;
    if (!entrada_elegida())
        return;
    switch (opcion) {
    case OPCIONES_INSTRUCCIONES:
        how_to();  // the volume-test tune plays on behind the pages
        break;
    case OPCIONES_IMAGEN: pantalla_imagen(); break;
    case OPCIONES_VOLVER:
        volver_al_principal(pantalla, opcion);
        esperar_soltar(ACEPTAR);
        break;
    }
}

void pasada_canciones(int &pantalla, int &opcion)
{
    if (por_dibujar(PANTALLA_CANCIONES, opcion))
        dibujar_canciones(opcion);
    if (buscar_con_teclas(opcion) || cambiar_practica() || cambiar_desde(cancion_en_fila(opcion)))
        mostrado = NINGUNO;  // other rows, or the practice line
    // The song list's entries are the library's songs, then the return entry.
    mover_cursor(opcion, entrada_volver());
    mover_por_paginas(opcion);
    const int cancion = cancion_en_fila(opcion);
    if (cambiar_dificultad(cancion) || pie_por_mover())
        mostrado = NINGUNO;  // its foot panel and best change
    vista_previa(cancion);
    if (accionado(ESCAPE)) {
        parar_vista_previa();
        volver_al_principal(pantalla, opcion);
        esperar_soltar(ESCAPE);
    }
    // The song list changes the volume too, but never writes it.
    const bool izquierda = accionado(IZQUIERDA), derecha = accionado(DERECHA);
    if (opcion == 0) {
        if (izquierda)
            bajar_volumen();
        if (derecha)
            subir_volumen();
    }
    if (!entrada_elegida())
        return;
    if (opcion == entrada_volver()) {
        parar_vista_previa();
        volver_al_principal(pantalla, opcion);
        esperar_soltar(ACEPTAR);
    } else if (habilitado[cancion]) {
        parar_vista_previa();
        // A practice is no play of the song.
        if (!practica_elegida(cancion))
            anotar_jugada(cancion);
        play_song(cancion);
        pantalla = PANTALLA_PRINCIPAL;
        opcion = 0;
        // A song left with Escape must not quit from the main menu, nor the
        // Enter that closed its results screen pick an entry there.
        esperar_soltar(ESCAPE);
        esperar_soltar(ACEPTAR);
    } else {
        avisar_no_jugable(cancion);
    }
}

}  // namespace

void dibujar_principal(int opcion)
{
    // The picture covers the frame, so the buffer is not cleared first.
    draw_sprite(buffer, imagen(MENU_FONDO_PRINCIPAL), 0, 0);
    draw_sprite(buffer, imagen(MENU_CURSOR), CURSOR_PRINCIPAL_X,
                CURSOR_PRINCIPAL_Y + ALTO_FILA_PRINCIPAL * opcion);
    presentar();
}

void dibujar_opciones(int opcion)
{
    draw_sprite(buffer, imagen(MENU_FONDO_OPCIONES), 0, 0);
    dibujar_opciones_de_juego(imagen(MENU_FONDO_OPCIONES), opcion);
    draw_sprite(buffer, imagen(MENU_CURSOR), CURSOR_OPCIONES_X,
                CURSOR_OPCIONES_Y + ALTO_FILA_OPCIONES * opcion);
    draw_sprite(buffer, imagen(MENU_MARCO_VOLUMEN), MARCO_X, MARCO_Y);
    for (int i = 0; i <= volumen / VOLUMEN_POR_UNIDAD; ++i)
        draw_sprite(buffer, imagen(MENU_UNIDAD_VOLUMEN), UNIDAD_X + ANCHO_UNIDAD_VOLUMEN * i,
                    UNIDAD_Y);
    if (!digi_driver || digi_driver->id == DIGI_NONE) {
        rectfill(buffer, AVISO_X, AVISO_Y, AVISO_X + AVISO_ANCHO, AVISO_Y + AVISO_ALTO,
                 getpixel(buffer, FONDO_DE_FILA_X, FONDO_DE_FILA_Y));
        // In the game's small lettering, in the middle of the row, well
        // clear of the gauge at its right.
        textout_ex(buffer, letra_pequena(), "No sound device found", AVISO_X + 4,
                   AVISO_Y + (AVISO_ALTO - text_height(letra_pequena())) / 2 + 1,
                   makecol(255, 201, 60), -1);
    }
    presentar();
}

void dibujar_canciones(int opcion)
{
    if (con_canciones_propias())
        return dibujar_lista_propia(opcion);
    clear_to_color(buffer, 0);
    const int primera = primera_visible(opcion);
    draw_sprite(buffer, imagen(MENU_CURSOR_CANCIONES), CURSOR_CANCIONES_X,
                CURSOR_CANCIONES_Y + ALTO_FILA_CANCIONES * (opcion - primera));
    const int hasta = std::min(entrada_volver(), primera + FILAS_VISIBLES);
    for (int fila = primera; fila < hasta; ++fila) {
        const int i = cancion_en_fila(fila);
        const int gris = habilitado[i] ? GRIS_HABILITADO : GRIS_DESHABILITADO;
        textprintf_ex(buffer, font, TITULO_X, TITULO_Y + ALTO_FILA_CANCIONES * (fila - primera),
                      makecol(gris, gris, gris), -1, "%s", nombres[i]);
        if (mejor_precision(i) != SIN_MEJOR) {
            char cifra[16];
            escribir_precision(cifra, mejor_precision(i));
            textout_ex(buffer, font, cifra, MEJOR_X,
                       TITULO_Y + ALTO_FILA_CANCIONES * (fila - primera),
                       makecol(GRIS_MEJOR, GRIS_MEJOR, GRIS_MEJOR), -1);
        }
    }
    dibujar_busqueda();
    dibujar_practica();
    presentar();
}

void menu()
{
    cargar_ajustes();
    if (primeravez)
        how_to();
    prueba_volumen = musica(MENU_MUSICA_PRUEBA);

    int pantalla = PANTALLA_PRINCIPAL;
    int opcion = 0;
    leer_mandos();
    while (!salir) {
        switch (pantalla) {
        case PANTALLA_PRINCIPAL: pasada_principal(pantalla, opcion); break;
        case PANTALLA_OPCIONES: pasada_opciones(pantalla, opcion); break;
        case PANTALLA_CANCIONES: pasada_canciones(pantalla, opcion); break;
        }
        esperar_pasada();
    }
}
