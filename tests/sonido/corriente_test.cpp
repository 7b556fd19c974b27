// A song's own Ogg audio through the game's real sound settings and the
// paced test card, which knows when it plays each frame: tones at known
// frames of a file made here must be heard when the stream's clock says
// they are, within 3 ms, over 30 s.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "allegro_prueba.h"
#include "arranque.h"
#include "ogg_prueba.h"
#include "oido.h"
#include "sonido/audio_ogg.h"
#include "sonido/salida.h"
#include "tarjeta_pautada.h"
#include "tiempo/tiempo.h"

namespace {

constexpr long SEGUNDO = FRAMES_POR_SEGUNDO;
constexpr double TOLERANCIA_MS = 3.0;

class Corriente : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        como_juego_en_primer_plano();
        const buffer_de_sonido b = buffer_medido();
        tarjeta = std::make_unique<tarjeta_pautada>(::testing::TempDir(), b.periodos * b.frames);
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + tarjeta->config_alsa()).c_str(),
               1);
        if (allegro_de_prueba() != 0 || install_timer() != 0)
            return;
        static const std::string ajustes = ajustes_de_sonido(nullptr, tarjeta_pautada::PCM, b);
        override_config_data(ajustes.data(), int(ajustes.size()));
        listo =
            install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        tarjeta.reset();
    }
    void SetUp() override { ASSERT_TRUE(listo) << "no sound: " << allegro_error; }

    static std::unique_ptr<tarjeta_pautada> tarjeta;
    static bool listo;
};
std::unique_ptr<tarjeta_pautada> Corriente::tarjeta;
bool Corriente::listo = false;

// Card frames where a tone starts: louder than a quarter of the loudest
// sound after at least 100 ms below that.
std::vector<long> comienzos(const sonido_oido &s)
{
    int pico = 1;
    for (int16_t m : s.muestras)
        pico = std::max(pico, std::abs(int(m)));
    std::vector<long> r;
    long ultimo_fuerte = -SEGUNDO;
    for (size_t i = 0; i < s.muestras.size(); ++i) {
        if (std::abs(int(s.muestras[i])) * 4 < pico)
            continue;
        if (long(i) - ultimo_fuerte > SEGUNDO / 10)
            r.push_back(long(i));
        ultimo_fuerte = long(i);
    }
    return r;
}

// The machine is shared: a run in which the card starved, which other
// work on it causes, is played again, up to three times.
constexpr int INTENTOS = 3;
bool estorbado(const sonido_oido &s)
{
    if (s.rellenos == 0)
        return false;
    std::printf("the card played %ld frames of silence in want of sound; load %.1f\n", s.rellenos,
                carga());
    return true;
}

struct lectura {
    double ahora, oido;
};

// The steady-clock moment the clock's readings put the stream at `segundos`.
double momento_de(const std::vector<lectura> &lecturas, double segundos)
{
    for (size_t i = 1; i < lecturas.size(); ++i)
        if (lecturas[i].oido >= segundos) {
            const lectura &a = lecturas[i - 1], &b = lecturas[i];
            if (b.oido == a.oido)
                return b.ahora;
            return a.ahora + (segundos - a.oido) * (b.ahora - a.ahora) / (b.oido - a.oido);
        }
    return -1;
}

// Plays `audio` for `duracion` seconds, reading its clock every 2 ms.
std::vector<lectura> tocar(audio_ogg &audio, double duracion)
{
    std::vector<lectura> lecturas;
    const double retraso = retraso_de_salida() / 1000.0;
    const double inicio = segundos();
    for (double ahora = inicio; ahora < inicio + duracion; ahora = segundos()) {
        lecturas.push_back({ahora, audio.segundos_oidos(ahora, retraso)});
        rest(2);
    }
    return lecturas;
}

TEST_F(Corriente, ToneOnsetsAreHeardWhenTheClockSaysWithin3Ms)
{
    const std::string ruta = ::testing::TempDir() + "tonos.ogg";
    std::vector<tono> tonos;
    std::vector<long> frames;
    // Every 0.5 s and a few frames, so that no tone sits on the same place
    // of the mixer's periods.
    for (long f = SEGUNDO; f < 29 * SEGUNDO; f += SEGUNDO / 2 + 37) {
        tonos.push_back({f, SEGUNDO / 25, 1000, 0.5});
        frames.push_back(f);
    }
    ASSERT_TRUE(escribir_ogg(ruta, 30 * SEGUNDO, tonos));
    std::vector<lectura> lecturas;
    sonido_oido s;
    for (int intento = 0; intento < INTENTOS; ++intento) {
        audio_ogg audio;
        audio.periodo_de_mezcla = buffer_medido().frames;
        std::string error;
        ASSERT_TRUE(audio.abrir({ruta}, -1, error)) << error;
        const long desde = tarjeta->frames();
        ASSERT_TRUE(audio.empezar());
        lecturas = tocar(audio, 30.5);
        audio.parar();
        s = tarjeta->desde(desde);
        if (!estorbado(s))
            break;
    }
    const std::vector<long> oidos = comienzos(s);
    ASSERT_EQ(oidos.size(), frames.size()) << "tones heard, of those played";
    std::vector<double> errores;
    for (size_t k = 0; k < frames.size(); ++k) {
        const double dicho = momento_de(lecturas, double(frames[k]) / SEGUNDO);
        const double oido = s.tiempo_de(size_t(oidos[k])) - tarjeta->ms_de_tuberia() / 1000;
        errores.push_back(1000 * (dicho - oido));
    }
    std::vector<double> orden = errores;
    std::sort(orden.begin(), orden.end());
    std::printf("stream clock less heard onset, %zu tones over 30 s: median %.2f ms, %.2f to "
                "%.2f ms; %ld frames filled by the card; load %.1f\n",
                orden.size(), orden[orden.size() / 2], orden.front(), orden.back(), s.rellenos,
                carga());
    for (size_t k = 0; k < errores.size(); ++k)
        EXPECT_NEAR(errores[k], 0, TOLERANCIA_MS) << "tone " << k << " at frame " << frames[k];
}

}  // namespace
