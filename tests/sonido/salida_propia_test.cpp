// The game's own sound output and FluidSynth, on ALSA's silent null device
// (no card is needed): chosen first by the game's install_sound, the MIDI
// clock runs on them and a tune stopped is quiet at once; with no device,
// or a SoundFont that is no SoundFont, the game's sound still comes up, on
// the library's drivers, and says why.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "allegro_prueba.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"
#include "sonido/salida_propia.h"
#include "sonido/sintetizador.h"
#include "sonido/soundfont.h"
#include "reloj/tiempo.h"

namespace {

class SalidaPropia : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        carpeta = ::testing::TempDir() + "salida_propia-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(carpeta);
        const std::string conf = carpeta + "alsa.conf";
        std::ofstream(conf) << "pcm.trastes_silencio { type null }\n";
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        listo = allegro_de_prueba() == 0 && install_timer() == 0 && chdir(carpeta.c_str()) == 0;
        if (listo)
            registrar_salida_propia();
    }
    void SetUp() override { ASSERT_TRUE(listo) << "no display"; }
    void TearDown() override
    {
        // Without the library, any call of it could crash.
        if (!listo)
            return;
        remove_sound();
        std::filesystem::remove(carpeta + "tres-trastes.cfg");
    }

    // The game's sound as it starts it, on the device `dispositivo`, with the
    // settings file's SoundFont line when given; what it said on stderr.
    std::string instalar(const char *dispositivo, const std::string &soundfont = "",
                         int esperado = 0)
    {
        if (!soundfont.empty())
            std::ofstream(carpeta + "tres-trastes.cfg") << "[sound]\nsoundfont = " << soundfont
                                                         << "\n";
        static std::string ajustes;
        ajustes = ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat", dispositivo);
        set_config_data(ajustes.data(), int(ajustes.size()));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr), esperado)
            << allegro_error;
        return ::testing::internal::GetCapturedStderr();
    }

    inline static std::string carpeta;
    inline static bool listo = false;
};

TEST_F(SalidaPropia, IsChosenFirstAndTheMusicClockRunsOnIt)
{
    if (!std::filesystem::exists(SOUNDFONT_TIMGM6MB) &&
        !std::filesystem::exists(SOUNDFONT_FLUIDR3))
        GTEST_SKIP() << "no General MIDI SoundFont installed (tools/debian-packages.txt)";
    const std::string dicho = instalar("trastes_silencio");
    ASSERT_TRUE(salida_propia_activa()) << digi_driver->ascii_name;
    ASSERT_TRUE(sintetizador_propio()) << midi_driver->ascii_name << ": " << dicho;
    EXPECT_EQ(dicho, "");
    // The queue's length: three blocks of 128 frames, 8.7 ms.
    EXPECT_EQ(retraso_de_salida(), 9);
    EXPECT_EQ(periodo_de_la_mezcla(), 0);
    esperar_al_soundfont();

    // The metronome plays through, its beats counted by the MIDI player as
    // with any driver, and ends.
    tocar_midi(metronomo(), 0);
    const double inicio = segundos();
    long visto = 0;
    while (midi_pos >= 0 && segundos() - inicio < 15) {
        visto = std::max(visto, long(midi_pos));
        rest(5);
        if (visto >= METRONOMO_PRIMER_BEAT + 2)
            break;
    }
    EXPECT_GE(visto, METRONOMO_PRIMER_BEAT + 2);
    // Stopped mid-tune, it is quiet within the stop's ramp and a little more.
    const double parada = segundos();
    parar_midi();
    EXPECT_LT(segundos() - parada, 0.1);
    EXPECT_LT(midi_pos, 0);
    // The null device takes the frames on the clock: none starved.
    EXPECT_EQ(vaciados_de_la_salida(), 0);
}

TEST_F(SalidaPropia, WithNoDeviceTheLibrarysDriversTakeOver)
{
    // As with the library's drivers alone: the synthesiser finds its
    // instruments but no voices, which the game's start-up lets pass.
    instalar("trastes_no_existe", "", -1);
    EXPECT_STREQ(allegro_error, "Insufficient digital voices available");
    EXPECT_FALSE(salida_propia_activa());
    EXPECT_FALSE(sintetizador_propio());
    EXPECT_EQ(retraso_de_salida(), 0) << "no digital sound: nothing to wait for";
}

TEST_F(SalidaPropia, ASoundFontThatIsNoneLeavesTheLibrarysSynthesiserSayingWhy)
{
    const std::string danado = carpeta + "danado.sf2";
    std::ofstream(danado) << "RIFF\x10\0\0\0WAVEfmt ";
    const struct {
        std::string soundfont;
        const char *motivo;
    } casos[] = {
        {danado, "not a SoundFont"},
        {carpeta + "no_existe.sf2", "no such file"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.soundfont);
        const std::string dicho = instalar("trastes_silencio", c.soundfont);
        EXPECT_TRUE(salida_propia_activa());
        EXPECT_FALSE(sintetizador_propio());
        EXPECT_EQ(midi_driver->id, MIDI_DIGMID);
        EXPECT_NE(dicho.find(c.soundfont + ": " + c.motivo), std::string::npos) << dicho;
        EXPECT_NE(dicho.find("the built-in instruments play instead"), std::string::npos)
            << dicho;
        remove_sound();
    }
}

}  // namespace
