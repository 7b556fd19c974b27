// A song's named sections in play and after it: the name shown at each
// section's start, and on the results screen how each section was played.
// A song without sections draws nothing of this.
#pragma once

#include <string>
#include <vector>

#include "datos/notas_chart.h"

class tablero;
class barra;

// How long a section's name stays up from its start: two seconds.
constexpr int CUADROS_DE_NOMBRE_DE_SECCION = 80;

// One section as played: its start, name, and the notes due in it.
struct seccion_jugada {
    int cuadro;
    std::string nombre;
    int notas = 0;   // due from its start to the next section's
    int puntos = 0;  // 2 a COOL, 1 a GOOD: accuracy is puntos / (2 notas)
};

// The board's sections, each with the notes due in it (before the first
// section, the notes count for none).
std::vector<seccion_jugada> secciones_para_jugar(const tablero &tablero);
// A note due at cuadro struck COOL (puntos 2) or GOOD (1).
void anotar_en_seccion(std::vector<seccion_jugada> &secciones, int cuadro, int puntos);

// The name of the section begun less than two seconds ago, in the play
// field's top right corner; nothing between sections' starts.
void dibujar_seccion_en_juego(const std::vector<seccion_chart> &secciones);
// At the results screen's right, beside its card: each section's name and
// a short bar of its accuracy.
void dibujar_secciones_en_resultados(const std::vector<seccion_jugada> &secciones);
