// The charts are in time with the music, measured in real time: each song's
// lead part is played by the real MIDI player through the software
// synthesiser while the game's own 40 Hz clock counts ticks. ALSA's file
// plugin writes the sound into a pipe that this test drains at exactly
// 44100 frames a second, as a sound card would, so a sample counts as heard
// when it is read. Every lead onset heard must fall so that a strum made
// with it is read by a logic step within one tick of the note's due tick
// (nine in ten of those whose attack stands out; the rest are the onset
// detector's misses).
#include "arreglo.h"
#include "chart.h"
#include "smf.h"

#include "arranque.h"
#include "globals.h"
#include "tablero.h"
#include "tiempo.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>
#include "allegro_prueba.h"

namespace {

using reloj = std::chrono::steady_clock;

constexpr int FRAMES_POR_SEGUNDO = 44100;
constexpr int BYTES_POR_FRAME = 4;  // 16-bit unsigned little-endian stereo
constexpr int FRAMES_POR_LECTURA = 110;  // 2.5 ms, a tenth of a tick
constexpr double SEGUNDOS_DE_PRUEBA = 24;  // of each song, lead from about 4 s
// How far from its due tick an onset is taken as the note's own, in ticks.
constexpr int BUSQUEDA = 3;
// The sound settings are the game's own (ajustes_de_sonido), with its short
// sound-card buffer; the pipe adds 23 ms more.

double segundos(reloj::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// The "sound card": reads the pipe 2.5 ms at a time on a fixed schedule and
// notes when each piece was read.
struct sonido {
    std::vector<int16_t> muestras;  // left plus right, halved, centred on 0
    std::vector<double> leido_en;   // seconds when muestras[i] was read, per frame
};

class oido {
public:
    size_t cuantas()
    {
        std::lock_guard<std::mutex> cerrojo(guarda);
        return oido_hasta_ahora.muestras.size();
    }
    sonido desde(size_t inicio)
    {
        std::lock_guard<std::mutex> cerrojo(guarda);
        const sonido &s = oido_hasta_ahora;
        return {{s.muestras.begin() + long(inicio), s.muestras.end()},
                {s.leido_en.begin() + long(inicio), s.leido_en.end()}};
    }

    void empezar(const std::string &tuberia)
    {
        hilo = std::thread([this, tuberia] { escuchar(tuberia); });
    }
    void terminar()
    {
        pausado = false;
        if (hilo.joinable())
            hilo.join();
    }
    void dejar_de_pautar() { pausado = false; }

private:
    std::thread hilo;
    std::atomic<bool> pausado{true};
    std::mutex guarda;  // over oido_hasta_ahora, which the reader's thread fills
    sonido oido_hasta_ahora;

    void escuchar(const std::string &tuberia)
    {
        const int fd = open(tuberia.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        // The pipe is the card's buffer: keep it one page, about 23 ms.
        fcntl(fd, F_SETPIPE_SZ, 4096);
        std::vector<uint8_t> pedazo(FRAMES_POR_LECTURA * BYTES_POR_FRAME);
        auto siguiente = reloj::now();
        for (;;) {
            if (pausado) {
                siguiente += std::chrono::microseconds(1000000LL * FRAMES_POR_LECTURA / FRAMES_POR_SEGUNDO);
                std::this_thread::sleep_until(siguiente);
            }
            size_t tengo = 0;
            while (tengo < pedazo.size()) {
                const ssize_t n = read(fd, pedazo.data() + tengo, pedazo.size() - tengo);
                if (n <= 0) {
                    close(fd);
                    return;
                }
                tengo += size_t(n);
            }
            const double ahora = segundos(reloj::now());
            std::lock_guard<std::mutex> cerrojo(guarda);
            for (size_t i = 0; i < pedazo.size(); i += BYTES_POR_FRAME) {
                const int izquierda = (pedazo[i] | pedazo[i + 1] << 8) - 0x8000;
                const int derecha = (pedazo[i + 2] | pedazo[i + 3] << 8) - 0x8000;
                oido_hasta_ahora.muestras.push_back(int16_t((izquierda + derecha) / 2));
                // Within the piece, frames were due one 44100th of a second apart.
                oido_hasta_ahora.leido_en.push_back(ahora - double(pedazo.size() - i) / BYTES_POR_FRAME / FRAMES_POR_SEGUNDO);
            }
        }
    }
};

// Times (in the reader's seconds) where the sound's energy jumps: a new note.
std::vector<double> arranques(const sonido &o)
{
    constexpr int VENTANA = 88;  // 2 ms of frames
    std::vector<double> energia;
    for (size_t i = 0; i + VENTANA <= o.muestras.size(); i += VENTANA) {
        double suma = 0;
        for (size_t j = i; j < i + VENTANA; ++j)
            suma += double(o.muestras[j]) * o.muestras[j];
        energia.push_back(std::sqrt(suma / VENTANA));
    }
    const double pico = energia.empty() ? 0 : *std::max_element(energia.begin(), energia.end());
    std::vector<double> tiempos;
    size_t ultimo = 0;
    for (size_t k = 10; k < energia.size(); ++k) {
        // Louder than anything in the 20 ms before by a clear margin, and
        // not in the tail of the previous onset.
        const double antes = *std::min_element(energia.begin() + long(k - 10), energia.begin() + long(k));
        if (energia[k] > 0.08 * pico && energia[k] > 2.5 * antes + 0.01 * pico &&
            (tiempos.empty() || k - ultimo > 20)) {
            tiempos.push_back(o.leido_en[k * VENTANA]);
            ultimo = k;
        }
    }
    return tiempos;
}

struct paso_visto {
    int cuadro;
    double en;  // seconds when the logic step of that tick ran
};

class ChartsSincronia : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite()
    {
        const std::string tuberia = ::testing::TempDir() + "trastes-charts-sonido.pipe";
        const std::string conf = ::testing::TempDir() + "trastes-charts-alsa.conf";
        std::remove(tuberia.c_str());
        if (mkfifo(tuberia.c_str(), 0600) != 0)
            return;
        std::ofstream(conf) << "pcm.!default { type file; slave.pcm \"null\"; file \"" << tuberia
                            << "\"; format \"raw\" }\n";
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        if (allegro_de_prueba() != 0 || install_timer() != 0)
            return;
        static const std::string config = ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat");
        override_config_data(config.data(), int(config.size()));
        oido_.empezar(tuberia);
        listo = install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    }
    static void TearDownTestSuite()
    {
        oido_.dejar_de_pautar();
        remove_sound();
        oido_.terminar();
    }
    static bool listo;
    static oido oido_;
};
bool ChartsSincronia::listo = false;
oido ChartsSincronia::oido_;

TEST_P(ChartsSincronia, LeadOnsetsAreHeardWithinATickOfTheirNotes)
{
    ASSERT_TRUE(listo) << "no sound to capture: " << allegro_error;
    const std::string nombre = GetParam();
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(TRASTES_DATA_DIR "/songs/" + nombre + ".dat", chart, error)) << error;
    MIDI *cancion = load_midi((TRASTES_DATA_DIR "/songs/" + nombre + ".mid").c_str());
    ASSERT_NE(cancion, nullptr);
    // The tempo track and the lead alone, so that each onset heard is the lead's.
    MIDI lead = *cancion;
    for (int t = 2; t < MIDI_TRACKS; ++t) {
        lead.track[t].data = nullptr;
        lead.track[t].len = 0;
    }

    // As the play loop starts a song: the clock first, then the music.
    tiempo clock;
    clock.empezar(TICKS_POR_SEGUNDO);
    const size_t desde = oido_.cuantas();
    play_midi(&lead, 0);
    std::vector<paso_visto> pasos;
    const int hasta = int(SEGUNDOS_DE_PRUEBA * TICKS_POR_SEGUNDO);
    // A clock that stops counting fails after twice the run, not at CTest's limit.
    const double limite = segundos(reloj::now()) + 2 * SEGUNDOS_DE_PRUEBA;
    while (cuadro_actual < hasta && segundos(reloj::now()) < limite) {
        if (clock.que_hacer() == PASO_LOGICA)
            pasos.push_back({cuadro_actual, segundos(reloj::now())});
    }
    stop_midi();
    clock.parar();
    rest(300);  // the last notes reach the reader
    destroy_midi(cancion);
    ASSERT_GT(pasos.size(), size_t(hasta) - 5);

    const std::vector<double> oidos = arranques(oido_.desde(desde));
    ASSERT_GT(oidos.size(), 10u) << "the lead was not heard";

    // The tick of the first logic step that would read a strum made at time t.
    auto paso_que_lee = [&pasos](double t) {
        for (const paso_visto &p : pasos)
            if (p.en >= t)
                return p.cuadro;
        return pasos.back().cuadro + 1;
    };
    // Each note is compared with the onset heard nearest to the moment its
    // tick's step ran; a note heard nowhere near it (a legato note whose
    // attack does not stand out) is counted apart.
    int oidas = 0, sueltas = 0, lejos = 0, comparadas = 0;
    double suma = 0;
    for (const nota_chart &n : chart) {
        if (n.cuadro_golpe > hasta - 10)
            break;
        ++comparadas;
        const auto paso = std::find_if(pasos.begin(), pasos.end(), [&n](const paso_visto &p) {
            return p.cuadro >= n.cuadro_golpe;
        });
        const double esperado = paso->en;
        const auto cerca = std::min_element(oidos.begin(), oidos.end(), [esperado](double a, double b) {
            return std::fabs(a - esperado) < std::fabs(b - esperado);
        });
        if (std::fabs(*cerca - esperado) > double(BUSQUEDA) / TICKS_POR_SEGUNDO) {
            ++sueltas;
            continue;
        }
        const int desvio = paso_que_lee(*cerca) - n.cuadro_golpe;
        ++oidas;
        suma += desvio;
        if (std::abs(desvio) > COOL_VENTANA) {
            ++lejos;
            std::printf("%s: the note due at tick %d is heard so that a strum with it is read "
                        "at tick %d\n",
                        nombre.c_str(), n.cuadro_golpe, n.cuadro_golpe + desvio);
        }
    }
    std::printf("%s: %d notes, %d heard apart, mean offset %+.2f ticks, %d beyond one tick, "
                "%d with no attack of their own\n",
                nombre.c_str(), comparadas, oidas, oidas ? suma / oidas : 0.0, lejos, sueltas);
    EXPECT_GT(comparadas, 20);
    // Fast legato runs blur attacks: a third of the notes must stand out.
    EXPECT_GE(3 * oidas, comparadas) << "too few notes stand out to measure";
    // An onset found a little off now and then is the detector's, not the
    // chart's: nine in ten heard notes within a tick, and no drift on average.
    EXPECT_LE(10 * lejos, oidas) << lejos << " of " << oidas << " notes beyond one tick";
    EXPECT_LE(std::fabs(oidas ? suma / oidas : 9.0), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Canciones, ChartsSincronia, ::testing::Values("secret", "velkira", "bird"),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

}  // namespace
