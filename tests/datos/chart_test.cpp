// Loading a song into the note board: the chart format byte by byte, and
// what a missing, empty or truncated chart or a missing tune leaves behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "fixtures.h"
#include "datos/anexo_chart.h"
#include "juego/tablero.h"

namespace {

// Turns the board's loaded notes into (frets, start frame, hit frame) triples so they can be
// compared with a whole list at once. It also checks that every note is still at the entry row and
// inactive, as a freshly loaded note should be.
std::vector<nota_chart> notas_de(const tablero &t)
{
    std::vector<nota_chart> r;
    for (const golpe &g : t.notas) {
        EXPECT_EQ(g.y, Y_ENTRADA);
        EXPECT_FALSE(g.activo);
        r.push_back({g.trastes, g.cuadro_inicio, g.cuadro_golpe});
    }
    return r;
}

// Each test runs in a scratch working directory holding a board datafile,
// so the board's constructor finds its graphics.
class Carga : public ::testing::Test {
protected:
    // Allegro is installed once for the whole suite with no system driver, so the tests need no
    // screen, keyboard or sound.
    static void SetUpTestSuite() { install_allegro(SYSTEM_NONE, &errno, atexit); }
    void SetUp() override
    {
        std::vector<fixture::objeto> items;
        for (int i = 0; i < TABLERO_ITEMS; ++i)
            items.push_back(fixture::bitmap(4, 4));
        // Every board item is a 4x4 bitmap; the board checks only that the items are there and of
        // the right kind.
        fixture::escribir("gfx/tablero.dat", fixture::datafile(items));
    }
    fixture::directorio aqui;
};

TEST_F(Carga, TheFourteenByteExampleHoldsTwoChords)
{
    // The words are big-endian. 0x0002 gives N = 2. The next six bytes give frets 5, start 100 and
    // hit 0x00C9 = 201. The last six give 3, 0x00C8 = 200 and 0x0151 = 337. That is 2 + 6·2 = 14
    // bytes.
    fixture::escribir(CANCIONES[0].chart, {0x00, 0x02, 0x00, 0x05, 0x00, 0x64, 0x00, 0xC9, 0x00,
                                           0x03, 0x00, 0xC8, 0x01, 0x51});
    tablero t;
    t.cargar(0);
    EXPECT_EQ(t.total, 2);
    EXPECT_EQ(t.cargadas, 2);
    EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{5, 100, 201}, {3, 200, 337}}));
    EXPECT_EQ(t.archivo, nullptr) << "the chart is closed after reading";
}

TEST_F(Carga, EachSongIndexReadsItsOwnChartAndAnyOtherReadsNothing)
{
    // Each song's one note carries its index in both frets (1 << i) and start (10 + i), so reading
    // another song's chart would fail the comparison.
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        fixture::escribir(CANCIONES[i].chart,
                          fixture::chart({1, uint16_t(1 << i), uint16_t(10 + i), 147}));
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        tablero t;
        t.cargar(i);
        EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{1 << i, 10 + i, 147}})) << "song " << i;
    }
    // These two indices lie just outside the list, one on each side; neither a chart nor a tune is
    // loaded for them.
    for (int indice : {-1, CANCIONES_EN_LISTA}) {
        tablero t;
        t.cargar(indice);
        EXPECT_EQ(t.total, 0);
        EXPECT_EQ(t.cancion, nullptr);
    }
}

TEST_F(Carga, WordsAreUnsignedAndAnythingAfterTheLastNoteIsIgnored)
{
    // N = 1. Then 65535 and 40000 must come back whole, which a signed 16-bit read would turn
    // negative. The two words after the one announced note are never read.
    fixture::escribir(CANCIONES[0].chart, fixture::chart({1, 7, 65535, 40000, 0xBEEF, 0xF00D}));
    tablero t;
    t.cargar(0);
    EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{7, 65535, 40000}}));
}

TEST_F(Carga, EmptyBoards)
{
    // All three cases leave an empty board: a count of zero, no count at all, and half a count
    // word.
    const struct {
        const char *caso;
        fixture::bytes chart;
    } casos[] = {
        {"N = 0", fixture::chart({0})},
        {"an empty file", {}},
        {"a single byte", {0x01}},
    };
    for (const auto &c : casos) {
        fixture::escribir(CANCIONES[0].chart, c.chart);
        tablero t;
        t.cargar(0);
        EXPECT_EQ(t.total, 0) << c.caso;
        EXPECT_EQ(t.cargadas, 0) << c.caso;
        EXPECT_TRUE(t.notas.empty()) << c.caso;
    }
}

