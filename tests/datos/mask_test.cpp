// The mask colour survives loading into the screen's depth: every pixel
// that was magenta in the stored 24-bit picture is skipped by draw_sprite,
// and no other pixel is. Run under an Xvfb of the depth named by
// TRASTES_DEPTH (32 or 16), loading as the game does, after the mode is set.
// The game builds its pictures and tunes itself from the checked bytes: each
// is the same, pixel for pixel and byte for byte, as the library's own.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "allegro_prueba.h"
#include "datos/datafiles_del_juego.h"

namespace {

const std::string datos = TRASTES_DATA_DIR;

class Mascara : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(allegro_de_prueba(), 0) << "needs an X display";
        install_keyboard();
        set_color_depth(desktop_color_depth());
        ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0) << allegro_error;
    }
};

// Draws the sprite over two different grounds: a pixel is transparent when
// the ground shows through both times.
long comparar(BITMAP *cargado, BITMAP *guardado, long &transparentes)
{
    BITMAP *a = create_bitmap(cargado->w, cargado->h), *b = create_bitmap(cargado->w, cargado->h);
    clear_to_color(a, makecol(0, 0, 0));
    clear_to_color(b, makecol(255, 255, 255));
    draw_sprite(a, cargado, 0, 0);
    draw_sprite(b, cargado, 0, 0);
    long distintos = 0;
    transparentes = 0;
    for (int y = 0; y < cargado->h; ++y)
        for (int x = 0; x < cargado->w; ++x) {
            const bool salta = getpixel(a, x, y) == makecol(0, 0, 0) &&
                               getpixel(b, x, y) == makecol(255, 255, 255);
            const bool era_mascara = getpixel(guardado, x, y) == bitmap_mask_color(guardado);
            distintos += salta != era_mascara;
            transparentes += salta;
        }
    destroy_bitmap(a);
    destroy_bitmap(b);
    return distintos;
}

TEST_F(Mascara, ScreenHasTheDepthUnderTest)
{
    const char *profundidad = std::getenv("TRASTES_DEPTH");
    ASSERT_NE(profundidad, nullptr) << "set TRASTES_DEPTH to 32 or 16";
    EXPECT_EQ(bitmap_color_depth(screen), std::atoi(profundidad));
}

bool iguales(BITMAP *a, BITMAP *b)
{
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b))
        return false;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return false;
    return true;
}

bool iguales(const MIDI *a, const MIDI *b)
{
    if (a->divisions != b->divisions)
        return false;
    for (int t = 0; t < MIDI_TRACKS; ++t)
        if (a->track[t].len != b->track[t].len ||
            (a->track[t].len &&
             std::memcmp(a->track[t].data, b->track[t].data, size_t(a->track[t].len))))
            return false;
    return true;
}

TEST_F(Mascara, MaskPixelsAndOnlyThoseAreSkipped)
{
    ASSERT_EQ(chdir(datos.c_str()), 0);
    long total_transparentes = 0;
    for (const datafile_esperado *esperado : DATAFILES) {
        const char *nombre = esperado->ruta;
        DATAFILE *juego = cargar_datafile(*esperado);
        DATAFILE *biblioteca = load_datafile(nombre);
        set_color_conversion(COLORCONV_NONE);
        DATAFILE *guardado = load_datafile(nombre);
        set_color_conversion(COLORCONV_TOTAL);  // the library's default
        ASSERT_TRUE(juego && biblioteca && guardado) << nombre;
        int i = 0;
        for (; biblioteca[i].type != DAT_END; ++i) {
            ASSERT_EQ(juego[i].type, biblioteca[i].type) << nombre << " item " << i;
            if (juego[i].type == DAT_FONT)
                continue;  // no mask: a font's pixels are drawn or not
            if (juego[i].type == DAT_MIDI) {
                EXPECT_TRUE(iguales(static_cast<MIDI *>(juego[i].dat),
                                    static_cast<MIDI *>(biblioteca[i].dat)))
                    << nombre << " item " << i;
                continue;
            }
            BITMAP *c = static_cast<BITMAP *>(juego[i].dat),
                   *g = static_cast<BITMAP *>(guardado[i].dat);
            ASSERT_EQ(bitmap_color_depth(c), bitmap_color_depth(screen));
            ASSERT_EQ(bitmap_color_depth(g), 24);
            EXPECT_TRUE(iguales(c, static_cast<BITMAP *>(biblioteca[i].dat)))
                << nombre << " item " << i;
            long transparentes = 0;
            EXPECT_EQ(comparar(c, g, transparentes), 0) << nombre << " item " << i;
            total_transparentes += transparentes;
        }
        EXPECT_EQ(juego[i].type, DAT_END) << nombre;
        unload_datafile(juego);
        unload_datafile(biblioteca);
        unload_datafile(guardado);
    }
    EXPECT_GT(total_transparentes, 1000) << "the sprites have see-through parts to check";
}

}  // namespace
