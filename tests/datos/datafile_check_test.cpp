// The structural check that stands between a datafile on disk and the
// library's loader, which crashes on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "datos/datafiles_del_juego.h"
#include "fixtures.h"

namespace {

using fixture::bytes;

// The items the menu needs, of the kinds the index gives them; any beyond
// those are bitmaps.
std::vector<fixture::objeto> items_de_menu(int cuantos = MENU_ITEMS)
{
    std::vector<fixture::objeto> items;
    for (int i = 0; i < cuantos; ++i) {
        const bool tonada = i < MENU_ITEMS && DATAFILE_MENU.items[i].tipo == ITEM_MIDI;
        items.push_back(tonada ? fixture::midi() : fixture::bitmap(3, 2));
    }
    return items;
}

// Loads the file in a child process, so a crash is seen as a crash.
bool carga_sin_romperse(const char *ruta)
{
    const pid_t hijo = fork();
    if (hijo == 0) {
        DATAFILE *d = load_datafile(ruta);
        unload_datafile(d);
        _exit(0);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

class Revision : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install_allegro(SYSTEM_NONE, &errno, atexit); }
    std::string revisar(const bytes &contenido)
    {
        fixture::escribir("gfx/menu.dat", contenido);
        return revisar_datafile("gfx/menu.dat", DATAFILE_MENU);
    }
    fixture::directorio aqui;
};

TEST_F(Revision, AWholeDatafileWithEveryItemPassesAndLoads)
{
    const bytes bueno = fixture::datafile(items_de_menu());
    EXPECT_EQ(revisar(bueno), "");
    DATAFILE *d = load_datafile("gfx/menu.dat");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[MENU_MUSICA_BONUS].type, DAT_MIDI);
    EXPECT_EQ(d[MENU_CURSOR_CANCIONES].type, DAT_BITMAP);
    unload_datafile(d);
    // Bitmaps kept at 32 bits hold three bytes a pixel, with alpha four.
    for (int bits : {32, -32}) {
        auto profundo = items_de_menu();
        profundo[MENU_FONDO_PRINCIPAL] = fixture::bitmap(5, 3, bits);
        EXPECT_EQ(revisar(fixture::datafile(profundo)), "") << bits << "-bit bitmap";
        EXPECT_TRUE(carga_sin_romperse("gfx/menu.dat")) << bits << "-bit bitmap";
    }
    // Extra items after the ones the game uses are fine.
    auto items = items_de_menu(MENU_ITEMS + 2);
    EXPECT_EQ(revisar(fixture::datafile(items)), "");
}

