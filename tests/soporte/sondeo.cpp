// Polls of the game's key waits, driven by the test (sondeo.h).
#include "sondeo.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "comun/globales.h"

namespace sondeo {

std::function<void()> al_sondear;

namespace {

struct cambio {
    int sondeo, tecla, valor;
};
std::vector<cambio> pendientes;
int contados = 0;

// A wait polled this often without ending waits for something that never
// comes: the program stops with a message instead of hanging.
constexpr int SONDEOS_MAXIMOS = 1000000;

void sondear()
{
    ++contados;
    if (contados > SONDEOS_MAXIMOS) {
        std::fprintf(stderr, "a key wait did not end after %d polls\n", SONDEOS_MAXIMOS);
        std::abort();
    }
    for (const cambio &c : pendientes)
        if (c.sondeo == contados)
            key[c.tecla] = c.valor;
    if (al_sondear)
        al_sondear();
}

}  // namespace

void reiniciar()
{
    contados = 0;
    pendientes.clear();
}

void tecla(int k, int desde, int hasta)
{
    pendientes.push_back({desde, k, 1});
    pendientes.push_back({hasta, k, 0});
    if (desde == 0)
        key[k] = 1;
}

int sondeos() { return contados; }

}  // namespace sondeo

extern "C" void __real_presentar();
extern "C" void __wrap_presentar()
{
    __real_presentar();
    sondeo::sondear();
}

extern "C" void __wrap_rest(unsigned int) { sondeo::sondear(); }
