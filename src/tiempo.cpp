// The game clock (tiempo.h).
#include "tiempo.h"

#include "globals.h"

void update()
{
    // Beat 0 and the negative positions before and after the music do not
    // count, so tick 1 is the first timer tick after the music reached beat 1.
    if (midi_pos > 0) {
        ++contador_logico;
        ++cuadro_actual;
    }
}

void tiempo::empezar(int ritmo)
{
    contador_logico = 0;
    cuadro_actual = 0;
    // For an installed callback this only changes its rate.
    install_int_ex(update, BPS_TO_TIMER(ritmo));
}

void tiempo::parar() { remove_int(update); }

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
