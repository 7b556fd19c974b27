// A paced capture of the game's sound, for tests that listen while it plays.
// The library's ALSA driver plays into a PCM of ALSA's file plugin, which
// writes into a pipe of one page; a thread of our own reads that pipe against
// the clock, one 10 ms block at a time, taking what is there and zero-filling
// what is not. The reader never waits for the game: a game that falls behind
// shows as silence and fill, and a game that is silent shows as silence.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class escucha {
public:
    // The PCM's name, for the library's alsa_device setting.
    static constexpr const char *PCM = "trastes_escucha";

    // Makes the pipe and the ALSA configuration in carpeta and points
    // ALSA_CONFIG_PATH at it: build it before the library's sound starts.
    explicit escucha(const std::string &carpeta);
    ~escucha();
    escucha(const escucha &) = delete;
    escucha &operator=(const escucha &) = delete;

    // Milliseconds of capture so far.
    double ahora() const;
    // The loudest sample heard between desde and hasta (milliseconds of
    // capture), 0 for silence; -1 when that time has not been captured yet.
    int pico(double desde, double hasta) const;
    // 10 ms blocks that were partly or wholly zero-filled.
    int rellenos() const { return rellenados; }

private:
    void leer();

    int tubo = -1;
    std::atomic<bool> seguir{true};
    std::atomic<int> rellenados{0};
    mutable std::mutex cerrojo;
    std::vector<int> picos;  // loudest sample of each 10 ms block
    std::chrono::steady_clock::time_point inicio;
    std::thread hilo;
};
