// On the game's own output, what the player causes is heard at once: the
// lead of a song's Ogg audio falls silent within 25 ms of the miss that
// silences it and is back within 25 ms of the strike that brings it back,
// and the calibration's clicks are heard as evenly as the MIDI player plays
// them. Each change is found in what the paced card played and timed by the
// output's own line, the moment a card would play that frame of the
// output's: the card's file plugin and pipe hold back sound (by a varying
// amount, tarjeta_pautada.h) that a card would not.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "comun/segundos.h"
#include "ogg_prueba.h"
#include "oido.h"
#include "prueba_con_tarjeta.h"
#include "sonido/audio_ogg.h"
#include "sonido/metronomo.h"
#include "sonido/salida_propia.h"
#include "sonido/sintetizador.h"

namespace {

constexpr long SEGUNDO = FRAMES_POR_SEGUNDO;
// What the player causes, heard within this long of the moment the game
// decides it: the output's queue (8.7 ms) and the lead's fade (4 ms) leave
// room for an output thread woken late on a busy machine.
constexpr double INMEDIATO_MS = 25;
// The clicks' intervals, spread (standard deviation) at most.
constexpr double DISPERSION_MS = 0.5;
// The machine is shared: a run disturbed by others is played again, up to
// three times. Disturbed, the output starved the device, or its thread woke
// so late that the line of the device's clock moved: a card heard a gap.
constexpr int INTENTOS = 3;
bool estorbada(long vaciados, double linea_movida_ms)
{
    return vaciados > 0 || std::fabs(linea_movida_ms) > 0.5;
}

class Inmediato : public prueba_con_tarjeta<> {
protected:
    static void SetUpTestSuite()
    {
        setenv("TRASTES_SALIDA", "propia", 1);
        // Two pages of pipe for the card, as trastes-medir-salida gives it:
        // with the one the output's buffer gives it, writes of a buffer at
        // a time leave it short whenever the writer wakes late.
        setenv("TRASTES_BUFFER", "4x256", 1);
        instalar(TRASTES_DATA_DIR "/patches.dat");
    }
    void SetUp() override
    {
        prueba_con_tarjeta<>::SetUp();
        ASSERT_TRUE(salida_propia_activa()) << "the game's own output did not start";
    }