TEST_F(Carga, WordsMissingFromATruncatedChartReadAsMinusOne)
{
    // Three notes announced, one and a half present.
    fixture::escribir(CANCIONES[0].chart, fixture::chart({3, 2, 50, 187, 4, 60}));
    tablero t;
    t.cargar(0);
    EXPECT_EQ(t.total, 3);
    EXPECT_EQ(t.cargadas, 3);
    // Note 2 has its frets (4) and start (60) but no hit word, so that word reads as -1. Note 3 is
    // entirely past the end of the file. The load still counts all three announced notes in
    // cargadas.
    EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{2, 50, 187}, {4, 60, -1}, {-1, -1, -1}}));
}

TEST_F(Carga, AHugeCountInATwoByteFileGivesNotesThatNeverWake)
{
    // The count alone announces 65535 notes with no bytes behind them, so every word reads as -1.
    // ASSERT inside the loop stops at the first bad note instead of reporting thousands.
    fixture::escribir(CANCIONES[0].chart, fixture::chart({65535}));
    tablero t;
    t.cargar(0);
    ASSERT_EQ(t.total, 65535);
    EXPECT_EQ(t.cargadas, 65535);
    for (const golpe &g : t.notas)
        ASSERT_EQ(g.cuadro_inicio, -1);
}

TEST_F(Carga, MissingChartLeavesNoNotesButTheMusicLoads)
{
    // Only the tune is written here; the chart file does not exist.
    fixture::escribir(CANCIONES[0].musica, fixture::smf(2));
    tablero t;
    t.cargar(0);
    EXPECT_EQ(t.total, 0);
    EXPECT_NE(t.cancion, nullptr);
}

TEST_F(Carga, MissingMusicLeavesTheChartLoadedAndNoTune)
{
    fixture::escribir(CANCIONES[0].chart, fixture::chart({1, 1, 10, 147}));
    tablero t;
    t.cargar(0);
    EXPECT_EQ(t.cancion, nullptr);
    EXPECT_EQ(t.total, 1);
}

// The library's player wrote over the game's stack when such a song
// started: refused, it is a missing music and the song ends at once.
TEST_F(Carga, MusicTheLibraryCannotPlaySafelyIsMissingMusic)
{
    fixture::escribir(CANCIONES[0].chart, fixture::chart({1, 1, 10, 147}));
    fixture::bytes hostil = fixture::smf(2);
    // The file is otherwise well formed; only one byte near its end is overwritten.
    hostil[hostil.size() - 4 - 8 + 2] = 0xFF;  // the last note's key
    fixture::escribir(CANCIONES[0].musica, hostil);
    tablero t;
    // The refused tune leaves cancion null, but the chart is still loaded (total 1).
    t.cargar(0);
    EXPECT_EQ(t.cancion, nullptr);
    EXPECT_EQ(t.total, 1);
    // Loading the same song with an undamaged tune shows that the refusal comes from the damaged
    // byte alone.
    fixture::escribir(CANCIONES[0].musica, fixture::smf(2));
    tablero bueno;
    bueno.cargar(0);
    EXPECT_NE(bueno.cancion, nullptr) << "the check refuses a sound file";
}

TEST_F(Carga, SetGolpeAppendsUntilTheArrayIsFull)
{
    tablero t;
    // Room for exactly two notes is reserved. The third set_golpe finds the array full and is
    // dropped, leaving total and cargadas at 2.
    t.reservar_memoria(2);
    t.set_golpe(1, 10, 147);
    t.set_golpe(6, 20, 157);
    t.set_golpe(4, 30, 167);
    EXPECT_EQ(t.total, 2);
    EXPECT_EQ(t.cargadas, 2);
    EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{1, 10, 147}, {6, 20, 157}}));
}

TEST_F(Carga, TheBoardStartsWhereTheScreenExpectsIt)
{
    tablero t;
    EXPECT_EQ(t.x, 482);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.y_objetivo, 80);
    EXPECT_EQ(t.estado, 0);
    EXPECT_NE(t.graficos, nullptr);
}

