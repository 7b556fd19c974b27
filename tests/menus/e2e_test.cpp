// The whole game through its menus, as a player meets it: the built program
// in a scratch copy of the data tree, in its own X server, driven only by
// real key events and checked by screenshots, by the settings file it
// writes and by its exit status. Each test starts the game afresh.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "fotogramas.h"
#include "fixtures.h"
#include "juego/tablero.h"
#include "ventana.h"

namespace {

using e2e::dormir;
using bytes = std::vector<uint8_t>;

using fixture::escribir;
using fixture::leer;

// The file as it stands once the game has stopped writing it: the game
// rewrites it on every pass while a volume key is held, and a read in the
// middle of a write would see it empty.
bytes leer_quieto(const std::string &ruta)
{
    bytes antes = leer(ruta);
    for (int i = 0; i < 20; ++i) {
        dormir(100);
        bytes ahora = leer(ruta);
        if (ahora == antes && ahora.size() == 2)
            break;
        antes = ahora;
    }
    return antes;
}

// The volume in a two-byte settings file, or -1 when it holds anything else.
int volumen_en(const std::string &ruta)
{
    const bytes b = leer_quieto(ruta);
    return b.size() == 2 ? b[0] | b[1] << 8 : -1;
}

class MenuPartida : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        x = std::make_unique<e2e::servidor_x>();
        datos = std::make_unique<e2e::copia_de_datos>(TRASTES_DATA_DIR);
        esperados = std::make_unique<e2e::fotogramas>(datos->ruta);
        ajustes = datos->archivo("save.dat");
    }
    void TearDown() override
    {
        if (HasFailure() && j)
            std::fprintf(stderr, "the game said:\n%s\n", j->salida().c_str());
        j.reset();
        esperados.reset();
        datos.reset();
        x.reset();
    }

    void empezar(bool como_nadie = false)
    {
        j = std::make_unique<e2e::juego>(datos->ruta, como_nadie);
    }

    // The five pages, each shown only once the press before it is over, and
    // none skipped while Enter is held.
    void pasar_paginas()
    {
        for (int i = 0; i < 5; ++i) {
            const std::string nombre = "page" + std::to_string(i);
            ASSERT_TRUE(esperar_fotograma(*j, esperados->pagina(i), nombre));
            j->pulsar("Return");
            EXPECT_TRUE(sigue(*j, esperados->pagina(i), nombre + "-held", 300))
                << "the page changed while Enter was held";
            j->soltar("Return");
        }
    }

    // One press of Down or Up from `desde`, expecting the cursor at `hasta`
    // and nowhere else afterwards.
    template <typename Fotograma>
    void mover(const char *tecla, Fotograma fotograma_en, int hasta, const std::string &nombre)
    {
        j->tecla(tecla);
        ASSERT_TRUE(esperar_fotograma(*j, fotograma_en(hasta), nombre));
        EXPECT_TRUE(sigue(*j, fotograma_en(hasta), nombre + "-after", 300));
    }

    // Units of the options gauge on screen, 1 to 32, found by matching every
    // gauge the cursor on entry 0 can show; 0 when none matches.
    int unidades_mostradas()
    {
        for (int t = 0; t < 50; ++t) {
            const e2e::captura c = j->tomar();
            for (int u = 1; u <= 32; ++u)
                if (e2e::diferencias(esperados->opciones(0, (u - 1) * 8), c) == 0)
                    return u;
            dormir(100);
        }
        return 0;
    }

    void al_principal(int opcion, const std::string &nombre)
    {
        ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(opcion), nombre));
    }

    // The loudest sample the game plays in the next milisegundos.
    int escuchar(int milisegundos)
    {
        const size_t desde = j->sonido();
        dormir(milisegundos);
        return j->pico(desde);
    }
    // Loud enough to be a tune, not a rounding of silence.
    static constexpr int AUDIBLE = 256;
    // Notes stopped with the music fade out within this much real time.
    static constexpr int FIN_DE_NOTAS = 600;

    void salir_con_escape()
    {
        j->tecla("Escape");
        EXPECT_EQ(j->esperar_fin(5000), 0);
    }

    std::unique_ptr<e2e::servidor_x> x;
    std::unique_ptr<e2e::copia_de_datos> datos;
    std::unique_ptr<e2e::fotogramas> esperados;
    std::unique_ptr<e2e::juego> j;
    std::string ajustes;
};

