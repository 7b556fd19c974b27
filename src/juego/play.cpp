// The play loop of one song (play.h).
#include "juego/play.h"

#include <allegro.h>

#include <chrono>
#include <thread>

#include "juego/barra.h"
#include "ajustes/desfase.h"
#include "juego/flash.h"
#include "globals.h"
#include "mandos/mandos.h"
#include "juego/pausa.h"
#include "juego/tablero.h"
#include "tiempo/tiempo.h"
#include "juego/video.h"

namespace {

// How long an idle pass sleeps: a fiftieth of a tick, so a logic step runs at
// most about this late after its tick while the spin costs almost nothing.
constexpr std::chrono::microseconds DESCANSO{500};

// The tick counter's place on screen.
constexpr int CONTADOR_X = 200;
constexpr int CONTADOR_Y = 10;

}  // namespace

int paso_del_tablero(tablero &tabla, bool &armado)
{
    // Each control is sampled once: the keyboard driver may change a key
    // meanwhile.
    leer_mandos();
    const int botones = (pulsado(TRASTE_1) ? CARRIL_1 : 0) | (pulsado(TRASTE_2) ? CARRIL_2 : 0) |
                        (pulsado(TRASTE_3) ? CARRIL_3 : 0);
    const bool rasgueo = pulsado(RASGUEO);
    // A held strum counts once: it arms again only after a step with it up.
    if (!rasgueo)
        armado = true;
    tabla.set_estado(botones);
    tabla.procesar();
    if (!rasgueo || !armado)
        return GOLPE_NINGUNO;
    armado = false;
    return tabla.golpeo();
}

void paso_logico(tiempo &reloj, tablero &tabla, barra &marcador, bool &armado, int &resultado)
{
    resultado = paso_del_tablero(tabla, armado);
    switch (resultado) {
    case GOLPE_ERRADO: marcador.wrong(); break;
    case GOLPE_COOL: marcador.cool(); break;
    case GOLPE_GOOD: marcador.good(); break;
    default: break;
    }
    // However many notes escaped in this step, it is one miss.
    if (escapo) {
        marcador.miss();
        escapo = false;
        grat(GOLPE_ERRADO);
    }
    video_manager();
    // Num Lock alone for one step on every beat, the keyboard's own lights otherwise.
    set_leds(reloj.cambio_de_beat() ? KB_NUMLOCK_FLAG : -1);
}

void dibujar_fotograma(tablero &tabla, barra &marcador, int resultado)
{
    clear_to_color(buffer, 0);
    tabla.dibujar();
    mostrar_video();
    grat(resultado);
    marcador.dibujar();
    textprintf_ex(buffer,
                  font,
                  CONTADOR_X,
                  CONTADOR_Y,
                  makecol(255, 255, 255),
                  -1,
                  "%d",
                  cuadro_actual.load());
    presentar();
}

espera_de_juego en_espera = descansar;

void descansar(const tablero &, const barra &, int) { std::this_thread::sleep_for(DESCANSO); }

void play_song(int indice)
{
    // A flag left raised by a song abandoned with Escape must not end this one.
    gameover = false;

    tiempo reloj;
    reloj.empezar(TICKS_POR_SEGUNDO, retraso_oido());
    tablero tabla;
    cancion_actual = indice;
    tabla.cargar(indice);
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    barra marcador;
    marcador.notas = tabla.total;
    tabla.empezar();
    // A pause needs a press of its own: the key must have been up in this
    // song before it pauses, and again after each pause.
    bool pausa_armada = false;

    auto abandonar = [] {
        stop_midi();
        close_fli();
    };
    // The bar and the board are locals: every return below destroys them.
    for (;;) {
        // Every way out closes the song's video, or its file stays open
        // and its timer runs on behind the menus.
        if (pulsado(ESCAPE)) {
            abandonar();
            return;
        }
        if (gameover) {
            close_fli();
            marcador.game_over();
            return;
        }
        if (!tecla_pausa()) {
            pausa_armada = true;
        } else if (pausa_armada) {
            pausa_armada = false;
            if (pausar(reloj) == PAUSA_SALIR) {
                abandonar();
                return;
            }
        }
        switch (reloj.que_hacer()) {
        case PASO_LOGICA: paso_logico(reloj, tabla, marcador, armado, resultado); break;
        case PASO_DIBUJO: dibujar_fotograma(tabla, marcador, resultado); break;
        case PASO_FIN:
            close_fli();
            // Only a song played to its end can set a best.
            marcador.registrar(indice);
            marcador.show_ranking();
            return;
        default: en_espera(tabla, marcador, resultado); break;
        }
    }
}
