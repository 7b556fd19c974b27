// The scripted perfect player (jugador_perfecto.h).
#include "jugador_perfecto.h"

#include <allegro.h>

#include <chrono>
#include <ctime>

#include "comun/globales.h"

namespace {
constexpr size_t COLAS_A_LA_VEZ = 16;
}

jugador_perfecto::jugador_perfecto(std::vector<nota_chart> chart, bool con_midi)
    : notas(std::move(chart)), con_midi(con_midi), hilo(&jugador_perfecto::jugar, this)
{
}

jugador_perfecto::~jugador_perfecto() { parar(); }

void jugador_perfecto::parar()
{
    seguir = false;
    if (hilo.joinable())
        hilo.join();
}

void jugador_perfecto::jugar()
{
    using namespace std::chrono_literals;
    size_t siguiente = 0;
    bool sostenido = false;
    bool sono = false;  // the music reached its first beat
    int antes = cuadro_actual;
    while (seguir) {
        std::this_thread::sleep_for(200us);
        const int ahora = cuadro_actual;
        sono = sono || midi_pos > 0;
        // The clock going back is a looped section played again: its
        // notes are struck again from the first.
        if (ahora < antes) {
            siguiente = 0;
            key[KEY_BACKSPACE] = 0;
            sostenido = false;
        }
        antes = ahora;
        // The frets go down as soon as the previous strum is up, ticks
        // before the strum: a step that samples the keys while they change
        // must not see the strum with the previous note's frets. The tails
        // of the notes struck before stay held to their end (a tail
        // outlasts a few notes of other lanes at most), the last one's too.
        int trastes = siguiente < notas.size() ? notas[siguiente].trastes : 0;
        for (size_t k = siguiente > COLAS_A_LA_VEZ ? siguiente - COLAS_A_LA_VEZ : 0; k < siguiente;
             ++k)
            if (notas[k].largo && ahora < notas[k].cuadro_golpe + notas[k].largo)
                trastes |= notas[k].cola;
        key[KEY_Q] = trastes & 1;
        key[KEY_W] = (trastes & 2) != 0;
        key[KEY_E] = (trastes & 4) != 0;
        if (siguiente < notas.size()) {
            const nota_chart &n = notas[siguiente];
            if (!sostenido && ahora >= n.cuadro_golpe - 1) {
                key[KEY_BACKSPACE] = 1;
                sostenido = true;
                ++hechos;
            } else if (sostenido && ahora >= n.cuadro_golpe + 1) {
                key[KEY_BACKSPACE] = 0;
                sostenido = false;
                ++siguiente;
            }
        } else if (!con_midi || (sono && midi_pos < 0)) {
            std::this_thread::sleep_for(100ms);
            key[KEY_ENTER] = 1;
            std::this_thread::sleep_for(50ms);
            key[KEY_ENTER] = 0;
        }
    }
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    cpu = double(t.tv_sec) + t.tv_nsec * 1e-9;
}
