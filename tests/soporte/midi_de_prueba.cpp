// The library tests' MIDI files (midi_de_prueba.h).
#include "midi_de_prueba.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace prueba {

namespace {

// Ticks per beat, written in the header; every beat is multiplied by it, so a part with desde 4
// starts at tick 384.
constexpr int DIVISION = 96;

// A MIDI variable-length number: 7-bit groups, most significant first, every byte but the last
// with its top bit set; 200 gives groups 0x48, 0x01, written 0x81 0x48.
void variable(std::vector<uint8_t> &b, uint32_t v)
{
    // Five 7-bit groups cover 35 bits, enough for any uint32_t.
    uint8_t grupos[5];
    int n = 0;
    do {
        grupos[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--)
        b.push_back(uint8_t(grupos[n] | (n ? 0x80 : 0)));
}

void nombre_de_pista(std::vector<uint8_t> &pista, const std::string &texto)
{
    if (texto.empty())
        return;
    // A track-name meta event (FF 03) at delta 0.
    pista.insert(pista.end(), {0x00, 0xFF, 0x03});
    variable(pista, uint32_t(texto.size()));
    pista.insert(pista.end(), texto.begin(), texto.end());
}

void trozo(std::vector<uint8_t> &b, const std::vector<uint8_t> &pista)
{
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    // Chunk lengths are 32-bit big-endian.
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(pista.size() >> (8 * i)));
    b.insert(b.end(), pista.begin(), pista.end());
}

// The header and the tempo track of a file of pistas parts.
std::vector<uint8_t> cabecera(int pistas, const std::string &titulo, int tempo)
{
    // Header length 6, format 1, pistas+1 tracks counting the tempo track, then the division as a
    // 16-bit big-endian number; DIVISION fits its low byte.
    std::vector<uint8_t> b = {'M', 'T',     'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(pistas + 1),
                              0,   DIVISION};
    std::vector<uint8_t> director;
    nombre_de_pista(director, titulo);
    // The tempo meta event holds microseconds per beat in 3 bytes: 120 bpm gives 500000.
    const uint32_t microsegundos = uint32_t(60000000 / tempo);
    director.insert(director.end(),
                    {0x00, 0xFF, 0x51, 0x03, uint8_t(microsegundos >> 16),
                     uint8_t(microsegundos >> 8), uint8_t(microsegundos), 0x00, 0xFF, 0x2F, 0x00});
    trozo(b, director);
    return b;
}

}  // namespace

std::vector<uint8_t> midi(const std::vector<parte> &partes, const std::string &titulo, int tempo)
{
    std::vector<uint8_t> b = cabecera(int(partes.size()), titulo, tempo);
    for (const parte &p : partes) {
        std::vector<uint8_t> pista;
        nombre_de_pista(pista, p.nombre);
        // Channels 1..16 become status nibbles 0..15.
        const uint8_t canal = uint8_t(p.canal - 1);
        uint32_t espera = uint32_t(p.desde * DIVISION);
        for (int i = 0; i < p.notas; ++i) {
            // Pitches cycle over five steps: grave 60 and paso 2 give 60, 62, 64, 66, 68, 60, and
            // so on.
            const uint8_t altura = uint8_t(p.grave + p.paso * (i % 5));
            variable(pista, espera);
            pista.insert(pista.end(), {uint8_t(0x90 | canal), altura, 100});
            variable(pista, DIVISION / 2);
            pista.insert(pista.end(), {uint8_t(0x80 | canal), altura, 0});
            // Each note lasts half a beat, so the next delta takes that half off: cada 1 gives 48
            // ticks.
            espera = uint32_t(p.cada * DIVISION - DIVISION / 2);
        }
        pista.insert(pista.end(), {0x00, 0xFF, 0x2F, 0x00});
        trozo(b, pista);
    }
    return b;
}

std::vector<uint8_t> melodia(const std::string &nombre, const std::vector<nota> &notas, int tempo)
{
    std::vector<uint8_t> b = cabecera(1, "", tempo);
    // Note-ons and note-offs by tick, offs first at a tick.
    std::vector<std::pair<long, std::array<uint8_t, 3>>> eventos;
    for (const nota &n : notas) {
        const long desde = std::lround(n.beat * DIVISION);
        eventos.push_back({desde, {0x90, uint8_t(n.altura), 100}});
        eventos.push_back({desde + std::lround(n.beats * DIVISION), {0x80, uint8_t(n.altura), 0}});
    }
    // The order is by tick, then by status byte: 0x80 sorts before 0x90, so a note ending where
    // another starts is released first, and a repeated pitch keeps its new note.
    std::stable_sort(eventos.begin(), eventos.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second[0] < b.second[0];
    });
    std::vector<uint8_t> pista;
    nombre_de_pista(pista, nombre);
    long antes = 0;
    for (const auto &[tick, evento] : eventos) {
        // Delta times run from the previous event's tick.
        variable(pista, uint32_t(tick - antes));
        pista.insert(pista.end(), evento.begin(), evento.end());
        antes = tick;
    }
    pista.insert(pista.end(), {0x00, 0xFF, 0x2F, 0x00});
    trozo(b, pista);
    return b;
}

void escribir(const std::string &ruta, const std::vector<uint8_t> &bytes)
{
    std::ofstream(ruta, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace prueba
