// Standard MIDI files of several parts for the library's tests: each part a
// track of its own, on its channel, named or not, with one note every few
// beats from a chosen beat on. Small enough to read in a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prueba {

struct parte {
    std::string nombre;  // the track's name, "" for none
    int canal = 1;       // 1..16
    int notas = 40;
    int desde = 4;   // the first note's beat
    int cada = 1;    // beats from one note to the next
    int grave = 60;  // its notes climb from this key by steps of paso, five steps, and again
    int paso = 2;
};

// Type 1 at tempo beats per minute: a first track holding the tempo (and the
// title, when it is given), then one track per part.
std::vector<uint8_t>
midi(const std::vector<parte> &partes, const std::string &titulo = "", int tempo = 120);

// A note of a melody: its beat (from 0), key and length, in beats.
struct nota {
    double beat;
    int altura;
    double beats;
};

// Type 1 at tempo beats per minute: the tempo track, then one track named
// nombre holding the melody on channel 1.
std::vector<uint8_t> melodia(const std::string &nombre, const std::vector<nota> &notas, int tempo);

void escribir(const std::string &ruta, const std::vector<uint8_t> &bytes);

}  // namespace prueba
