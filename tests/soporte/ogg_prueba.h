// Ogg Vorbis files of the tests' own making, written with Debian's encoder:
// silence with tones at chosen frames.
#pragma once

#include <string>
#include <vector>

struct tono {
    long desde;       // first frame
    long frames;      // how long
    double hercios;   // starts at phase 0, so its onset is sharp
    double amplitud;  // 0..1
};

// `frames` frames at `frecuencia` Hz of `canales` channels, the tones on all
// of them. False when the file cannot be written.
bool escribir_ogg(const std::string &ruta,
                  long frames,
                  const std::vector<tono> &tonos,
                  int frecuencia = 44100,
                  int canales = 2);
