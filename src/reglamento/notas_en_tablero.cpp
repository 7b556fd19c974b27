// The board's rules (notas_en_tablero.h).
#include "reglamento/notas_en_tablero.h"

void notas_en_tablero::set_estado(int estado_) { estado = estado_; }

bool notas_en_tablero::mover(int cuadro)
{
    bool escapada = false;
    for (golpe &nota : notas) {
        // An equality test: a start tick skipped by a batch of logic steps
        // never wakes its note.
        if (nota.cuadro_inicio == cuadro)
            nota.activo = true;
        if (nota.activo) {
            nota.y -= PIXELES_POR_PASO;
            if (nota.y < Y_ESCAPE) {
                nota.activo = false;
                escapada = true;
                cuadro_escapado = nota.cuadro_golpe;
            }
        }
    }
    return escapada;
}

int notas_en_tablero::juzgar(int cuadro)
{
    // The first qualifying note in chart order wins, even when a later one
    // would have been a COOL.
    for (golpe &nota : notas) {
        if (!nota.activo || nota.trastes != estado)
            continue;
        const int desvio = cuadro - nota.cuadro_golpe;
        for (const int fila : {FILA_COOL, FILA_GOOD}) {
            const juicio &j = JUICIOS[fila];
            if (desvio >= -j.ventana && desvio <= j.ventana) {
                nota.activo = false;
                cuadro_golpeado = nota.cuadro_golpe;
                return j.codigo;
            }
        }
    }
    return GOLPE_ERRADO;
}

int paso_con_trastes(
    notas_en_tablero &t, int cuadro, int botones, bool rasgueo, bool &armado, bool &escapo)
{
    if (!rasgueo)
        armado = true;
    t.set_estado(botones);
    if (t.mover(cuadro))
        escapo = true;
    if (!rasgueo || !armado)
        return GOLPE_NINGUNO;
    armado = false;
    return t.juzgar(cuadro);
}
