// A player's files as the game reads and writes them (save.dat and the
// preferences file go through these): what is no regular file or too large is
// refused at once, a write through a link lands on its target, a read-only
// file is kept, and a write that fails (a full disk, a killed writer)
// leaves the old file exactly as it was. Real files in a scratch folder, a
// real small tmpfs for the full disk, real kills of a real writer.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comun/archivo.h"
#include "comun/globales.h"
#include "preferencias/ajustes.h"
#include "preferencias/preferencias.h"

namespace {

std::string leer(const std::string &ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void escribir(const std::string &ruta, const std::string &texto)
{
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << texto;
}

mode_t modo_de(const std::string &ruta)
{
    struct stat estado {};
    lstat(ruta.c_str(), &estado);
    return estado.st_mode;
}

class ArchivoDelJugador : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        char plantilla[] = "/tmp/trastes-archivo-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        dir = plantilla;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        if (montado)
            umount(disco.c_str());
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
    // A disk of its own, small enough to fill.
    bool montar_disco(const char *tamano)
    {
        disco = dir + "/disco";
        mkdir(disco.c_str(), 0700);
        montado = mount("tmpfs", disco.c_str(), "tmpfs", 0, tamano) == 0;
        return montado;
    }
    std::string dir, disco;
    bool montado = false;
};

TEST_F(ArchivoDelJugador, WhatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo("tubo", 0600), 0);
    ASSERT_EQ(mkdir("carpeta", 0700), 0);
    escribir("grande", std::string(5000, 'x'));
    ASSERT_EQ(symlink("/dev/zero", "cero"), 0);
    const struct {
        const char *ruta;
        const char *razon;
    } casos[] = {
        {"tubo", "is a named pipe, not a regular file"},
        {"carpeta", "is a folder, not a regular file"},
        {"cero", "is a device, not a regular file"},
        {"grande", "is larger than the 4096 bytes"},
        {"nada", "cannot be opened"},
    };
    alarm(10);  // a FIFO or a device read without limit would hang here
    for (const auto &c : casos) {
        std::string contenido = "viejo", error;
        EXPECT_FALSE(leer_archivo(c.ruta, 4096, contenido, error)) << c.ruta;
        EXPECT_NE(error.find(c.razon), std::string::npos) << c.ruta << ": " << error;
        EXPECT_TRUE(contenido.empty()) << c.ruta;
    }
    alarm(0);
    std::string contenido, error;
    EXPECT_TRUE(leer_archivo("grande", 5000, contenido, error)) << error;
    EXPECT_EQ(contenido.size(), 5000u);
}

TEST_F(ArchivoDelJugador, AWriteLandsOnTheLinksTargetAndKeepsTheFilesMode)
{
    ASSERT_EQ(mkdir("otro", 0700), 0);
    escribir("otro/real.cfg", "viejo");
    ASSERT_EQ(chmod("otro/real.cfg", 0640), 0);
    ASSERT_EQ(symlink("otro/real.cfg", "enlace.cfg"), 0);
    ASSERT_EQ(symlink("enlace.cfg", "enlace2.cfg"), 0);       // a chain of links
    ASSERT_EQ(symlink("otro/nuevo.cfg", "colgante.cfg"), 0);  // dangling: its target is made
    const struct {
        const char *ruta, *destino;
        mode_t modo;
    } casos[] = {
        {"enlace.cfg", "otro/real.cfg", 0640},
        {"enlace2.cfg", "otro/real.cfg", 0640},
        {"colgante.cfg", "otro/nuevo.cfg", 0644},
        {"llano.cfg", "llano.cfg", 0644},
    };
    for (const auto &c : casos) {
        const std::string contenido = std::string("nuevo por ") + c.ruta;
        std::string error;
        EXPECT_TRUE(escribir_archivo(c.ruta, contenido, error)) << c.ruta << ": " << error;
        EXPECT_EQ(leer(c.destino), contenido) << c.ruta;
        EXPECT_EQ(modo_de(c.destino) & 07777, c.modo) << c.ruta;
        if (std::string(c.ruta) != c.destino) {
            EXPECT_TRUE(S_ISLNK(modo_de(c.ruta))) << c.ruta << " is no longer a link";
        }
        EXPECT_NE(access((std::string(c.destino) + ".new").c_str(), F_OK), 0) << c.ruta;
    }
}