    // Polls what the card has played since `desde` until `listo` says so,
    // for at most `limite` seconds.
    static sonido_oido esperar(long desde, const std::function<bool(const sonido_oido &)> &listo,
                               double limite = 3)
    {
        const double hasta = segundos() + limite;
        sonido_oido s = tarjeta->desde(desde);
        while (!listo(s) && segundos() < hasta) {
            rest(5);
            s = tarjeta->desde(desde);
        }
        return s;
    }
};

// The card's frames are looked at a millisecond at a time.
constexpr long MILISEGUNDO = SEGUNDO / 1000;

// The moment (on the output's line) from which, after `desde`, every
// millisecond for 20 is quiet (`sonando` false: below a tenth of `nivel`)
// or loud (true: above half of it); -1 when none.
double cambio_oido(const sonido_oido &s, double desde, bool sonando, int nivel)
{
    constexpr int SEGUIDOS = 20;
    int seguidos = 0;
    double primero = -1;
    for (size_t i = 0; i + MILISEGUNDO <= s.muestras.size(); i += MILISEGUNDO) {
        const long del_juego = s.frame_del_juego(i);
        if (del_juego < 0)
            continue;  // filled by the card
        const double momento = momento_del_frame(del_juego);
        if (momento < desde)
            continue;
        int pico = 0;
        for (size_t k = i; k < i + MILISEGUNDO; ++k)
            pico = std::max(pico, std::abs(int(s.muestras[k])));
        const bool es = sonando ? pico * 2 > nivel : pico * 10 < nivel;
        if (!es) {
            seguidos = 0;
            continue;
        }
        if (seguidos++ == 0)
            primero = momento;
        if (seguidos == SEGUIDOS)
            return primero;
    }
    return -1;
}

// The lead alone in guitar.ogg, a steady tone, beside a silent song.ogg:
// silenced as a miss silences it, then brought back as a strike does.
TEST_F(Inmediato, TheLeadFallsSilentAndComesBackWithinAnOutputQueue)
{
    const std::string cancion = ::testing::TempDir() + "inmediato-song.ogg";
    const std::string guitarra = ::testing::TempDir() + "inmediato-guitar.ogg";
    constexpr long LARGO = 8 * SEGUNDO;
    constexpr double AMPLITUD = 0.3;
    ASSERT_TRUE(escribir_ogg(cancion, LARGO, {}));
    ASSERT_TRUE(escribir_ogg(guitarra, LARGO, {{0, LARGO, 1000, AMPLITUD}}));
    const int nivel = int(AMPLITUD * 32767 / 2);  // at most, through the library's mixer
    double calla = 1e9, vuelve = 1e9;
    for (int intento = 0; intento < INTENTOS; ++intento) {
        audio_ogg audio;
        std::string error;
        ASSERT_TRUE(audio.abrir({cancion, guitarra}, 1, error)) << error;
        const long vaciados = vaciados_de_la_salida();
        const long desde = tarjeta->frames();
        ASSERT_TRUE(audio.empezar());
        const double linea = momento_del_frame(0);
        // The lead heard for a fifth of a second first: its own level.
        sonido_oido s = esperar(desde, [&](const sonido_oido &o) {
            return cambio_oido(o, 0, true, nivel / 4) >= 0 &&
                   o.muestras.size() > size_t(SEGUNDO / 2);
        });
        int pico = 0;
        for (int16_t m : s.muestras)
            pico = std::max(pico, std::abs(int(m)));
        ASSERT_GT(pico, nivel / 4) << "the lead is not heard";
        const double fallo = segundos();
        audio.callar_principal(true);
        s = esperar(desde, [&](const sonido_oido &o) { return cambio_oido(o, fallo, false, pico) >= 0; });
        const double callado = cambio_oido(s, fallo, false, pico);
        const double golpe = segundos();
        audio.callar_principal(false);
        s = esperar(desde, [&](const sonido_oido &o) { return cambio_oido(o, golpe, true, pico) >= 0; });
        const double de_vuelta = cambio_oido(s, golpe, true, pico);
        audio.parar();
        ASSERT_GE(callado, 0) << "the lead never fell silent";
        ASSERT_GE(de_vuelta, 0) << "the lead never came back";
        calla = 1000 * (callado - fallo);
        vuelve = 1000 * (de_vuelta - golpe);
        const long vaciados_ahora = vaciados_de_la_salida() - vaciados;
        const double movida = 1000 * (momento_del_frame(0) - linea);
        std::printf("silent %.1f ms after the miss, back %.1f ms after the strike; output queue "
                    "%.1f ms, %ld underruns, line moved %.1f ms, %ld frames filled by the card; "
                    "load %.1f\n",
                    calla, vuelve, retraso_propio_ms(), vaciados_ahora, movida, s.rellenos, carga());
        if ((calla <= INMEDIATO_MS && vuelve <= INMEDIATO_MS) || !estorbada(vaciados_ahora, movida))
            break;
    }
    EXPECT_GE(calla, 0.0);
    EXPECT_LE(calla, INMEDIATO_MS);
    EXPECT_GE(vuelve, 0.0);
    EXPECT_LE(vuelve, INMEDIATO_MS);
}

// The lead's stream and the song's start on one frame and stay together:
// a tone of each file, half a second apart in the files, is heard half a
// second apart on the output's frames (a block between the two starts
// would put them 2.9 ms out), and again after a pause.
TEST_F(Inmediato, TheLeadAndTheSongAreHeardTogether)
{
    const std::string cancion = ::testing::TempDir() + "juntos-song.ogg";
    const std::string guitarra = ::testing::TempDir() + "juntos-guitar.ogg";
    constexpr long TONO = SEGUNDO / 20, LARGO = 3 * SEGUNDO;
    const std::vector<long> de_la_cancion = {SEGUNDO / 2, 2 * SEGUNDO},
                            de_la_guitarra = {SEGUNDO, 5 * SEGUNDO / 2};
    ASSERT_TRUE(escribir_ogg(cancion, LARGO,
                             {{de_la_cancion[0], TONO, 700, 0.5}, {de_la_cancion[1], TONO, 700, 0.5}}));
    ASSERT_TRUE(escribir_ogg(guitarra, LARGO,
                             {{de_la_guitarra[0], TONO, 900, 0.5}, {de_la_guitarra[1], TONO, 900, 0.5}}));
    audio_ogg audio;
    std::string error;
    ASSERT_TRUE(audio.abrir({cancion, guitarra}, 1, error)) << error;
    const long desde = tarjeta->frames();
    ASSERT_TRUE(audio.empezar());
    // Paused between the second tone and the third.
    sonido_oido s = esperar(desde, [&](const sonido_oido &o) { return arranques(o, 0).size() >= 2; });
    audio.pausar();
    rest(300);
    audio.reanudar();
    s = esperar(desde, [&](const sonido_oido &o) { return arranques(o, 0).size() >= 4; }, 5);
    audio.parar();
    const std::vector<double> oidos = afinar_arranques(s, arranques(s, 0));
    ASSERT_EQ(oidos.size(), 4u) << "tones heard, of those played";
    std::vector<long> frames;
    for (double t : oidos)
        frames.push_back(s.frame_del_juego(size_t(std::lround((t - s.inicio) * SEGUNDO))));
    std::printf("tones on the output's frames %ld, %ld, %ld, %ld\n", frames[0], frames[1],
                frames[2], frames[3]);
    for (size_t i = 0; i < 4; i += 2) {
        SCOPED_TRACE(i);
        ASSERT_GE(frames[i], 0);
        EXPECT_NEAR(frames[i + 1] - frames[i], de_la_guitarra[i / 2] - de_la_cancion[i / 2],
                    SEGUNDO / 1000)
            << "the lead's tone after the song's, in output frames";
    }
}

// The calibration's 16 clicks, 600 ms apart as the MIDI player plays them:
// heard, each onset timed by the output frame it is on, as evenly apart.
TEST_F(Inmediato, TheCalibrationClicksAreHeardAsEvenlyAsThePlayerPlaysThem)
{
    ASSERT_TRUE(sintetizador_propio()) << "FluidSynth has no SoundFont";
    std::vector<double> intervalos;
    double dispersion = 1e9;
    for (int intento = 0; intento < INTENTOS; ++intento) {
        const long vaciados = vaciados_de_la_salida();
        const double linea = momento_del_frame(0);
        const long desde = tarjeta->frames();
        const std::vector<double> tocados = tocar_metronomo();
        const sonido_oido s = esperar(desde, [&](const sonido_oido &o) {
            return !tocados.empty() &&
                   o.tiempo_de(o.muestras.size()) > tocados.back() + 0.3;
        });
        ASSERT_EQ(tocados.size(), size_t(METRONOMO_CLICKS));
        const std::vector<double> oidos = afinar_arranques(s, arranques(s, 0));
        // Each onset on the output's line, by the output frame it is on.
        std::vector<double> en_la_linea;
        for (double t : oidos) {
            const long del_juego = s.frame_del_juego(size_t(std::lround((t - s.inicio) * SEGUNDO)));
            if (del_juego >= 0)
                en_la_linea.push_back(momento_del_frame(del_juego));
        }
        const long vaciados_ahora = vaciados_de_la_salida() - vaciados;
        const double movida = 1000 * (momento_del_frame(0) - linea);
        if (en_la_linea.size() != tocados.size() && estorbada(vaciados_ahora, movida) &&
            intento + 1 < INTENTOS)
            continue;
        ASSERT_EQ(en_la_linea.size(), tocados.size()) << "clicks heard, of those played";
        intervalos.clear();
        double media = 0;
        for (size_t i = 0; i + 1 < en_la_linea.size(); ++i) {
            intervalos.push_back(1000 * (en_la_linea[i + 1] - en_la_linea[i]));
            media += intervalos.back() / double(en_la_linea.size() - 1);
        }
        double varianza = 0;
        for (double d : intervalos)
            varianza += (d - media) * (d - media) / double(intervalos.size());
        dispersion = std::sqrt(varianza);
        const auto [menor, mayor] = std::minmax_element(intervalos.begin(), intervalos.end());
        std::printf("clicks' intervals %.2f ms, spread %.2f ms (%.2f to %.2f); %ld underruns, "
                    "line moved %.1f ms; load %.1f\n",
                    media, dispersion, *menor, *mayor, vaciados_ahora, movida, carga());
        if (dispersion <= DISPERSION_MS || !estorbada(vaciados_ahora, movida))
            break;
    }
    EXPECT_LE(dispersion, DISPERSION_MS);
}

}  // namespace
