// The soak: the game's own start-up in a real window, then the listed songs
// back to back played by the scripted perfect player to their results
// screens, then one song each under a random key masher until game over or
// Escape, then the game's own shutdown. After each song the process must
// hold the same open files and threads as after the first, and after the
// last perfect song no more than 1 MB more memory: resident memory, or,
// built with the sanitizers, the bytes of the live allocations, for there the
// resident figure carries the sanitizer's own memory, which it does not hand
// back (2.1 MB more after the last of three songs of the short form, where the plain
// build's resident memory moves by 44 kB). Built with the sanitizers, any
// report of theirs ends it with a failure.
//
// Usage: trastes-soak DATA_DIR [SECONDS]: with SECONDS, each song is left
// with Escape after that long (the short form); without, songs play whole.
#include <allegro.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's own (g++ ships no header for them).
extern "C" void __sanitizer_purge_allocator();
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "aporreador.h"
#include "arranque/arranque.h"
#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "jugador_perfecto.h"

namespace {

constexpr long MEMORIA_TOLERADA = 1024 * 1024;  // bytes, last song against first
// The first of the mashers' seeds: fixed, so a failing run can be replayed;
// the first three of them (2 to 4) reach for Escape only after 20 s or more.
constexpr unsigned SEMILLA = 2;
// Longer than any song whole with its results screen: a song past this hangs.
constexpr int SEGUNDOS_POR_CANCION = 400;

// Entries of a directory of /proc, less the propias that reading it adds.
int entradas(const char *carpeta, int propias)
{
    DIR *d = opendir(carpeta);
    if (!d)
        return -1;
    int n = 0;
    while (const dirent *e = readdir(d))
        n += e->d_name[0] != '.';
    closedir(d);
    return n - propias;
}

struct recursos {
    int archivos;  // open file descriptors
    int hilos;     // threads of the process
    long memoria;  // bytes held: see the top of this file
};

#ifdef __SANITIZE_ADDRESS__
constexpr const char *MEMORIA = "kB in live allocations";
#else
constexpr const char *MEMORIA = "kB resident";
#endif

recursos medir()
{
    // Freed memory the allocator keeps for reuse (and, under the sanitizer,
    // the freed blocks it keeps aside to catch late uses) is handed back
    // first: the figure is what the game holds, not a high-water mark.
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_purge_allocator();
    const long memoria = long(__sanitizer_get_current_allocated_bytes());
#else
    malloc_trim(0);
    long paginas = 0, residentes = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    const long memoria = residentes * sysconf(_SC_PAGESIZE);
#endif
    // Reading /proc/self/fd opens one descriptor of its own.
    return {entradas("/proc/self/fd", 1), entradas("/proc/self/task", 0), memoria};
}

// Escape pressed after a while, as a player who leaves the song, and Enter
// with it, which leaves a game-over screen (a machine too busy for the
// perfect player may bring one); nothing when segundos is 0. Both are let go
// when the song is over.
class salida_a_tiempo {
public:
    explicit salida_a_tiempo(int segundos)
    {
        if (segundos > 0)
            hilo = std::thread([this, segundos] {
                std::unique_lock<std::mutex> cerrojo(m);
                if (!fin.wait_for(cerrojo, std::chrono::seconds(segundos),
                                  [this] { return hecho; }))
                    key[KEY_ESC] = key[KEY_ENTER] = 1;
            });
    }
    ~salida_a_tiempo()
    {
        {
            std::lock_guard<std::mutex> cerrojo(m);
            hecho = true;
        }
        fin.notify_one();
        if (hilo.joinable())
            hilo.join();
        key[KEY_ESC] = key[KEY_ENTER] = 0;
    }

private:
    std::mutex m;
    std::condition_variable fin;
    bool hecho = false;
    std::thread hilo;
};

// What each open descriptor is, to name the one left over.
void listar_archivos()
{
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return;
    while (const dirent *e = readdir(d)) {
        char destino[512];
        const std::string enlace = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = readlink(enlace.c_str(), destino, sizeof destino - 1);
        if (e->d_name[0] != '.' && n > 0)
            std::printf("  fd %s: %.*s\n", e->d_name, int(n), destino);
    }
    closedir(d);
}

int fallos = 0;

void informar(const char *que, int cancion, const recursos &r, const recursos &primero)
{
    std::printf("%s song %d: %d files, %d threads, %ld %s\n", que, cancion, r.archivos, r.hilos,
                r.memoria / 1024, MEMORIA);
    if (r.archivos != primero.archivos || r.hilos != primero.hilos) {
        std::printf("FAIL: after %s song %d the process holds %d files and %d threads, "
                    "after the first %d and %d\n",
                    que, cancion, r.archivos, r.hilos, primero.archivos, primero.hilos);
        listar_archivos();
        ++fallos;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: trastes-soak DATA_DIR [SECONDS]\n");
        return 2;
    }
    const int segundos = argc > 2 ? std::atoi(argv[2]) : 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each song's figures as they come
    // A start-up that hangs ends the soak as a stuck song does.
    alarm(SEGUNDOS_POR_CANCION);
    init();
    const recursos inicio = medir();
    std::printf("start: %d files, %d threads, %ld %s\n", inicio.archivos, inicio.hilos,
                inicio.memoria / 1024, MEMORIA);

    recursos primero{}, ultimo{};
    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        alarm(SEGUNDOS_POR_CANCION);
        std::vector<nota_chart> chart;
        std::string error;
        if (!leer_chart(CANCIONES[cancion].chart, chart, error)) {
            std::printf("FAIL: %s\n", error.c_str());
            return 1;
        }
        {
            jugador_perfecto jugador(chart);
            salida_a_tiempo salida(segundos);
            play_song(cancion);
        }
        const recursos r = medir();
        (cancion == 0 ? primero : ultimo) = r;
        informar("perfect", cancion, r, primero);
        if (cancion == 0)
            listar_archivos();
    }
    const long crecimiento = ultimo.memoria - primero.memoria;
    if (crecimiento > MEMORIA_TOLERADA) {
        std::printf("FAIL: %ld %s more after the last song than after the first\n",
                    crecimiento / 1024, MEMORIA);
        ++fallos;
    }

    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        alarm(SEGUNDOS_POR_CANCION);
        int pulsaciones, escapes;
        const auto inicio_cancion = std::chrono::steady_clock::now();
        {
            aporreador manos(SEMILLA + unsigned(cancion));
            salida_a_tiempo salida(segundos);
            play_song(cancion);
            manos.parar();
            pulsaciones = manos.pulsaciones();
            escapes = manos.escapes();
        }
        const std::chrono::duration<double> duro =
            std::chrono::steady_clock::now() - inicio_cancion;
        std::printf("mashed song %d: %d presses in %.1f s, %s\n", cancion, pulsaciones,
                    duro.count(), escapes ? "left with Escape" : "to its end");
        informar("mashed", cancion, medir(), primero);
    }
    deinit();
    alarm(0);
    return fallos ? 1 : 0;
}
