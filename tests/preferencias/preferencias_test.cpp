// The preferences file "tres-trastes.cfg": what is read from every kind
// of file a player's machine may hold, and that each write replaces the file
// whole without losing what the player wrote there. Real files in a scratch
// working directory, read and written through the library.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "preferencias/preferencias.h"

namespace {

std::string leer(const char *ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void escribir(const char *ruta, const std::string &texto)
{
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << texto;
}

class Preferencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        char plantilla[] = "/tmp/trastes-preferencias-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        dir = plantilla;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        chmod(dir.c_str(), 0700);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    std::string dir;
};

TEST_F(Preferencias, NoFileGivesTheDefaultsAndReadingWritesNothing)
{
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 0);
    EXPECT_EQ(preferencia_texto("keys", "strum", "BACKSPACE"), "BACKSPACE");
    EXPECT_NE(access(ARCHIVO_PREFERENCIAS, F_OK), 0) << "a read must not create the file";
}

TEST_F(Preferencias, ValuesSurviveARestartAndKeepWhatThePlayerWrote)
{
    escribir(ARCHIVO_PREFERENCIAS, "# my keys\n[keys]\nstrum = SPACE\nfret1 = A\n");
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", -42));
    ASSERT_TRUE(guardar_preferencia_texto("best", "mysong", "97.5"));
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", 17));  // replaces, not adds

    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 17);
    EXPECT_EQ(preferencia_texto("best", "mysong", ""), "97.5");
    EXPECT_EQ(preferencia_texto("keys", "strum", "BACKSPACE"), "SPACE");
    EXPECT_EQ(preferencia_texto("keys", "fret1", "Q"), "A");
    const std::string archivo = leer(ARCHIVO_PREFERENCIAS);
    EXPECT_EQ(archivo.find("offset = -42"), std::string::npos) << archivo;
    EXPECT_NE(access((std::string(ARCHIVO_PREFERENCIAS) + ".new").c_str(), F_OK), 0)
        << "the new file is renamed into place";
}

// What a value must be to be used: anything else is the default.
TEST_F(Preferencias, AValueThatIsNotWhatTheEntryNeedsIsTheDefault)
{
    const struct {
        const char *valor;
        int leido;
    } casos[] = {
        {"25", 25}, {"-300", -300}, {"300", 300}, {"301", 7},  {"-301", 7},
        {"abc", 7}, {"12ms", 7},    {"", 7},      {"0x10", 7}, {"99999999999999999999", 7},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.valor);
        escribir(ARCHIVO_PREFERENCIAS, std::string("[audio]\noffset = ") + caso.valor + "\n");
        EXPECT_EQ(preferencia_entera("audio", "offset", 7, -300, 300), caso.leido);
    }
}

// Bytes that are no text mean a damaged file: none of it is trusted, and the
// library is never handed it (the second file, found by fuzzing, made the
// library's reader loop for ever; the alarm turns a hang into a failure).
TEST_F(Preferencias, ADamagedFileGivesTheDefaultsAndIsReplacedWholeOnTheNextWrite)
{
    std::string basura = "[audio]\noffset = 40\n[ke";
    for (int i = 0; i < 4096; ++i)
        basura += char((i * 7919) % 256);
    basura += "\n=\n[[[\nscale\n";
    const std::string colgaba = "[jueg\xfd\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4\xa4"
                                "]onive\x04" +
                                std::string(1, '\0') + "l = 3\nnbmr =oe Avesoni";
    for (const std::string &danado : {basura, colgaba}) {
        escribir(ARCHIVO_PREFERENCIAS, danado);
        alarm(10);
        EXPECT_EQ(preferencia_entera("video", "scale", 1, 1, 3), 1);
        EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 0);
        // A stale new file from a write cut short by a crash is not read, and is replaced.
        escribir((std::string(ARCHIVO_PREFERENCIAS) + ".new").c_str(), "[video]\nscale = 3\n");
        EXPECT_EQ(preferencia_entera("video", "scale", 1, 1, 3), 1);

        ASSERT_TRUE(guardar_preferencia_entera("video", "scale", 2));
        alarm(0);
        EXPECT_EQ(preferencia_entera("video", "scale", 1, 1, 3), 2);
        EXPECT_EQ(leer(ARCHIVO_PREFERENCIAS), "[video]\nscale = 2\n");
    }
}

// The library reads a bracketed line with a space in it as an entry whose
// name begins with a bracket; carried over, it became a section header and
// every later write of the section was lost.
TEST_F(Preferencias, ABracketedLineThatIsNoSectionIsNotCarriedOver)
{
    escribir(ARCHIVO_PREFERENCIAS, "[audio]\n[my keys]\noffset = 40\n[keys]\nstrum = A\n");
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", 50));
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 50);
    EXPECT_EQ(preferencia_texto("keys", "strum", "BACKSPACE"), "A");
    EXPECT_EQ(leer(ARCHIVO_PREFERENCIAS).find("my"), std::string::npos);
}

