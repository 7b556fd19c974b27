// The controls in the built game, in its own X server: a strum key of the
// player's own plays a song and Backspace then does not; a controller,
// attached as a Linux joystick device, turns the instruction pages, moves
// through the menus and strums in a song.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "fotogramas.h"
#include "fixtures.h"
#include "mando_virtual.h"
#include "ventana.h"

namespace {

using e2e::dormir;

// The performance gauge's row of units, at the bar's place (5, 30).
constexpr int GAUGE_X = 5, GAUGE_Y = 33, GAUGE_ANCHO = 125;

// Pixels of the gauge row in the colour of its first unit: fewer after
// every 4 points of energy lost.
int unidades_del_gauge(const e2e::captura &c)
{
    const uint32_t unidad = c.en(GAUGE_X + 2, GAUGE_Y);
    int n = 0;
    for (int x = GAUGE_X; x < GAUGE_X + GAUGE_ANCHO; ++x)
        n += c.en(x, GAUGE_Y) == unidad;
    return n;
}

class Mandos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        x = std::make_unique<e2e::servidor_x>();
        datos = std::make_unique<e2e::copia_de_datos>(TRASTES_DATA_DIR);
        esperados = std::make_unique<e2e::fotogramas>(datos->ruta);
    }
    void TearDown() override
    {
        if (HasFailure() && j)
            std::fprintf(stderr, "the game said:\n%s\n", j->salida().c_str());
        // The game holds the controller's device open until it ends.
        j.reset();
        mando.reset();
        unsetenv("ALLEGRO");
        esperados.reset();
        datos.reset();
        x.reset();
    }

    void sin_paginas() { fixture::escribir(datos->archivo("save.dat"), {0x80, 0x00}); }
    void preferencias(const char *texto)
    {
        std::ofstream(datos->archivo("tres-trastes.cfg")) << texto;
    }

    // The controller at a path of its own, given to the library's driver as
    // a player would: joystick_device_0 in an allegro.cfg found through
    // $ALLEGRO.
    void conectar_mando()
    {
        mando = std::make_unique<prueba::mando_virtual>(8, 11);
        ASSERT_TRUE(mando->montado()) << "the test controller needs /dev/fuse and root";
        std::ofstream(datos->archivo("allegro.cfg"))
            << "[joystick]\njoystick_device_0 = " << mando->ruta() << "\n";
        setenv("ALLEGRO", datos->ruta.c_str(), 1);
    }
    void boton(int numero)
    {
        mando->boton(numero, true);
        dormir(150);
        mando->boton(numero, false);
    }
    void cruceta_abajo()
    {
        mando->eje(7, 32767);
        dormir(150);
        mando->eje(7, 0);
    }

    void empezar() { j = std::make_unique<e2e::juego>(datos->ruta); }
    void ver(BITMAP *esperado, const std::string &nombre)
    {
        ASSERT_TRUE(esperar_fotograma(*j, esperado, nombre));
    }

    // The gauge once it has stood still for a moment.
    int gauge_quieto()
    {
        dormir(300);
        return unidades_del_gauge(j->tomar());
    }

    std::unique_ptr<e2e::servidor_x> x;
    std::unique_ptr<e2e::copia_de_datos> datos;
    std::unique_ptr<e2e::fotogramas> esperados;
    std::unique_ptr<prueba::mando_virtual> mando;
    std::unique_ptr<e2e::juego> j;
};

