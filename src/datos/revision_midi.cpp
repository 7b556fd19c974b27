// The event-by-event check of MIDI tunes (revision_midi.h).
#include "comun/big_endian.h"
#include "comun/texto.h"
#include "datos/revision_midi.h"

#include "comun/archivo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Until its first tempo event a tune plays at 120 beats a minute.
constexpr uint32_t TEMPO_INICIAL = 500000;  // microseconds per beat
// The shortest MIDI tick the player is asked to keep: 10,000 ticks a second.
// A song at 240 beats a minute and 960 ticks a beat has ticks of 260 us.
constexpr uint32_t TICK_MINIMO = 100;    // microseconds
constexpr int DIVISION_MAXIMA = 0x7FFF;  // above, the word means SMPTE frames

// Refuses a division of zero first, so no later division by it can fail. The tick length then
// checked is the one at the starting tempo: 960 ticks give 500000 / 960 = 520 microseconds and
// pass, 5000 give exactly 100 and pass, and 5001 give 99 and are refused.
std::string revisar_division(uint32_t division)
{
    if (division == 0 || division > DIVISION_MAXIMA)
        return frase("its division of %u ticks a beat is not one the game plays.",
                     unsigned(division));
    if (TEMPO_INICIAL / division < TICK_MINIMO)
        return frase("its division of %u ticks a beat makes ticks shorter than %u microseconds.",
                     unsigned(division), unsigned(TICK_MINIMO));
    return {};
}

// One track: events until its end-of-track, none of them leaving its bytes.
class pista {
public:
    // The track's bytes start at bytes and run for largo; numero only names the track in messages,
    // and division is the tune's, used against each tempo event. pos starts at 0 and is never
    // reset, so each pista serves one call of revisar.
    pista(const uint8_t *bytes, size_t largo, int numero, uint32_t division)
        : b(bytes), largo(largo), numero(numero), division(division)
    {
    }

    std::string revisar()
    {
        // Only channel statuses (below 0xF0) set it; system-exclusive and meta events leave it, so
        // a data byte after them reuses the last channel status.
        uint8_t corriente = 0;  // running status: the last channel message's status
        for (;;) {
            uint32_t delta;
            // Reached after each whole event; a track used up here never gave its end-of-track.
            if (pos == largo)
                return donde("the track ends without its end-of-track event.");
            if (!longitud(delta))
                return donde("a delta time runs past the track or is longer than four bytes.");
            if (pos == largo)
                return donde("the track ends without its end-of-track event.");
            uint8_t estado = b[pos];
            // A byte with its top bit set is a status and is consumed; otherwise the byte is left
            // in place as the first data byte of a running-status message.
            if (estado & 0x80) {
                ++pos;
                if (estado < 0xF0)
                    corriente = estado;
            } else if (corriente == 0) {
                return donde("a running status comes before any status byte.");
            } else {
                estado = corriente;
            }

            if (estado < 0xF0) {
                const int tipo = estado >> 4;
                // Program change (0xC) and channel pressure (0xD) carry one data byte; the other
                // channel messages carry two.
                const size_t datos = tipo == 0xC || tipo == 0xD ? 1 : 2;
                if (largo - pos < datos)
                    return donde("a channel message runs past the track.");
                // The check returns before pos moves on, so the message gives the offset of the
                // offending byte itself.
                for (const size_t fin = pos + datos; pos < fin; ++pos)
                    if (b[pos] & 0x80)
                        return donde(frase("a channel message carries the data byte 0x%02X; data "
                                           "bytes are below 0x80.",
                                           b[pos])
                                         .c_str());
            } else if (estado == 0xF0 || estado == 0xF7) {
                uint32_t n;
                // pos never exceeds largo, so largo - pos cannot wrap.
                if (!longitud(n) || n > largo - pos)
                    return donde("a system-exclusive message runs past the track.");
                pos += n;
            } else if (estado == 0xFF) {
                if (pos == largo)
                    return donde("a meta event runs past the track.");
                const uint8_t tipo = b[pos++];
                uint32_t n;
                if (!longitud(n) || n > largo - pos)
                    return donde("a meta event runs past the track.");
                // End-of-track ends the walk with success; any bytes after it in the track are not
                // looked at.
                if (tipo == 0x2F)
                    return {};
                // A tempo is three big-endian bytes of microseconds per beat, checked like the
                // starting one: at division 480, a tempo of 40000 gives ticks of 83 microseconds
                // and is refused.
                if (tipo == 0x51) {
                    if (n != 3)
                        return donde(
                            frase("a tempo event holds %u bytes instead of 3.", unsigned(n))
                                .c_str());
                    const uint32_t tempo = big_endian(&b[pos], 3);
                    if (tempo / division < TICK_MINIMO)
                        return donde(frase("a tempo of %u microseconds a beat makes ticks shorter "
                                           "than %u microseconds.",
                                           unsigned(tempo), unsigned(TICK_MINIMO))
                                         .c_str());
                }
                pos += n;
            } else {
                // What is left is 0xF1 to 0xF6 and 0xF8 to 0xFE.
                return donde(
                    frase("the status byte 0x%02X has no place in a MIDI file.", estado).c_str());
            }
        }
    }

private:
    // A variable-length quantity: at most four bytes, seven bits each.
    bool longitud(uint32_t &valor)
    {
        valor = 0;
        // Each byte adds seven bits; a clear top bit ends the number, so 0x81 0x00 gives 128. Four
        // bytes cap it at 28 bits.
        for (int i = 0; i < 4; ++i) {
            if (pos == largo)
                return false;
            const uint8_t byte = b[pos++];
            valor = valor << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        // The fourth byte still had its continuation bit set.
        return false;
    }

    std::string donde(const char *que) const
    {
        // pos is where the walk stopped, counted from the start of the track.
        return frase("track %d, byte %zu: %s", numero, pos, que);
    }

    const uint8_t *b;
    size_t largo;
    size_t pos = 0;
    int numero;
    uint32_t division;
};

}  // namespace

