// Walking through one track of a tune as the library holds it (its bytes
// after the chunk header): each event with its tick and its status, running
// status made explicit, so a tune can be read and written again.
#pragma once

#include <functional>
#include <vector>

// One event: its status byte and the bytes after it, as written (a meta
// event's type, length and data; a system exclusive's length and data; a
// channel message's one or two data bytes).
struct evento_de_pista {
    long tick;
    unsigned char estado;
    const unsigned char *datos;
    long largo;
    // A meta event's type, or -1.
    int meta() const { return estado == 0xFF ? datos[0] : -1; }
};

// Every event of the track, in order, up to its end-of-track event or its
// last byte. False when it cannot be read through (a number past the end,
// data before any status); the events before the fault were already seen.
bool recorrer_pista(const unsigned char *datos,
                    int largo,
                    const std::function<void(const evento_de_pista &)> &ver);

// Appends a variable-length number (at most four bytes' worth).
void escribir_numero(std::vector<unsigned char> &salida, unsigned long numero);
