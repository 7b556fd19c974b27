// Drawing of tails and HOPO gems, read back from buffer: a tail in its
// lane's colour below its gem, cut at the strip while held, dimmed once let
// go; a HOPO's gem ringed.
#include <gtest/gtest.h>

#include "datos/datafiles_del_juego.h"
#include "escenario.h"
#include "comun/globales.h"
#include "juego/tablero.h"

using namespace escenario;

namespace {

// Lane 1 due at 138 with a tail of 40 ticks (120 pixels); lane 2 a HOPO.
const std::vector<nota_chart> CHART = {{CARRIL_1, 1, 138, 40, CARRIL_1, 0, 5},
                                       {CARRIL_2, 1, 138, 0, 0, MARCA_HOPO, 0}};

class DibujoDeColas : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparar(CHART, 0);
        clear_to_color(buffer, 0);
        cuadro_actual = 0;
        escapo = false;
    }
    // Runs the steps up to tick hasta with the frets held.
    void pasos(tablero &t, int hasta, int trastes)
    {
        while (cuadro_actual < hasta) {
            ++cuadro_actual;
            t.set_estado(trastes);
            t.procesar();
        }
    }
    // The column of lane carril's tail, through its gem's middle.
    static int centro(int carril)
    {
        return 482 + COLUMNA_DE_CARRIL[carril] + TAMANO_TABLERO[TABLERO_NOTA_1].ancho / 2;
    }
};

TEST_F(DibujoDeColas, ATailRisesBehindItsGemAndShortensWhileHeld)
{
    tablero t;
    t.cargar(0);
    ASSERT_EQ(t.colas, 1);
    pasos(t, 100, 0);
    const int y = t.notas[0].y, mitad = TAMANO_TABLERO[TABLERO_NOTA_1].alto / 2;
    t.dibujar();
    const rgb rojo = COLOR_TABLERO[TABLERO_NOTA_1];
    EXPECT_TRUE(igual(pixel(centro(0), y + mitad + 20), rojo));
    EXPECT_TRUE(igual(pixel(centro(0), y + mitad + 120), rojo));
    EXPECT_TRUE(igual(pixel(centro(0), y + mitad + 122), COLOR_TABLERO[TABLERO_FONDO]));
    // Lane 2 has no tail; its gem is smaller (21 pixels of 30) and ringed in white.
    EXPECT_TRUE(igual(pixel(centro(1), y + mitad + 20), COLOR_TABLERO[TABLERO_FONDO]));
    EXPECT_TRUE(igual(pixel(centro(1) + 4, y + mitad), {255, 255, 255}));
    EXPECT_TRUE(igual(pixel(centro(1) - 9, y + mitad), COLOR_TABLERO[TABLERO_NOTA_2]));
    EXPECT_TRUE(igual(pixel(centro(1) - 13, y + mitad), COLOR_TABLERO[TABLERO_FONDO]));

    // Struck on time and held: no gem, the tail from the strip down.
    pasos(t, 138, CARRIL_1);
    ASSERT_EQ(t.golpeo(), GOLPE_COOL);
    pasos(t, 148, CARRIL_1);
    clear_to_color(buffer, 0);
    t.dibujar();
    const int abajo = t.notas[0].y + mitad + 40 * PIXELES_POR_PASO;
    EXPECT_TRUE(igual(pixel(centro(0), Y_OBJETIVO + mitad + 1), rojo));
    EXPECT_TRUE(igual(pixel(centro(0), abajo), rojo));
    EXPECT_TRUE(igual(pixel(centro(0), abajo + 2), COLOR_TABLERO[TABLERO_FONDO]));

    // Let go at once: the rest of the tail dimmed.
    pasos(t, 149, 0);
    EXPECT_TRUE(t.cola_soltada);
    clear_to_color(buffer, 0);
    t.dibujar();
    EXPECT_TRUE(
        igual(pixel(centro(0), t.notas[0].y + mitad + 60), {rojo.r / 3, rojo.g / 3, rojo.b / 3}));
}

}  // namespace
