// The animations of a song of one's own (animaciones.h).
#include "biblioteca/animaciones.h"

#include <cmath>

#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"

namespace {

constexpr double TEMPO_SIN_DATO = 120;
// Steps through the animations prime to their number (28), so a long song meets them all.
constexpr int SALTOS[] = {1, 3, 5, 9, 11, 13};

// The first animation on the song's first ticks, then one at each tick of cuadros.
std::vector<senal_video> senales_en(int pulsos, const std::vector<int> &cuadros)
{
    const int salto = SALTOS[pulsos % int(std::size(SALTOS))];
    int animacion = pulsos % ANIMACIONES;
    std::vector<senal_video> senales;
    // The first cue opens its animation on every tick up to 4 (video.h).
    senales.push_back({CUADRO_PRIMERA_SENAL, ARCHIVOS_DE_ANIMACION[animacion], 1});
    for (const int cuadro : cuadros) {
        animacion = (animacion + salto) % ANIMACIONES;
        senales.push_back({cuadro, ARCHIVOS_DE_ANIMACION[animacion], 1});
    }
    return senales;
}

}  // namespace

std::vector<senal_video> senales_por_tempo(double tempo, double segundos)
{
    if (!(tempo > 0 && tempo < 1000))
        tempo = TEMPO_SIN_DATO;
    const double ticks_por_animacion = PULSOS_POR_ANIMACION * 60.0 / tempo * TICKS_POR_SEGUNDO;
    std::vector<int> cuadros;
    for (double cuadro = ticks_por_animacion; cuadro < segundos * TICKS_POR_SEGUNDO;
         cuadro += ticks_por_animacion)
        cuadros.push_back(int(cuadro));
    return senales_en(int(std::lround(tempo)), cuadros);
}

std::vector<senal_video> senales_por_beats(const std::vector<int> &cuadros_de_beat,
                                           const std::vector<int> &cuadros_de_seccion)
{
    // The tempo the beats keep on average chooses the animations, as for a MIDI song.
    double tempo = TEMPO_SIN_DATO;
    if (cuadros_de_beat.size() > 1 && cuadros_de_beat.back() > cuadros_de_beat.front())
        tempo = 60.0 * TICKS_POR_SEGUNDO * double(cuadros_de_beat.size() - 1) /
                (cuadros_de_beat.back() - cuadros_de_beat.front());
    std::vector<int> cuadros;
    if (cuadros_de_seccion.empty()) {
        for (size_t b = PULSOS_POR_ANIMACION; b < cuadros_de_beat.size(); b += PULSOS_POR_ANIMACION)
            if (cuadros_de_beat[b] > CUADRO_PRIMERA_SENAL)
                cuadros.push_back(cuadros_de_beat[b]);
    } else {
        // Sections closer than that keep the animation they found.
        const double minimo = PULSOS_MINIMOS_POR_ANIMACION * 60.0 / tempo * TICKS_POR_SEGUNDO;
        int anterior = CUADRO_PRIMERA_SENAL;
        for (const int cuadro : cuadros_de_seccion)
            if (cuadro - anterior >= minimo) {
                cuadros.push_back(cuadro);
                anterior = cuadro;
            }
    }
    return senales_en(int(std::lround(tempo)), cuadros);
}
