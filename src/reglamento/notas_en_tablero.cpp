// The board's rules (notas_en_tablero.h).
#include "reglamento/notas_en_tablero.h"

bool mover_notas(std::vector<golpe> &notas, int cuadro, int &cuadro_escapado)
{
    bool escapada = false;
    // escapada stays true once any note escapes; each escape overwrites cuadro_escapado, so the
    // later note in the vector wins.
    for (golpe &nota : notas) {
        // An equality test: a start tick skipped by a batch of logic steps
        // never wakes its note.
        if (nota.cuadro_inicio == cuadro)
            nota.activo = true;
        if (nota.activo) {
            nota.y -= PIXELES_POR_PASO;
            if (nota.y < Y_ESCAPE) {
                nota.activo = false;
                nota.suerte = NOTA_FALLADA;
                escapada = true;
                cuadro_escapado = nota.cuadro_golpe;
            }
        }
    }
    return escapada;
}

int juzgar_nota(golpe &nota, int estado, int sostenidos, int cuadro, int &cuadro_golpeado)
{
    // A chord must match exactly, or match once the tail-held frets are removed: trastes 1, estado
    // 3 and sostenidos 2 give 3 & ~2 = 1, a match.
    if (!nota.activo || (nota.trastes != estado && nota.trastes != (estado & ~sostenidos)))
        return GOLPE_NINGUNO;
    const int desvio = cuadro - nota.cuadro_golpe;
    // COOL is tried first, so desvio 1, inside both windows, is COOL; desvio 3 leaves the note
    // active.
    for (const int fila : {FILA_COOL, FILA_GOOD}) {
        const juicio &j = JUICIOS[fila];
        if (desvio >= -j.ventana && desvio <= j.ventana) {
            nota.activo = false;
            nota.suerte = NOTA_GOLPEADA;
            // Only a tail still waiting starts being held; a note with no tail stays COLA_NINGUNA.
            if (nota.estado_cola == COLA_ESPERA)
                nota.estado_cola = COLA_SOSTENIDA;
            cuadro_golpeado = nota.cuadro_golpe;
            return j.codigo;
        }
    }
    return GOLPE_NINGUNO;
}

int juzgar_rasgueo(
    std::vector<golpe> &notas, int estado, int cuadro, int &cuadro_golpeado, int sostenidos)
{
    for (golpe &nota : notas)
        if (const int codigo = juzgar_nota(nota, estado, sostenidos, cuadro, cuadro_golpeado))
            return codigo;
    // Also the answer for an empty chart.
    return GOLPE_ERRADO;
}

bool rasgueo_armado(bool rasgueo, bool &armado)
{
    if (!rasgueo) {
        armado = true;
        return false;
    }
    // Held down since the last judged strum: ignored until released.
    if (!armado)
        return false;
    armado = false;
    return true;
}
