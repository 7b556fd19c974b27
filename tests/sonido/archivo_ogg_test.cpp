// A player's Ogg files are outside input: each damaged or unplayable one is
// refused with its reason at opening, and one cut short ends cleanly where
// its data ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ogg_prueba.h"
#include "sonido/audio_ogg.h"

namespace {

constexpr long SEGUNDO = 44100;

std::string carpeta()
{
    const std::string c = ::testing::TempDir() + "archivo_ogg/";
    std::filesystem::create_directories(c);
    return c;
}

// Frames the file gives when read to its end.
long leer_todo(archivo_ogg &a)
{
    std::vector<float> mezcla(2 * 4096);
    long total = 0;
    for (long n = 1; n > 0; total += n)
        n = a.sumar(mezcla.data(), 4096, 1.0f);
    return total;
}

TEST(ArchivoOgg, RefusesWhatCannotBePlayedWithItsReason)
{
    const std::string c = carpeta();
    ASSERT_TRUE(escribir_ogg(c + "bueno.ogg", SEGUNDO, {{0, SEGUNDO, 440, 0.3}}));
    ASSERT_TRUE(escribir_ogg(c + "tres.ogg", SEGUNDO, {{0, SEGUNDO, 440, 0.3}}, 44100, 3));
    ASSERT_TRUE(escribir_ogg(c + "lento.ogg", SEGUNDO, {{0, SEGUNDO, 440, 0.3}}, 22050, 2));
    std::ofstream(c + "basura.ogg") << "OggS but nothing of the rest";
    std::ofstream(c + "vacio.ogg");
    const struct {
        std::vector<std::string> archivos;
        const char *motivo;
    } casos[] = {
        {{c + "no-existe.ogg"}, "cannot be opened"},
        {{c + "basura.ogg"}, "not an Ogg Vorbis file"},
        {{c + "vacio.ogg"}, "not an Ogg Vorbis file"},
        {{c + "tres.ogg"}, "only mono or stereo"},
        {{c + "bueno.ogg", c + "lento.ogg"}, "rate differs"},
        {{}, "no audio file"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.motivo);
        audio_ogg audio;
        std::string error;
        EXPECT_FALSE(audio.abrir(caso.archivos, 0, error));
        EXPECT_NE(error.find(caso.motivo), std::string::npos) << error;
    }
    audio_ogg audio;
    std::string error;
    EXPECT_TRUE(audio.abrir({c + "bueno.ogg", c + "bueno.ogg"}, 1, error)) << error;
}

TEST(ArchivoOgg, AFileCutShortEndsWhereItsDataEnds)
{
    const std::string c = carpeta();
    // Chords that change every 50 ms, so that the file has many pages: a
    // steady tone packs into one, and half the file would hold none.
    std::vector<tono> acordes;
    for (long f = 0; f < 4 * SEGUNDO; f += SEGUNDO / 20)
        for (int voz = 1; voz <= 4; ++voz)
            acordes.push_back({f, SEGUNDO / 20, 97.0 * voz + double(f % 1009), 0.1});
    ASSERT_TRUE(escribir_ogg(c + "entero.ogg", 4 * SEGUNDO, acordes));
    const auto largo = std::filesystem::file_size(c + "entero.ogg");
    std::filesystem::copy_file(c + "entero.ogg", c + "cortado.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(c + "cortado.ogg", largo / 2);
    archivo_ogg entero, cortado;
    std::string error;
    ASSERT_TRUE(entero.abrir(c + "entero.ogg", error)) << error;
    ASSERT_TRUE(cortado.abrir(c + "cortado.ogg", error)) << error;
    EXPECT_EQ(leer_todo(entero), 4 * SEGUNDO);
    const long del_cortado = leer_todo(cortado);
    EXPECT_GT(del_cortado, SEGUNDO / 2);
    EXPECT_LT(del_cortado, 4 * SEGUNDO);
}

// With no digital sound (no card, or none the library could open) the
// library still hands out voices that never move: a stream started on one
// would never be heard, and a song timed by it would stand at its first
// tick for good. It does not start, and the play loop ends the song unplayed.
TEST(ArchivoOgg, NoStreamStartsWithoutDigitalSound)
{
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0) << allegro_error;
    const std::string ruta = carpeta() + "sin_sonido.ogg";
    ASSERT_TRUE(escribir_ogg(ruta, SEGUNDO, {{0, SEGUNDO, 440, 0.3}}));
    audio_ogg audio;
    std::string error;
    ASSERT_TRUE(audio.abrir({ruta}, -1, error)) << error;
    EXPECT_FALSE(audio.empezar());
    remove_sound();
    allegro_exit();
}

}  // namespace
