// Walking through one track of a tune (pista_midi.h).
#include "juego/pista_midi.h"

#include <algorithm>

namespace {

// A variable-length number at p, within fin; false past the end or over
// four bytes.
bool leer_numero(const unsigned char *&p, const unsigned char *fin, long &numero)
{
    // Each byte gives seven bits, most significant first, and a set high bit means another byte
    // follows: 0x81 0x00 gives (1 << 7) | 0 = 128. A fourth byte that still has its high bit set
    // ends the loop and returns false.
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

}  // namespace

bool recorrer_pista(const unsigned char *datos,
                    int largo,
                    const std::function<void(const evento_de_pista &)> &ver)
{
    // A negative largo is taken as an empty track: the loop never runs and the walk returns true.
    const unsigned char *p = datos, *fin = datos + std::max(0, largo);
    long tick = 0;
    unsigned char estado = 0;
    while (p < fin) {
        long delta = 0;
        // A delta with no byte after it is also a fault, since every event needs at least its
        // status or data.
        if (!leer_numero(p, fin, delta) || p >= fin)
            return false;
        tick += delta;
        // A byte with its high bit set is a new status; otherwise the previous status runs on.
        // Data before any status returns false.
        if (*p & 0x80)
            estado = *p++;
        else if (!estado)
            return false;
        // inicio is just past the status byte, so for a meta event datos[0] is its type, which
        // evento_de_pista::meta reads.
        const unsigned char *inicio = p;
        if (estado == 0xFF) {
            if (p >= fin)
                return false;
            const unsigned char tipo = *p++;
            long n = 0;
            // A length reaching past the track's last byte is a fault.
            if (!leer_numero(p, fin, n) || n > fin - p)
                return false;
            p += n;
            ver({tick, estado, inicio, long(p - inicio)});
            // End of track stops the walk even if bytes follow it.
            if (tipo == 0x2F)
                return true;
            // Running status is cleared after a meta or system exclusive event, so a data byte
            // right after one returns false.
            estado = 0;
        } else if (estado == 0xF0 || estado == 0xF7) {
            long n = 0;
            if (!leer_numero(p, fin, n) || n > fin - p)
                return false;
            p += n;
            ver({tick, estado, inicio, long(p - inicio)});
            estado = 0;
        } else {
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other
            // status here carries two.
            const int datos_del_evento = (estado & 0xF0) == 0xC0 || (estado & 0xF0) == 0xD0 ? 1 : 2;
            if (fin - p < datos_del_evento)
                return false;
            p += datos_del_evento;
            ver({tick, estado, inicio, long(datos_del_evento)});
        }
    }
    return true;
}

void escribir_numero(std::vector<unsigned char> &salida, unsigned long numero)
{
    // Kept to 28 bits, the most that four seven-bit bytes hold.
    numero &= 0x0FFFFFFF;
    unsigned char bytes[4];
    int n = 0;
    // A do-while, so zero still writes the single byte 0x00.
    do {
        bytes[n++] = numero & 0x7F;
        numero >>= 7;
    } while (numero && n < 4);
    // The bytes were gathered least significant first, so they are written back to front with the
    // high bit on every byte but the last: 128 gives bytes {0, 1} and writes 0x81 0x00.
    while (n > 1)
        salida.push_back(bytes[--n] | 0x80);
    salida.push_back(bytes[0]);
}