// The first notes of every song are due after four seconds: a strum before
// then is wrong and costs one unit of the gauge.
TEST_F(Mandos, AStrumKeyOfTheirOwnPlaysAndBackspaceNoLonger)
{
    sin_paginas();
    preferencias("[keys]\nstrum = SPACE\n");
    empezar();
    ver(esperados->principal(0), "main");
    j->tecla("Return");
    ver(esperados->canciones(0), "songs");
    j->tecla("Return");
    ver(esperados->tablero_en_juego(), "playing");

    const int al_empezar = gauge_quieto();
    ASSERT_GT(al_empezar, 0) << "no gauge found";
    j->tecla("BackSpace");
    EXPECT_EQ(gauge_quieto(), al_empezar) << "Backspace still strums";
    j->tecla("space");
    const int tras_rasgueo = gauge_quieto();
    EXPECT_LT(tras_rasgueo, al_empezar) << "Space did not strum";
    j->tecla("space", 400);
    EXPECT_LT(gauge_quieto(), tras_rasgueo) << "a second press of Space did not strum";

    j->tecla("Escape");
    ver(esperados->principal(0), "main-after-song");
    j->tecla("Escape");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

TEST_F(Mandos, AControllerTurnsThePagesMovesThroughTheMenusAndStrums)
{
    conectar_mando();
    empezar();
    // Start is Enter: each page needs a press of its own.
    for (int pagina = 0; pagina < 5; ++pagina) {
        ver(esperados->pagina(pagina), "page" + std::to_string(pagina));
        boton(7);
    }
    ver(esperados->principal(0), "main");
    cruceta_abajo();
    ver(esperados->principal(1), "main-1");
    EXPECT_TRUE(sigue(*j, esperados->principal(1), "main-1-still"))
        << "one push of the D-pad moved twice";
    boton(7);
    ver(esperados->opciones(0, 128), "options");
    // Back is Escape.
    boton(6);
    ver(esperados->principal(0), "main-back");
    boton(7);
    ver(esperados->canciones(0), "songs");
    boton(7);
    ver(esperados->tablero_en_juego(), "playing");

    const int al_empezar = gauge_quieto();
    ASSERT_GT(al_empezar, 0) << "no gauge found";
    cruceta_abajo();  // the strum bar, with no note due
    const int tras_rasgueo = gauge_quieto();
    EXPECT_LT(tras_rasgueo, al_empezar) << "the strum bar did not strum";
    boton(5);
    EXPECT_LT(gauge_quieto(), tras_rasgueo) << "the strum button did not strum";

    boton(6);
    ver(esperados->principal(0), "main-after-song");
    boton(6);
    EXPECT_EQ(j->esperar_fin(5000), 0) << "Back on the main menu did not quit";
}

// The page of the play keys: the caps of the frets and the strum, and the
// white frame that lights a cap while its control is held.
struct tapa {
    const char *nombre;
    int x, y, ancho, alto;
};
constexpr tapa TAPAS[] = {
    {"fret 1", 40, 112, 56, 50},
    {"fret 2", 104, 112, 56, 50},
    {"fret 3", 168, 112, 56, 50},
    {"strum", 300, 112, 150, 50},
};
constexpr uint32_t BLANCO = 0xffffff;

// The frame around the cap is white all round.
bool encendida(const e2e::captura &c, const tapa &t)
{
    const int x0 = t.x - 2, y0 = t.y - 2, x1 = t.x + t.ancho + 1, y1 = t.y + t.alto + 1;
    for (int x = x0; x <= x1; ++x)
        if (c.en(x, y0) != BLANCO || c.en(x, y1) != BLANCO)
            return false;
    for (int y = y0; y <= y1; ++y)
        if (c.en(x0, y) != BLANCO || c.en(x1, y) != BLANCO)
            return false;
    return true;
}

TEST_F(Mandos, ThePlayKeysPageShowsTheKeysInForceAndLightsThoseHeld)
{
    preferencias("[keys]\nstrum = SPACE\n");
    empezar();
    ver(esperados->pagina(0), "page0");
    j->tecla("Return");
    dormir(500);
    const e2e::captura quieta = j->tomar();
    for (const tapa &t : TAPAS)
        EXPECT_FALSE(encendida(quieta, t)) << t.nombre << " is lit with nothing held";
    // The strum's cap now names Space, not Backspace; the frets' caps are the picture's.
    BITMAP *pagina = esperados->pagina(1);
    int distintos_rasgueo = 0, distintos_trastes = 0;
    for (int y = 112; y < 162; ++y) {
        for (int x = 40; x < 224; ++x)
            distintos_trastes += uint32_t(getpixel(pagina, x, y)) != quieta.en(x, y);
        for (int x = 300; x < 450; ++x)
            distintos_rasgueo += uint32_t(getpixel(pagina, x, y)) != quieta.en(x, y);
    }
    EXPECT_EQ(distintos_trastes, 0) << "the frets' caps changed";
    EXPECT_GT(distintos_rasgueo, 100) << "the strum's cap still shows the picture's key";

    // A chord of lanes 1 and 3 held with the strum.
    for (const char *tecla : {"q", "e", "space"})
        j->pulsar(tecla);
    dormir(300);
    const e2e::captura acorde = j->tomar();
    for (const char *tecla : {"q", "e", "space"})
        j->soltar(tecla);
    const bool esperado[] = {true, false, true, true};
    for (size_t i = 0; i < std::size(TAPAS); ++i)
        EXPECT_EQ(encendida(acorde, TAPAS[i]), esperado[i]) << TAPAS[i].nombre;
    if (HasFailure())
        e2e::guardar(acorde, "keys-page-chord");

    j->pulsar("BackSpace");
    dormir(300);
    EXPECT_FALSE(encendida(j->tomar(), TAPAS[3]))
        << "Backspace lights the strum it no longer plays";
    j->soltar("BackSpace");
}

}  // namespace
