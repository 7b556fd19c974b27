// Turning the notes of one part of a MIDI song into a chart: onsets become
// strums, simultaneous notes become chords, the melody's contour picks the
// lanes, and a difficulty thins the notes to what a player can strum.
#pragma once

#include "arreglo/smf.h"
#include "arreglo/validador.h"
#include "datos/notas_chart.h"

#include <cstddef>
#include <string>
#include <vector>

// A strum is read by the first logic step after it, and tick n's step runs
// between n-1 and n ticks after the music started: a player striking exactly
// with a note sounding t seconds in is seen, on average, at tick 40t + 1.
// Charts therefore place the note one tick after round(40t); a perfect
// player is then judged 0 or 1 tick off, never 2.
constexpr int RETRASO_DE_LECTURA = 1;

// The fastest strumming a chart may ask for, in ticks: ten strums a second.
// It also keeps two notes of the same frets out of each other's judgement
// windows, which the board would otherwise let one note steal from the other.
constexpr int HUECO_HUMANO = 4;

// The tick at which a note sounding this many seconds after the song's
// start is due.
int cuadro_de_golpe(double segundos);

struct pauta {
    int pista = 1;  // track chunk of the part, from 0; -1: every track
    int canal = 1;  // MIDI channel 1..16 of the part; 0: every channel
    // A track or channel setting named the part; when none did, the part is
    // picked from the song (parte.h).
    bool parte_nombrada = false;
    // The defaults are the "medium" preset.
    int hueco_minimo = 9;        // ticks between any two strums, at least HUECO_HUMANO
    int cambio_minimo = 9;       // ticks between two strums of different frets
    int maximo_por_segundo = 4;  // most notes due within any second
    int acorde_maximo = 2;       // lanes a chord may take, 1..3 (1: no chords)
    double ventana = 4.0;        // seconds of melody around a note that set its lane

    reglas_de_toque reglas() const { return {hueco_minimo, cambio_minimo}; }
};

// The presets "gentle", "medium" and "demanding"; false for another name.
bool pauta_por_nombre(const std::string &nombre, pauta &d);

// Sets one setting by its name as the command line and the chart sources
// write it (track, channel, min-gap, min-change, max-per-second, max-chord,
// lane-window, difficulty). False, with the reason, for a bad name or value.
bool poner_ajuste(pauta &d,
                  const std::string &nombre,
                  const std::string &valor,
                  std::string &error);

// The chart, in time order. Onsets due before tick 1 + 137 cannot be
// charted (a note must start at tick 1 or later) and are left out.
std::vector<nota_chart> arreglar(const cancion_midi &cancion, const pauta &d);

// The onsets of the part, as the chart reads them (for listing and checks).
std::vector<nota_midi> notas_de_la_parte(const cancion_midi &cancion, const pauta &d);

// A chart source is a few lines of settings.
constexpr size_t FUENTE_BYTES_MAXIMO = 64 << 10;

// Reads a chart source: "name value" lines, '#' starting a comment. The
// line "song FILE" names the song (returned in cancion); every other line
// is a setting for poner_ajuste, applied in order.
bool leer_fuente(const std::string &ruta, pauta &d, std::string &cancion, std::string &error);
