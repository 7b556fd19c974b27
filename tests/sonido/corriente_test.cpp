// A song's own Ogg audio through the game's real sound settings and the
// paced test card, which knows when it plays each frame: tones at known
// frames of a file made here must be heard when the stream's clock says
// they are, within 3 ms, over 30 s; the game's ticks follow it through a
// pause, none lost, each tone's tick run as the tone is heard; the lead
// falls silent on a miss. At a practice's half speed the music is heard
// half as fast with its pitch kept, and the clock on the slowed stream's
// frames as closely.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "sonido/estirador.h"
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

// What the stream plays of the file at `ruta` at `velocidad`, made here
// through a stretcher of its own as the stream's is, as the card would
// hear it with no filled frames.
sonido_oido estirado_aqui(const std::string &ruta, double velocidad)
{
    archivo_ogg archivo;
    std::string error;
    EXPECT_TRUE(archivo.abrir(ruta, error)) << error;
    estirador e(archivo.frecuencia(), 2, velocidad);
    std::vector<float> bloque(2 * 1024), salida(2 * 2048);
    sonido_oido s;
    for (;;) {
        std::fill(bloque.begin(), bloque.end(), 0.0f);
        const long n = archivo.sumar(bloque.data(), 1024, 1.0f);
        e.poner(bloque.data(), n);
        if (n < 1024)
            e.terminar();
        while (const long m = e.sacar(salida.data(), 2048))
            for (long f = 0; f < m; ++f)
                s.muestras.push_back(int16_t(std::lround(
                    std::clamp((salida[size_t(2 * f)] + salida[size_t(2 * f + 1)]) / 2, -1.0f, 1.0f) * 32767)));
        if (e.terminado())
            return s;
    }
}

// A practice at half speed: tones of 40 ms and a held A (440 Hz) played
// through the stream's stretcher. Each tone is heard when the clock says
// the stream's frame that holds it times the speed is heard, within 3 ms as
// at full speed (those frames found by stretching the same file here); the
// tones are heard twice as far apart as in the file, each within the
// stretcher's placing of where its own frame says; the A keeps its pitch,
// within 1 %, and lasts twice as long.
TEST_F(Corriente, AtHalfSpeedTheMusicIsHeardSlowerWithItsPitchAndTheClockOnTheSlowedStream)
{
    constexpr double VELOCIDAD = 0.5;
    const std::string ruta = ::testing::TempDir() + "practica.ogg";
    std::vector<tono> tonos;
    std::vector<long> frames;
    for (long f = SEGUNDO + 101; f < 4 * SEGUNDO; f += SEGUNDO / 3 + 211) {
        tonos.push_back({f, SEGUNDO / 25, 1000, 0.5});
        frames.push_back(f);
    }
    constexpr long LA = 9 * SEGUNDO / 2, LARGO_DEL_LA = SEGUNDO;
    tonos.push_back({LA, LARGO_DEL_LA, 440, 0.5});
    frames.push_back(LA);
    constexpr long LARGO = 6 * SEGUNDO;
    ASSERT_TRUE(escribir_ogg(ruta, LARGO, tonos));
    const std::vector<long> en_la_corriente = comienzos(estirado_aqui(ruta, VELOCIDAD));
    ASSERT_EQ(en_la_corriente.size(), frames.size()) << "tones in the stream made here";
    std::vector<lectura> lecturas;
    sonido_oido s;
    double total = 0;
    for (int intento = 0; intento < INTENTOS; ++intento) {
        audio_ogg audio;
        audio.periodo_de_mezcla = buffer_medido().frames;
        std::string error;
        ASSERT_TRUE(audio.abrir({ruta}, -1, error)) << error;
        audio.estirar(50);
        const long desde = tarjeta->frames();
        ASSERT_TRUE(audio.empezar());
        lecturas = tocar(audio, LARGO / VELOCIDAD / SEGUNDO + 0.5);
        total = audio.segundos_totales();
        audio.parar();
        s = tarjeta->desde(desde);
        if (!estorbado(s))
            break;
    }
    EXPECT_NEAR(total, double(LARGO) / SEGUNDO, 0.001) << "the song's length, in its seconds";
    const std::vector<long> oidos = comienzos(s);
    ASSERT_EQ(oidos.size(), frames.size()) << "tones heard, of those played";
    const double tuberia = tarjeta->ms_de_tuberia() / 1000;
    std::vector<double> errores;
    double colocado_menor = 1e9, colocado_mayor = -1e9;
    for (size_t k = 0; k < frames.size(); ++k) {
        const double dicho =
            momento_de(lecturas, double(en_la_corriente[k]) * VELOCIDAD / SEGUNDO);
        const double oido = s.tiempo_de(size_t(oidos[k])) - tuberia;
        errores.push_back(1000 * (dicho - oido));
        EXPECT_NEAR(errores.back(), 0, TOLERANCIA_MS) << "tone " << k << " at frame " << frames[k];
        const double colocado =
            1000.0 * (double(en_la_corriente[k]) * VELOCIDAD - double(frames[k])) / SEGUNDO;
        colocado_menor = std::min(colocado_menor, colocado);
        colocado_mayor = std::max(colocado_mayor, colocado);
        EXPECT_NEAR(colocado, 0, 7.5) << "tone " << k << " placed by the stretcher";
        if (k > 0) {
            EXPECT_NEAR(double(oidos[k] - oidos[0]) * VELOCIDAD, double(frames[k] - frames[0]),
                        0.015 * SEGUNDO)
                << "tone " << k << " heard after the first";
        }
    }
    std::sort(errores.begin(), errores.end());
    std::printf("at 50 %%: stream clock less heard onset, %zu tones: median %.2f ms, %.2f to "
                "%.2f ms; onsets placed %.1f to %.1f ms of the song from their frames; load "
                "%.1f\n",
                errores.size(), errores[errores.size() / 2], errores.front(), errores.back(),
                colocado_menor, colocado_mayor, carga());
    // The held A: the strongest pitch near it over a second of its two,
    // and loud for as long.
    const double la_oido = s.tiempo_de(size_t(oidos.back()));
    double fundamental = 0, mejor = 0;
    for (double h = 400; h <= 480; h += 0.5) {
        const double f = fuerza_de_tono(s, h, la_oido + 0.5, la_oido + 1.5);
        if (f > mejor) {
            mejor = f;
            fundamental = h;
        }
    }
    std::printf("the held A heard at %.1f Hz, %.0f strong\n", fundamental, mejor);
    EXPECT_NEAR(fundamental, 440, 4.4);
    EXPECT_GT(fuerza_de_tono(s, 440, la_oido + 1.8, la_oido + 1.95), mejor / 2)
        << "still sounding near twice its length";
    EXPECT_LT(fuerza_de_tono(s, 440, la_oido + 2.1, la_oido + 2.5), mejor / 20)
        << "over after twice its length";
}