TEST_F(ArchivoDelJugador, AFileThatMustNotBeWrittenIsKeptAndSaidSoOnce)
{
    escribir("solo_lectura.cfg", "mio");
    ASSERT_EQ(chmod("solo_lectura.cfg", 0444), 0);
    ASSERT_EQ(mkfifo("tubo.cfg", 0600), 0);
    const struct {
        const char *ruta, *razon;
    } casos[] = {
        {"solo_lectura.cfg", "is read-only, so it is not written"},
        {"tubo.cfg", "is a named pipe, not a regular file"},
    };
    for (const auto &c : casos) {
        testing::internal::CaptureStderr();
        std::string error;
        for (int vez = 0; vez < 3; ++vez)  // the options screen writes on every step
            EXPECT_FALSE(escribir_archivo(c.ruta, "nuevo", error)) << c.ruta;
        const std::string dicho = testing::internal::GetCapturedStderr();
        EXPECT_NE(dicho.find(c.razon), std::string::npos) << c.ruta << ": " << dicho;
        EXPECT_EQ(dicho.find('\n'), dicho.size() - 1) << "said more than once:\n" << dicho;
    }
    EXPECT_EQ(leer("solo_lectura.cfg"), "mio");
    EXPECT_EQ(modo_de("solo_lectura.cfg") & 07777, 0444u);
    EXPECT_TRUE(S_ISFIFO(modo_de("tubo.cfg")));
}

// The disk full with 8 KB free while a 22 KB preferences file is saved: the
// cut-off new file must not replace the old one.
TEST_F(ArchivoDelJugador, AFullDiskLeavesTheOldPreferencesFileAsItWas)
{
    if (!montar_disco("size=64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    ASSERT_EQ(chdir(disco.c_str()), 0);
    std::string viejo = "[audio]\noffset = -42\n\n[video]\nscale = 2\n\n[mejores]\n";
    for (int i = 0; viejo.size() < 22000; ++i)
        viejo += "cancion" + std::to_string(i) + " = " + std::to_string(i % 1000) + "\n";
    escribir(ARCHIVO_PREFERENCIAS, viejo);
    // Fill the disk to 8 KB free.
    struct statvfs libre {};
    ASSERT_EQ(statvfs(".", &libre), 0);
    const size_t sobra = size_t(libre.f_bavail) * libre.f_bsize;
    ASSERT_GT(sobra, 8192u);
    escribir("relleno", std::string(sobra - 8192, 'r'));
    ASSERT_EQ(statvfs(".", &libre), 0);
    ASSERT_EQ(size_t(libre.f_bavail) * libre.f_bsize, 8192u);

    EXPECT_FALSE(guardar_preferencia_entera("audio", "offset", 17));
    EXPECT_EQ(leer(ARCHIVO_PREFERENCIAS), viejo);
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), -42);
    EXPECT_EQ(preferencia_entera("video", "scale", 1, 1, 3), 2);
    EXPECT_NE(access((std::string(ARCHIVO_PREFERENCIAS) + ".new").c_str(), F_OK), 0);
    // With room again the same save goes through.
    ASSERT_EQ(unlink("relleno"), 0);
    EXPECT_TRUE(guardar_preferencia_entera("audio", "offset", 17));
    EXPECT_EQ(preferencia_entera("audio", "offset", 0, -300, 300), 17);
    EXPECT_EQ(preferencia_entera("video", "scale", 1, 1, 3), 2);
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

// save.dat written on every volume step, the writer killed at random
// moments, again and again: the file always holds its two bytes.
TEST_F(ArchivoDelJugador, AWriterKilledMidSaveNeverLeavesAnEmptyVolumeFile)
{
    volumen = 200;
    guardar_ajustes();
    srand(12345);
    for (int vez = 0; vez < 200; ++vez) {
        const pid_t hijo = fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            for (;;) {
                volumen = volumen == 255 ? 0 : volumen + 1;
                guardar_ajustes();
            }
        }
        usleep(useconds_t(200 + rand() % 3000));
        kill(hijo, SIGKILL);
        waitpid(hijo, nullptr, 0);
        const std::string dos = leer(ARCHIVO_AJUSTES);
        ASSERT_EQ(dos.size(), 2u) << "after kill " << vez;
        EXPECT_EQ(dos[1], '\0') << "a volume is one byte's worth";
    }
}

// save.dat a FIFO blocked the start in open() for ever, before any frame.
TEST_F(ArchivoDelJugador, AVolumeFileThatIsAFifoIsNotWaitedOn)
{
    ASSERT_EQ(mkfifo(ARCHIVO_AJUSTES, 0600), 0);
    volumen = 128;
    primeravez = false;
    alarm(10);
    cargar_ajustes();
    subir_volumen();
    guardar_ajustes();
    alarm(0);
    EXPECT_EQ(volumen, 129);
    EXPECT_FALSE(primeravez);
    EXPECT_TRUE(S_ISFIFO(modo_de(ARCHIVO_AJUSTES)));
}

}  // namespace
