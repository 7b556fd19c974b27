// The player's options of play in the real play loop, from the preferences
// file of the replays' working directory: no-fail keeps a dry gauge from
// ending the song and sets no best; a faster scroll draws the notes farther
// from the strip and judges them on the same ticks.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "datos/letras.h"
#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/cierre.h"
#include "juego/tablero.h"
#include "replay.h"
#include "texto_en_pantalla.h"

namespace {

const std::string CARPETA = TRASTES_SOURCE_DIR "/tests/juego/replays/";

void preferencias(const char *texto)
{
    std::remove(ARCHIVO_PREFERENCIAS);
    if (*texto)
        std::ofstream(ARCHIVO_PREFERENCIAS) << texto;
    olvidar_mejores();
}

class OpcionesDeJuego : public ::testing::Test {
protected:
    // The replays' tree is the working directory once one has run.
    void SetUp() override { replay::correr(replay::leer(CARPETA + "escape_before_beat.txt")); }
    void TearDown() override { preferencias(""); }
};

TEST_F(OpcionesDeJuego, NoFailPlaysALostSongToItsEndSaysSoAndSetsNoBest)
{
    // Eight notes escape at once: 120 - 8 * 16 = 0, a game over at 174
    // unless no-fail; a ninth, struck later, counts as any other.
    replay::entrada e = replay::leer(CARPETA + "gameover.txt");
    e.esperado.clear();
    e.chart.push_back({1, 200 - PASOS_HASTA_FRANJA, 200});
    e.teclas = {{199, {KEY_Q}}, {200, {KEY_Q, KEY_BACKSPACE}}, {201, {}}};
    const int oro = makecol(255, 201, 60);

    preferencias("[options]\nno_fail = 1\n");
    const replay::salida s = replay::correr(e);
    EXPECT_EQ(s.log.back(), "fin resultados 300");
    EXPECT_EQ(s.precision, 1000 / 9) << "the struck note did not count";
    EXPECT_EQ(preferencia_entera("mejores", CANCIONES[0].nombre, SIN_MEJOR, 0, PRECISION_MAXIMA),
              SIN_MEJOR);
    EXPECT_TRUE(muestra_texto(buffer, TEXTO_SIN_FALLAR, letra_titulo(), oro, LOGROS_Y));
    EXPECT_FALSE(muestra_texto(buffer, "New best!", letra_titulo(), oro, LOGROS_Y));

    // Off, or a value that is neither 0 nor 1: the game over as always.
    for (const char *texto : {"", "[options]\nno_fail = 0\n", "[options]\nno_fail = yes\n"}) {
        SCOPED_TRACE(texto);
        preferencias(texto);
        EXPECT_EQ(replay::correr(e).log.back(), "fin gameover 174");
    }
}

// One note of lane 1 due at tick 200, struck on it: where its sprite's top
// is drawn at each tick it shows, at the scroll speed the file gives.
std::map<int, int> alturas_de_la_nota(const char *preferencia, int &precision)
{
    preferencias(preferencia);
    replay::entrada e;
    e.chart = {{1, 200 - PASOS_HASTA_FRANJA, 200}};
    e.teclas = {{190, {KEY_Q}}, {200, {KEY_Q, KEY_BACKSPACE}}, {201, {}}};
    e.fin = 240;
    std::map<int, int> alturas;
    const int nota = escenario::color(escenario::COLOR_TABLERO[TABLERO_NOTA_1]);
    const replay::salida s = replay::correr(e, [&](int cuadro) {
        const escenario::caja c = escenario::buscar(nota);
        if (!c.vacio)
            alturas[cuadro] = c.y0;
    });
    precision = s.precision;
    return alturas;
}

TEST_F(OpcionesDeJuego, AFasterScrollDrawsANoteFartherBelowTheStripAndJudgesItOnItsTick)
{
    int precision = 0;
    const std::map<int, int> normal = alturas_de_la_nota("", precision);
    ASSERT_EQ(precision, PRECISION_MAXIMA) << "the note was not struck COOL at 1.0x";
    // It rises on the step that wakes it too.
    ASSERT_EQ(normal.at(200 - PASOS_HASTA_FRANJA + 40), Y_ENTRADA - 41 * PIXELES_POR_PASO);
    for (const int veces : {2, 3}) {
        SCOPED_TRACE(veces);
        const std::string texto = "[options]\nscroll_speed = " + std::to_string(veces) + ".0\n";
        const std::map<int, int> rapida = alturas_de_la_nota(texto.c_str(), precision);
        EXPECT_EQ(precision, PRECISION_MAXIMA) << "the note was not struck COOL on its tick";
        int comparadas = 0;
        for (const auto &[cuadro, y] : rapida) {
            if (cuadro >= 200)
                break;
            ASSERT_TRUE(normal.count(cuadro)) << "drawn at tick " << cuadro << " only when faster";
            EXPECT_EQ(y - Y_OBJETIVO, veces * (normal.at(cuadro) - Y_OBJETIVO)) << cuadro;
            ++comparadas;
        }
        // It comes in from farther down, so it shows for that part of its rise.
        EXPECT_NEAR(comparadas, PASOS_HASTA_FRANJA / veces, 3);
    }
    // Out of its range, or no number: the classic speed, so the same heights.
    for (const char *texto :
         {"[options]\nscroll_speed = 3.5\n", "[options]\nscroll_speed = 0.5\n",
          "[options]\nscroll_speed = fast\n", "[options]\nscroll_speed = nan\n"}) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(alturas_de_la_nota(texto, precision), normal);
    }
}

}  // namespace