TEST_F(Carga, TheAnnexCarriesTailsMarksAndSectionsAndIsWrittenOnlyWhenNeeded)
{
    const std::vector<nota_chart> sin = {{1, 10, 147}, {6, 30, 167}};
    std::string error;
    // The notes carry only the first three words and there are no sections. The written file must
    // hold just the count and 6 bytes per note: 2 + 6·2 = 14.
    ASSERT_TRUE(escribir_chart(CANCIONES[0].chart, sin, {}, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(leer_bytes(CANCIONES[0].chart, 1000, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 2 + 6 * sin.size()) << "a chart with nothing for the annex has none";

    // Only the first note has a nonzero fourth word (40). The other two carry the HOPO and TAP
    // marks, so one tail and two marked notes are expected.
    const std::vector<nota_chart> con = {{1, 10, 147, 40, 1, 0, 5},
                                         {6, 30, 167, 0, 0, MARCA_HOPO, 0},
                                         {4, 50, 187, 0, 0, MARCA_TAP, 0}};
    const std::vector<seccion_chart> secciones = {{100, "Intro"}, {150, "Verse 1"}};
    ASSERT_TRUE(escribir_chart(CANCIONES[0].chart, con, secciones, error)) << error;
    std::vector<nota_chart> leidas;
    std::vector<seccion_chart> leidas_s;
    // The tools' reader must return exactly the notes and sections written, annex fields included.
    ASSERT_TRUE(leer_chart(CANCIONES[0].chart, leidas, leidas_s, error)) << error;
    EXPECT_EQ(leidas, con);
    EXPECT_EQ(leidas_s, secciones);
    // The board reads the same; its notes' first three words are as before.
    tablero t;
    t.cargar(0);
    ASSERT_EQ(t.total, 3);
    EXPECT_EQ(t.notas[0].largo, 40);
    // A note with a length of 40 starts with its tail waiting.
    EXPECT_EQ(t.notas[0].estado_cola, COLA_ESPERA);
    EXPECT_EQ(t.notas[1].marcas, MARCA_HOPO);
    EXPECT_EQ(t.notas[2].marcas, MARCA_TAP);
    EXPECT_EQ(t.colas, 1);
    EXPECT_EQ(t.marcadas, 2);
    EXPECT_EQ(t.secciones, secciones);
}

TEST_F(Carga, ADamagedAnnexIsRefusedByTheToolsAndIgnoredByTheBoard)
{
    // One note, then the annex's signature and what follows it.
    const std::vector<uint16_t> nota = {1, 1, 10, 147};
    // Builds a valid one-note chart, appends the annex signature "TTS1", then appends the given
    // bytes.
    auto con_anexo = [&](const std::vector<uint8_t> &resto) {
        std::vector<uint8_t> b = fixture::chart(nota);
        b.insert(b.end(), {'T', 'T', 'S', '1'});
        b.insert(b.end(), resto.begin(), resto.end());
        return b;
    };
    const struct {
        const char *que;
        std::vector<uint8_t> bytes;
    } danadas[] = {
        {"cut inside its notes", con_anexo({0, 40, 0})},
        {"no section count", con_anexo({0, 40, 0, 1, 0, 0, 0, 5})},
        {"a tail off its note's lanes", con_anexo({0, 40, 0, 2, 0, 0, 0, 5, 0, 0})},
        {"an unknown mark", con_anexo({0, 0, 0, 0, 0, 8, 0, 0, 0, 0})},
        {"a section name past the end", con_anexo({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 5, 'I'})},
        {"a section name unprintable", con_anexo({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 1, 7})},
        {"sections out of order",
         con_anexo({0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 9, 0, 1, 'A', 0, 8, 0, 1, 'B'})},
        {"bytes after it", con_anexo({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE})},
        {"another signature",
         [&] {
             std::vector<uint8_t> b = fixture::chart(nota);
             // Ten zero bytes after an unknown four-byte signature; only the signature differs
             // from an empty annex.
             b.insert(b.end(), {'X', 'X', 'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
             return b;
         }()},
    };
    for (const auto &d : danadas) {
        SCOPED_TRACE(d.que);
        fixture::escribir(CANCIONES[0].chart, d.bytes);
        std::vector<nota_chart> leidas;
        std::string error;
        // The three-argument reader must fail and say why for each kind of damage.
        EXPECT_FALSE(leer_chart(CANCIONES[0].chart, leidas, error));
        EXPECT_FALSE(error.empty());
        tablero t;
        // The board loads the same chart anyway. It keeps the base note and drops everything the
        // annex would add: no tails, no marks, no sections.
        t.cargar(0);
        EXPECT_EQ(notas_de(t), (std::vector<nota_chart>{{1, 10, 147}}));
        EXPECT_EQ(t.colas + t.marcadas, 0);
        EXPECT_TRUE(t.secciones.empty());
    }
}

}  // namespace
