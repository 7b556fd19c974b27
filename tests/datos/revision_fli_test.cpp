// The check of an animation before the library plays it: every animation of
// the data tree passes and plays; hostile ones (a frame claiming 2 GB, a
// frame past the end, a chunk's padding past its frame, no frames, huge
// frames) are refused, and a refused one is a missing one: nothing is open,
// nothing drawn, no signal.
#include "juego/flc_reader.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datos/revision_fli.h"
#include "flc.h"

namespace {

void poner16(std::vector<uint8_t> &b, size_t en, unsigned v)
{
    b[en] = uint8_t(v & 0xFF);
    b[en + 1] = uint8_t(v >> 8 & 0xFF);
}
void poner32(std::vector<uint8_t> &b, size_t en, uint32_t v)
{
    poner16(b, en, v & 0xFFFF);
    poner16(b, en + 2, v >> 16);
}

// A sound 8 x 4 animation of three frames, by the game's own writer.
std::vector<uint8_t> pequena()
{
    flc::encoder e(8, 4, 25);
    flc::palette colores{};
    for (int i = 0; i < 256; ++i)
        colores[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    for (int f = 0; f < 3; ++f) {
        flc::pixels p(32);
        for (int i = 0; i < 32; ++i)
            p[size_t(i)] = uint8_t(i * (f + 1));
        e.add_frame(p, colores);
    }
    return e.bytes();
}

std::string escribir_temporal(const std::vector<uint8_t> &b)
{
    char ruta[] = "/tmp/trastes-fli-XXXXXX";
    const int fd = mkstemp(ruta);
    FILE *f = fdopen(fd, "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return ruta;
}

TEST(RevisionFli, HostileAnimationsAreRefusedWithTheirReason)
{
    const std::vector<uint8_t> sana = pequena();
    ASSERT_EQ(revisar_fli(sana.data(), sana.size()), "");
    const uint32_t primero = 128;  // the first frame's offset
    const struct {
        const char *caso;
        void (*danar)(std::vector<uint8_t> &);
        const char *razon;
    } casos[] = {
        {"a first frame of 0x7FFFFFFF bytes",
         [](std::vector<uint8_t> &b) { poner32(b, primero, 0x7FFFFFFF); },
         "frame 1 claims 2147483647 bytes"},
        {"a first frame of 0x80000000 bytes",
         [](std::vector<uint8_t> &b) { poner32(b, primero, 0x80000000u); },
         "frame 1 claims 2147483648 bytes"},
        {"a frame under its own header", [](std::vector<uint8_t> &b) { poner32(b, primero, 15); },
         "frame 1 claims fewer bytes than its own header"},
        {"more frames than the file holds", [](std::vector<uint8_t> &b) { poner16(b, 6, 4); },
         "frame 4 is past the end of the file"},
        {"cut in its last frame", [](std::vector<uint8_t> &b) { b.resize(b.size() - 3); },
         "frame 3 claims"},
        {"no frames", [](std::vector<uint8_t> &b) { poner16(b, 6, 0); }, "it has no frames"},
        {"frames of 4000 x 4000",
         [](std::vector<uint8_t> &b) { poner16(b, 8, 4000), poner16(b, 10, 4000); },
         "larger than 1024 each way"},
        {"no animation", [](std::vector<uint8_t> &b) { poner16(b, 4, 0x1234); },
         "not an FLI or FLC"},
        {"16 bits a pixel", [](std::vector<uint8_t> &b) { poner16(b, 12, 16); },
         "not 8 bits a pixel"},
        {"a frame of an unknown type",
         [](std::vector<uint8_t> &b) { poner16(b, primero + 4, 0x1111); },
         "frame 1 is of an unknown type"},
        // One frame of 7 bytes of chunks, two announced: the first is the 7
        // bytes, odd, so its padding byte lies past the frame.
        {"a chunk's padding past its frame",
         [](std::vector<uint8_t> &b) {
             b.resize(128 + 16 + 7);
             poner16(b, 6, 1);
             poner32(b, primero, 16 + 7);
             poner16(b, primero + 4, 0xF1FA);
             poner16(b, primero + 6, 2);
             poner32(b, primero + 16, 7);
             poner16(b, primero + 20, 13);
         },
         "frame 1 has a chunk's padding byte past its end"},
        {"shorter than a header", [](std::vector<uint8_t> &b) { b.resize(100); },
         "shorter than the 128 bytes"},
    };
    for (const auto &c : casos) {
        std::vector<uint8_t> b = sana;
        c.danar(b);
        const std::string razon = revisar_fli(b.data(), b.size());
        EXPECT_NE(razon.find(c.razon), std::string::npos) << c.caso << ": \"" << razon << "\"";
    }
}

// Opened as the video cues open it: refused, it is a missing animation.
TEST(RevisionFli, ARefusedAnimationIsAMissingOne)
{
    std::vector<uint8_t> b = pequena();
    poner32(b, 128, 0x7FFFFFFF);
    const std::string ruta = escribir_temporal(b);
    testing::internal::CaptureStderr();
    EXPECT_EQ(abrir_fli(ruta.c_str()), FLI_ERROR);
    EXPECT_EQ(fli_bitmap, nullptr);
    EXPECT_EQ(next_fli_frame(1), FLI_NOT_OPEN) << "the player must have nothing open";
    EXPECT_EQ(abrir_fli(ruta.c_str()), FLI_ERROR);
    const std::string dicho = testing::internal::GetCapturedStderr();
    EXPECT_NE(dicho.find("is refused: frame 1 claims"), std::string::npos) << dicho;
    EXPECT_EQ(dicho.find('\n'), dicho.size() - 1) << "said once a file:\n" << dicho;
    EXPECT_EQ(abrir_fli("/tmp/no-such-animation.fli"), FLI_ERROR);
    std::remove(ruta.c_str());
}

// The first frame's pixels of the animation open now.
std::vector<uint8_t> primer_cuadro()
{
    std::vector<uint8_t> pixeles;
    if (next_fli_frame(1) != FLI_OK || !fli_bitmap)
        return pixeles;
    for (int y = 0; y < fli_bitmap->h; ++y)
        pixeles.insert(pixeles.end(), fli_bitmap->line[y], fli_bitmap->line[y] + fli_bitmap->w);
    return pixeles;
}

// Prepared ahead of its cue, an animation opens as one read at the cue; a
// refused one is still refused, said once; preparing one never changes
// what another path opens, nor does closing with one prepared.
TEST(RevisionFli, APreparedAnimationOpensAsOneReadAtItsCue)
{
    const std::string carpeta = std::string(TRASTES_DATA_DIR) + "/video/";
    const std::string a = carpeta + "fli01.fli", b = carpeta + "fli08.fli";
    ASSERT_EQ(abrir_fli(a.c_str()), FLI_OK);
    const std::vector<uint8_t> de_a = primer_cuadro();
    ASSERT_EQ(abrir_fli(b.c_str()), FLI_OK);
    const std::vector<uint8_t> de_b = primer_cuadro();
    ASSERT_FALSE(de_a.empty());
    ASSERT_NE(de_a, de_b);

    preparar_fli(b.c_str());
    ASSERT_EQ(abrir_fli(a.c_str()), FLI_OK) << "another path is read at once";
    EXPECT_EQ(primer_cuadro(), de_a);
    ASSERT_EQ(abrir_fli(b.c_str()), FLI_OK) << "the prepared one";
    EXPECT_EQ(primer_cuadro(), de_b);
    ASSERT_EQ(abrir_fli(b.c_str()), FLI_OK) << "taken once, then read again";
    EXPECT_EQ(primer_cuadro(), de_b);

    preparar_fli(a.c_str());
    preparar_fli(b.c_str());  // replaces it
    ASSERT_EQ(abrir_fli(a.c_str()), FLI_OK);
    EXPECT_EQ(primer_cuadro(), de_a);
    preparar_fli(a.c_str());
    cerrar_fli();
    EXPECT_EQ(next_fli_frame(1), FLI_NOT_OPEN);
    ASSERT_EQ(abrir_fli(a.c_str()), FLI_OK);
    EXPECT_EQ(primer_cuadro(), de_a);

    std::vector<uint8_t> rota = pequena();
    poner32(rota, 128, 0x7FFFFFFF);
    const std::string ruta = escribir_temporal(rota);
    testing::internal::CaptureStderr();
    preparar_fli(ruta.c_str());
    EXPECT_EQ(abrir_fli(ruta.c_str()), FLI_ERROR);
    EXPECT_EQ(next_fli_frame(1), FLI_NOT_OPEN) << "the player must have nothing open";
    preparar_fli("/tmp/no-such-animation.fli");
    EXPECT_EQ(abrir_fli("/tmp/no-such-animation.fli"), FLI_ERROR);
    const std::string dicho = testing::internal::GetCapturedStderr();
    EXPECT_NE(dicho.find("is refused: frame 1 claims"), std::string::npos) << dicho;
    cerrar_fli();
    std::remove(ruta.c_str());
}

// Every animation of the data tree passes, and plays twice round from memory
// frame for frame as the library plays it from its file.
TEST(RevisionFli, TheGamesAnimationsPassAndPlayAsFromTheirFiles)
{
    const std::string carpeta = std::string(TRASTES_DATA_DIR) + "/video";
    DIR *d = opendir(carpeta.c_str());
    ASSERT_NE(d, nullptr);
    int vistas = 0;
    while (const dirent *e = readdir(d)) {
        const std::string nombre = e->d_name;
        if (nombre.size() < 4 || nombre.substr(nombre.size() - 4) != ".fli")
            continue;
        const std::string ruta = carpeta + "/" + nombre;
        const std::vector<uint8_t> bytes = read_file(ruta);
        EXPECT_EQ(revisar_fli(bytes.data(), bytes.size()), "") << nombre;
        const decoded_animation del_archivo =
            decode_with_allegro(ruta, int(read_layout(bytes).frames), false);
        ASSERT_TRUE(del_archivo.error.empty()) << del_archivo.error;
        ASSERT_EQ(abrir_fli(ruta.c_str()), FLI_OK) << nombre;
        for (const decoded_frame &esperado : del_archivo.frames) {
            ASSERT_EQ(next_fli_frame(1), FLI_OK) << nombre;
            std::vector<uint8_t> pixeles;
            for (int y = 0; y < fli_bitmap->h; ++y)
                pixeles.insert(pixeles.end(), fli_bitmap->line[y],
                               fli_bitmap->line[y] + fli_bitmap->w);
            ASSERT_EQ(pixeles, esperado.pixels) << nombre;
        }
        EXPECT_EQ(next_fli_frame(1), FLI_OK) << nombre << ": the loop goes round";
        cerrar_fli();
        ++vistas;
    }
    closedir(d);
    EXPECT_GT(vistas, 0) << "no animations in " << carpeta;
}

}  // namespace
