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
// xvfb-run -a build/tres-trastes-medir [song] [--spin] [--seconds N] [--in FOLDER] [--practice P]
// song: a built-in song's number (0..2), or a word of a library song's folder
// (a five-fret song of Debian's packs: chaos_god), its easiest chart;
// --spin: the idle passes do not rest, as a pure spin would;
// --seconds N: the song is left with Escape after N seconds of play, so
// that two songs are measured over the same span;
// --in FOLDER: the game runs there instead of in the build's data tree (a
// copy of it whose tres-trastes.cfg names the packs' folder);
// --practice P: a practice at P % (50 to 90), as F5 on the song list sets.
// It also reports the process's resident memory (/proc/self/status) before
// the song, at its end, and the most the watcher saw while it played.
#include <allegro.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "arranque/arranque.h"
#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/practica.h"
#include "juego/tablero.h"
#include "jugador_perfecto.h"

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

 // A line of /proc/self/status, in MB: VmRSS (resident now) or VmHWM (its peak).
double megas(const char *campo)
{
    std::ifstream estado("/proc/self/status");
    std::string palabra;
    while (estado >> palabra)
        if (palabra == std::string(campo) + ":") {
            double kb = 0;
            estado >> kb;
            return kb / 1024;
        }
    return 0;
}

// The song index of a built-in song's number, or of the first song whose
// folder holds `palabra`; -1 when none does.
int cancion_pedida(const std::string &palabra)
{
    if (!palabra.empty() && palabra.find_first_not_of("0123456789") == std::string::npos)
        return std::stoi(palabra);
    for (size_t i = 0; i < biblioteca.size(); ++i)
        if (biblioteca[i].lugar.find(palabra) != std::string::npos)
            return int(i);
    return -1;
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
    std::string pedida = "2";
    bool girar = false;
    double tope = 0;  // seconds of play before Escape; 0: the whole song
    const char *carpeta = TRASTES_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--spin") == 0)
            girar = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            tope = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--in") == 0 && i + 1 < argc)
            carpeta = argv[++i];
        else if (std::strcmp(argv[i], "--practice") == 0 && i + 1 < argc)
            velocidad_de_practica = std::atoi(argv[++i]);
        else
            pedida = argv[i];
    }
    if (chdir(carpeta) != 0) {
        std::fprintf(stderr, "no data tree at %s: build the target datos first\n", carpeta);
        return 1;
    }
    init();
    const int cancion = cancion_pedida(pedida);
    const struct cancion *s = cancion_de(cancion);
    if (!s || !s->habilitada) {
        std::fprintf(stderr, "no song %s to play%s%s\n", pedida.c_str(), s ? ": " : "",
                     s ? s->motivo.c_str() : "");
        return 1;
    }
    std::vector<nota_chart> chart;
    std::string error;
    if (!leer_chart(s->chart, chart, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::atomic<bool> vigilar{true};
    double cpu_vigia = 0;  // the watcher's own processor time, not the game's
    double residente_maximo = 0;  // while the song plays, read every 1,000 polls
    const std::chrono::duration<double> segundos_de_tope(tope);
    std::thread vigia([&] {
        reloj_real::time_point comienzo{};
        const double cpu0 = segundos_de_hilo();
        int visto = 0;
        for (long vuelta = 0; vigilar; ++vuelta) {
            if (midiendo && vuelta % 1000 == 0)
                residente_maximo = std::max(residente_maximo, megas("VmRSS"));
            const int c = cuadro_actual;
            // Counted from the song's start: the validator's checks at
            // start-up leave the tick count of the last chart they played.
            if (midiendo && comienzo == reloj_real::time_point{})
                comienzo = reloj_real::now();
            if (tope > 0 && midiendo && reloj_real::now() - comienzo > segundos_de_tope)
                key[KEY_ESC] = 1;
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
    const double residente0 = megas("VmRSS");
    const double hilo0 = segundos_de_hilo(), proceso0 = segundos_de_proceso();
    const auto inicio = reloj_real::now();
    int ultimo = 0;
    double cpu_jugador = 0;  // the scripted player's, not the game's either
    {
        jugador_perfecto jugador(chart, s->grabaciones.empty());
        midiendo = true;
        play_song(cancion);
        midiendo = false;
        ultimo = cuadro_actual;
        jugador.parar();
        cpu_jugador = jugador.segundos_de_cpu();
    }
    const double residente = megas("VmRSS");
    key[KEY_ESC] = 0;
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
    std::printf("song %d (%s%s), idle passes %s, at %d %%\n", cancion, s->titulo.c_str(),
                s->grabaciones.empty() ? "" : ", its own recordings", girar ? "spin" : "rest",
                velocidad_de_practica);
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
    std::printf("resident memory        %8.1f MB before the song, %.1f MB at its end, "
                "%.1f MB at most while it played (%+.1f MB)\n",
                residente0, residente, residente_maximo, residente_maximo - residente0);
    std::printf("notes %zu: cools %d goods %d misses %d (at the last idle pass)\n", chart.size(),
                cools, goods, misses);
    deinit();
    return 0;
}
