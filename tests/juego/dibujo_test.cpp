// Drawing of the board, the gauge and the flash, read back from buffer.
#include <gtest/gtest.h>

#include "comun/globales.h"
#include "comun/texto.h"
#include "datos/datafiles_del_juego.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/flash.h"
#include "juego/pausa.h"
#include "juego/tablero.h"

using namespace escenario;

namespace {

// The translucent blender of init, alpha 128: about halfway from dst to src.
rgb mezcla(const rgb &src, const rgb &dst)
{
    // Each channel moves 128/256 of the way from dst to src, with C++ division truncating toward
    // zero: red 200 over 0 gives 0 + 25600/256 = 100, and red 0 over 255 gives 255 + (-32640)/256
    // = 255 - 127 = 128.
    return {dst.r + (src.r - dst.r) * 128 / 256, dst.g + (src.g - dst.g) * 128 / 256,
            dst.b + (src.b - dst.b) * 128 / 256};
}

// What the buffer holds outside the board after being cleared to 0.
const rgb NEGRO{0, 0, 0};

// Counts the pixels of the whole buffer that are not 0, so it gives 0 when nothing was drawn onto
// a buffer cleared to 0.
int pintados()
{
    int n = 0;
    for (int y = 0; y < buffer->h; ++y)
        for (int x = 0; x < buffer->w; ++x)
            n += getpixel(buffer, x, y) != 0;
    return n;
}

// Each test starts from an empty chart and a buffer cleared to 0, with gameover reset, because
// drawing the gauge can set that global and it would otherwise carry into the next test.
class Dibujo : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparar({}, 0);
        clear_to_color(buffer, 0);
        gameover = false;
    }
};

TEST_F(Dibujo, BoardBeforeAnyStepShowsOnlyBackgroundAndStrip)
{
    // A note given a lane and ticks but never made activo must leave the board as if it had no
    // notes.
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_1, 1, 138);  // loaded, not yet active
    t.dibujar();
    // The board spans x 482..639 over the whole height; x 481 stays black, and the strip covers x
    // 489..632 and y 80..99, with background just outside its edges.
    EXPECT_TRUE(igual(pixel(482, 0), COLOR_TABLERO[TABLERO_FONDO]));
    EXPECT_TRUE(igual(pixel(639, 479), COLOR_TABLERO[TABLERO_FONDO]));
    EXPECT_TRUE(igual(pixel(481, 0), NEGRO));
    EXPECT_TRUE(igual(pixel(489, 80), COLOR_TABLERO[TABLERO_FRANJA]));
    EXPECT_TRUE(igual(pixel(632, 99), COLOR_TABLERO[TABLERO_FRANJA]));
    EXPECT_TRUE(igual(pixel(488, 80), COLOR_TABLERO[TABLERO_FONDO]));
    EXPECT_TRUE(igual(pixel(489, 79), COLOR_TABLERO[TABLERO_FONDO]));
    // The strip is whole: no highlight, and no note at 490 (off screen anyway).
    EXPECT_TRUE(igual(pixel(495, 95), COLOR_TABLERO[TABLERO_FRANJA]));
}

TEST_F(Dibujo, HeldLanesAreTranslucentAtNinety)
{
    // Lanes 1 and 3 are held and lane 2 is not; the highlight blends with whatever lies below it,
    // hence the tolerance of 2 for rounding.
    tablero t;
    t.set_estado(CARRIL_1 | CARRIL_3);
    t.dibujar();
    const rgb fondo = COLOR_TABLERO[TABLERO_FONDO], franja = COLOR_TABLERO[TABLERO_FRANJA];
    const rgb b1 = COLOR_TABLERO[TABLERO_BRILLO_1], b3 = COLOR_TABLERO[TABLERO_BRILLO_3];
    // Lane 1 at x 489: over the strip for y 90..99, over the board for 100..109.
    EXPECT_TRUE(igual(pixel(489, 90), mezcla(b1, franja), 2));
    EXPECT_TRUE(igual(pixel(518, 109), mezcla(b1, fondo), 2));
    EXPECT_TRUE(igual(pixel(489, 89), franja));
    EXPECT_TRUE(igual(pixel(489, 110), fondo));
    // Lane 2 at x 525 is not held.
    EXPECT_TRUE(igual(pixel(530, 95), franja));
    // Lane 3 at x 560.
    EXPECT_TRUE(igual(pixel(560, 90), mezcla(b3, franja), 2));
    EXPECT_TRUE(igual(pixel(559, 90), franja));
    EXPECT_TRUE(igual(pixel(589, 105), mezcla(b3, fondo), 2));
}

