// A sound card for the tests: an ALSA PCM of the test's own (the file plugin
// writing into a pipe) that a thread drains at 44,100 frames a second by the
// clock, as a card's converter does. It never waits for the game: when the
// pipe holds less than is due, the missing frames are played as silence and
// counted. The file plugin holds the game's whole buffer back and writes it
// on in bursts of a buffer, so the pipe holds two buffers (in whole pages of
// 1,024 frames): with less, the card starves between two bursts.
//
// The game reaches it by naming the PCM with the library's `alsa_device`
// setting; ALSA's own default device is never redefined.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

constexpr int FRAMES_POR_SEGUNDO = 44100;

// What the card played between two moments.
struct sonido_oido {
    std::vector<int16_t> muestras;  // one per frame: left plus right, halved, centred on 0
    double inicio = 0;              // card seconds (steady clock) of the first frame
    long rellenos = 0;              // frames the card had to play as silence
    // Of those, frames due while the card itself could not run (its thread
    // woke more than 5 ms late: the whole system stood still, as a shared
    // virtual machine now and then does). Counted apart and reported; a real
    // card's converter never stops.
    long rellenos_parada = 0;
    // Which of the game's own frames each one is, when the card knows: the
    // game's frames before the first one here (-1 when not known), and each
    // run of silence the card filled in among them (where, how many).
    long del_juego_antes = -1;
    std::vector<std::pair<long, long>> huecos;
    long del_juego() const { return long(muestras.size()) - rellenos; }
    long frame_del_juego(size_t frame) const;  // -1 when not known, or filled
    double tiempo_de(size_t frame) const { return inicio + double(frame) / FRAMES_POR_SEGUNDO; }
};

// The machine the tests share is often loaded far beyond its two cores by
// builds (load averages of 10 and more), which a player's machine is not:
// there, the game's threads are late by the other builds, not by the sound
// settings. Called before the library starts, it gives the test thread and
// every thread started after it a real-time priority below the card's, where
// the system allows it (as root), and changes nothing otherwise. A buffer
// that starves the card by its own arithmetic still starves it.
void como_juego_en_primer_plano();

class tarjeta_pautada {
public:
    // Creates the pipe and the ALSA configuration in a folder of its own
    // under `carpeta` (cards of tests run side by side never share one),
    // and starts draining. Tests then give `ALSA_CONFIG_PATH` and `dispositivo()` to the
    // library before installing sound.
    tarjeta_pautada(const std::string &carpeta, int frames_de_buffer);
    ~tarjeta_pautada();
    tarjeta_pautada(const tarjeta_pautada &) = delete;
    tarjeta_pautada &operator=(const tarjeta_pautada &) = delete;

    static constexpr const char *PCM = "trastes_tarjeta";
    const std::string &config_alsa() const { return alsa_conf; }

    long frames() const;  // frames played so far, filled or not
    // What the pipe holds when full, in ms: sound that a card would not
    // hold, since the file plugin keeps the game's whole buffer back too.
    double ms_de_tuberia() const { return 1000.0 * capacidad / FRAMES_POR_SEGUNDO; }
    sonido_oido desde(long frame) const;  // what was played from that frame on

private:
    void escuchar();

    std::string propia, tuberia, alsa_conf;
    int fd = -1;
    long capacidad = 0;  // frames
    std::atomic<bool> seguir{true};
    mutable std::mutex guarda;  // over oido and rellenos
    std::vector<int16_t> oido;
    struct relleno {
        long primero, cuantos;
        bool parada;  // the card itself was held up
    };
    std::vector<relleno> rellenos;
    double inicio = 0;
    std::thread hilo;
};
