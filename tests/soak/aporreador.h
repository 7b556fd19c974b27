// A player mashing keys at random: on its own thread, every few milliseconds
// it presses or lets go of one of the frets, the strum, the arrows, Enter or
// Escape, writing key[] as the keyboard driver would. Escape comes seldom,
// so a song mostly ends by game over. Stopping lets every key go.
#pragma once

#include <atomic>
#include <thread>

class aporreador {
public:
    explicit aporreador(unsigned semilla);
    ~aporreador();
    aporreador(const aporreador &) = delete;
    aporreador &operator=(const aporreador &) = delete;

    int pulsaciones() const { return hechas; }  // presses so far
    int escapes() const { return escapadas; }   // of them, on Escape
    void parar();

private:
    void aporrear(unsigned semilla);

    std::atomic<bool> seguir{true};
    std::atomic<int> hechas{0};
    std::atomic<int> escapadas{0};
    std::thread hilo;
};
