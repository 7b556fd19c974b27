// Plays a real song in real time under a display, with the game's own timer,
// music and idle rest and a scripted perfect player, and measures what the
// loop costs and how punctual it is:
//  - processor time of the play loop's thread and of the whole process;
//  - how late each tick's first logic step runs after the tick;
//  - how many tick values no logic step saw.
// A watcher thread timestamps each new value of cuadro_actual (polling every
// 100 us, so ticks are stamped up to about 0.1 ms late); the wrapped set_leds
// timestamps the end of each logic step.
//
// xvfb-run -a build/tres-trastes-medir [song 0..2] [--spin]
// (--spin: the idle passes do not rest, as a pure spin would)
#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "arranque.h"
#include "juego/barra.h"
#include "globals.h"
#include "jugador_perfecto.h"
#include "juego/play.h"
#include "juego/tablero.h"

namespace {

using reloj_real = std::chrono::steady_clock;
constexpr int MAX_CUADROS = 20000;

reloj_real::time_point marca_cuadro[MAX_CUADROS];  // when each tick value was first seen
reloj_real::time_point marca_paso[MAX_CUADROS];    // when its first logic step ended
bool paso_visto[MAX_CUADROS];
std::atomic<bool> midiendo{false};
int cools = 0, goods = 0, misses = 0;

void sin_descanso(const tablero &, const barra &barra, int)
{
    cools = barra.cools;
    goods = barra.goods;
    misses = barra.misses;
}

void con_descanso(const tablero &tablero, const barra &barra, int resultado)
{
    sin_descanso(tablero, barra, resultado);
    descansar(tablero, barra, resultado);
}

double segundos_de_hilo()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

double segundos_de_proceso()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

extern "C" void __wrap_set_leds(int)
{
    const int c = cuadro_actual;
    if (midiendo && c > 0 && c < MAX_CUADROS && !paso_visto[c]) {
        paso_visto[c] = true;
        marca_paso[c] = reloj_real::now();
    }
}

int main(int argc, char **argv)
{
    int cancion = 2;
    bool girar = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--spin") == 0)
            girar = true;
        else
            cancion = std::atoi(argv[i]);
    }
    if (chdir(TRASTES_DATA_DIR) != 0) {
        std::fprintf(stderr, "no data tree at %s: build the target datos first\n",
                     TRASTES_DATA_DIR);
        return 1;
    }
    init();
    std::vector<nota_chart> chart;
    std::string error;
    if (!leer_chart(CANCIONES[cancion].chart, chart, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::atomic<bool> vigilar{true};
    double cpu_vigia = 0;  // the watcher's own processor time, not the game's
    std::thread vigia([&] {
        const double cpu0 = segundos_de_hilo();
        int visto = 0;
        while (vigilar) {
            const int c = cuadro_actual;
            if (c != visto && c > 0 && c < MAX_CUADROS) {
                const auto ahora = reloj_real::now();
                for (int k = visto + 1; k <= c; ++k)
                    marca_cuadro[k] = ahora;
                visto = c;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        cpu_vigia = segundos_de_hilo() - cpu0;
    });

    en_espera = girar ? sin_descanso : con_descanso;
    const double hilo0 = segundos_de_hilo(), proceso0 = segundos_de_proceso();
    const auto inicio = reloj_real::now();
    int ultimo = 0;
    double cpu_jugador = 0;  // the scripted player's, not the game's either
    {
        jugador_perfecto jugador(chart);
        midiendo = true;
        play_song(cancion);
        midiendo = false;
        ultimo = cuadro_actual;
        jugador.parar();
        cpu_jugador = jugador.segundos_de_cpu();
    }
    const double pared = std::chrono::duration<double>(reloj_real::now() - inicio).count();
    const double hilo = segundos_de_hilo() - hilo0, proceso = segundos_de_proceso() - proceso0;
    vigilar = false;
    vigia.join();

    std::vector<double> tardanzas;
    int perdidos = 0;
    for (int c = 1; c <= ultimo && c < MAX_CUADROS; ++c) {
        if (!paso_visto[c]) {
            ++perdidos;
            continue;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(marca_paso[c] - marca_cuadro[c]).count();
        tardanzas.push_back(std::max(ms, 0.0));
    }
    std::sort(tardanzas.begin(), tardanzas.end());
    auto percentil = [&](double p) {
        return tardanzas.empty() ? 0.0 : tardanzas[size_t(p * double(tardanzas.size() - 1))];
    };
    std::printf("song %d (%s), idle passes %s\n", cancion, nombres[cancion],
                girar ? "spin" : "rest");
    std::printf("wall time              %8.1f s\n", pared);
    std::printf("ticks                  %8d\n", ultimo);
    std::printf("tick values missed     %8d\n", perdidos);
    std::printf("step lateness p50      %8.3f ms\n", percentil(0.50));
    std::printf("step lateness p99      %8.3f ms\n", percentil(0.99));
    std::printf("step lateness max      %8.3f ms\n", percentil(1.0));
    std::printf("play loop thread CPU   %8.1f %% of one core\n", 100.0 * hilo / pared);
    std::printf("whole process CPU      %8.1f %% of one core (without the watcher's %.1f %%\n"
                "                                  and the scripted player's %.1f %%)\n",
                100.0 * (proceso - cpu_vigia - cpu_jugador) / pared, 100.0 * cpu_vigia / pared,
                100.0 * cpu_jugador / pared);
    std::printf("notes %zu: cools %d goods %d misses %d (at the last idle pass)\n", chart.size(),
                cools, goods, misses);
    deinit();
    return 0;
}