// The library finds "[Audio]" and "Offset" when asked for audio's offset; a
// save that kept them apart from the entry it wrote left the player's value
// the one read, and the new one lost.
TEST_F(Preferencias, NamesInAnotherCaseAreTheEntryASaveReplaces)
{
    escribir(ARCHIVO_PREFERENCIAS,
             "scale = 1\n[Audio]\nOffset=120\n# a note\n[audio]\nother = 5\n");
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", 50));
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 50);
    EXPECT_EQ(preferencia_entera("audio", "other", 0, 0, 9), 5);
    const std::string texto = leer(ARCHIVO_PREFERENCIAS);
    EXPECT_EQ(texto.find("120"), std::string::npos) << texto;
}

// The library ends a name at a '#': "offset# a note" is audio's offset, of
// value "# a note". A save that took "offset#" for another name kept that
// line first, and the library read it instead of the value saved.
TEST_F(Preferencias, ANameEndsAtAHashAsTheLibraryReadsIt)
{
    escribir(ARCHIVO_PREFERENCIAS, "[audio]\noffset# a note\n");
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", 50));
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 50);
}

// Where the new file would go stands something that cannot be replaced (a
// directory with a file in it): no write can succeed, for root neither.
TEST_F(Preferencias, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    escribir(ARCHIVO_PREFERENCIAS, "[audio]\noffset = 40\n");
    const std::string nuevo = std::string(ARCHIVO_PREFERENCIAS) + ".new";
    ASSERT_EQ(mkdir(nuevo.c_str(), 0700), 0);
    escribir((nuevo + "/x").c_str(), "x");
    EXPECT_FALSE(guardar_preferencia_entera("audio", "offset", 50));
    EXPECT_EQ(leer(ARCHIVO_PREFERENCIAS), "[audio]\noffset = 40\n");
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 40);
}

// A preferences file of 40,000 entries (578 KB) froze the game for most of a
// minute on each save: a save now reads and writes it in one pass, keeps
// every entry, and what it writes the library reads back. The bound leaves
// room for a busy machine and the sanitizers, which slow the save to a few
// seconds; the quadratic save took five times the bound.
TEST_F(Preferencias, ALargePreferencesFileIsSavedAtOnceWhole)
{
    std::string grande = "[audio]\noffset = 40\n\n[mejores]\n";
    for (int i = 0; i < 40000; ++i)
        grande += "cancion" + std::to_string(i) + " = " + std::to_string(i % 1000) + "\n";
    escribir(ARCHIVO_PREFERENCIAS, grande);
    const auto antes = std::chrono::steady_clock::now();
    ASSERT_TRUE(guardar_preferencia_entera("video", "scale", 2));
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
    EXPECT_LT(segundos, 10.0) << "a quadratic save takes about 50 s here";
    EXPECT_EQ(leer(ARCHIVO_PREFERENCIAS), grande + "\n[video]\nscale = 2\n");
    for (int i : {0, 20000, 39999})
        EXPECT_EQ(
            preferencia_entera("mejores", ("cancion" + std::to_string(i)).c_str(), -1, 0, 999),
            i % 1000);
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 40);
}

// A preferences file that is no regular file, or one too large to be one, is
// never waited on, never read without limit, and never replaced.
TEST_F(Preferencias, APreferencesFileThatCannotBeReadIsRefusedAtOnceAndKept)
{
    const struct {
        const char *caso;
        void (*hacer)();
    } casos[] = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo(ARCHIVO_PREFERENCIAS, 0600), 0); }},
        {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", ARCHIVO_PREFERENCIAS), 0); }},
        {"a file of 2 MiB",
         [] {
             escribir(ARCHIVO_PREFERENCIAS, "[audio]\noffset = 40\n" + std::string(2 << 20, '#'));
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        unlink(ARCHIVO_PREFERENCIAS);
        c.hacer();
        struct stat antes {};
        lstat(ARCHIVO_PREFERENCIAS, &antes);
        alarm(10);
        EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 0);
        EXPECT_FALSE(guardar_preferencia_entera("audio", "offset", 50));
        alarm(0);
        struct stat despues {};
        lstat(ARCHIVO_PREFERENCIAS, &despues);
        EXPECT_EQ(antes.st_mode, despues.st_mode);
        EXPECT_EQ(antes.st_size, despues.st_size);
    }
}

// A read-only preferences file is the player's wish: kept; a link to one
// elsewhere keeps being a link, its target updated.
TEST_F(Preferencias, AReadOnlyFileIsKeptAndALinkIsWrittenThrough)
{
    escribir("guardado.cfg", "[audio]\noffset = 40\n");
    ASSERT_EQ(symlink("guardado.cfg", ARCHIVO_PREFERENCIAS), 0);
    ASSERT_TRUE(guardar_preferencia_entera("audio", "offset", 50));
    struct stat enlace {};
    ASSERT_EQ(lstat(ARCHIVO_PREFERENCIAS, &enlace), 0);
    EXPECT_TRUE(S_ISLNK(enlace.st_mode));
    EXPECT_EQ(leer("guardado.cfg"), "[audio]\noffset = 50\n");

    ASSERT_EQ(chmod("guardado.cfg", 0444), 0);
    EXPECT_FALSE(guardar_preferencia_entera("audio", "offset", 60));
    EXPECT_EQ(leer("guardado.cfg"), "[audio]\noffset = 50\n");
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 50);
}

}  // namespace