// Note 0 holds lanes 2 and 3, note 1 holds lane 1 only, and note 2 is never made active.
TEST_F(Dibujo, ActiveNotesAreDrawnInTheirLanesAtTheirY)
{
    tablero t;
    t.reservar_memoria(3);
    t.set_golpe(CARRIL_2 | CARRIL_3, 1, 138);
    t.set_golpe(CARRIL_1, 1, 138);
    t.set_golpe(CARRIL_1 | CARRIL_2 | CARRIL_3, 1, 138);
    t.notas[0].activo = true;
    t.notas[0].y = 200;
    t.notas[1].activo = true;
    t.notas[1].y = 300;
    t.notas[2].y = 400;  // inactive: not drawn
    t.dibujar();
    const rgb fondo = COLOR_TABLERO[TABLERO_FONDO];
    EXPECT_TRUE(igual(pixel(489, 200), fondo));
    EXPECT_TRUE(igual(pixel(525, 200), COLOR_TABLERO[TABLERO_NOTA_2]));
    // A gem is 10 rows tall starting at its y: rows 200..209 are coloured, while 199 and 210 are
    // not.
    EXPECT_TRUE(igual(pixel(560, 209), COLOR_TABLERO[TABLERO_NOTA_3]));
    EXPECT_TRUE(igual(pixel(560, 199), fondo));
    EXPECT_TRUE(igual(pixel(560, 210), fondo));
    EXPECT_TRUE(igual(pixel(489, 300), COLOR_TABLERO[TABLERO_NOTA_1]));
    EXPECT_TRUE(igual(pixel(518, 300), COLOR_TABLERO[TABLERO_NOTA_1]));
    EXPECT_TRUE(igual(pixel(525, 300), fondo));
    for (int x : {489, 525, 560})
        EXPECT_TRUE(igual(pixel(x, 400), fondo)) << x;
}

// Units are energy / 4 rounded down (7 gives 1, 3 gives 0, 160 fills all 40 slots); energy 0 or
// below sets gameover.
TEST_F(Dibujo, GaugeShowsOneUnitPerFourPoints)
{
    struct caso {
        int energia, unidades;
        bool gameover;
    };
    const caso casos[] = {
        {120, 30, false}, {160, 40, false}, {8, 2, false}, {7, 1, false}, {4, 1, false},
        {3, 0, false},    {1, 0, false},    {0, 0, true},  {-2, 0, true},
    };
    // The colour is packed once so that it can be compared directly with getpixel.
    const int unidad = color(COLOR_BARRA[BARRA_UNIDAD]);
    for (const caso &c : casos) {
        clear_to_color(buffer, 0);
        gameover = false;
        barra b;
        b.energia = c.energia;
        b.dibujar();
        int vistas = 0;
        for (int i = 0; i < 40; ++i) {
            // Slot i is the pair of columns 5+3i+1 and 5+3i+2, checked at rows 31 and 40; column
            // 5+3i is frame, so x 8 lies between the first two units.
            const bool hay = getpixel(buffer, 5 + 3 * i + 1, 31) == unidad;
            EXPECT_EQ(hay, getpixel(buffer, 5 + 3 * i + 2, 40) == unidad);
            vistas += hay;
        }
        EXPECT_EQ(vistas, c.unidades) << "energy " << c.energia;
        // Between two units the frame shows.
        EXPECT_TRUE(igual(pixel(5 + 3, 31), COLOR_BARRA[BARRA_MARCO])) << c.energia;
        EXPECT_TRUE(igual(pixel(5, 30), COLOR_BARRA[BARRA_MARCO]));
        EXPECT_EQ(gameover, c.gameover) << "energy " << c.energia;
        // The white label must fit in x 22..109 and y 10..17, eleven 8-pixel characters on one
        // row.
        const caja texto = buscar(makecol(255, 255, 255));
        ASSERT_FALSE(texto.vacio);
        EXPECT_GE(texto.x0, 22);
        EXPECT_GE(texto.y0, 10);
        EXPECT_LT(texto.x1, 22 + 11 * 8);
        EXPECT_LT(texto.y1, 18);
    }
}

// Draws one flash frame on a grey field, so that its last, black frame shows.
caja caja_de_flash(int codigo, int c)
{
    clear_to_color(buffer, makecol(90, 90, 90));
    grat(codigo);
    return buscar(c);
}

TEST_F(Dibujo, FlashRisesAndFadesForThirtyFrames)
{
    struct caso {
        int codigo;
        int r0, g0;
        int pasos_r, pasos_g;
    };
    const caso casos[] = {
        {GOLPE_COOL, 0, 240, 0, 8},
        {GOLPE_GOOD, 0, 120, 0, 4},
        {GOLPE_ERRADO, 240, 0, 8, 0},
    };
    for (const caso &c : casos) {
        // A judgement starts the flash but draws nothing itself; the frames are drawn by the calls
        // that follow without a judgement.
        grat(c.codigo);
        for (int k = 1; k <= 30; ++k) {
            // Frame k fades by a fixed step: COOL gives green 240 - 8k, so 232 at frame 1 and 0 at
            // frame 30, when y has risen to 150.
            const int tinta = makecol(c.r0 - c.pasos_r * k, c.g0 - c.pasos_g * k, 0);
            const caja texto = caja_de_flash(GOLPE_NINGUNO, tinta);
            ASSERT_FALSE(texto.vacio) << "code " << c.codigo << " frame " << k;
            EXPECT_EQ(grat_y, 180 - k);
            EXPECT_GE(texto.x0, 400);
            EXPECT_LT(texto.x1, 400 + 32);
            EXPECT_GE(texto.y0, 180 - k);
            EXPECT_LT(texto.y1, 180 - k + 8);
        }
        // The flash is over: the next frames draw nothing and grat_y stays.
        const caja nada = caja_de_flash(GOLPE_NINGUNO, makecol(0, 0, 0));
        // After frame 30, a further frame finds nothing and grat_y stays at 150 = 180 - 30.
        EXPECT_TRUE(nada.vacio);
        EXPECT_EQ(grat_y, 150);
    }
}

