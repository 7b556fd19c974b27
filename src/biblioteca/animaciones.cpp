// The animations of a song of one's own (animaciones.h).
#include "biblioteca/animaciones.h"

#include <cmath>

#include "tiempo/tiempo.h"

namespace {

// clang-format off
constexpr const char *ARCHIVOS[ANIMACIONES] = {
    "video/fli00.fli", "video/fli01.fli", "video/fli02.fli", "video/fli03.fli",
    "video/fli04.fli", "video/fli05.fli", "video/fli06.fli", "video/fli07.fli",
    "video/fli08.fli", "video/fli09.fli", "video/fli10.fli", "video/fli11.fli",
    "video/fli12.fli", "video/fli13.fli", "video/fli14.fli", "video/fli15.fli",
    "video/fli16.fli", "video/fli17.fli", "video/fli18.fli", "video/fli19.fli",
    "video/fli20.fli", "video/fli21.fli", "video/fli22.fli", "video/fli23.fli",
    "video/fli24.fli", "video/fli25.fli", "video/fli26.fli", "video/fli27.fli",
};
// clang-format on

constexpr double TEMPO_SIN_DATO = 120;
// Steps through the animations prime to 28, so a long song meets them all.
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
    senales.push_back({CUADRO_PRIMERA_SENAL, ARCHIVOS[animacion], 1});
    for (double cuadro = ticks_por_animacion; cuadro < segundos * TICKS_POR_SEGUNDO;
         cuadro += ticks_por_animacion) {
        animacion = (animacion + salto) % ANIMACIONES;
        senales.push_back({int(cuadro), ARCHIVOS[animacion], 1});
    }
    return senales;
}
