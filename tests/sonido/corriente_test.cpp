// A song's own Ogg audio through the game's real sound settings and the
// paced test card, which knows when it plays each frame: tones at known
// frames of a file made here must be heard when the stream's clock says
// they are, within 3 ms, over 30 s; the game's ticks follow it through a
// pause, none lost, each tone's tick run as the tone is heard; the lead
// falls silent on a miss.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "arranque/arranque.h"
#include "comun/globales.h"
#include "ogg_prueba.h"
#include "oido.h"
#include "prueba_con_tarjeta.h"
#include "reloj/tiempo.h"
#include "sonido/audio_ogg.h"
#include "sonido/salida.h"

namespace {

constexpr long SEGUNDO = FRAMES_POR_SEGUNDO;
constexpr double TOLERANCIA_MS = 3.0;

class Corriente : public prueba_con_tarjeta<> {
protected:
    static void SetUpTestSuite() { instalar(); }
};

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
    // From the second second on, as for the pause below.
    for (long f = 2 * SEGUNDO; f < 29 * SEGUNDO; f += SEGUNDO / 2 + 37) {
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

// The play loop's clock on the stream: the step of the tick a chart would
// give each tone runs as that tone is heard, before a pause and after it;
// no step runs while paused and every tick is stepped once.
TEST_F(Corriente, TicksFollowTheHeardStreamThroughAPause)
{
    const std::string ruta = ::testing::TempDir() + "pausa.ogg";
    std::vector<tono> tonos;
    std::vector<long> frames;
    // From the second second: the line settles over the first (a tone at
    // 0.5 s was stepped 88 ms late, one at 1 s 17 ms late), long before a
    // chart's first note can be due (tick 138, 3.4 s).
    for (long f = 3 * SEGUNDO / 2 + 101; f < 7 * SEGUNDO; f += SEGUNDO / 2 + 211) {
        tonos.push_back({f, SEGUNDO / 25, 1000, 0.5});
        frames.push_back(f);
    }
    constexpr long LARGO = 15 * SEGUNDO / 2;
    ASSERT_TRUE(escribir_ogg(ruta, LARGO, tonos));
    std::vector<double> paso_de;  // steady-clock moment each tick's step ran
    int pasos_en_pausa = 0;
    int beats = 0;
    sonido_oido s;
    for (int intento = 0; intento < INTENTOS; ++intento) {
        paso_de.clear();
        pasos_en_pausa = beats = 0;
        audio_ogg audio;
        audio.periodo_de_mezcla = buffer_medido().frames;
        std::string error;
        ASSERT_TRUE(audio.abrir({ruta}, -1, error)) << error;
        const long desde = tarjeta->frames();
        ASSERT_TRUE(audio.empezar());
        tiempo reloj;
        reloj.empezar_con_audio(audio, retraso_de_salida(), {1, 21, 41});
        const double inicio = segundos();
        double pausado_en = -1, reanudado_en = -1;
        for (int que = 0; que != PASO_FIN;) {
            const double ahora = segundos();
            ASSERT_LT(ahora - inicio, 20.0) << "the song never ended";
            if (pausado_en < 0 && ahora - inicio > 3.1) {
                reloj.pausar();
                pausado_en = ahora;
            }
            const bool en_pausa = pausado_en >= 0 && reanudado_en < 0;
            if (en_pausa && ahora - pausado_en > 1.5) {
                reloj.reanudar();
                reanudado_en = ahora;
            }
            que = reloj.que_hacer();
            if (que == PASO_LOGICA) {
                if (en_pausa)
                    ++pasos_en_pausa;
                ASSERT_EQ(size_t(cuadro_actual), paso_de.size() + 1)
                    << "a tick stepped twice or skipped";
                paso_de.push_back(ahora);
                beats += reloj.cambio_de_beat();
            } else if (que == PASO_ESPERA) {
                rest(1);
            }
        }
        audio.parar();
        s = tarjeta->desde(desde);
        if (!estorbado(s))
            break;
    }
    const std::vector<long> oidos = comienzos(s);
    ASSERT_EQ(oidos.size(), frames.size()) << "tones heard, of those played";
    // Up to half a tick either way by the chart's rounding, and the pause's
    // own step of a millisecond.
    constexpr double TOLERANCIA_DEL_PASO_MS = 12.5 + TOLERANCIA_MS;
    for (size_t k = 0; k < frames.size(); ++k) {
        const int cuadro = int(std::lround(40.0 * double(frames[k]) / SEGUNDO)) + 1;
        ASSERT_LE(size_t(cuadro), paso_de.size());
        const double oido = s.tiempo_de(size_t(oidos[k])) - tarjeta->ms_de_tuberia() / 1000;
        EXPECT_NEAR(1000 * (paso_de[size_t(cuadro - 1)] - oido), 0, TOLERANCIA_DEL_PASO_MS)
            << "tone " << k << " at tick " << cuadro;
    }
    // Stepped on in the pause only while the sound written before it was
    // heard: a looping sample of 8,192 frames and the output's delay, some
    // 270 ms; the song ends once its last frame is heard.
    EXPECT_LE(pasos_en_pausa, 12);
    EXPECT_EQ(int(paso_de.size()), int(40 * LARGO / SEGUNDO) + 1);
    EXPECT_EQ(beats, 3);
}

// The lead alone in guitar.ogg, a steady tone, beside a song.ogg of its own
// tone: silenced from 2 s to 4 s as a miss silences it, the lead's pitch is
// gone from the card in that time (after the sound already written) and
// back after; the song's own tone plays throughout.
TEST_F(Corriente, TheLeadFallsSilentOnAMissAndComesBack)
{
    const std::string cancion = ::testing::TempDir() + "song.ogg";
    const std::string guitarra = ::testing::TempDir() + "guitar.ogg";
    constexpr long LARGO = 6 * SEGUNDO;
    ASSERT_TRUE(escribir_ogg(cancion, LARGO, {{0, LARGO, 440, 0.3}}));
    ASSERT_TRUE(escribir_ogg(guitarra, LARGO, {{0, LARGO, 2500, 0.3}}));
    audio_ogg audio;
    std::string error;
    ASSERT_TRUE(audio.abrir({cancion, guitarra}, 1, error)) << error;
    const long desde = tarjeta->frames();
    ASSERT_TRUE(audio.empezar());
    const double inicio = segundos();
    rest(2000);
    audio.callar_principal(true);
    rest(2000);
    audio.callar_principal(false);
    rest(2500);
    audio.parar();
    const sonido_oido s = tarjeta->desde(desde);
    // The strength of one pitch over a stretch of card seconds after the start.
    auto fuerza = [&](double hercios, double de, double a) {
        return fuerza_de_tono(s, hercios, inicio + de, inicio + a);
    };
    // Half a second after each change: the sound written before it, and the
    // output's delay, are heard out by then.
    const double antes = fuerza(2500, 1.0, 1.9), callado = fuerza(2500, 2.5, 3.9),
                 despues = fuerza(2500, 4.5, 5.5);
    const double cancion_callada = fuerza(440, 2.5, 3.9);
    std::printf("lead before %.1f, silenced %.1f, after %.1f; the song's tone meanwhile %.1f\n",
                antes, callado, despues, cancion_callada);
    EXPECT_GT(antes, 500.0);
    EXPECT_LT(callado, antes / 50);
    EXPECT_GT(despues, antes / 2);
    EXPECT_GT(cancion_callada, 500.0);
}

// A stream started at a point into the song, as a preview starts: each of
// its files from that frame. A tone across the point is heard from the
// stream's first frame for as long as it lasts after the point, tones of
// each file after it that much later, in the card's own frames, those
// before it never; a file shorter than the point is silent. At a third of
// the volume the song is a third as loud. Starting takes a few
// milliseconds, while the song list waits.
TEST_F(Corriente, AStreamSoughtIntoTheSongPlaysEveryFileFromThatFrame)
{
    constexpr long PUNTO = 4 * SEGUNDO + 123;
    constexpr long TONO = SEGUNDO / 25;
    const std::string cancion = ::testing::TempDir() + "previa-song.ogg";
    const std::string guitarra = ::testing::TempDir() + "previa-guitar.ogg";
    const std::string ritmo = ::testing::TempDir() + "previa-rhythm.ogg";
    const long tras_el_punto = SEGUNDO / 10;  // of the tone across the point
    const std::vector<long> despues = {PUNTO + SEGUNDO / 2, PUNTO + SEGUNDO + 311};
    ASSERT_TRUE(escribir_ogg(cancion, 8 * SEGUNDO,
                             {{PUNTO - SEGUNDO, TONO, 1000, 0.5},
                              {PUNTO - SEGUNDO / 5, SEGUNDO / 5 + tras_el_punto, 1000, 0.5},
                              {despues[0], TONO, 1000, 0.5}}));
    ASSERT_TRUE(escribir_ogg(guitarra, 8 * SEGUNDO, {{despues[1], TONO, 1000, 0.5}}));
    ASSERT_TRUE(escribir_ogg(ritmo, 3 * SEGUNDO, {{2 * SEGUNDO, SEGUNDO / 2, 1000, 0.5}}));
    int picos[2] = {0, 0};
    for (const int volumen : {VOLUMEN_PLENO, VOLUMEN_PLENO / 3}) {
        SCOPED_TRACE(volumen);
        sonido_oido s;
        for (int intento = 0; intento < INTENTOS; ++intento) {
            audio_ogg audio;
            std::string error;
            const long desde = tarjeta->frames();
            const double antes = segundos();
            ASSERT_TRUE(audio.abrir({cancion, guitarra, ritmo}, -1, error)) << error;
            audio.buscar(double(PUNTO) / SEGUNDO);
            ASSERT_TRUE(audio.empezar(volumen));
            std::printf("opened, sought and started in %.1f ms\n", 1000 * (segundos() - antes));
            rest(2500);
            audio.parar();
            s = tarjeta->desde(desde);
            if (!estorbado(s))
                break;
        }
        const std::vector<long> oidos = comienzos(s);
        ASSERT_EQ(oidos.size(), despues.size() + 1) << "tones heard, of those after the point";
        int &pico = picos[volumen == VOLUMEN_PLENO ? 0 : 1];
        for (int16_t m : s.muestras)
            pico = std::max(pico, std::abs(int(m)));
        // The first tone's end: its last loud frame before a hundredth of silence.
        long fin = oidos[0];
        for (long i = oidos[0]; i < long(s.muestras.size()) && i - fin < SEGUNDO / 100; ++i)
            if (std::abs(int(s.muestras[size_t(i)])) * 4 >= pico)
                fin = i;
        constexpr double TOLERANCIA = TOLERANCIA_MS * SEGUNDO / 1000;
        EXPECT_NEAR(fin - oidos[0], tras_el_punto, TOLERANCIA) << "heard from the point on";
        for (size_t k = 0; k < despues.size(); ++k)
            EXPECT_NEAR(oidos[k + 1] - oidos[0], despues[k] - PUNTO, TOLERANCIA)
                << "tone " << k << " after the point";
    }
    std::printf("loudest sample at full volume %d, at a third %d\n", picos[0], picos[1]);
    EXPECT_NEAR(double(picos[0]) / picos[1], 3.0, 0.3);
}

}  // namespace