std::string revisar_midi(const uint8_t *bytes, size_t largo)
{
    // 14 bytes hold the tag, the header's 4-byte length and its three 16-bit words: format, tracks
    // and division.
    if (largo < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return "it is not a Standard MIDI File.";
    // The library takes the header to be 6 bytes whatever it says.
    if (big_endian(bytes + 4, 4) != 6)
        return frase("its header is %u bytes long instead of 6.",
                     unsigned(big_endian(bytes + 4, 4)));
    const uint16_t formato = uint16_t(big_endian(bytes + 8, 2)),
                   pistas = uint16_t(big_endian(bytes + 10, 2));
    if (formato > 1)
        return frase("it is a MIDI file of type %u; the game plays types 0 and 1.",
                     unsigned(formato));
    if (pistas < 1 || pistas > PISTAS_MIDI)
        return frase("it has %u tracks; the game plays 1 to %d.", unsigned(pistas), PISTAS_MIDI);
    // A word with its top bit set (SMPTE timing) is above DIVISION_MAXIMA and is refused by
    // revisar_division.
    const uint32_t division = uint16_t(big_endian(bytes + 12, 2));
    std::string motivo = revisar_division(division);
    if (!motivo.empty())
        return motivo;

    size_t pos = 14;
    for (int numero = 1; numero <= pistas; ++numero) {
        // Each step only ever moves pos up to largo, so largo - pos cannot wrap.
        if (largo - pos < 8 || std::memcmp(bytes + pos, "MTrk", 4) != 0)
            return frase("track %d is missing.", numero);
        const uint32_t largo_pista = big_endian(bytes + pos + 4, 4);
        pos += 8;
        if (largo_pista > largo - pos)
            return frase("track %d runs past the end of the file.", numero);
        // The track is walked within its announced length only, so no event can read into the next
        // track.
        motivo = pista(bytes + pos, largo_pista, numero, division).revisar();
        if (!motivo.empty())
            return motivo;
        pos += largo_pista;
    }
    return {};
}

std::string revisar_midi_datafile(const uint8_t *bytes, size_t largo)
{
    if (largo < 2)
        return "it is too short to be a MIDI tune.";
    // Inside a datafile there is no MThd header: the division comes first and the tracks follow it
    // directly.
    const uint32_t division = uint16_t(big_endian(bytes, 2));
    std::string motivo = revisar_division(division);
    if (!motivo.empty())
        return motivo;
    size_t pos = 2;
    // Every one of the PISTAS_MIDI tracks must be present, each with its 4-byte length, even the
    // empty ones.
    for (int numero = 1; numero <= PISTAS_MIDI; ++numero) {
        if (largo - pos < 4)
            return frase("track %d is missing.", numero);
        const uint32_t largo_pista = big_endian(bytes + pos, 4);
        pos += 4;
        if (largo_pista > largo - pos)
            return frase("track %d runs past the end of the tune.", numero);
        // An empty track is one the tune does not use.
        if (largo_pista > 0) {
            motivo = pista(bytes + pos, largo_pista, numero, division).revisar();
            if (!motivo.empty())
                return motivo;
        }
        pos += largo_pista;
    }
    if (pos != largo)
        return "bytes follow its last track.";
    return {};
}

MIDI *cargar_midi(const char *ruta)
{
    // A folder, a FIFO or a device in the music's place is refused too.
    std::string bytes, error;
    // The read is capped at MIDI_BYTES_MAXIMO, so an oversized file is refused before it is
    // walked.
    if (!leer_archivo(ruta, MIDI_BYTES_MAXIMO, bytes, error))
        return nullptr;
    if (!revisar_midi(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()).empty())
        return nullptr;
    // The library loads the tune from ruta itself; the checked bytes are not handed to it.
    return load_midi(ruta);
}
