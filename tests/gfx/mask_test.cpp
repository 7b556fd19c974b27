// The mask colour survives loading into the screen's depth: every pixel
// that was magenta in the stored 24-bit picture is skipped by draw_sprite,
// and no other pixel is. Run under an Xvfb of the depth named by
// TRASTES_DEPTH (32 or 16), loading as the game does, after the mode is set.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include "allegro_prueba.h"

namespace {

const std::string datos = TRASTES_DATA_DIR;
const char *const archivos[] = {"gfx/menu.dat", "gfx/tablero.dat", "gfx/barra.dat", "gfx/howto.dat"};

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

TEST_F(Mascara, MaskPixelsAndOnlyThoseAreSkipped)
{
    long total_transparentes = 0;
    for (const char *nombre : archivos) {
        const std::string ruta = datos + "/" + nombre;
        set_color_conversion(COLORCONV_TOTAL);  // the library's default, as the game loads
        DATAFILE *cargado = load_datafile(ruta.c_str());
        set_color_conversion(COLORCONV_NONE);
        DATAFILE *guardado = load_datafile(ruta.c_str());
        set_color_conversion(COLORCONV_TOTAL);
        ASSERT_TRUE(cargado && guardado) << ruta;
        for (int i = 0; cargado[i].type != DAT_END; ++i) {
            if (cargado[i].type != DAT_BITMAP)
                continue;
            BITMAP *c = static_cast<BITMAP *>(cargado[i].dat), *g = static_cast<BITMAP *>(guardado[i].dat);
            ASSERT_EQ(bitmap_color_depth(c), bitmap_color_depth(screen));
            ASSERT_EQ(bitmap_color_depth(g), 24);
            long transparentes = 0;
            EXPECT_EQ(comparar(c, g, transparentes), 0) << nombre << " item " << i;
            total_transparentes += transparentes;
        }
        unload_datafile(cargado);
        unload_datafile(guardado);
    }
    EXPECT_GT(total_transparentes, 1000) << "the sprites have see-through parts to check";
}

} // namespace
