// The player's options of play in "tres-trastes.cfg" (ajustes/opciones.h):
// what each kind of value reads as, that a value the game cannot use is
// said and replaced by the default, and that stored values read back. Real
// files in a scratch working directory.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "preferencias/opciones.h"

namespace {

// Each test gets a fresh scratch directory as its working directory, so the relative name
// "tres-trastes.cfg" used by archivo and by the option readers always points there.
class Opciones : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char plantilla[] = "/tmp/trastes-opciones-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        dir = plantilla;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        // Leave the directory before deleting it. TearDown also runs after a failed assertion, so
        // no scratch tree is left behind.
        ASSERT_EQ(chdir("/"), 0);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    // The stream is a temporary, so the file is truncated, written and closed by the end of this
    // statement, before any option is read.
    static void archivo(const std::string &texto) { std::ofstream("tres-trastes.cfg") << texto; }
    std::string dir;
};

TEST_F(Opciones, EachValueReadsAsItsOptionOrAsTheDefaultSaidOnStderr)
{
    struct caso {
        const char *texto;
        bool sin_fallar;
        int caida;
        bool por_cancion;
        int desfase;  // of the song "song-1"
        bool dicho;   // a value was refused on stderr
    };
    // The scroll speed reads in tenths: 2.0 gives 20 and 1.25 rounds to 13, while 10 is the
    // default. Values above 3, below 1, with trailing text, infinite or overflowing are refused.
    // Offsets run from -300 to 300, and SONG-1 matches song-1 whatever the case.
    const caso casos[] = {
        {"", false, 10, false, 0, false},
        {"[options]\nno_fail = 1\nscroll_speed = 2.0\noffset_per_song = 1\n[offset]\nsong-1 = "
         "-25\n",
         true, 20, true, -25, false},
        {"[options]\nscroll_speed = 3\n", false, 30, false, 0, false},
        {"[options]\nscroll_speed = 1.25\n", false, 13, false, 0, false},
        {"[options]\nscroll_speed = 3.01\n", false, 10, false, 0, true},
        {"[options]\nscroll_speed = 0.9\n", false, 10, false, 0, true},
        {"[options]\nscroll_speed = -2\n", false, 10, false, 0, true},
        {"[options]\nscroll_speed = 2.0x\n", false, 10, false, 0, true},
        {"[options]\nscroll_speed = inf\n", false, 10, false, 0, true},
        {"[options]\nscroll_speed = 1e400\n", false, 10, false, 0, true},
        {"[options]\nno_fail = 2\n", false, 10, false, 0, true},
        {"[options]\noffset_per_song = on\n", false, 10, false, 0, true},
        {"[offset]\nsong-1 = 301\n", false, 10, false, 0, true},
        {"[offset]\nsong-1 = -300\n", false, 10, false, -300, false},
        {"[offset]\nsong-1 = 99999999999999999999\n", false, 10, false, 0, true},
        {"[offset]\nSONG-1 = 12\nsong-2 = 40\n", false, 10, false, 12, false},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.texto);
        archivo(c.texto);
        // Capture stderr around all four reads, so a refusal reported by any one of them is seen.
        testing::internal::CaptureStderr();
        EXPECT_EQ(sin_fallar(), c.sin_fallar);
        EXPECT_EQ(velocidad_de_caida(), c.caida);
        EXPECT_EQ(desfase_por_cancion(), c.por_cancion);
        EXPECT_EQ(desfase_de_cancion("song-1"), c.desfase);
        const std::string dicho = testing::internal::GetCapturedStderr();
        // A refused value is reported with a message containing "is used", which names the default
        // put in its place.
        EXPECT_EQ(dicho.find("is used") != std::string::npos, c.dicho) << dicho;
    }
}

TEST_F(Opciones, StoredValuesReadBackAndKeepTheRestOfTheFile)
{
    // The out-of-range scroll_speed of 9 must be replaced by the save, and the keys section must
    // still be in the file afterwards.
    archivo("[keys]\nstrum = SPACE\n[options]\nscroll_speed = 9\n");
    ASSERT_TRUE(guardar_sin_fallar(true));
    ASSERT_TRUE(guardar_velocidad_de_caida(27));
    ASSERT_TRUE(guardar_desfase_por_cancion(true));
    ASSERT_TRUE(guardar_desfase_de_cancion("song-abc", -120));
    EXPECT_FALSE(guardar_desfase_de_cancion("", 5)) << "no song, no entry";
    EXPECT_TRUE(sin_fallar());
    EXPECT_EQ(velocidad_de_caida(), 27);
    // The stored 27 tenths are shown as "2.7x".
    EXPECT_EQ(escribir_caida(velocidad_de_caida()), "2.7x");
    EXPECT_TRUE(desfase_por_cancion());
    EXPECT_EQ(desfase_de_cancion("song-abc"), -120);
    std::ifstream f("tres-trastes.cfg");
    const std::string texto{std::istreambuf_iterator<char>(f), {}};
    EXPECT_NE(texto.find("strum = SPACE"), std::string::npos) << texto;
}

}  // namespace
