// The restart key in the built game, in its own X server with real key
// presses: R on the game-over, results and pause screens starts the same
// song again at once, with no menu between, and Enter and Escape still do
// what those screens always did.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "datos/tabla_de_canciones.h"
#include "fixtures.h"
#include "fotogramas.h"
#include "juego/tablero.h"
#include "ventana.h"

namespace {

using e2e::dormir;
using reloj = std::chrono::steady_clock;

// The board's right edge, which no note crosses: shown on every frame of a
// song, on no end screen.
constexpr int BORDE_X = 600, BORDE_ANCHO = 40, BORDE_ALTO = 80;
// The pause panel's gold edge, over the middle of the frozen frame.
constexpr int PANEL_X = 320, PANEL_Y = 224;
constexpr uint32_t ORO = 0xffb52e;

// A restart must show the song's board again this soon after the press.
constexpr int MS_PARA_EMPEZAR_OTRA_VEZ = 500;

// A chart whose notes all wake in the first ticks: nobody strikes them, so
// the gauge runs dry (8 misses of 16 from 120) once they escape, about
// four seconds into the song.
fixture::bytes chart_que_se_pierde()
{
    std::vector<uint16_t> palabras = {10};
    for (uint16_t i = 1; i <= 10; ++i)
        palabras.insert(palabras.end(), {CARRIL_1, i, uint16_t(i + PASOS_HASTA_FRANJA)});
    return fixture::chart(palabras);
}

class OtraVez : public ::testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        x = std::make_unique<e2e::servidor_x>();
        datos = std::make_unique<e2e::copia_de_datos>(TRASTES_DATA_DIR);
        esperados = std::make_unique<e2e::fotogramas>(datos->ruta);
        borde = create_bitmap(640, 480);
        clear_to_color(borde, bitmap_mask_color(borde));
        blit(esperados->tablero_en_juego(), borde, BORDE_X, 0, BORDE_X, 0, BORDE_ANCHO, BORDE_ALTO);
        fixture::escribir(datos->archivo("save.dat"), {0x80, 0x00});
        // Song 0 is lost in seconds; song 1 has no notes and ends after 2 s.
        fixture::escribir(datos->archivo(CANCIONES[0].chart), chart_que_se_pierde());
        fixture::escribir(datos->archivo(CANCIONES[1].chart), fixture::chart({0}));
        fixture::escribir(datos->archivo(CANCIONES[1].musica), fixture::smf(4));
    }
    void TearDown() override
    {
        if (HasFailure() && j)
            std::fprintf(stderr, "the game said:\n%s\n", j->salida().c_str());
        j.reset();
        destroy_bitmap(borde);
        esperados.reset();
        datos.reset();
        x.reset();
    }

    void ver(BITMAP *esperado, const std::string &nombre, int ms = 8000)
    {
        ASSERT_TRUE(esperar_fotograma(*j, esperado, nombre, ms));
    }
    bool en_juego(const e2e::captura &c)
    {
        return e2e::diferencias(borde, c) == 0 && c.en(PANEL_X, PANEL_Y) != ORO;
    }
    bool en_pausa(const e2e::captura &c) { return c.en(PANEL_X, PANEL_Y) == ORO; }

    // Polls screenshots until cumple holds; false after ms.
    template <typename Condicion>
    bool esperar(Condicion cumple, int ms, const std::string &nombre)
    {
        const auto hasta = reloj::now() + std::chrono::milliseconds(ms);
        e2e::captura c;
        do {
            c = j->tomar();
            if ((this->*cumple)(c))
                return true;
        } while (reloj::now() < hasta);
        std::fprintf(stderr, "%s: the screen is in %s\n", nombre.c_str(),
                     e2e::guardar(c, nombre).c_str());
        return false;
    }
    // The song's end screen: no board any more.
    bool terminada(const e2e::captura &c)
    {
        return e2e::diferencias(borde, c) > BORDE_ANCHO * BORDE_ALTO / 2;
    }

    // From the main menu, song `indice` of the list, up to its first frame.
    void jugar(int indice)
    {
        ver(esperados->principal(0), "main");
        j->tecla("Return");
        ver(esperados->canciones(0), "songs");
        for (int i = 0; i < indice; ++i) {
            j->tecla("Down");
            ver(esperados->canciones(i + 1), "songs-" + std::to_string(i + 1));
        }
        j->tecla("Return");
        ASSERT_TRUE(esperar(&OtraVez::en_juego, 8000, "playing"));
    }

    // P held until cumple shows: the play loop reads the key held, and a
    // press made while a song is still starting is not seen.
    template <typename Condicion>
    bool con_p(Condicion cumple, const std::string &nombre)
    {
        j->pulsar("p");
        const bool visto = esperar(cumple, 3000, nombre);
        j->soltar("p");
        return visto;
    }

    // The key held: the song's board back within MS_PARA_EMPEZAR_OTRA_VEZ of the press.
    void otra_vez(const std::string &nombre, const char *tecla = "r")
    {
        const auto pulsada = reloj::now();
        j->pulsar(tecla);
        const bool de_nuevo = esperar(&OtraVez::en_juego, 3000, nombre);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(reloj::now() - pulsada).count();
        j->soltar(tecla);
        ASSERT_TRUE(de_nuevo) << tecla << " did not start the song again";
        RecordProperty(nombre + "_ms", int(ms));
        EXPECT_LE(ms, MS_PARA_EMPEZAR_OTRA_VEZ) << "the song started again after " << ms << " ms";
    }

    std::unique_ptr<e2e::servidor_x> x;
    std::unique_ptr<e2e::copia_de_datos> datos;
    std::unique_ptr<e2e::fotogramas> esperados;
    BITMAP *borde = nullptr;  // the board's edge alone, the rest left unknown
    std::unique_ptr<e2e::juego> j;
};