TEST_F(MenuPartida, FirstRunShowsThePagesOnceThenTheMainMenuAndEscapeQuits)
{
    empezar();
    ASSERT_TRUE(esperar_fotograma(*j, esperados->pagina(0), "first-page"));
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00})) << "the file is made before the pages";
    pasar_paginas();
    al_principal(0, "first-main");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "first-main-still"));
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00}));
    EXPECT_TRUE(j->vivo());
    salir_con_escape();
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00})) << "the main menu never writes the volume";
}

TEST_F(MenuPartida, StoredVolumeSkipsThePagesAndTheCursorMovesOneEntryPerPress)
{
    escribir(ajustes, {0x2A, 0x00});
    empezar();
    al_principal(0, "main-at-once");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Up", principal, 0, "main-up-at-top");
    for (int o = 1; o <= 3; ++o)
        mover("Down", principal, o, "main-down-" + std::to_string(o));
    mover("Down", principal, 3, "main-down-at-bottom");
    // A press shorter than two passes still moves the cursor, by one.
    j->tecla("Up", 30);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(2), "main-up-short"));
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-up-short-after", 300));
    mover("Down", principal, 3, "main-down-after-short");
    // Held far longer than a press: still one entry.
    j->tecla("Up", 600);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(2), "main-up-held"));
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-up-held-after"));
    mover("Down", principal, 3, "main-back-to-quit");

    // The options gauge shows the stored 42: 6 units.
    mover("Up", principal, 2, "main-up-2");
    mover("Up", principal, 1, "main-up-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 42), "options-42"));
    j->tecla("Escape");
    al_principal(0, "main-from-options");
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x2A, 0x00}));

    // Enter on the last entry quits as well.
    for (int o = 1; o <= 3; ++o)
        mover("Down", principal, o, "main-down-again-" + std::to_string(o));
    j->tecla("Return");
    EXPECT_EQ(j->esperar_fin(5000), 0);
}

TEST_F(MenuPartida, OptionsChangeAndStoreTheVolumeShowThePagesAndThePicture)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    EXPECT_EQ(escuchar(500), 0) << "the main menu is not silent";
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 128), "options-128"));
    EXPECT_TRUE(sigue(*j, esperados->opciones(0, 128), "options-128-after"))
        << "the entering press acted twice";
    EXPECT_GT(escuchar(800), AUDIBLE) << "the volume-test tune does not play";

    // Right raises the volume on every pass while held, rewriting the file;
    // the gauge follows.
    j->tecla("Right", 100);
    const int subido = volumen_en(ajustes);
    EXPECT_GT(subido, 128);
    EXPECT_LE(subido, 255);
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, subido), "options-raised"));
    // Held long enough to reach the top, where it stays. The passes are
    // paced at 60 a second, so the whole range takes about 4 s.
    j->tecla("Right", 3000);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0xFF, 0x00}));
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 255), "options-255"));
    j->tecla("Left", 6000);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x00, 0x00}));
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 0), "options-0"));
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "volume 0 is not applied at once";
    // Two seconds held are 120 passes: a player can stop anywhere between
    // the ends, on any machine.
    j->tecla("Right", 2000);
    const int dos_segundos = volumen_en(ajustes);
    EXPECT_GE(dos_segundos, 60) << "the volume moves too slowly";
    EXPECT_LE(dos_segundos, 240) << "the volume moves faster than the passes";
    // A press shorter than two passes still takes a step, and only about one.
    j->tecla("Left", 30);
    const int final = volumen_en(ajustes);
    EXPECT_LT(final, dos_segundos) << "a 30 ms press was lost";
    EXPECT_GE(final, dos_segundos - 3);
    auto opciones = [&](int o) { return esperados->opciones(o, final); };

    // Entry 1: the pages again; the selecting press does not skip page 0.
    mover("Down", opciones, 1, "options-1");
    j->tecla("Return");
    EXPECT_GT(escuchar(500), 0) << "the tune stopped for the pages";
    pasar_paginas();
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(1, final), "options-after-pages"));
    EXPECT_TRUE(sigue(*j, esperados->opciones(1, final), "options-after-pages-still"));

    // Left and Right act on the volume entry only.
    j->tecla("Right", 200);
    EXPECT_EQ(volumen_en(ajustes), final);

    // Entry 2: the picture screen, until Escape.
    mover("Down", opciones, 2, "options-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->imagen(), "picture"));
    EXPECT_TRUE(sigue(*j, esperados->imagen(), "picture-stays"));
    j->tecla("Escape");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(2, final), "options-after-picture"));

    // Escape leaves the options for the main menu and does not quit.
    j->tecla("Escape");
    al_principal(0, "main-after-options");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-options-still"));
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "the tune plays on outside the options";
    EXPECT_TRUE(j->vivo());

    // Enter on entry 3 leaves too.
    mover("Down", principal, 1, "main-1-again");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, final), "options-again"));
    for (int o = 1; o <= 3; ++o)
        mover("Down", opciones, o, "options-down-" + std::to_string(o));
    j->tecla("Return");
    al_principal(0, "main-from-return-entry");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-return-entry-still"));
    EXPECT_EQ(volumen_en(ajustes), final);
    salir_con_escape();
}

