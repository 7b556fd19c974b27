// The animations of a song of one's own (animaciones.h).
#include "biblioteca/animaciones.h"

#include <cmath>

#include "tiempo/tiempo.h"

namespace {

constexpr double TEMPO_SIN_DATO = 120;
// Steps through the animations prime to their number (28), so a long song meets them all.
constexpr int SALTOS[] = {1, 3, 5, 9, 11, 13};

}  // namespace

std::vector<senal_video> senales_por_tempo(double tempo, double segundos)
{
    if (!(tempo > 0 && tempo < 1000))
        tempo = TEMPO_SIN_DATO;
    const int pulsos = int(std::lround(tempo));
    const int salto = SALTOS[pulsos % int(std::size(SALTOS))];
    const double ticks_por_animacion = PULSOS_POR_ANIMACION * 60.0 / tempo * TICKS_POR_SEGUNDO;
    std::vector<senal_video> senales;
    int animacion = pulsos % ANIMACIONES;
    // The first cue opens its animation on every tick up to 4 (video.h).
    senales.push_back({CUADRO_PRIMERA_SENAL, ARCHIVOS_DE_ANIMACION[animacion], 1});
    for (double cuadro = ticks_por_animacion; cuadro < segundos * TICKS_POR_SEGUNDO;
         cuadro += ticks_por_animacion) {
        animacion = (animacion + salto) % ANIMACIONES;
        senales.push_back({int(cuadro), ARCHIVOS_DE_ANIMACION[animacion], 1});
    }
    return senales;
}
