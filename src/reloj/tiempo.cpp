// The game clock (tiempo.h).
#include "reloj/tiempo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "comun/globales.h"
#include "sonido/audio_ogg.h"

namespace {

// Shared with the library's timer thread, hence atomic.
std::atomic<int> contador_logico{0};  // logic steps owed; timer adds, scheduler takes
std::atomic<int> ticks_de_eco{0};     // ticks the music is heard after its player ends
std::atomic<int> eco_pendiente{0};    // of those, the ticks still to count; timer counts down

// Only counts itself, a thousand times a second, while a delayed clock
// waits to start: the library's timer thread counts a new callback's first
// period from its own last wake, so update, installed between two wakes far
// apart, would fire its first tick up to a whole wait early. Kept awake, the
// thread starts update's period within a millisecond of its install.
std::atomic<int> desvelos{0};
void desvelo() { ++desvelos; }

constexpr int DESVELO_POR_SEGUNDO = 1000;

// Waits, for as long as the timer thread can sleep (27 ms between two far
// timers) and a little more, until it has woken to the waking callback.
void esperar_al_desvelo()
{
    const auto limite = reloj_de_pared::now() + std::chrono::milliseconds(50);
    while (desvelos == 0 && reloj_de_pared::now() < limite)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// When the music player last played a message. It sleeps from one event to
// the next, and on resuming a paused song it sleeps that whole interval
// again: the music comes back late by as long as the pause fell after its
// last event, and the clock must come back as late.
std::atomic<reloj_de_pared::rep> ultimo_mensaje{0};
std::chrono::milliseconds retraso_de_musica{0};

void al_tocar(int, int, int) { ultimo_mensaje = reloj_de_pared::now().time_since_epoch().count(); }

}  // namespace

int pasos_debidos() { return contador_logico; }

void olvidar_pasos_debidos() { contador_logico = 0; }

void poner_eco(int ticks)
{
    ticks_de_eco = ticks;
    eco_pendiente = 0;
}

void update()
{
    // Beat 0 and the negative positions before and after the music do not
    // count, so tick 1 is the first timer tick after the music reached beat 1;
    // after the player's end the music is still heard for ticks_de_eco ticks.
    if (midi_pos > 0)
        eco_pendiente = ticks_de_eco.load();
    else if (eco_pendiente > 0)
        --eco_pendiente;
    else
        return;
    ++contador_logico;
    ++cuadro_actual;
}

void tiempo::empezar(int ritmo_, int retraso_ms)
{
    audio = nullptr;
    ritmo = ritmo_;
    midi_msg_callback = al_tocar;
    contador_logico = 0;
    cuadro_actual = 0;
    retraso = std::max(0, retraso_ms);
    ticks_de_eco = (retraso * ritmo + 500) / 1000;
    eco_pendiente = 0;
    contando = retraso == 0;
    primer_beat = -1;
    beats.clear();
    beat_oido = 0;
    if (contando) {
        // For an installed callback this only changes its rate.
        install_int_ex(update, BPS_TO_TIMER(ritmo));
    } else {
        // Installed afresh when the music is heard, which sets its phase.
        remove_int(update);
        desvelos = 0;
        install_int_ex(desvelo, BPS_TO_TIMER(DESVELO_POR_SEGUNDO));
        // The music is started only once the thread is awake: started while
        // it sleeps, the MIDI player would time its notes from the thread's
        // last wake, up to 7 ms before its first message, while the clock
        // counts from that message, and every note would be heard early.
        esperar_al_desvelo();
    }
}

void tiempo::empezar_con_audio(audio_ogg &audio_, int retraso_ms, std::vector<int> cuadros_de_beat)
{
    parar();
    audio = &audio_;
    ritmo = TICKS_POR_SEGUNDO;
    // The player's offset may make it less than 0: the sound is then heard
    // before the stream's position says.
    retraso = retraso_ms;
    contador_logico = 0;
    cuadro_actual = 0;
    beats_de_audio = std::move(cuadros_de_beat);
    cuadro_de_partida = 0;
    ultimo_beat = 0;
    dibujado = false;
}

int tiempo::que_hacer_con_audio()
{
    const double oido = audio->segundos_oidos(segundos(), retraso / 1000.0);
    const int debido = cuadro_de_partida + (oido < 0 ? 0 : int(oido * ritmo) + 1);
    if (cuadro_actual < debido) {
        ++cuadro_actual;
        dibujado = false;
        return PASO_LOGICA;
    }
    if (!dibujado) {
        dibujado = true;
        return PASO_DIBUJO;
    }
    if (!audio->acabado() || oido < audio->segundos_totales())
        return PASO_ESPERA;
    return PASO_FIN;
}

void tiempo::parar()
{
    remove_int(update);
    remove_int(desvelo);
}

void tiempo::anotar_beats(double ahora)
{
    const int beat = midi_pos;
    if (beats.empty() ? beat != beat_oido : beat != beats.back().second)
        beats.push_back({ahora, beat});
    if (primer_beat < 0 && beat > 0)
        primer_beat = ahora;
    while (!beats.empty() && beats.front().first + retraso / 1000.0 <= ahora) {
        beat_oido = beats.front().second;
        beats.pop_front();
    }
}

void tiempo::pausar()
{
    if (audio) {
        audio->pausar();
        return;
    }
    parar();
    midi_pause();
    const reloj_de_pared::duration desde_el_mensaje =
        reloj_de_pared::now().time_since_epoch() - reloj_de_pared::duration(ultimo_mensaje.load());
    retraso_de_musica = std::chrono::duration_cast<std::chrono::milliseconds>(desde_el_mensaje);
}

void tiempo::reanudar()
{
    if (audio) {
        audio->reanudar();
        return;
    }
    midi_resume();
    if (retraso_de_musica.count() > 0)
        rest(unsigned(retraso_de_musica.count()));
    // The sound still in the card's buffer at the pause was heard during it,
    // so the heard music comes back as far behind its player as at the pause: the
    // clock goes on at once. Paused before the first beat was heard, it
    // still waits for it.
    if (contando)
        install_int_ex(update, BPS_TO_TIMER(ritmo));
    else
        install_int_ex(desvelo, BPS_TO_TIMER(DESVELO_POR_SEGUNDO));
}

int tiempo::que_hacer()
{
    if (audio)
        return que_hacer_con_audio();
    if (retraso > 0) {
        const double ahora = segundos();
        anotar_beats(ahora);
        if (!contando && primer_beat >= 0 &&
            ahora >= primer_beat + retraso / 1000.0 - 0.5 / ritmo) {
            install_int_ex(update, BPS_TO_TIMER(ritmo));
            remove_int(desvelo);
            contando = true;
        }
    }
    if (contador_logico > 0) {
        dibujado = false;
        --contador_logico;
        return PASO_LOGICA;
    }
    // One frame after each batch of logic steps, however long the batch.
    if (!dibujado) {
        dibujado = true;
        return PASO_DIBUJO;
    }
    if (midi_pos >= 0 || eco_pendiente > 0)
        return PASO_ESPERA;
    parar();
    return PASO_FIN;
}

bool tiempo::cambio_de_beat()
{
    int beat = retraso > 0 ? beat_oido : int(midi_pos);
    if (audio)
        beat = int(
            std::upper_bound(beats_de_audio.begin(), beats_de_audio.end(), cuadro_actual.load()) -
            beats_de_audio.begin());
    if (beat == ultimo_beat)
        return false;
    ultimo_beat = beat;
    return true;
}
