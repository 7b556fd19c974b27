// The game clock (tiempo.h).
#include "tiempo.h"

#include <atomic>
#include <chrono>

#include "globals.h"

namespace {

using reloj_real = std::chrono::steady_clock;

// When the music player last played a message. It sleeps from one event to
// the next, and on resuming a paused song it sleeps that whole interval
// again: the music comes back late by as long as the pause fell after its
// last event, and the clock must come back as late.
std::atomic<reloj_real::rep> ultimo_mensaje{0};
std::chrono::milliseconds retraso_de_musica{0};

void al_tocar(int, int, int) { ultimo_mensaje = reloj_real::now().time_since_epoch().count(); }

} // namespace

void update()
{
    // Beat 0 and the negative positions before and after the music do not
    // count, so tick 1 is the first timer tick after the music reached beat 1.
    if (midi_pos > 0) {
        ++contador_logico;
        ++cuadro_actual;
    }
}

void tiempo::empezar(int ritmo_)
{
    ritmo = ritmo_;
    midi_msg_callback = al_tocar;
    contador_logico = 0;
    cuadro_actual = 0;
    // For an installed callback this only changes its rate.
    install_int_ex(update, BPS_TO_TIMER(ritmo));
}

void tiempo::parar() { remove_int(update); }

void tiempo::pausar()
{
    parar();
    midi_pause();
    const reloj_real::duration desde_el_mensaje =
        reloj_real::now().time_since_epoch() - reloj_real::duration(ultimo_mensaje.load());
    retraso_de_musica = std::chrono::duration_cast<std::chrono::milliseconds>(desde_el_mensaje);
}

void tiempo::reanudar()
{
    midi_resume();
    if (retraso_de_musica.count() > 0)
        rest(unsigned(retraso_de_musica.count()));
    install_int_ex(update, BPS_TO_TIMER(ritmo));
}

int tiempo::que_hacer()
{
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
    if (midi_pos >= 0)
        return PASO_ESPERA;
    parar();
    return PASO_FIN;
}

bool tiempo::cambio_de_beat()
{
    const int beat = midi_pos;
    if (beat == ultimo_beat)
        return false;
    ultimo_beat = beat;
    return true;
}
