// The instruction pages (instrucciones.h).
#include "menus/instrucciones.h"

#include <allegro.h>

#include <string>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "presentacion/presentar.h"

namespace {

DATAFILE *howto = nullptr;  // "gfx/howto.dat" while the instructions show

// The key caps drawn in the pages' pictures. Where a player bound other keys
// the game writes them over the cap; where encendida is set, the cap lights
// while its control is held, so a player sees at once whether the keyboard
// holds a chord and the strum together.
struct tecla_en_pagina {
    int pagina;
    control mando;
    int x, y, ancho, alto;  // the face of the cap in the picture
    int color;              // the face's colour, 0xRRGGBB
    bool encendida;
};
constexpr tecla_en_pagina TECLAS_EN_PAGINAS[] = {
    //   page control     x    y  width height  colour    lights
    {1, TRASTE_1, 40, 112, 56, 50, 0xff4d5a, true},
    {1, TRASTE_2, 104, 112, 56, 50, 0xffc93c, true},
    {1, TRASTE_3, 168, 112, 56, 50, 0x2ed8e6, true},
    {1, RASGUEO, 300, 112, 150, 50, 0xe9dcc0, true},
    {4, ESCAPE, 40, 166, 94, 42, 0xe9dcc0, false},
};

// The face is rounded: a name is written on the square part inside it.
constexpr int BORDE_REDONDO = 4;
// The light is a frame this wide around the cap.
constexpr int ANCHO_LUZ = 3;
constexpr int COLOR_LETRA = 0x1a0a20;
constexpr int AUMENTO = 2;

int color(int rgb) { return makecol(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff); }

// The library's font is 8 pixels high, the picture's key names about 18:
// a name is written twice as large where the face has room for it.
void escribir_nombre(const std::string &nombre, const tecla_en_pagina &t)
{
    const int ancho = text_length(font, nombre.c_str()), alto = text_height(font);
    const int escala = ancho * AUMENTO <= t.ancho - 2 * BORDE_REDONDO ? AUMENTO : 1;
    BITMAP *letras = create_bitmap(ancho, alto);
    clear_to_color(letras, bitmap_mask_color(letras));
    textout_ex(letras, font, nombre.c_str(), 0, 0, color(COLOR_LETRA), -1);
    stretch_sprite(buffer, letras, t.x + (t.ancho - ancho * escala) / 2,
                   t.y + (t.alto - alto * escala) / 2, ancho * escala, alto * escala);
    destroy_bitmap(letras);
}

void dibujar_tecla(const tecla_en_pagina &t)
{
    if (teclas_propias(t.mando)) {
        rectfill(buffer, t.x + BORDE_REDONDO, t.y + BORDE_REDONDO,
                 t.x + t.ancho - 1 - BORDE_REDONDO, t.y + t.alto - 1 - BORDE_REDONDO,
                 color(t.color));
        escribir_nombre(nombre_de_teclas(t.mando), t);
    }
    if (t.encendida && sostenido(t.mando))
        for (int i = 1; i <= ANCHO_LUZ; ++i)
            rect(buffer, t.x - i, t.y - i, t.x + t.ancho - 1 + i, t.y + t.alto - 1 + i,
                 makecol(255, 255, 255));
}

// Five-fret songs bring tails and hammer-ons: with one in the library the
// frets' page says how they are played, below its own text, in the game's
// lettering. A library of the built-in songs alone shows the page as it is.
constexpr int PAGINA_DE_TRASTES = 1;
constexpr int COLAS_Y_HOPOS_X = 40, COLAS_Y_HOPOS_Y = 428;
constexpr const char *COLAS_Y_HOPOS[] = {
    "Five-fret songs: a tail behind a note, hold its frets to the tail's end;",
    "a ringed note is a hammer-on or pull-off, press its fret without a strum.",
};

bool con_cinco_trastes()
{
    for (const cancion &s : biblioteca)
        if (s.tipo == CANCION_FOF && s.habilitada)
            return true;
    return false;
}

void dibujar_pagina(int pagina)
{
    clear_to_color(buffer, 0);
    draw_sprite(buffer, static_cast<BITMAP *>(howto[pagina].dat), 0, 0);
    for (const tecla_en_pagina &t : TECLAS_EN_PAGINAS)
        if (t.pagina == pagina)
            dibujar_tecla(t);
    if (pagina == PAGINA_DE_TRASTES && con_cinco_trastes()) {
        FONT *f = letra_pequena();
        int y = COLAS_Y_HOPOS_Y;
        for (const char *linea : COLAS_Y_HOPOS) {
            textout_ex(buffer, f, linea, COLAS_Y_HOPOS_X, y, makecol(205, 185, 230), -1);
            y += text_height(f) + 2;
        }
    }
    presentar();
}

}  // namespace

void how_to()
{
    howto = cargar_datafile(DATAFILE_HOWTO);
    for (int pagina = 0; pagina < HOWTO_ITEMS; ++pagina) {
        esperar_soltar(ACEPTAR);
        // Drawn again on every pass, so a held key's cap lights.
        do {
            dibujar_pagina(pagina);
            esperar_pasada();
        } while (!accionado(ACEPTAR));
    }
    esperar_soltar(ACEPTAR);
    unload_datafile(howto);
    howto = nullptr;
}
