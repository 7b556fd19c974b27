// Where a practice starts (practica_desde.h).
#include "juego/practica_desde.h"

#include <allegro.h>

#include <algorithm>
#include <map>
#include <utility>

#include "biblioteca/biblioteca.h"
#include "juego/practica.h"

// -1 is the song's start; the loop starts off.
int seccion_de_practica = -1;
bool vuelta_de_practica = false;

namespace {

constexpr int TECLA_DESDE = KEY_F6;
constexpr int TECLA_VUELTA = KEY_F7;

// The F6 and F7 states on the last call, so a held key counts once.
bool desde_abajo = false, vuelta_abajo = false;
// The song whose sections linea_de_desde names.
int cancion_mirada = -1;

struct lo_leido {
    std::vector<seccion_chart> secciones;  // secciones_en_orden
    int ultimo = 0;                        // the last note's due tick
};

// A chart that cannot be read has no sections: its song starts at its
// start. Kept by the chart's file, which a song keeps when the library is
// made again.
const lo_leido &leido(int indice)
{
    // Kept by chart path; a chart that failed is kept too, with no sections, so it is not read
    // again.
    static std::map<std::string, lo_leido> leidos;
    static const lo_leido ninguno;
    const cancion *s = cancion_de(indice);
    if (!s)
        return ninguno;
    const auto hallado = leidos.find(s->chart);
    if (hallado != leidos.end())
        return hallado->second;
    // The entry is made before the read; a failed read empties its sections.
    lo_leido &l = leidos[s->chart];
    std::vector<nota_chart> notas;
    std::string error;
    if (leer_chart(s->chart, notas, l.secciones, error)) {
        l.secciones = secciones_en_orden(std::move(l.secciones));
        for (const nota_chart &n : notas)
            l.ultimo = std::max(l.ultimo, n.cuadro_golpe);
    } else {
        l.secciones.clear();
    }
    return l;
}

bool pulsada(int tecla, bool &abajo)
{
    const bool antes = abajo;
    abajo = key[tecla];
    // True only on the call where the key goes from up to down.
    return abajo && !antes;
}

}  // namespace

const std::vector<seccion_chart> &secciones_de_cancion(int indice) { return leido(indice).secciones; }

bool cambiar_desde(int indice)
{
    cancion_mirada = indice;
    bool cambio = false;
    if (pulsada(TECLA_DESDE, desde_abajo)) {
        const int n = int(secciones_de_cancion(indice).size());
        // The choice steps -1, 0, 1 … n-1 and back to -1: with two sections, -1 → 0 → 1 → -1; with
        // none it stays at -1.
        seccion_de_practica = seccion_de_practica + 1 >= n ? -1 : seccion_de_practica + 1;
        cambio = true;
    }
    if (pulsada(TECLA_VUELTA, vuelta_abajo)) {
        vuelta_de_practica = !vuelta_de_practica;
        cambio = true;
    }
    return cambio;
}

tramo tramo_elegido(int indice)
{
    const lo_leido &l = leido(indice);
    return tramo_de_seccion(l.secciones, seccion_de_practica, vuelta_de_practica, l.ultimo);
}

bool practica_elegida(int indice)
{
    return velocidad_de_cancion(indice) != PRACTICA_PLENA || tramo_elegido(indice).activo();
}

std::string linea_de_desde()
{
    if (seccion_de_practica < 0 && !vuelta_de_practica)
        return "";
    const std::vector<seccion_chart> &secciones = secciones_de_cancion(cancion_mirada);
    // A chosen number past this song's sections (one chosen on another song) is worded as the
    // song's start.
    const bool hay = seccion_de_practica >= 0 && size_t(seccion_de_practica) < secciones.size();
    std::string linea = "from " + (hay ? secciones[size_t(seccion_de_practica)].nombre
                                       : std::string("the start")) +
                        " (F6)";
    if (vuelta_de_practica)
        linea += hay ? ", looped (F7)" : ", a section loops (F7)";
    return linea;
}
