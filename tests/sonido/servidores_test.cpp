// The game's sound through the sound servers of Linux desktops, as a player
// hears it: a real PipeWire (with WirePlumber and its PulseAudio service)
// and a real PulseAudio, each started by the test on a null sink of its own
// (servidor.sh), reached as desktops reach them from ALSA programs: through
// the `pulse` PCM of ALSA's plugins, named with the library's `alsa_device`
// setting. Each server logs every underrun of the game's stream, the moment
// it had to play silence because the game had not written in time: songs
// and the options tune must play 30 s with none. PipeWire also logs what it
// holds queued of the stream as each of the game's writes arrives, which
// shows how near a run came to breaking: a cycle and a half at the least,
// in all but 1 % of the writes. The sink's monitor is recorded too, by the
// server's own clock, to show that the sound went on and what the player
// heard.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "allegro_prueba.h"
#include "arranque/arranque.h"
#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "oido.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"
#include "tarjeta_pautada.h"

namespace {

constexpr int INTENTOS = 3;
// 1 ms of exact silence; the songs have silences of their own, where the
// instruments' samples have ended, so these are reported, not judged.
constexpr long HUECO_MINIMO = FRAMES_POR_SEGUNDO / 1000;

// What a server's log holds from a point on (servidor.sh starts each with
// the logging that shows it). PipeWire logs one underrun for each cycle the
// stream ran dry, PulseAudio one at the end of each; both also log the
// stream's start, before the game's first write, which is none.
class registro {
public:
    explicit registro(const std::string &ruta) : ruta(ruta), desde(tamano()) {}
    int underruns() const
    {
        int n = 0;
        leer([&n](const std::string &linea) {
            n += (linea.find("underrun read:") != std::string::npos &&
                  linea.find("underrun read:0 ") == std::string::npos) ||
                 linea.find("end of underrun") != std::string::npos;
        });
        return n;
    }
    // The frames PipeWire's queue held as each of the game's writes reached
    // it, the lowest it falls between two writes; none for PulseAudio,
    // which does not log it.
    std::vector<long> colas() const
    {
        std::vector<long> frames;
        leer([&frames](const std::string &linea) {
            const size_t en = linea.find("new block ");
            const size_t lleno = linea.find(" filled:", en);
            if (en != std::string::npos && lleno != std::string::npos)
                frames.push_back(std::atol(linea.c_str() + lleno + 8) / 4);
        });
        return frames;
    }

private:
    template <class F>
    void leer(F cada_linea) const
    {
        std::ifstream f(ruta, std::ios::binary);
        f.seekg(desde);
        for (std::string linea; std::getline(f, linea);)
            cada_linea(linea);
    }
    std::streamoff tamano() const
    {
        std::ifstream f(ruta, std::ios::binary | std::ios::ate);
        return f ? std::streamoff(f.tellg()) : 0;
    }
    std::string ruta;
    std::streamoff desde;
};

// What the sink's monitor plays, read by parec as it comes.
class monitor {
public:
    explicit monitor(const std::string &servidor) : servidor(servidor)
    {
        // At the servers' priority (servidor.sh), where the system allows it.
        const std::string orden = "exec $(chrt -f 2 true 2>/dev/null && echo chrt -f 2) parec "
                                  "--server=" +
                                  servidor +
                                  " -d trastes.monitor --raw --format=s16le --rate=44100 "
                                  "--channels=2 --latency-msec=50";
        tuberia = popen(orden.c_str(), "r");
        if (tuberia)
            hilo = std::thread([this] { leer(); });
    }
    ~monitor()
    {
        seguir = false;
        if (tuberia) {
            std::system(("pkill -f 'parec --server=" + servidor + " ' 2>/dev/null").c_str());
            hilo.join();
            pclose(tuberia);
        }
    }
    bool listo() const { return tuberia != nullptr; }
    long frames() const
    {
        std::lock_guard<std::mutex> g(guarda);
        return long(muestras.size());
    }
    // What the sink played from that frame on. The frames are timed by the
    // read that brought them: each read returns no sooner than its last
    // frame was played, and the reads that came soonest after their frames
    // place the whole recording, which runs at the sink's steady rate.
    sonido_oido desde(long frame) const
    {
        std::lock_guard<std::mutex> g(guarda);
        sonido_oido s;
        s.muestras.assign(muestras.begin() + frame, muestras.end());
        s.inicio = 1e300;
        for (const lectura &l : lecturas)
            if (l.hasta > frame)
                s.inicio = std::min(s.inicio, l.en - double(l.hasta - frame) / FRAMES_POR_SEGUNDO);
        return s;
    }

private:
    void leer()
    {
        int16_t bloque[2 * 441];
        size_t n;
        while (seguir && (n = fread(bloque, 4, 441, tuberia)) > 0) {
            const double ahora = segundos();
            std::lock_guard<std::mutex> g(guarda);
            for (size_t i = 0; i < n; ++i)
                muestras.push_back(int16_t((bloque[2 * i] + bloque[2 * i + 1]) / 2));
            lecturas.push_back({long(muestras.size()), ahora});
        }
    }