TEST_F(OtraVez, GameOverRestartsOnRAndEnterStillGoesToTheMainMenu)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    jugar(0);
    ASSERT_TRUE(esperar(&OtraVez::terminada, 15000, "game-over"));
    otra_vez("game-over-restarted");
    // The song again from its start: lost again, as the first time.
    ASSERT_TRUE(esperar(&OtraVez::terminada, 15000, "game-over-again"));
    j->tecla("Return");
    ver(esperados->principal(0), "main-after-game-over");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-game-over-still"));
    j->tecla("Escape");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

TEST_F(OtraVez, ResultsRestartOnRAndEnterStillGoesToTheMainMenu)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    jugar(1);
    ASSERT_TRUE(esperar(&OtraVez::terminada, 15000, "results"));
    otra_vez("results-restarted");
    ASSERT_TRUE(esperar(&OtraVez::terminada, 15000, "results-again"));
    j->tecla("Return");
    ver(esperados->principal(0), "main-after-results");
    j->tecla("Escape");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

TEST_F(OtraVez, PauseRestartsOnRAndEscapeStillLeavesTheSong)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    jugar(2);
    ASSERT_TRUE(con_p(&OtraVez::en_pausa, "paused"));
    otra_vez("pause-restarted");
    // The restarted song pauses and goes on as any other.
    ASSERT_TRUE(con_p(&OtraVez::en_pausa, "paused-again"));
    ASSERT_TRUE(con_p(&OtraVez::en_juego, "going-on"));
    ASSERT_TRUE(con_p(&OtraVez::en_pausa, "paused-a-third-time"));
    j->tecla("Escape");
    ver(esperados->principal(0), "main-after-pause");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-pause-still"));
    j->tecla("Escape");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

TEST_F(OtraVez, ARestartKeyOfThePlayersOwnReplacesR)
{
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[keys]\nrestart = F5\n";
    j = std::make_unique<e2e::juego>(datos->ruta);
    jugar(2);
    ASSERT_TRUE(con_p(&OtraVez::en_pausa, "paused"));
    j->tecla("r");
    dormir(400);
    EXPECT_TRUE(en_pausa(j->tomar())) << "R still starts the song again";
    otra_vez("pause-restarted-by-f5", "F5");
    j->tecla("Escape");
    ver(esperados->principal(0), "main-after-song");
    j->tecla("Escape");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

}  // namespace