TEST_F(Revision, EachFaultIsNamedWithTheFileAndTheItem)
{
    auto mal_tipo = items_de_menu();
    mal_tipo[MENU_MUSICA_PRUEBA] = fixture::bitmap(1, 1);
    auto bitmap_corto = items_de_menu();
    bitmap_corto[MENU_CURSOR].datos.pop_back();
    auto pista_larga = items_de_menu();
    pista_larga[MENU_MUSICA_BONUS].datos[5] = 0x7F;  // first track's length, far past the object
    bytes comprimido = fixture::datafile(items_de_menu());
    comprimido[3] = '!';
    // An object of type 0 past the items the game uses: the library's loader
    // called through an empty slot of its type table (found by fuzzing).
    auto tipo_cero = items_de_menu();
    tipo_cero.push_back({std::string(4, '\0'), bytes(8, 0)});
    // A property whose type is the library's end of a property list: the
    // properties it loads after it are never freed (found by fuzzing).
    bytes fin_de_propiedades = fixture::datafile(items_de_menu());
    const std::string nombre = "propNAME";
    const auto ultima = std::find_end(fin_de_propiedades.begin(), fin_de_propiedades.end(),
                                      nombre.begin(), nombre.end());
    std::fill_n(ultima + 4, 4, 0xFF);

    const struct {
        const char *caso;
        bytes contenido;
        const char *motivo;
    } casos[] = {
        {"empty", {}, "gfx/menu.dat is not a datafile."},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         "gfx/menu.dat is not a datafile."},
        {"compressed", comprimido,
         "gfx/menu.dat is compressed; the game reads only uncompressed datafiles."},
        {"too few", fixture::datafile(items_de_menu(5)),
         "gfx/menu.dat holds too few items: item 5 (the volume-test tune) is missing."},
        {"wrong kind", fixture::datafile(mal_tipo),
         "gfx/menu.dat: item 5 (the volume-test tune) is not a MIDI tune."},
        {"short bitmap", fixture::datafile(bitmap_corto), "gfx/menu.dat is damaged."},
        {"type 0", fixture::datafile(tipo_cero), "gfx/menu.dat is damaged."},
        {"end-of-list property", fin_de_propiedades, "gfx/menu.dat is damaged."},
        {"long track", fixture::datafile(pista_larga),
         "gfx/menu.dat: item 6 (the bonus screen music) is a damaged MIDI tune: track 4 is "
         "missing."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(revisar(c.contenido), c.motivo) << c.caso;
    EXPECT_EQ(revisar_datafile("gfx/absent.dat", DATAFILE_MENU), "gfx/absent.dat is missing.");
}

// What stands where a datafile should be is refused at once: a pipe is never
// waited on, a folder never read.
TEST_F(Revision, WhatIsNoFileIsRefusedAtOnceWithItsKind)
{
    ASSERT_EQ(mkfifo("gfx/pipe.dat", 0600), 0);
    EXPECT_NE(revisar_datafile("gfx/pipe.dat", DATAFILE_MENU).find("not a regular file"),
              std::string::npos);
    ASSERT_EQ(mkdir("gfx/folder.dat", 0700), 0);
    EXPECT_NE(revisar_datafile("gfx/folder.dat", DATAFILE_MENU).find("not a regular file"),
              std::string::npos);
}

// The game's fonts: every glyph's rows must lie within the object, and a
// font of coloured glyphs (not the game's) is not trusted.
TEST_F(Revision, FontsAreWalkedGlyphByGlyph)
{
    const auto letras = [](fixture::objeto una) {
        return fixture::datafile(
            {una, fixture::letra(' ', '~', 5, 8), fixture::letra(' ', '~', 9, 12)});
    };
    auto corta = fixture::letra(' ', '~', 5, 8);
    corta.datos.pop_back();
    auto larga = fixture::letra(' ', '~', 5, 8);
    larga.datos.push_back(0);
    auto de_color = fixture::letra(' ', '~', 5, 8);
    de_color.datos[4] = 0;
    auto al_reves = fixture::letra('~', ' ', 5, 8);
    auto vieja = fixture::letra(' ', '~', 5, 8);
    vieja.datos[1] = 8;  // the fixed 8x8 layout of old files
    const struct {
        const char *caso;
        bytes contenido;
        const char *motivo;
    } casos[] = {
        {"sound", letras(fixture::letra(' ', '~', 10, 18)), ""},
        {"wide glyphs", letras(fixture::letra(' ', '~', 17, 30)), ""},
        {"last glyph cut", letras(corta), "gfx/letras.dat is damaged."},
        {"a byte past the glyphs", letras(larga), "gfx/letras.dat is damaged."},
        {"coloured glyphs", letras(de_color), "gfx/letras.dat is damaged."},
        {"range backwards", letras(al_reves), "gfx/letras.dat is damaged."},
        {"old layout", letras(vieja), "gfx/letras.dat is damaged."},
        {"a bitmap for a font", letras(fixture::bitmap(3, 2)),
         "gfx/letras.dat: item 0 (the text font) is not a font."},
    };
    for (const auto &c : casos) {
        fixture::escribir("gfx/letras.dat", c.contenido);
        EXPECT_EQ(revisar_datafile("gfx/letras.dat", DATAFILE_LETRAS), c.motivo) << c.caso;
        if (!*c.motivo) {
            EXPECT_TRUE(carga_sin_romperse("gfx/letras.dat")) << c.caso;
        }
    }
}

// The library's player crashed on the options tune when its track held a
// note whose key byte is 0xFF, its lengths all correct.
TEST_F(Revision, ADamagedTuneInsideCorrectLengthsIsNamed)
{
    auto items = items_de_menu();
    items[MENU_MUSICA_PRUEBA].datos[2 + 4 + 2] = 0xFF;  // the first note's key
    EXPECT_EQ(revisar(fixture::datafile(items)),
              "gfx/menu.dat: item 5 (the volume-test tune) is a damaged MIDI tune: track 1, byte "
              "2: a channel "
              "message carries the data byte 0xFF; data bytes are below 0x80.");
    // A tune past the items the game uses is checked all the same.
    items = items_de_menu(MENU_ITEMS + 1);
    items[MENU_ITEMS] = fixture::midi();
    items[MENU_ITEMS].datos[2 + 4 + 10] = 0x01;  // its end of track made a text event
    EXPECT_EQ(revisar(fixture::datafile(items)),
              "gfx/menu.dat: item " + std::to_string(MENU_ITEMS) +
                  " (a tune the game does not use) is a damaged "
                  "MIDI tune: track 1, byte 12: the track ends without its "
                  "end-of-track event.");
}

// A datafile inside a datafile inside ... : the check refuses the nest at
// once instead of following it down until the stack runs out.
TEST_F(Revision, DeeplyNestedDatafilesAreRefusedWithoutRecursingDown)
{
    auto anidado = [](int niveles) {
        // Each level is a list of one object, a FILE holding the next level.
        bytes b = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
        for (int k = 0; k < niveles; ++k) {
            const uint32_t dentro = 4 + 16 * uint32_t(niveles - k - 1);
            fixture::put32(b, 1);
            b.insert(b.end(), {'F', 'I', 'L', 'E'});
            fixture::put32(b, dentro);
            fixture::put32(b, dentro);
        }
        fixture::put32(b, 0);
        return b;
    };
    for (int niveles : {5, 1000, 1000000})
        EXPECT_EQ(revisar(anidado(niveles)), "gfx/menu.dat is damaged.") << niveles << " levels";
    // A nest of one level before the items is a datafile the game can read.
    auto items = items_de_menu();
    items.insert(items.begin(), fixture::objeto{"FILE", {0, 0, 0, 0}});
    EXPECT_EQ(revisar(fixture::datafile(items)),
              "gfx/menu.dat: item 0 (the main menu picture) is not a bitmap.");
}

TEST_F(Revision, EveryCutOfADatafileIsRejected)
{
    const bytes bueno = fixture::datafile(items_de_menu());
    for (size_t largo = 0; largo < bueno.size(); ++largo) {
        const std::string motivo = revisar(bytes(bueno.begin(), bueno.begin() + largo));
        ASSERT_NE(motivo, "") << "cut at " << largo << " of " << bueno.size();
    }
}

// Whatever a random corruption leaves, the check either rejects the file or
// the library loads it without crashing.
void corromper_y_cargar(const bytes &bueno, int intentos, unsigned semilla)
{
    std::mt19937 azar(semilla);
    int aceptados = 0;
    for (int i = 0; i < intentos; ++i) {
        bytes malo = bueno;
        const int cambios = 1 + int(azar() % 3);
        for (int c = 0; c < cambios; ++c)
            malo[azar() % malo.size()] = uint8_t(azar());
        if (azar() % 4 == 0)
            malo.resize(azar() % malo.size());
        fixture::escribir("gfx/menu.dat", malo);
        if (revisar_datafile("gfx/menu.dat", DATAFILE_MENU).empty()) {
            ++aceptados;
            ASSERT_TRUE(carga_sin_romperse("gfx/menu.dat"))
                << "attempt " << i << " crashed the loader";
        }
    }
    // Most single-byte changes land in pixels and are harmless, so some
    // damaged files must have reached the loader for the test to mean anything.
    EXPECT_GT(aceptados, 0);
}

TEST_F(Revision, RandomDamageNeverReachesTheLoaderAsACrash)
{
    corromper_y_cargar(fixture::datafile(items_de_menu()), 300, 1);
}

// Random damage to the built menu datafile is the datafile fuzzer's work: it
// starts from this file (fuzz/CMakeLists.txt).
TEST_F(Revision, TheBuiltMenuDatafilePassesTheCheck)
{
    const bytes real = fixture::leer(std::string(TRASTES_DATA_DIR) + "/gfx/menu.dat");
    if (real.empty())
        GTEST_SKIP() << "the data tree is not built";
    EXPECT_EQ(
        revisar_datafile((std::string(TRASTES_DATA_DIR) + "/gfx/menu.dat").c_str(), DATAFILE_MENU),
        "");
}

}  // namespace
