// The random key masher (aporreador.h).
#include "aporreador.h"

#include <allegro.h>

#include <chrono>
#include <random>

namespace {

// The keys a masher reaches for, Escape last: it is drawn far less often.
const int TECLAS[] = {KEY_Q,    KEY_W,    KEY_E,     KEY_BACKSPACE, KEY_UP,
                      KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER,     KEY_ESC};
constexpr int CUANTAS = sizeof TECLAS / sizeof TECLAS[0];
// One change every 5 ms; Escape one change in 4000, about once in 20 s.
constexpr std::chrono::milliseconds PAUSA{5};
constexpr int UNA_DE_ESCAPE = 4000;

}  // namespace

aporreador::aporreador(unsigned semilla) : hilo(&aporreador::aporrear, this, semilla) {}

aporreador::~aporreador() { parar(); }

void aporreador::parar()
{
    seguir = false;
    if (hilo.joinable())
        hilo.join();
    for (int tecla : TECLAS)
        key[tecla] = 0;
}

void aporreador::aporrear(unsigned semilla)
{
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> cual(0, CUANTAS - 2);
    std::uniform_int_distribution<int> escape(1, UNA_DE_ESCAPE);
    while (seguir) {
        std::this_thread::sleep_for(PAUSA);
        const int tecla = escape(azar) == 1 ? KEY_ESC : TECLAS[cual(azar)];
        const bool pulsar = !key[tecla];
        key[tecla] = pulsar;
        hechas += pulsar;
        escapadas += pulsar && tecla == KEY_ESC;
    }
}
