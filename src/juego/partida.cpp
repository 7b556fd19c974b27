// The play loop of one song (partida.h).
#include "juego/partida.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

#include "biblioteca/biblioteca.h"
#include "biblioteca/desfase_por_cancion.h"
#include "comun/globales.h"
#include "datos/revision_fli.h"
#include "juego/barra.h"
#include "juego/flash.h"
#include "juego/golpes.h"
#include "juego/pausa.h"
#include "juego/practica.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "juego/decorado.h"
#include "juego/secciones.h"
#include "preferencias/desfase.h"
#include "preferencias/opciones.h"
#include "presentacion/presentar.h"
#include "reloj/tiempo.h"
#include "sonido/audio_ogg.h"
#include "sonido/salida.h"

namespace {

// How long an idle pass sleeps: a fiftieth of a tick, so a logic step runs at
// most about this late after its tick while the spin costs almost nothing.
constexpr std::chrono::microseconds DESCANSO{500};

// The tick counter's place on screen.
constexpr int CONTADOR_X = 200;
constexpr int CONTADOR_Y = 10;

// The moment of the newest press of one of the controls' keys made since
// the step before (a tick and a half at most), or -1: a press the keyboard
// did not time (a controller, a replay) is timed by its step.
double momento_de_pulsacion(std::initializer_list<control> controles)
{
    const double ahora = segundos();
    const unsigned hechas = pulsaciones_hechas();
    const unsigned desde = hechas > PULSACIONES_GUARDADAS ? hechas - PULSACIONES_GUARDADAS : 0u;
    for (unsigned n = hechas; n > desde; --n) {
        const pulsacion p = pulsacion_numero(n - 1);
        if (ahora - p.momento > 1.5 / TICKS_POR_SEGUNDO)
            break;
        for (const control c : controles) {
            const std::vector<int> teclas = teclas_del_control(c);
            if (std::find(teclas.begin(), teclas.end(), p.tecla) != teclas.end())
                return p.momento;
        }
    }
    return -1;
}

}  // namespace

int paso_del_tablero(tablero &tablero, bool &armado)
{
    // Each control is sampled once: the keyboard driver may change a key
    // meanwhile.
    leer_mandos();
    if (tablero.colas || tablero.marcadas) {
        tablero.momento_traste = momento_de_pulsacion({TRASTE_1, TRASTE_2, TRASTE_3});
        tablero.momento_rasgueo = momento_de_pulsacion({RASGUEO});
    }
    const int botones = (sostenido(TRASTE_1) ? CARRIL_1 : 0) |
                        (sostenido(TRASTE_2) ? CARRIL_2 : 0) | (sostenido(TRASTE_3) ? CARRIL_3 : 0);
    return paso_con_trastes(tablero, botones, sostenido(RASGUEO), armado);
}

int paso_con_trastes(tablero &tablero, int botones, bool rasgueo, bool &armado)
{
    const int nuevos = botones & ~tablero.trastes_antes;
    tablero.trastes_antes = botones;
    tablero.set_estado(botones);
    tablero.procesar();
    if (rasgueo_armado(rasgueo, armado)) {
        const int codigo = tablero.golpeo();
        if (codigo != GOLPE_ERRADO || !tablero.rasgueo_perdonado())
            return codigo;
    }
    // A hammer-on or pull-off is played by a new fret press alone.
    return nuevos && tablero.marcadas ? tablero.golpeo_por_traste(nuevos) : GOLPE_NINGUNO;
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
    barra.sostener(tablero.energia_de_colas, tablero.colas_tenidas);
    tablero.energia_de_colas = 0;
    if (!barra.secciones.empty() && (resultado == GOLPE_COOL || resultado == GOLPE_GOOD))
        anotar_en_seccion(barra.secciones, tablero.cuadro_golpeado,
                          resultado == GOLPE_COOL ? 2 : 1);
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
    if (!tablero.secciones.empty())
        dibujar_seccion_en_juego(tablero.secciones);
    grat(resultado);
    barra.dibujar();
    textprintf_ex(buffer, font, CONTADOR_X, CONTADOR_Y, makecol(255, 255, 255), -1, "%d",
                  cuadro_actual.load());
    presentar();
}