TEST_F(Dibujo, FlashWordsAreCoolGoodMiss)
{
    // The three words differ in their pixels: compare each with the font's own.
    const struct {
        int codigo;
        const char *palabra;
    } casos[] = {{GOLPE_COOL, "COOL"}, {GOLPE_GOOD, "GOOD"}, {GOLPE_ERRADO, "MISS"}};
    BITMAP *esperado = create_bitmap(640, 480);
    for (const auto &c : casos) {
        grat(c.codigo);
        clear_to_color(buffer, 0);
        // Frame 1 draws at y 179, which is why the expected word is printed at 400,179.
        grat(GOLPE_NINGUNO);
        clear_to_color(esperado, 0);
        textprintf_ex(esperado, font, 400, 179, makecol(255, 255, 255), -1, "%s", c.palabra);
        int diferencias = 0;
        for (int y = 170; y < 190; ++y)
            for (int x = 395; x < 440; ++x)
                diferencias += (getpixel(esperado, x, y) != 0) != (getpixel(buffer, x, y) != 0);
        EXPECT_EQ(diferencias, 0) << c.palabra;
    }
    destroy_bitmap(esperado);
}

TEST_F(Dibujo, FlashBeforeAnyJudgementDrawsNothing)
{
    // last at -1 with grat_y at 180 is the state before any judgement; 31 empty frames still walk
    // grat_y down, and it stops at 150.
    last = -1;
    grat_y = 180;
    for (int k = 1; k <= 31; ++k) {
        clear_to_color(buffer, 0);
        grat(GOLPE_NINGUNO);
        EXPECT_EQ(pintados(), 0) << "frame " << k;
    }
    EXPECT_EQ(grat_y, 150);
}

TEST_F(Dibujo, RestartDrawsNothingUntilAFrameWithoutJudgement)
{
    // A judgement on every frame keeps restarting the flash at y 180 without drawing it; only the
    // first frame without a judgement shows frame 1's green of 232.
    for (int i = 0; i < 5; ++i) {
        clear_to_color(buffer, 0);
        grat(GOLPE_COOL);
        EXPECT_TRUE(buscar(makecol(0, 232, 0)).vacio);
        EXPECT_EQ(grat_y, 180);
    }
    clear_to_color(buffer, 0);
    grat(GOLPE_NINGUNO);
    EXPECT_FALSE(buscar(makecol(0, 232, 0)).vacio);
}

}  // namespace

namespace {

// The pause words: the font has no em dash, so it is drawn as a stroke of
// its own across one whole cell, and the words either side are the font's.
TEST(Pausa, TheEmDashIsAStrokeAcrossItsCellBetweenTheFontsWords)
{
    // Bitmaps one text row (8 pixels) high, compared pixel for pixel across the whole width.
    BITMAP *dibujado = create_bitmap(640, 8), *esperado = create_bitmap(640, 8);
    clear_to_color(dibujado, 0);
    clear_to_color(esperado, 0);
    const int blanco = makecol(255, 255, 255);
    escribir_centrado(dibujado, TEXTO_PAUSA, 320, 0, blanco);
    const int ancho = text_length(font, TEXTO_PAUSA);
    ASSERT_EQ(ancho, 54 * 8) << "one 8-pixel cell per character";
    // Centred at 320: 320 - 432/2 gives a left edge of 104.
    const int izquierda = 320 - ancho / 2;
    textout_ex(esperado, font, "Paused ", izquierda, 0, blanco, -1);
    // "Paused " fills cells 0..6, so the dash takes cell 7, x left+56..left+63, as a line on row
    // 3; the rest of the text starts in cell 8, and 7 + 1 + 46 characters make the 54.
    hline(esperado, izquierda + 7 * 8, 3, izquierda + 8 * 8 - 1, blanco);
    textout_ex(esperado, font, " P to go on, R to start again, Escape to leave", izquierda + 8 * 8, 0, blanco, -1);
    int diferentes = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 640; ++x)
            diferentes += getpixel(dibujado, x, y) != getpixel(esperado, x, y);
    EXPECT_EQ(diferentes, 0);
    // The dash's cell holds its stroke and nothing else: not the "^" the
    // font draws for a character it lacks.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(getpixel(dibujado, izquierda + 56 + x, y) == blanco, y == 3) << x << "," << y;
    // Both bitmaps are freed, since they are created afresh by this test.
    destroy_bitmap(dibujado);
    destroy_bitmap(esperado);
}

}  // namespace
