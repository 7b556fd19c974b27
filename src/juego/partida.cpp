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
#include "juego/practica_desde.h"
#include "juego/tablero.h"
#include "juego/tramo.h"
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

// A press's moment on the song's clock: the step's tick less how long ago
// the keyboard timed it. A press it did not time is placed on its step's
// tick, so the two kinds compare on one clock; -1 stays -1.
double en_el_reloj_de_la_cancion(double momento)
{
    return momento < 0 ? -1 : double(cuadro_actual) / TICKS_POR_SEGUNDO - (segundos() - momento);
}

}  // namespace

int paso_del_tablero(tablero &tablero, bool &armado)
{
    // Each control is sampled once: the keyboard driver may change a key
    // meanwhile.
    leer_mandos();
    if (tablero.colas || tablero.marcadas) {
        tablero.momento_traste =
            en_el_reloj_de_la_cancion(momento_de_pulsacion({TRASTE_1, TRASTE_2, TRASTE_3}));
        tablero.momento_rasgueo = en_el_reloj_de_la_cancion(momento_de_pulsacion({RASGUEO}));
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

// A looped section's pass after the first adds its notes to the bar's and
// to its section's: those due by now (all of them once it has ended), so a
// loop left midway counts the notes played so far. How many it added.
int contar_pasada(const tablero &tablero, barra &barra)
{
    int n = 0;
    for (const golpe &nota : tablero.notas)
        if (nota.suerte != NOTA_PENDIENTE || nota.cuadro_golpe <= cuadro_actual) {
            anotar_en_seccion(barra.secciones, nota.cuadro_golpe, -1);
            ++n;
        }
    barra.notas += n;
    return n;
}

// One play of song indice, from its start (or the start of the stretch t)
// to its end; true when the player asked for it again with the restart key
// (on the pause, results or game-over screen), at once, with no menu
// between, or for a practice from the pause screen, which t then holds. A
// song played again shows its board at once, before its music reaches its
// first beat, so the key is seen to have acted.
bool tocar_una_vez(int indice, bool otra_vez, tramo &t)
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
    int ultimo = 0;
    for (const golpe &nota : tablero.notas)
        ultimo = std::max(ultimo, nota.cuadro_golpe);
    // The stretch is cut from the tune before its tempo is scaled; a song
    // of its own recordings seeks its stream to it.
    const cancion *s = cancion_de(indice);
    const bool grabada = s && !s->grabaciones.empty();
    tramo tocado = t;
    int cuadro_inicial = 0;
    if (grabada) {
        tocado.vuelta = false;
        cuadro_inicial = inicio_de_grabacion(tocado, s->cuadros_de_beat);
    } else if (tocado.activo() && !recortar_tonada(tablero.cancion, tocado, cuadro_inicial)) {
        tocado = tramo{0, 0, false, "", t.practica};
    }
    notas_del_tramo(tablero.notas, tocado, cuadro_inicial);
    tablero.total = tablero.cargadas = int(tablero.notas.size());
    const std::vector<golpe> notas_de_pasada = tablero.notas;
    const bool en_bucle = tocado.activo() && tocado.vuelta;
    // A tune is slowed by its tempo, a song's own recordings by their stream (below).
    if (practica != PRACTICA_PLENA && !grabada && !escalar_tempo(tablero.cancion, practica)) {
        practica = PRACTICA_PLENA;
        tiempo.empezar(TICKS_POR_SEGUNDO, retraso_de_cancion(indice, retraso_de_salida()));
    }
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    barra barra;
    barra.notas = tablero.total;
    barra.sin_fallar = sin_fallar();
    barra.practica = practica;
    barra.practicando = practica != PRACTICA_PLENA || tocado.activo() || tocado.practica;
    barra.seccion = tocado.nombre;
    tablero.caida = velocidad_de_caida();
    barra.colas = tablero.colas;
    barra.secciones = secciones_para_jugar(tablero);
    for (const golpe &nota : tablero.notas)
        barra.duracion = std::max(barra.duracion, nota.cuadro_golpe);
    // Presses before the song are no strike of it.
    barra.pulsacion_medida = pulsaciones_hechas();
    // A song with its own recordings is timed by what is heard of them;
    // with no voice for them it ends at once, unplayed, as a missing MIDI file.
    audio_ogg audio;
    bool sonando = tablero.cancion != nullptr;
    if (grabada) {
        std::string error;
        audio.estirar(practica);
        sonando = audio.abrir(s->grabaciones, s->principal, error);
        if (sonando && cuadro_inicial > 0)
            audio.buscar(double(cuadro_inicial) / TICKS_POR_SEGUNDO);
        sonando = sonando && audio.empezar();
        if (sonando) {
            tiempo.empezar_con_audio(audio, retraso_de_cancion(indice, retraso_de_salida()),
                                     s->cuadros_de_beat);
            tiempo.cuadro_de_partida = cuadro_actual = cuadro_inicial;
        }
    } else {
        cuadro_actual = cuadro_inicial;
        tablero.empezar();
    }
    if (tocado.activo())
        video_desde(cuadro_inicial);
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
            if (!en_bucle)
                return false;
            // A loop is left with Escape, to the results of its passes: a
            // pass begun with none of its notes due yet is none.
            if (barra.pasadas > 1 && contar_pasada(tablero, barra) == 0)
                --barra.pasadas;
            for (leer_mandos(); sostenido(ESCAPE); leer_mandos())
                rest(10);
            barra.registrar(indice, false);
            barra.show_ranking();
            return barra.otra_vez;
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
            if (respuesta == PAUSA_PRACTICA) {
                t = tramo_de_pausa(tablero.secciones, cuadro_actual, vuelta_de_practica, ultimo);
                t.practica = true;
            }
            if (respuesta != PAUSA_SEGUIR) {
                abandonar();
                return respuesta != PAUSA_SALIR;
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
            if (en_bucle) {
                // The section again, after its count-in. A note of the pass
                // neither struck nor escaped by its end was missed.
                for (const golpe &nota : tablero.notas)
                    if (nota.suerte == NOTA_PENDIENTE) {
                        barra.golpes.push_back({nota.cuadro_golpe, 0, true});
                        barra.miss();
                    }
                if (barra.pasadas > 1)
                    contar_pasada(tablero, barra);
                ++barra.pasadas;
                tablero.notas = notas_de_pasada;
                tiempo.empezar(tiempo.ritmo, retraso_de_cancion(indice, retraso_de_salida()));
                cuadro_actual = cuadro_inicial;
                tablero.empezar();
                video_desde(cuadro_inicial);
                break;
            }
            cerrar_fli();
            // Only a song played to its end can set a best; one whose
            // music was refused or missing ended at once, unplayed, and
            // one played without failing or slower was not played by the rules.
            barra.registrar(indice, sonando && !barra.sin_fallar && !barra.practicando);
            barra.show_ranking();
            return barra.otra_vez;
        default: en_espera(tablero, barra, resultado); break;
        }
    }
}

}  // namespace

void play_song(int indice)
{
    tramo t = tramo_elegido(indice);
    bool otra_vez = false;
    do
        otra_vez = tocar_una_vez(indice, otra_vez, t);
    while (otra_vez);
}
