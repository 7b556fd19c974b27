// The settings file "save.dat": what the menu's start makes of every kind of
// file it may find, and the volume steps at both ends of the scale. Real
// files in a scratch working directory; the mixer volume is read back from
// the library.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "comun/globales.h"
#include "preferencias/ajustes.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes leer(const char *ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return bytes{std::istreambuf_iterator<char>(f), {}};
}

void escribir(const char *ruta, const bytes &b)
{
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

int volumen_del_mezclador()
{
    int digital = -2, midi = -2;
    get_volume(&digital, &midi);
    EXPECT_EQ(digital, midi) << "both channels get the same volume";
    return midi;
}

// Each test starts as the program does: volume 128 everywhere, no first run,
// in an empty working directory of its own.
class MenuAjustes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        char plantilla[] = "/tmp/trastes-ajustes-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        dir = plantilla;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        volumen = 128;
        primeravez = false;
        set_volume(128, 128);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        chmod(dir.c_str(), 0700);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    std::string dir;
};

TEST_F(MenuAjustes, NoFileIsTheFirstRunAndWritesTheStartingVolume)
{
    cargar_ajustes();
    EXPECT_TRUE(primeravez);
    EXPECT_EQ(volumen, 128);
    EXPECT_EQ(leer("save.dat"), (bytes{0x80, 0x00}));

    // The next start finds the file: no first run any more.
    primeravez = false;
    cargar_ajustes();
    EXPECT_FALSE(primeravez);
    EXPECT_EQ(volumen, 128);
}

// Whatever the file holds, the start gives a volume in 0..255 that the mixer
// agrees with, and it never rewrites the file.
TEST_F(MenuAjustes, LoadTakesTheFirstWordAndMendsWhatCannotBeAVolume)
{
    struct caso {
        const char *nombre;
        bytes contenido;
        int volumen;
    };
    const caso casos[] = {
        {"42, little-endian", {0x2A, 0x00}, 42},
        {"0", {0x00, 0x00}, 0},
        {"255", {0xFF, 0x00}, 255},
        {"256: the high byte counts", {0x00, 0x01}, 255},
        {"garbage 0xFFFF, clamped", {0xFF, 0xFF}, 255},
        {"3 bytes: the first word", {0x2A, 0x00, 0x07}, 42},
        {"1 byte: no word, unchanged", {0x2A}, 128},
        {"empty: no word, unchanged", {}, 128},
        {"text garbage", {'h', 'o', 'l', 'a', '\n'}, 255},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        volumen = 128;
        set_volume(128, 128);
        primeravez = false;
        escribir("save.dat", c.contenido);
        cargar_ajustes();
        EXPECT_EQ(volumen, c.volumen);
        EXPECT_EQ(volumen_del_mezclador(), c.volumen);
        EXPECT_FALSE(primeravez);
        EXPECT_EQ(leer("save.dat"), c.contenido);
    }
}

TEST_F(MenuAjustes, StepsStayWithinTheScaleAndApplyAtOnce)
{
    volumen = 254;
    for (int pasada = 0; pasada < 5; ++pasada) {
        subir_volumen();
        guardar_ajustes();
        ASSERT_EQ(volumen, 255);
        EXPECT_EQ(volumen_del_mezclador(), 255);
        EXPECT_EQ(leer("save.dat"), (bytes{0xFF, 0x00})) << "rewritten on pass " << pasada;
        std::remove("save.dat");
    }

    volumen = 1;
    for (int pasada = 0; pasada < 5; ++pasada) {
        bajar_volumen();
        guardar_ajustes();
        ASSERT_EQ(volumen, 0);
        EXPECT_EQ(volumen_del_mezclador(), 0);
        EXPECT_EQ(leer("save.dat"), (bytes{0x00, 0x00}));
    }

    volumen = 42;
    subir_volumen();
    EXPECT_EQ(volumen_del_mezclador(), 43);
    bajar_volumen();
    bajar_volumen();
    EXPECT_EQ(volumen_del_mezclador(), 41);
    EXPECT_EQ(leer("save.dat"), (bytes{0x00, 0x00})) << "a step alone writes nothing";
}

// A directory in the file's place: it is no settings file, so this is a first
// run, and nothing can be written over it.
TEST_F(MenuAjustes, DirectoryNamedLikeTheFileIsAFirstRunThatWritesNothing)
{
    ASSERT_EQ(mkdir("save.dat", 0700), 0);
    cargar_ajustes();
    EXPECT_TRUE(primeravez);
    EXPECT_EQ(volumen, 128);
    subir_volumen();
    guardar_ajustes();
    EXPECT_EQ(volumen_del_mezclador(), 129);
    struct stat info;
    ASSERT_EQ(stat("save.dat", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// Permissions bind only an ordinary user, so when the tests run as root the
// scenario runs in a child that has become "nobody". The child reports its
// findings as a bit mask of failed checks in its exit status.
int como_usuario_normal(void (*escenario)(int &fallos))
{
    const pid_t hijo = fork();
    if (hijo == 0) {
        if (geteuid() == 0) {
            const passwd *nadie = getpwnam("nobody");
            if (!nadie || setgid(nadie->pw_gid) != 0 || setuid(nadie->pw_uid) != 0)
                _exit(200);
        }
        int fallos = 0;
        escenario(fallos);
        _exit(fallos);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 255;
}

TEST_F(MenuAjustes, ReadOnlyDirectoryStillGivesAFirstRunAndWorkingSteps)
{
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);  // "nobody" must reach it
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const int fallos = como_usuario_normal([](int &f) {
        cargar_ajustes();
        if (!primeravez)
            f |= 1;
        if (volumen != 128)
            f |= 2;
        subir_volumen();
        guardar_ajustes();
        if (volumen_del_mezclador() != 129)
            f |= 4;
        if (access("save.dat", F_OK) == 0)
            f |= 8;
    });
    EXPECT_EQ(fallos, 0)
        << "1: no first run, 2: volume moved, 4: step not applied, 8: file written";
}

TEST_F(MenuAjustes, FileThatCannotBeOpenedLeavesTheVolumeAlone)
{
    escribir("save.dat", {0x2A, 0x00});
    ASSERT_EQ(chmod("save.dat", 0), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const int fallos = como_usuario_normal([](int &f) {
        cargar_ajustes();
        if (primeravez)
            f |= 1;
        if (volumen != 128 || volumen_del_mezclador() != 128)
            f |= 2;
        bajar_volumen();
        guardar_ajustes();
        if (volumen != 127)
            f |= 4;
    });
    EXPECT_EQ(fallos, 0) << "1: taken for a first run, 2: volume moved, 4: step lost";
    chmod("save.dat", 0600);
    EXPECT_EQ(leer("save.dat"), (bytes{0x2A, 0x00})) << "the unreadable file was overwritten";
}

}  // namespace