TEST_F(MenuPartida, SongListPlaysASongAndEveryWayOutLeadsToTheMainMenu)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-0"));
    EXPECT_TRUE(sigue(*j, esperados->canciones(0), "songs-0-still"))
        << "the entering press started a song";

    // The song list changes the volume without writing it: the options gauge
    // shows it, and the next step there writes it.
    j->tecla("Right", 300);
    EXPECT_EQ(leer_quieto(ajustes), (bytes{0x80, 0x00}));
    j->tecla("Escape");
    al_principal(0, "main-from-songs");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-songs-still"));
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    j->tecla("Return");
    EXPECT_GT(unidades_mostradas(), 17) << "the gauge does not show the raised volume";
    j->tecla("Left", 30);
    const int guardado = volumen_en(ajustes);
    EXPECT_GT(guardado, 128) << "the song list did not change the volume";
    j->tecla("Escape");
    al_principal(0, "main-back");

    // Enter on the return entry: back to the main menu, which stays.
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-again"));
    auto canciones = [&](int o) { return esperados->canciones(o); };
    for (int o = 1; o <= 3; ++o)
        mover("Down", canciones, o, "songs-down-" + std::to_string(o));
    j->tecla("Return");
    al_principal(0, "main-from-return-entry");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-from-return-entry-still"));

    // A song started from the list and abandoned with Escape.
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs-third"));
    mover("Down", canciones, 1, "songs-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->tablero_en_juego(), "song-1-playing"));
    dormir(500);
    j->tecla("Escape");
    al_principal(0, "main-after-song");
    EXPECT_TRUE(sigue(*j, esperados->principal(0), "main-after-song-still"));
    EXPECT_TRUE(j->vivo()) << "Escape in a song quit the game";
    EXPECT_EQ(volumen_en(ajustes), guardado) << "the song list wrote the volume";
    salir_con_escape();
}

TEST_F(MenuPartida, TheSongListShowsTheBestsKeptByAnEarlierRun)
{
    escribir(ajustes, {0x80, 0x00});
    // As a finished song leaves them: song 0 never finished, 1 and 2 did.
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[mejores]\n"
                                                      << CANCIONES[1].nombre << " = 875\n"
                                                      << CANCIONES[2].nombre << " = 1000\n";
    empezar();
    al_principal(0, "main");
    j->tecla("Return");
    // Right of the longest title a list can hold, in grey.
    BITMAP *esperado = esperados->canciones(0);
    const int gris = makecol(160, 160, 160);
    textout_ex(esperado, font, "87.5%", 45 + 49 * 8 + 16, 130, gris, -1);
    textout_ex(esperado, font, "100.0%", 45 + 49 * 8 + 16, 155, gris, -1);
    ASSERT_TRUE(esperar_fotograma(*j, esperado, "songs-with-bests"));
    j->tecla("Escape");
    al_principal(0, "main-after-songs");
    salir_con_escape();
}

// A bigger window shows the same frames, each pixel a block of whole
// pixels: the menus composed in buffer, and the picture and bonus screens
// that draw straight onto the screen at the normal size.
TEST_F(MenuPartida, ScaleTwoShowsEveryScreenInTwoByTwoBlocks)
{
    escribir(ajustes, {0x80, 0x00});
    j = std::make_unique<e2e::juego>(
        datos->ruta, false, std::vector<std::string>{"--scale", "2"}, 2);
    const e2e::captura primera = j->tomar();
    EXPECT_EQ(primera.ancho, 1280);
    EXPECT_EQ(primera.alto, 960);
    al_principal(0, "scaled-main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "scaled-main-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, 128), "scaled-options"));
    auto opciones = [&](int o) { return esperados->opciones(o, 128); };
    mover("Down", opciones, 1, "scaled-options-1");
    mover("Down", opciones, 2, "scaled-options-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->imagen(), "scaled-picture"));
    j->tecla("Escape");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(2, 128), "scaled-options-after-picture"));
    j->tecla("Escape");
    al_principal(0, "scaled-main-again");
    mover("Down", principal, 1, "scaled-main-1-again");
    mover("Down", principal, 2, "scaled-main-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->bonus(), "scaled-bonus"));
    j->tecla("Escape");
    al_principal(2, "scaled-main-after-bonus");
    salir_con_escape();
}