    struct lectura {
        long hasta;  // frames read so far
        double en;   // steady-clock seconds when the read returned
    };
    std::string servidor;
    FILE *tuberia = nullptr;
    std::atomic<bool> seguir{true};
    mutable std::mutex guarda;
    std::vector<int16_t> muestras;  // one per frame, as sonido_oido holds them
    std::vector<lectura> lecturas;
    std::thread hilo;
};

class Servidores : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite()
    {
        como_juego_en_primer_plano();
        if (allegro_de_prueba() == 0)
            install_timer();
    }
    static void TearDownTestSuite() { allegro_exit(); }

    void SetUp() override
    {
        // A folder of this run's own: two runs of the suite on one machine
        // would otherwise share one server's socket and stop each other's.
        std::string plantilla = ::testing::TempDir() + "/servidor-" + GetParam() + "-XXXXXX";
        ASSERT_NE(mkdtemp(plantilla.data()), nullptr) << plantilla;
        carpeta = plantilla;
        const std::string orden = "sh " TRASTES_SOURCE_DIR "/tests/sonido/servidor.sh " +
                                  std::string(GetParam()) + " " + carpeta + " " +
                                  TRASTES_BUILD_DIR "/tests/sonido/pulseaudio";
        ASSERT_EQ(std::system(orden.c_str()), 0) << "the server did not start";
        servidor = "unix:" + carpeta + "/run/pulse/native";
        setenv("PULSE_SERVER", servidor.c_str(), 1);
        static std::string ajustes;
        ajustes = ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat", "pulse", buffer_medido());
        override_config_data(ajustes.data(), int(ajustes.size()));
        ASSERT_EQ(install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr), 0) << allegro_error;
        ASSERT_NE(digi_driver->id, DIGI_NONE) << "the pulse PCM did not open";
    }
    void TearDown() override
    {
        remove_sound();
        unsetenv("PULSE_SERVER");
        std::system(
            ("sh " TRASTES_SOURCE_DIR "/tests/sonido/servidor.sh parar " + carpeta).c_str());
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta, ignorado);
    }

    std::string carpeta, servidor;
};

