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
#include "mandos/teclas.h"

int velocidad_de_practica = PRACTICA_PLENA;

namespace {

constexpr int TECLA_PRACTICA = KEY_F5;
constexpr int LINEA_X = 45, LINEA_Y = 85;
constexpr int GRIS_LINEA = 200;
// A tune without a tempo event plays at 120 beats a minute.
constexpr uint32_t TEMPO_POR_DEFECTO = 500000;  // microseconds a quarter note
constexpr uint32_t TEMPO_MAXIMO = 0xFFFFFF;     // three bytes

bool tecla_abajo = false;

// A variable-length number at p, within fin; false past the end or over
// four bytes.
bool leer_numero(const unsigned char *&p, const unsigned char *fin, long &numero)
{
    numero = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= fin)
            return false;
        const unsigned char b = *p++;
        numero = (numero << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The tempo events of one track, with their ticks: the places of their
// three bytes. False when the track cannot be read through.
bool tempos_de_pista(const unsigned char *datos,
                     int largo,
                     std::vector<std::pair<long, unsigned char *>> &tempos)
{
    const unsigned char *p = datos, *fin = datos + std::max(0, largo);
    long tick = 0;
    unsigned char estado = 0;
    while (p < fin) {
        long delta = 0;
        if (!leer_numero(p, fin, delta) || p >= fin)
            return false;
        tick += delta;
        if (*p & 0x80)
            estado = *p++;
        else if (!estado)
            return false;
        if (estado == 0xFF) {
            if (p >= fin)
                return false;
            const unsigned char tipo = *p++;
            long n = 0;
            if (!leer_numero(p, fin, n) || n > fin - p)
                return false;
            if (tipo == 0x51 && n == 3)
                tempos.push_back({tick, const_cast<unsigned char *>(p)});
            p += n;
            if (tipo == 0x2F)
                return true;
            estado = 0;
        } else if (estado == 0xF0 || estado == 0xF7) {
            long n = 0;
            if (!leer_numero(p, fin, n) || n > fin - p)
                return false;
            p += n;
            estado = 0;
        } else {
            const int datos_del_evento = (estado & 0xF0) == 0xC0 || (estado & 0xF0) == 0xD0 ? 1 : 2;
            if (fin - p < datos_del_evento)
                return false;
            p += datos_del_evento;
        }
    }
    return true;
}

uint32_t escalado(uint32_t tempo, int porcentaje)
{
    return uint32_t(
        std::min<uint64_t>(uint64_t(tempo) * PRACTICA_PLENA / porcentaje, TEMPO_MAXIMO));
}

}  // namespace

int velocidad_de_cancion(int indice) { return cancion_de(indice) ? velocidad_de_practica : PRACTICA_PLENA; }

bool cambiar_practica()
{
    const bool antes = tecla_abajo;
    tecla_abajo = key[TECLA_PRACTICA];
    if (!tecla_abajo || antes)
        return false;
    velocidad_de_practica -= PASO_DE_PRACTICA;
    if (velocidad_de_practica < PRACTICA_MINIMA)
        velocidad_de_practica = PRACTICA_PLENA;
    return true;
}

std::string linea_de_practica()
{
    if (velocidad_de_practica >= PRACTICA_PLENA)
        return "";
    char linea[64];
    std::snprintf(linea, sizeof linea, "Practice at %d %% (F5)", velocidad_de_practica);
    return linea;
}

void dibujar_practica()
{
    if (velocidad_de_practica >= PRACTICA_PLENA)
        return;
    textout_ex(buffer, font, linea_de_practica().c_str(), LINEA_X, LINEA_Y,
               makecol(GRIS_LINEA, GRIS_LINEA, GRIS_LINEA), -1);
}

bool escalar_tempo(MIDI *musica, int porcentaje)
{
    if (!musica || porcentaje <= 0 || porcentaje >= PRACTICA_PLENA)
        return musica != nullptr;
    std::vector<std::pair<long, unsigned char *>> tempos;
    for (const auto &pista : musica->track)
        if (pista.data && !tempos_de_pista(pista.data, pista.len, tempos))
            return false;
    bool al_empezar = false;
    for (const auto &[tick, bytes] : tempos) {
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
    const unsigned char evento[] = {
        0x00, 0xFF, 0x51, 0x03, uint8_t(nuevo >> 16), uint8_t(nuevo >> 8), uint8_t(nuevo)};
    auto &primera = musica->track[0];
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
