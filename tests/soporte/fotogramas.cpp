// Expected frames of the menus (fotogramas.h).
#include "fotogramas.h"

#include <cstdio>
#include <stdexcept>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "menus/lista.h"
#include "menus/lista_dibujo.h"

namespace e2e {

namespace {

DATAFILE *cargar(const std::string &ruta)
{
    DATAFILE *d = load_datafile(ruta.c_str());
    if (!d)
        throw std::runtime_error("cannot load " + ruta);
    return d;
}

// Repacks p as 0xRRGGBB with the shifts the constructor set, the form screenshot pixels are
// compared in.
uint32_t rgb(int p)
{
    return uint32_t(getr32(p)) << 16 | uint32_t(getg32(p)) << 8 | uint32_t(getb32(p));
}

}  // namespace

fotogramas::fotogramas(const std::string &datos)
{
    // Without a graphics mode the library keeps 32-bit colours in BGR order;
    // a 24-bit X screen holds them as 0xRRGGBB.
    set_color_depth(32);
    // Set before any drawing, so makecol and the get*32 calls here use this layout.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    _rgb_a_shift_32 = 24;
    menu = cargar(datos + "/gfx/menu.dat");
    howto = cargar(datos + "/gfx/howto.dat");
    tablero = cargar(datos + "/gfx/tablero.dat");
    letras = cargar(datos + "/gfx/letras.dat");
    lienzo = create_bitmap_ex(32, 640, 480);
}

fotogramas::~fotogramas()
{
    // Freed in the reverse of the load order.
    destroy_bitmap(lienzo);
    unload_datafile(letras);
    unload_datafile(tablero);
    unload_datafile(howto);
    unload_datafile(menu);
}

BITMAP *fotogramas::vacio()
{
    // The mask colour marks pixels the frame leaves unknown, which diferencias skips.
    clear_to_color(lienzo, bitmap_mask_color(lienzo));
    return lienzo;
}

BITMAP *fotogramas::principal(int opcion)
{
    draw_sprite(vacio(), item(menu, MENU_FONDO_PRINCIPAL), 0, 0);
    // Rows are 37 pixels apart: opcion 2 puts the cursor at y 249.
    draw_sprite(lienzo, item(menu, MENU_CURSOR), 200, 175 + 37 * opcion);
    return lienzo;
}

BITMAP *fotogramas::opciones(int opcion, int volumen_)
{
    draw_sprite(vacio(), item(menu, MENU_FONDO_OPCIONES), 0, 0);
    draw_sprite(lienzo, item(menu, MENU_CURSOR), 10, 110 + 47 * opcion);
    draw_sprite(lienzo, item(menu, MENU_MARCO_VOLUMEN), 400, 122);
    // volumen_ / 8 + 1 units, 3 pixels apart: 0 shows one unit, 255 shows 32, the last at x 494.
    for (int i = 0; i <= volumen_ / 8; ++i)
        draw_sprite(lienzo, item(menu, MENU_UNIDAD_VOLUMEN), 401 + 3 * i, 123);
    return lienzo;
}

BITMAP *fotogramas::canciones(int opcion)
{
    // A black background fixes every pixel, leaving none to the mask.
    clear_to_color(lienzo, makecol(0, 0, 0));
    draw_sprite(lienzo, item(menu, MENU_CURSOR_CANCIONES), 20, 95 + 25 * opcion);
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        textout_ex(lienzo, font, nombres[i], 45, 105 + 25 * i, makecol(255, 255, 255), -1);
    return lienzo;
}

BITMAP *fotogramas::lista_propia(const vista_de_lista &v)
{
    vacio();
    FONT *texto = static_cast<FONT *>(letras[LETRAS_TEXTO].dat);
    BITMAP *cursor = item(menu, MENU_CURSOR_CANCIONES);
    const auto fila_y = [&](int entrada) {
        // Rows count from primera, the entry on the top row.
        return LISTA_FILA_Y + LISTA_ALTO_FILA * (entrada - v.primera);
    };
    const auto en = [](color_de_lista t) { return makecol(t.r, t.g, t.b); };
    // The cursor's column shows the picture in every row but the cursor's.
    set_clip_rect(lienzo, LISTA_CURSOR_X, fila_y(v.primera) - cursor->h / 2,
                  LISTA_CURSOR_X + cursor->w - 1,
                  fila_y(v.primera + FILAS_VISIBLES) + cursor->h / 2);
    // Clipped to the cursor's column, from half a cursor above the top row to half a cursor below
    // the row after the last visible one, so only that strip of background is drawn; the cursor
    // then covers it in its own row.
    blit(item(menu, MENU_FONDO_CANCIONES), lienzo, 0, 0, 0, 0, 640, 480);
    // The clip returns to the whole frame before the rest is drawn.
    set_clip_rect(lienzo, 0, 0, 639, 479);
    draw_sprite(lienzo, cursor, LISTA_CURSOR_X,
                fila_y(v.opcion) + (LISTA_ALTO_FILA - cursor->h) / 2);
    // Half a row's spare height, to centre text vertically in the row.
    const int alto = (LISTA_ALTO_FILA - text_height(texto)) / 2;
    textout_ex(lienzo, texto, v.titulo_arriba.c_str(), LISTA_TITULO_X, fila_y(v.primera) + alto,
               en(LISTA_CREMA), -1);
    // An empty best stays unknown, as vista_de_lista allows.
    if (!v.mejor.empty())
        textout_right_ex(lienzo, texto, v.mejor.c_str(), LISTA_MEJOR_DERECHA,
                         fila_y(v.opcion) + alto, en(LISTA_LILA), -1);
    for (size_t i = 0; i < v.pie.size(); ++i)
        textout_ex(lienzo, texto, v.pie[i].c_str(), LISTA_PIE_X,
                   LISTA_PIE_Y + LISTA_PIE_ALTO_LINEA * int(i), en(LISTA_CREMA), -1);
    return lienzo;
}

BITMAP *fotogramas::pagina(int i)
{
    clear_to_color(lienzo, makecol(0, 0, 0));
    // Page i is item i of howto.dat.
    draw_sprite(lienzo, item(howto, i), 0, 0);
    return lienzo;
}

BITMAP *fotogramas::bonus()
{
    clear_to_color(lienzo, makecol(255, 255, 255));
    textout_centre_ex(lienzo, font, "Letting it be", 320, 120, makecol(0, 0, 0), -1);
    return lienzo;
}

BITMAP *fotogramas::imagen()
{
    clear_to_color(lienzo, makecol(0, 0, 0));
    draw_sprite(lienzo, item(menu, MENU_IMAGEN), 70, 51);
    return lienzo;
}

BITMAP *fotogramas::tablero_en_juego()
{
    BITMAP *fondo = item(tablero, TABLERO_FONDO);
    vacio();
    // Only the 158 x 80 region at (482, 0) is drawn; the rest stays mask and is not compared.
    set_clip_rect(lienzo, 482, 0, 639, 79);
    draw_sprite(lienzo, fondo, 482, 0);
    set_clip_rect(lienzo, 0, 0, 639, 479);
    return lienzo;
}

int diferencias(BITMAP *esperado, const captura &c)
{
    // A 1280 x 960 screenshot gives escala 2; a size that is not a whole multiple of 640 x 480
    // counts all 640 * 480 pixels as different.
    const int escala = c.ancho / 640;
    if (escala < 1 || c.ancho != 640 * escala || c.alto != 480 * escala)
        return 640 * 480;
    const int mascara = bitmap_mask_color(esperado);
    int distintos = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Scaled by whole pixels: the block is one colour, the frame's.
            const uint32_t visto = c.en(x * escala, y * escala);
            bool entero = true;
            for (int by = 0; by < escala; ++by)
                for (int bx = 0; bx < escala; ++bx)
                    entero = entero && c.en(x * escala + bx, y * escala + by) == visto;
            const int p = _getpixel32(esperado, x, y);
            if (!entero || (p != mascara && rgb(p) != visto))
                ++distintos;
        }
    return distintos;
}

bool esperar_fotograma(juego &j, BITMAP *esperado, const std::string &nombre, int milisegundos)
{
    captura c;
    int distintos = 0;
    // Tries every 40 ms: with 5000 that is 126 screenshots, t from 0 to 5000.
    for (int t = 0; t <= milisegundos; t += 40) {
        c = j.tomar();
        distintos = diferencias(esperado, c);
        if (distintos == 0)
            return true;
        dormir(40);
    }
    // c holds the last screenshot, saved for the report.
    std::fprintf(stderr, "%s: %d pixels differ; the screen is in %s\n", nombre.c_str(), distintos,
                 guardar(c, nombre).c_str());
    return false;
}

bool sigue(juego &j, BITMAP *esperado, const std::string &nombre, int milisegundos)
{
    // One screenshot after the wait, showing the frame did not move on.
    dormir(milisegundos);
    const captura c = j.tomar();
    const int distintos = diferencias(esperado, c);
    if (distintos == 0)
        return true;
    std::fprintf(stderr, "%s: the frame changed, %d pixels differ; the screen is in %s\n",
                 nombre.c_str(), distintos, guardar(c, nombre).c_str());
    return false;
}

}  // namespace e2e