TEST_P(Servidores, SongsAndTheOptionsTunePlayWithNoGap)
{
    monitor m(servidor);
    ASSERT_TRUE(m.listo());
    const std::string musicas[] = {std::string(TRASTES_DATA_DIR "/") + CANCIONES[0].musica,
                                   MENU_TUNE_PRUEBA};
    for (const std::string &musica : musicas) {
        SCOPED_TRACE(musica);
        MIDI *midi = load_midi(musica.c_str());
        ASSERT_NE(midi, nullptr);
        // The machine is shared: a run that other work spoils is tried
        // again, up to three times. Settings that starve the server fail
        // every time (2 x 256 frames: some eighty underruns a second).
        //
        // PipeWire's pulse service runs the game's stream in cycles of about
        // one of the game's periods, taking that much from its queue each time.
        // With less than a period and a half queued as a write arrives, the
        // game has some 7 ms to be late by before the music breaks, and this
        // machine stands still longer now and then even idle: a buffer that
        // leaves so little in 1 % of the writes is too short, whether or not
        // that run broke (four periods left 169 to 601 frames there, six
        // 1,168 to 1,625).
        const buffer_de_sonido b = buffer_medido();
        const bool pipewire = GetParam() == std::string("pipewire");
        const long cola_minima = 3L * b.frames / 2;
        int menos = -1;
        long mejor_cola = -1;  // frames queued in all but 1 % of the writes, the best run's
        auto limpio = [&] { return menos == 0 && (!pipewire || mejor_cola >= cola_minima); };
        for (int intento = 0; intento < INTENTOS && !limpio(); ++intento) {
            play_midi(midi, 1);
            rest(500);  // the stream has started
            const registro log(carpeta + (pipewire ? "/pipewire-pulse.log" : "/pulseaudio.log"));
            const long desde = m.frames();
            rest(30000);
            const int underruns = log.underruns();
            std::vector<long> colas = log.colas();
            const sonido_oido oido = m.desde(desde);
            stop_midi();
            const silencios s = silencios_dentro(oido.muestras, HUECO_MINIMO);
            long cola = -1;
            if (!colas.empty()) {
                std::sort(colas.begin(), colas.end());
                cola = colas[colas.size() / 100];
            }
            std::printf("%dx%d %s %s: %d underruns, %ld frames queued in 99 %% of %zu writes, "
                        "%.1f s at the sink, %d exact silences of %ld frames in all (the music's "
                        "own included); load %.1f\n",
                        b.periodos, b.frames, GetParam(), musica.c_str(), underruns, cola,
                        colas.size(), double(oido.muestras.size()) / FRAMES_POR_SEGUNDO, s.huecos,
                        s.frames, carga());
            // PulseAudio's monitor now and then falls a second behind its sink.
            EXPECT_GE(oido.muestras.size(), size_t(25 * FRAMES_POR_SEGUNDO)) << "the sink stopped";
            menos = menos < 0 ? underruns : std::min(menos, underruns);
            mejor_cola = std::max(mejor_cola, cola);
        }
        destroy_midi(midi);
        EXPECT_EQ(menos, 0);
        if (pipewire) {
            EXPECT_GE(mejor_cola, cola_minima) << "PipeWire's queue ran short in 1 % of the writes";
        }
    }
}

// The metronome's clicks, from the moment the MIDI player plays each to its
// onset at the sink's monitor: the delay a player of this server hears, for
// the figures of the sound paths. The game cannot know it; calibration finds
// it, and it must be no more than what a player can calibrate away.
TEST_P(Servidores, AClickIsHeardWithinWhatCalibrationCovers)
{
    monitor m(servidor);
    ASSERT_TRUE(m.listo());
    rest(300);
    const long desde = m.frames();
    const std::vector<double> tocados = tocar_metronomo();
    rest(500);
    ASSERT_EQ(tocados.size(), size_t(METRONOMO_CLICKS)) << "the metronome did not play through";
    std::vector<double> retrasos = retrasos_de_los_clicks(tocados, arranques(m.desde(desde)), 0.4);
    ASSERT_GE(retrasos.size(), size_t(METRONOMO_CLICKS - 2)) << "clicks not heard";
    std::sort(retrasos.begin(), retrasos.end());
    const double mediana = retrasos[retrasos.size() / 2];
    std::printf("%s: clicks heard %.0f ms (%.1f ticks) after the MIDI player, %.0f to %.0f; the "
                "game allows %d ms for its buffer\n",
                GetParam(), mediana, mediana / 25, retrasos.front(), retrasos.back(),
                retraso_de_salida(buffer_medido()));
    EXPECT_GE(mediana, retraso_de_salida(buffer_medido()) - 20.0);
    EXPECT_LE(mediana - retraso_de_salida(buffer_medido()), 300.0);
}

INSTANTIATE_TEST_SUITE_P(Desktop,
                         Servidores,
                         ::testing::Values("pipewire", "pulseaudio"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param);
                         });

}  // namespace