TEST_F(MenuPartida, TheSettingsFileScalesTheWindowAndTheCommandLineWins)
{
    escribir(ajustes, {0x80, 0x00});
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[video]\nscale = 2\n";
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{}, 2);
    al_principal(0, "cfg-scaled-main");
    salir_con_escape();
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{"--scale=1"}, 1);
    al_principal(0, "cfg-unscaled-main");
    salir_con_escape();
}

// A window when the player asks for one, on the command line or in the
// settings file, and the screen-sized one of the library's choice otherwise;
// the scale applies to either.
TEST_F(MenuPartida, AWindowOrTheWholeScreenAsAsked)
{
    escribir(ajustes, {0x80, 0x00});
    const struct {
        const char *caso;
        const char *ajustes;
        std::vector<std::string> linea;
        int escala;
        const char *arriba;  // the top-level window the game's surface lies in
    } casos[] = {
        {"no choice", "", {}, 1, "1280x1024"},
        {"--window", "", {"--window"}, 1, "640x480"},
        {"--window --scale 2", "", {"--window", "--scale", "2"}, 2, "1280x960"},
        {"window = 1", "[video]\nwindow = 1\n", {}, 1, "640x480"},
        {"--fullscreen over window = 1", "[video]\nwindow = 1\n", {"--fullscreen"}, 1, "1280x1024"},
        {"window = 0", "[video]\nwindow = 0\n", {}, 1, "1280x1024"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::ofstream(datos->archivo("tres-trastes.cfg")) << c.ajustes;
        j = std::make_unique<e2e::juego>(datos->ruta, false, c.linea, c.escala);
        j->enfocar();
        al_principal(0, std::string("window-") + c.caso);
        const std::vector<std::string> arriba = e2e::ventanas_de_primer_nivel();
        EXPECT_NE(std::find(arriba.begin(), arriba.end(), c.arriba), arriba.end())
            << "top-level windows: " << ::testing::PrintToString(arriba);
        if (std::string(c.arriba) != "1280x1024") {
            EXPECT_EQ(std::find(arriba.begin(), arriba.end(), "1280x1024"), arriba.end())
                << "a screen-sized window as well";
        }
        salir_con_escape();
    }
}

// The test's screen is 1280 x 1024: scale 3 would be cropped, so the
// window is the largest that fits, scale 2.
TEST_F(MenuPartida, AScaleLargerThanTheScreenFallsBackToTheLargestThatFits)
{
    escribir(ajustes, {0x80, 0x00});
    std::ofstream(datos->archivo("tres-trastes.cfg")) << "[video]\nscale = 3\n";
    j = std::make_unique<e2e::juego>(datos->ruta, false, std::vector<std::string>{"--window"}, 2);
    const e2e::captura primera = j->tomar();
    EXPECT_EQ(primera.ancho, 1280);
    EXPECT_EQ(primera.alto, 960);
    al_principal(0, "fallback-scaled-main");
    salir_con_escape();
}

TEST_F(MenuPartida, BonusScreenShowsItsWordsUntilEscape)
{
    escribir(ajustes, {0x80, 0x00});
    empezar();
    al_principal(0, "main");
    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    mover("Down", principal, 2, "main-2");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->bonus(), "bonus"));
    EXPECT_GT(escuchar(800), AUDIBLE) << "the bonus music does not play";
    EXPECT_TRUE(sigue(*j, esperados->bonus(), "bonus-stays", 600));
    j->tecla("Return");
    EXPECT_TRUE(sigue(*j, esperados->bonus(), "bonus-ignores-enter"));
    j->tecla("Escape");
    al_principal(2, "main-after-bonus");
    EXPECT_TRUE(sigue(*j, esperados->principal(2), "main-after-bonus-still"));
    dormir(FIN_DE_NOTAS);
    EXPECT_EQ(escuchar(500), 0) << "the bonus music plays on";
    EXPECT_TRUE(j->vivo()) << "the Escape that closed the bonus screen quit the game";
    salir_con_escape();
}

}  // namespace