espera_de_juego en_espera = descansar;

void descansar(const tablero &, const barra &, int) { std::this_thread::sleep_for(DESCANSO); }

namespace {

// One play of song indice, from its start to its end; true when the player
// asked for it again with the restart key (on the pause, results or
// game-over screen), at once, with no menu between. A song played again
// shows its board at once, before its music reaches its first beat, so the
// key is seen to have acted.
bool tocar_una_vez(int indice, bool otra_vez)
{
    // A flag left raised by a song abandoned with Escape must not end this one.
    gameover = false;

    // A practice's clock ticks as much slower as its tune plays.
    int practica = velocidad_de_cancion(indice);
    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO * practica / PRACTICA_PLENA,
                   retraso_de_cancion(indice, retraso_de_salida()));
    tablero tablero;
    cancion_actual = indice;
    tablero.cargar(indice);
    preparar_decorado(indice, tablero.secciones);
    if (practica != PRACTICA_PLENA && !escalar_tempo(tablero.cancion, practica)) {
        practica = PRACTICA_PLENA;
        tiempo.empezar(TICKS_POR_SEGUNDO, retraso_de_cancion(indice, retraso_de_salida()));
    }
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    barra barra;
    barra.notas = tablero.total;
    barra.sin_fallar = sin_fallar();
    barra.practica = practica;
    tablero.caida = velocidad_de_caida();
    barra.colas = tablero.colas;
    barra.secciones = secciones_para_jugar(tablero);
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
            tiempo.empezar_con_audio(audio, retraso_de_cancion(indice, retraso_de_salida()),
                                     s->cuadros_de_beat);
    } else {
        tablero.empezar();
    }
    // A pause needs a press of its own: the key must have been up in this
    // song before it pauses, and again after each pause.
    bool pausa_armada = false;
    if (otra_vez)
        dibujar_fotograma(tablero, barra, resultado);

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
            return false;
        }
        if (gameover) {
            cerrar_fli();
            // The recordings stop with the game over, as its MIDI music does.
            audio.parar();
            barra.game_over();
            return barra.otra_vez;
        }
        if (!tecla_pausa()) {
            pausa_armada = true;
        } else if (pausa_armada) {
            pausa_armada = false;
            const int respuesta = pausar(tiempo);
            if (respuesta != PAUSA_SEGUIR) {
                abandonar();
                return respuesta == PAUSA_OTRA_VEZ;
            }
        }
        switch (tiempo.que_hacer()) {
        case PASO_LOGICA: {
            const int fallos = barra.misses;
            paso_logico(tiempo, tablero, barra, armado, resultado);
            // The lead falls silent on a miss, or a tail let go, until the
            // next struck note.
            if (barra.misses != fallos || tablero.cola_soltada)
                audio.callar_principal(true);
            else if (resultado == GOLPE_COOL || resultado == GOLPE_GOOD)
                audio.callar_principal(false);
            break;
        }
        case PASO_DIBUJO: dibujar_fotograma(tablero, barra, resultado); break;
        case PASO_FIN:
            cerrar_fli();
            // Only a song played to its end can set a best; one whose
            // music was refused or missing ended at once, unplayed, and
            // one played without failing or slower was not played by the rules.
            barra.registrar(indice,
                            sonando && !barra.sin_fallar && practica == PRACTICA_PLENA);
            barra.show_ranking();
            return barra.otra_vez;
        default: en_espera(tablero, barra, resultado); break;
        }
    }
}

}  // namespace

void play_song(int indice)
{
    bool otra_vez = false;
    do
        otra_vez = tocar_una_vez(indice, otra_vez);
    while (otra_vez);
}
