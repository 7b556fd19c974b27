// Practising at a slower speed (practica.h).
#include "juego/practica.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "juego/barra.h"
#include "juego/pista_midi.h"
#include "juego/practica_desde.h"
#include "mandos/teclas.h"

// Starts at full speed; cambiar_practica is what changes it.
int velocidad_de_practica = PRACTICA_PLENA;

namespace {

constexpr int TECLA_PRACTICA = KEY_F5;
constexpr int LINEA_X = 45, LINEA_Y = 85;
constexpr int GRIS_LINEA = 200;
// A tune without a tempo event plays at 120 beats a minute.
constexpr uint32_t TEMPO_POR_DEFECTO = 500000;  // microseconds a quarter note
constexpr uint32_t TEMPO_MAXIMO = 0xFFFFFF;     // three bytes

// F5 as seen on the last call, so a held key steps the speed only once.
bool tecla_abajo = false;
// As much of a section's name as the results' line has room for.
constexpr size_t SECCION_EN_RESULTADOS = 24;

// A tempo is microseconds per quarter note, so a larger one plays slower: 500000 at 80 % gives
// 500000 * 100 / 80 = 625000. The product is taken in 64 bits and capped at the three bytes a
// tempo event holds. porcentaje must be above zero.
uint32_t escalado(uint32_t tempo, int porcentaje)
{
    return uint32_t(
        std::min<uint64_t>(uint64_t(tempo) * PRACTICA_PLENA / porcentaje, TEMPO_MAXIMO));
}

}  // namespace

// With no song at indice the speed is always full.
int velocidad_de_cancion(int indice) { return cancion_de(indice) ? velocidad_de_practica : PRACTICA_PLENA; }

bool cambiar_practica()
{
    const bool antes = tecla_abajo;
    tecla_abajo = key[TECLA_PRACTICA];
    if (!tecla_abajo || antes)
        return false;
    // The steps go 100, 90, 80, 70, 60, 50; the next, 40, is below the minimum and wraps back to
    // 100.
    velocidad_de_practica -= PASO_DE_PRACTICA;
    if (velocidad_de_practica < PRACTICA_MINIMA)
        velocidad_de_practica = PRACTICA_PLENA;
    return true;
}

std::string linea_de_practica()
{
    const std::string desde = linea_de_desde();
    // Nothing to say at full speed with the song's start chosen.
    if (velocidad_de_practica >= PRACTICA_PLENA && desde.empty())
        return "";
    char linea[64];
    std::snprintf(linea, sizeof linea, "Practice at %d %% (F5)", velocidad_de_practica);
    return linea + (desde.empty() ? std::string() : ", " + desde);
}

std::string linea_de_tramo(const barra &barra)
{
    // The section's name is cut to 24 characters; an empty name means the practice began at the
    // song's start.
    const std::string nombre = barra.seccion.substr(0, SECCION_EN_RESULTADOS);
    if (nombre.empty())
        return "from the start";
    if (barra.pasadas > 1)
        return nombre + ", " + std::to_string(barra.pasadas) + " passes";
    return "from " + nombre;
}

void dibujar_practica()
{
    const std::string linea = linea_de_practica();
    if (linea.empty())
        return;
    textout_ex(buffer, font, linea.c_str(), LINEA_X, LINEA_Y,
               makecol(GRIS_LINEA, GRIS_LINEA, GRIS_LINEA), -1);
}

bool escalar_tempo(MIDI *musica, int porcentaje)
{
    // A speed of zero or below, or of full speed or above, leaves the tune unchanged; the answer
    // is then only whether there is a tune.
    if (!musica || porcentaje <= 0 || porcentaje >= PRACTICA_PLENA)
        return musica != nullptr;
    // Every track is read through before any byte changes, so a track that fails leaves the tune
    // exactly as it was.
    std::vector<std::pair<long, unsigned char *>> tempos;
    for (const auto &pista : musica->track)
        if (pista.data && !recorrer_pista(pista.data, pista.len, [&](const evento_de_pista &e) {
                // A set-tempo event is type 0x51 with a length byte of 3, so largo 5 counts type,
                // length and three tempo bytes; the pointer goes to those three, which are the
                // track's own bytes and are rewritten in place.
                if (e.meta() == 0x51 && e.largo == 5 && e.datos[1] == 3)
                    tempos.push_back({e.tick, const_cast<unsigned char *>(e.datos + 2)});
            }))
            return false;
    bool al_empezar = false;
    for (const auto &[tick, bytes] : tempos) {
        // A tempo at tick 0 in any track means the tune's start is already scaled.
        al_empezar = al_empezar || tick == 0;
        const uint32_t tempo = uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
        const uint32_t nuevo = escalado(tempo, porcentaje);
        bytes[0] = uint8_t(nuevo >> 16);
        bytes[1] = uint8_t(nuevo >> 8);
        bytes[2] = uint8_t(nuevo);
    }
    if (al_empezar)
        return true;
    // The library frees a track's data with free(): the new one is malloc'd.
    const uint32_t nuevo = escalado(TEMPO_POR_DEFECTO, porcentaje);
    // A zero delta, then the set-tempo meta event with its length of three and the scaled default
    // tempo, put at the front of the first track.
    const unsigned char evento[] = {
        0x00, 0xFF, 0x51, 0x03, uint8_t(nuevo >> 16), uint8_t(nuevo >> 8), uint8_t(nuevo)};
    auto &primera = musica->track[0];
    // A negative track length is taken as empty, so only the new event is copied.
    const int largo = std::max(0, primera.len);
    auto *datos = static_cast<unsigned char *>(std::malloc(sizeof evento + largo));
    if (!datos)
        return false;
    std::memcpy(datos, evento, sizeof evento);
    if (primera.data)
        std::memcpy(datos + sizeof evento, primera.data, largo);
    std::free(primera.data);
    primera.data = datos;
    primera.len = int(sizeof evento) + largo;
    return true;
}