namespace {

// A settings file the game did not write, or a place where it cannot write
// one. Whatever it finds, the game starts, shows a gauge inside its frame,
// plays and quits, and never stores a volume outside 0..255.
struct archivo_malo {
    const char *nombre;
    enum { CONTENIDO, DIRECTORIO, SIN_PERMISO, SOLO_LECTURA } tipo;
    bytes contenido;
    bool paginas;  // taken for a first run
    int volumen;   // what the gauge shows
};

void PrintTo(const archivo_malo &a, std::ostream *os) { *os << a.nombre; }

class MenuArchivoMalo : public MenuPartida, public ::testing::WithParamInterface<archivo_malo> {};

TEST_P(MenuArchivoMalo, GameStartsPlaysAndQuitsWithASaneVolume)
{
    const archivo_malo &caso = GetParam();
    const std::string carpeta = datos->ruta;
    switch (caso.tipo) {
    case archivo_malo::CONTENIDO: escribir(ajustes, caso.contenido); break;
    case archivo_malo::DIRECTORIO: ASSERT_EQ(mkdir(ajustes.c_str(), 0755), 0); break;
    case archivo_malo::SIN_PERMISO:
        escribir(ajustes, {0x2A, 0x00});
        ASSERT_EQ(chmod(ajustes.c_str(), 0), 0);
        break;
    case archivo_malo::SOLO_LECTURA: ASSERT_EQ(chmod(carpeta.c_str(), 0555), 0); break;
    }
    // Root writes anywhere: the unwritable cases run the game as "nobody".
    empezar(caso.tipo == archivo_malo::SIN_PERMISO || caso.tipo == archivo_malo::SOLO_LECTURA);
    if (caso.paginas)
        pasar_paginas();
    al_principal(0, "main");

    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, caso.volumen), "options-start"));
    j->tecla("Right", 400);

    struct stat info;
    const bool hay = stat(ajustes.c_str(), &info) == 0;
    switch (caso.tipo) {
    case archivo_malo::CONTENIDO: {
        const int v = volumen_en(ajustes);
        EXPECT_GE(v, caso.volumen == 255 ? 255 : caso.volumen + 1);
        EXPECT_LE(v, 255);
        ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, v), "options-raised"));
        break;
    }
    case archivo_malo::DIRECTORIO: EXPECT_TRUE(hay && S_ISDIR(info.st_mode)); break;
    case archivo_malo::SIN_PERMISO:
        chmod(ajustes.c_str(), 0644);
        EXPECT_EQ(leer_quieto(ajustes), (bytes{0x2A, 0x00}))
            << "an unreadable file was overwritten";
        break;
    case archivo_malo::SOLO_LECTURA:
        EXPECT_FALSE(hay) << "a file appeared in a read-only directory";
        break;
    }
    // Where no file tells the volume, the gauge shows that the step took effect.
    if (caso.tipo != archivo_malo::CONTENIDO) {
        EXPECT_GT(unidades_mostradas(), caso.volumen / 8 + 1) << "the gauge did not grow";
    }

    j->tecla("Escape");
    al_principal(0, "main-back");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs"));
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->tablero_en_juego(), "song-0-playing"));
    j->tecla("Escape");
    al_principal(0, "main-after-song");
    salir_con_escape();
}

INSTANTIATE_TEST_SUITE_P(
    Menus,
    MenuArchivoMalo,
    ::testing::Values(
        archivo_malo{"empty", archivo_malo::CONTENIDO, {}, false, 128},
        archivo_malo{"one_byte", archivo_malo::CONTENIDO, {0x2A}, false, 128},
        archivo_malo{"three_bytes", archivo_malo::CONTENIDO, {0x2A, 0x00, 0x07}, false, 42},
        archivo_malo{"above_255", archivo_malo::CONTENIDO, {0xFF, 0xFF}, false, 255},
        archivo_malo{"text", archivo_malo::CONTENIDO, {'h', 'o', 'l', 'a', '\n'}, false, 255},
        archivo_malo{"directory", archivo_malo::DIRECTORIO, {}, true, 128},
        archivo_malo{"unreadable", archivo_malo::SIN_PERMISO, {}, false, 128},
        archivo_malo{"read_only_directory", archivo_malo::SOLO_LECTURA, {}, true, 128}),
    [](const ::testing::TestParamInfo<archivo_malo> &info) {
        return std::string(info.param.nombre);
    });

}  // namespace
