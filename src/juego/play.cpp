// The play loop of one song (play.h).
#include "juego/play.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "juego/barra.h"
#include "ajustes/desfase.h"
#include "datos/revision_fli.h"
#include "juego/flash.h"
#include "juego/golpes.h"
#include "globals.h"
#include "pantalla/presentar.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "juego/pausa.h"
#include "juego/tablero.h"
#include "tiempo/tiempo.h"
#include "juego/decorado.h"
#include "juego/video.h"
#include "biblioteca/biblioteca.h"
#include "sonido/audio_ogg.h"
#include "sonido/salida.h"

namespace {

// How long an idle pass sleeps: a fiftieth of a tick, so a logic step runs at
// most about this late after its tick while the spin costs almost nothing.
constexpr std::chrono::microseconds DESCANSO{500};

// The tick counter's place on screen.
constexpr int CONTADOR_X = 200;
constexpr int CONTADOR_Y = 10;

}  // namespace

int paso_del_tablero(tablero &tablero, bool &armado)
{
    // Each control is sampled once: the keyboard driver may change a key
    // meanwhile.
    leer_mandos();
    const int botones = (sostenido(TRASTE_1) ? CARRIL_1 : 0) |
                        (sostenido(TRASTE_2) ? CARRIL_2 : 0) | (sostenido(TRASTE_3) ? CARRIL_3 : 0);
    return paso_con_trastes(tablero, botones, sostenido(RASGUEO), armado);
}

int paso_con_trastes(tablero &tablero, int botones, bool rasgueo, bool &armado)
{
    // A held strum counts once: it arms again only after a step with it up.
    if (!rasgueo)
        armado = true;
    tablero.set_estado(botones);
    tablero.procesar();
    if (!rasgueo || !armado)
        return GOLPE_NINGUNO;
    armado = false;
    return tablero.golpeo();
}

void paso_logico(tiempo &tiempo, tablero &tablero, barra &barra, bool &armado, int &resultado)
{
    resultado = paso_del_tablero(tablero, armado);
    switch (resultado) {
    case GOLPE_ERRADO: barra.wrong(); break;
    case GOLPE_COOL: barra.cool(); break;
    case GOLPE_GOOD: barra.good(); break;
    default: break;
    }
    if (resultado == GOLPE_COOL || resultado == GOLPE_GOOD)
        barra.golpes.push_back({tablero.cuadro_golpeado,
                                error_del_golpe(tablero.cuadro_golpeado, cuadro_actual, segundos(),
                                                barra.pulsacion_medida),
                                false});
    // However many notes escaped in this step, it is one miss.
    if (escapo) {
        barra.golpes.push_back({tablero.cuadro_escapado, 0, true});
        barra.miss();
        escapo = false;
        grat(GOLPE_ERRADO);
    }
    video_manager();
    // Num Lock alone for one step on every beat, the keyboard's own lights otherwise.
    set_leds(tiempo.cambio_de_beat() ? KB_NUMLOCK_FLAG : -1);
}

void dibujar_fotograma(tablero &tablero, barra &barra, int resultado)
{
    clear_to_color(buffer, 0);
    dibujar_decorado();
    tablero.dibujar();
    mostrar_video();
    grat(resultado);
    barra.dibujar();
    textprintf_ex(buffer, font, CONTADOR_X, CONTADOR_Y, makecol(255, 255, 255), -1, "%d",
                  cuadro_actual.load());
    presentar();
}

espera_de_juego en_espera = descansar;

void descansar(const tablero &, const barra &, int) { std::this_thread::sleep_for(DESCANSO); }

void play_song(int indice)
{
    // A flag left raised by a song abandoned with Escape must not end this one.
    gameover = false;

    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO, retraso_oido());
    tablero tablero;
    cancion_actual = indice;
    tablero.cargar(indice);
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    barra barra;
    barra.notas = tablero.total;
    for (const golpe &nota : tablero.notas)
        barra.duracion = std::max(barra.duracion, nota.cuadro_golpe);
    // Presses before the song are no strike of it.
    barra.pulsacion_medida = pulsaciones_hechas();
    // A song with its own recordings is timed by what is heard of them;
    // with no voice for them it ends at once, unplayed, as a missing MIDI file.
    const cancion *s = cancion_de(indice);
    audio_ogg audio;
    bool sonando = tablero.cancion != nullptr;
    if (s && !s->grabaciones.empty()) {
        std::string error;
        sonando = audio.abrir(s->grabaciones, s->principal, error) && audio.empezar();
        if (sonando)
            tiempo.empezar_con_audio(audio, retraso_oido(), s->cuadros_de_beat);
    } else {
        tablero.empezar();
    }
    // A pause needs a press of its own: the key must have been up in this
    // song before it pauses, and again after each pause.
    bool pausa_armada = false;

    auto abandonar = [] {
        parar_midi();
        cerrar_fli();
    };
    // The bar and the board are locals: every return below destroys them.
    for (;;) {
        // Every way out closes the song's video, or its file stays open
        // and its timer runs on behind the menus.
        if (sostenido(ESCAPE)) {
            abandonar();
            return;
        }
        if (gameover) {
            cerrar_fli();
            barra.game_over();
            return;
        }
        if (!tecla_pausa()) {
            pausa_armada = true;
        } else if (pausa_armada) {
            pausa_armada = false;
            if (pausar(tiempo) == PAUSA_SALIR) {
                abandonar();
                return;
            }
        }
        switch (tiempo.que_hacer()) {
        case PASO_LOGICA: {
            const int fallos = barra.misses;
            paso_logico(tiempo, tablero, barra, armado, resultado);
            // The lead falls silent on a miss until the next struck note.
            if (barra.misses != fallos)
                audio.callar_principal(true);
            else if (resultado == GOLPE_COOL || resultado == GOLPE_GOOD)
                audio.callar_principal(false);
            break;
        }
        case PASO_DIBUJO: dibujar_fotograma(tablero, barra, resultado); break;
        case PASO_FIN:
            cerrar_fli();
            // Only a song played to its end can set a best; one whose
            // music was refused or missing ended at once, unplayed.
            barra.registrar(indice, sonando);
            barra.show_ranking();
            return;
        default: en_espera(tablero, barra, resultado); break;
        }
    }
}