// A player's damaged files at a practice's speed: a lead cut short and a
// song with garbage over its middle play through the stretcher as far as
// each can be decoded, and the stream then ends, its length in the song's
// seconds that of the longer part read (as at full speed, the decoder
// stops at the first damaged packet).
TEST_F(Corriente, DamagedFilesAtHalfSpeedPlayAsFarAsTheyDecodeAndEnd)
{
    const std::string cancion = ::testing::TempDir() + "danada-song.ogg";
    const std::string guitarra = ::testing::TempDir() + "danada-guitar.ogg";
    // Chords that change every 50 ms, so that the files have many pages.
    std::vector<tono> acordes;
    for (long f = 0; f < 2 * SEGUNDO; f += SEGUNDO / 20)
        for (int voz = 1; voz <= 4; ++voz)
            acordes.push_back({f, SEGUNDO / 20, 97.0 * voz + double(f % 1009), 0.1});
    ASSERT_TRUE(escribir_ogg(cancion, 2 * SEGUNDO, acordes));
    ASSERT_TRUE(escribir_ogg(guitarra, 2 * SEGUNDO, acordes));
    const auto largo = std::filesystem::file_size(cancion);
    std::filesystem::resize_file(guitarra, largo / 2);
    {
        std::fstream f(cancion, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(largo / 2));
        for (std::size_t i = 0; i < largo / 8; ++i)
            f.put(char(i * 151 + 7));
    }
    // What each gives, read to its end.
    long legibles = 0;
    for (const std::string &ruta : {cancion, guitarra}) {
        archivo_ogg a;
        std::string error;
        ASSERT_TRUE(a.abrir(ruta, error)) << error;
        std::vector<float> mezcla(2 * 4096);
        long total = 0;
        for (long n = 1; n > 0; total += n)
            n = a.sumar(mezcla.data(), 4096, 1.0f);
        legibles = std::max(legibles, total);
    }
    ASSERT_LT(legibles, 2 * SEGUNDO);
    audio_ogg audio;
    std::string error;
    ASSERT_TRUE(audio.abrir({cancion, guitarra}, 1, error)) << error;
    audio.estirar(50);
    const long desde = tarjeta->frames();
    ASSERT_TRUE(audio.empezar());
    const double inicio = segundos();
    while (!audio.acabado() && segundos() - inicio < 10)
        rest(10);
    const double duro = segundos() - inicio;
    audio.parar();
    const sonido_oido s = tarjeta->desde(desde);
    int pico = 0;
    for (int16_t m : s.muestras)
        pico = std::max(pico, std::abs(int(m)));
    std::printf("%.2f s of the song readable, ended after %.2f s at 50 %%\n",
                double(legibles) / SEGUNDO, duro);
    EXPECT_TRUE(audio.acabado()) << "the stream never ended";
    EXPECT_NEAR(audio.segundos_totales(), double(legibles) / SEGUNDO, 0.001);
    EXPECT_GT(pico, 1000) << "nothing heard";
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
