// Controls and pace of the screens outside a song (teclas.h).
#include "mandos/teclas.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "comun/segundos.h"

namespace {

constexpr reloj_de_pared::duration PERIODO =
    std::chrono::duration_cast<reloj_de_pared::duration>(std::chrono::seconds(1)) /
    PASADAS_POR_SEGUNDO;
// Six passes: longer than any pass takes, even one that starts the options
// tune and loads its instruments, and far shorter than a song.
constexpr reloj_de_pared::duration OLVIDO = 6 * PERIODO;

// Written by the keyboard driver's thread, read by the main thread.
std::atomic<unsigned> pulsaciones[KEY_MAX];  // presses of each key so far
std::atomic<unsigned> en_pasada[KEY_MAX];    // the pass during which its last press came
std::atomic<bool> abajo[KEY_MAX];  // the driver repeats a held key's press; only the first counts
std::atomic<unsigned> pasada_actual;  // passes begun so far

// The moments of the presses, a ring the keyboard thread fills: it writes an
// entry, then counts it.
pulsacion guardadas[PULSACIONES_GUARDADAS];
std::atomic<unsigned> hechas{0};

// The main thread's own.
unsigned vistas[KEY_MAX];            // presses of each key already taken by a pass
reloj_de_pared::time_point proxima;  // when the next pass is due
reloj_de_pared::time_point ultima;   // when the last pass began

void al_teclado(int codigo)
{
    const int tecla = codigo & 0x7F;
    if (codigo & 0x80) {
        abajo[tecla] = false;
    } else if (!abajo[tecla].exchange(true)) {
        const unsigned n = hechas.load(std::memory_order_relaxed);
        guardadas[n % PULSACIONES_GUARDADAS] = {tecla, segundos()};
        hechas.store(n + 1, std::memory_order_release);
        en_pasada[tecla] = pasada_actual.load();  // before the count, which the reader takes first
        ++pulsaciones[tecla];
    }
}
END_OF_FUNCTION(al_teclado)

// A press of the key not yet taken, made in this pass or the one before: a
// press no pass asked about in time (Left on the main menu) is not kept for
// a later screen.
bool tomar(int tecla)
{
    const unsigned hechas = pulsaciones[tecla];
    const bool nueva = hechas != vistas[tecla] && en_pasada[tecla] + 1 >= pasada_actual;
    vistas[tecla] = hechas;
    return nueva;
}

}  // namespace

void esperar_pasada()
{
    const reloj_de_pared::time_point ahora = reloj_de_pared::now();
    if (proxima < ahora)
        proxima = ahora;
    // The library's rest, so the waits stay one rest a poll.
    rest(unsigned(std::chrono::ceil<std::chrono::milliseconds>(proxima - ahora).count()));
    proxima += PERIODO;
    ultima = reloj_de_pared::now();
    ++pasada_actual;
    leer_mandos();
}

bool accionado(control c)
{
    // After a song or the start-up, the presses made meanwhile were theirs.
    if (reloj_de_pared::now() - ultima > OLVIDO)
        for (int t = 0; t < KEY_MAX; ++t)
            vistas[t] = pulsaciones[t];
    bool nueva = false;
    for (int tecla : teclas_del_control(c))
        nueva = tomar(tecla) || nueva;
    return nueva || sostenido(c);
}

void escuchar_teclado()
{
    LOCK_FUNCTION(al_teclado);
    LOCK_VARIABLE(guardadas);
    keyboard_lowlevel_callback = al_teclado;
}

unsigned pulsaciones_hechas() { return hechas.load(std::memory_order_acquire); }

pulsacion pulsacion_numero(unsigned n) { return guardadas[n % PULSACIONES_GUARDADAS]; }

void esperar_soltar(control c)
{
    // A key let go and pressed again between two passes (a player's quick
    // double tap) looks held throughout: a press made during the wait ends
    // it, and counts as made in the pass it ends, for the next to take.
    std::vector<unsigned> antes;
    for (int tecla : teclas_del_control(c))
        antes.push_back(pulsaciones[tecla]);
    const auto pulsada_otra_vez = [&] {
        size_t i = 0;
        for (int tecla : teclas_del_control(c))
            if (pulsaciones[tecla] != antes[i++]) {
                en_pasada[tecla] = pasada_actual.load();
                return true;
            }
        return false;
    };
    for (leer_mandos(); sostenido(c) && !pulsada_otra_vez();)
        esperar_pasada();
}

void esperar_pulsar(control c)
{
    for (leer_mandos(); !accionado(c);)
        esperar_pasada();
}
