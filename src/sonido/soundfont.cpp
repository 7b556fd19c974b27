// The SoundFont's choice and check (soundfont.h).
#include "sonido/soundfont.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "preferencias/preferencias.h"

namespace {

// Closes the file when an archivo goes out of scope, so every early return of revisar_soundfont
// leaves no file open.
struct cierre {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using archivo = std::unique_ptr<std::FILE, cierre>;

// Four bytes as a little-endian unsigned value, the way RIFF stores sizes: bytes 10 00 00 00 give
// 16.
uint32_t le32(const unsigned char *b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// One chunk's header: its four-letter name and the bytes that follow it.
struct trozo {
    char id[5] = {};
    int64_t largo = 0;
    int64_t datos = 0;  // where its bytes start in the file
};

bool leer_trozo(std::FILE *f, int64_t en, trozo &t)
{
    unsigned char b[8];
    if (fseeko(f, off_t(en), SEEK_SET) != 0 || std::fread(b, 1, 8, f) != 8)
        return false;
    std::memcpy(t.id, b, 4);
    t.largo = le32(b + 4);
    t.datos = en + 8;
    return true;
}

// Reads a bare four-letter name (a RIFF form or a list's type), with no length after it.
bool leer_nombre(std::FILE *f, int64_t en, char nombre[5])
{
    nombre[4] = 0;
    return fseeko(f, off_t(en), SEEK_SET) == 0 && std::fread(nombre, 1, 4, f) == 4;
}

// The preset data's tables, each a whole number of records of this size.
struct tabla {
    const char *id;
    int registro;
};
// revisar_lista matches these one to one, in this order. Only pmod and imod have 10-byte records,
// which is how the check below tells the modulator tables apart.
constexpr std::array<tabla, 9> TABLAS = {{{"phdr", 38},
                                          {"pbag", 4},
                                          {"pmod", 10},
                                          {"pgen", 4},
                                          {"inst", 22},
                                          {"ibag", 4},
                                          {"imod", 10},
                                          {"igen", 4},
                                          {"shdr", 46}}};

// The sub-chunks of a LIST, from desde to hasta, each within it; for the
// preset data, its nine tables in order.
bool revisar_lista(std::FILE *f, const trozo &lista, const char *tipo, std::string &motivo)
{
    const int64_t hasta = lista.datos + lista.largo;
    size_t tablas = 0;
    // The first four bytes of a list are its type, so its sub-chunks start after them.
    for (int64_t en = lista.datos + 4; en < hasta;) {
        trozo t;
        // Checking en + 8 first refuses a header that would itself cross the list's end, before
        // anything is read from it.
        if (en + 8 > hasta || !leer_trozo(f, en, t) || t.datos + t.largo > hasta) {
            motivo = std::string("a chunk of its ") + tipo + " list runs past the list's end";
            return false;
        }
        if (std::strcmp(tipo, "pdta") == 0) {
            if (tablas >= TABLAS.size() || std::strcmp(t.id, TABLAS[tablas].id) != 0) {
                motivo = "its preset data is not the nine tables in order";
                return false;
            }
            // Only the modulator tables may be empty.
            const int registro = TABLAS[tablas].registro;
            // A 10-byte pbag fails, since 10 % 4 is 2; an empty phdr fails; an empty pmod passes.
            if (t.largo % registro != 0 || (t.largo == 0 && registro != 10)) {
                motivo = std::string("its ") + t.id + " table is not a whole number of records";
                return false;
            }
            ++tablas;
        }
        // A chunk of odd length is followed by one pad byte: five bytes of data at offset 100 put
        // the next header at 106.
        en = t.datos + t.largo + (t.largo & 1);
    }
    // Fewer than nine tables is caught here; a tenth is caught by the size test above.
    if (std::strcmp(tipo, "pdta") == 0 && tablas != TABLAS.size()) {
        motivo = "its preset data lacks tables";
        return false;
    }
    return true;
}

bool revisar(std::FILE *f, int64_t tamano, std::string &motivo)
{
    trozo riff;
    char forma[5];
    if (!leer_trozo(f, 0, riff) || std::strcmp(riff.id, "RIFF") != 0 ||
        !leer_nombre(f, 8, forma) || std::strcmp(forma, "sfbk") != 0) {
        motivo = "not a SoundFont (no RIFF sfbk header)";
        return false;
    }
    // Bounds all that follow: no chunk is trusted past what the file really holds.
    if (riff.datos + riff.largo > tamano) {
        motivo = "truncated: the file is shorter than its header says";
        return false;
    }
    bool info = false, muestras = false, presets = false;
    const int64_t hasta = riff.datos + riff.largo;
    // Stops once fewer than eight bytes remain, so trailing bytes too short for a header are let
    // go.
    for (int64_t en = riff.datos + 4; en + 8 <= hasta;) {
        trozo t;
        char tipo[5];
        if (!leer_trozo(f, en, t) || t.datos + t.largo > hasta) {
            motivo = "truncated: a chunk runs past the file's end";
            return false;
        }
        // Other chunks, and lists of other types, are only kept within bounds, not looked into.
        if (std::strcmp(t.id, "LIST") == 0) {
            if (t.largo < 4 || !leer_nombre(f, t.datos, tipo)) {
                motivo = "a list without its type";
                return false;
            }
            bool *visto = std::strcmp(tipo, "INFO") == 0   ? &info
                          : std::strcmp(tipo, "sdta") == 0 ? &muestras
                          : std::strcmp(tipo, "pdta") == 0 ? &presets
                                                           : nullptr;
            if (visto) {
                // A second list of a type already seen is refused, not merged.
                if (*visto) {
                    motivo = std::string("two ") + tipo + " lists";
                    return false;
                }
                if (!revisar_lista(f, t, tipo, motivo))
                    return false;
                *visto = true;
            }
        }
        en = t.datos + t.largo + (t.largo & 1);
    }
    if (!info || !muestras || !presets) {
        motivo = "lacks its INFO, sample or preset list";
        return false;
    }
    return true;
}

}  // namespace

bool revisar_soundfont(const std::string &ruta, std::string &error)
{
    // Looking first, without opening, refuses directories, devices and files over the limit
    // without reading a byte of them.
    struct stat st{};
    if (stat(ruta.c_str(), &st) != 0) {
        error = ruta + ": no such file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = ruta + ": not a regular file";
        return false;
    }
    if (int64_t(st.st_size) > SOUNDFONT_MAXIMO) {
        // Shifting by 20 gives the limit in MiB, 512.
        error = ruta + ": over " + std::to_string(SOUNDFONT_MAXIMO >> 20) + " MiB";
        return false;
    }
    archivo f(std::fopen(ruta.c_str(), "rb"));
    if (!f) {
        error = ruta + ": cannot be opened";
        return false;
    }
    std::string motivo;
    if (!revisar(f.get(), int64_t(st.st_size), motivo)) {
        error = ruta + ": " + motivo;
        return false;
    }
    return true;
}

std::string elegir_soundfont(std::string &error)
{
    // A path from the settings is returned without looking for it: a missing file is reported by
    // revisar_soundfont afterwards.
    const std::string pedido = preferencia_texto("sound", "soundfont", "");
    if (!pedido.empty())
        return pedido;
    struct stat st{};
    // The fuller SoundFont first; the first one present is taken.
    for (const char *ruta : {SOUNDFONT_FLUIDR3, SOUNDFONT_TIMGM6MB})
        if (stat(ruta, &st) == 0)
            return ruta;
    error = std::string("no SoundFont: neither ") + SOUNDFONT_FLUIDR3 + " nor " +
            SOUNDFONT_TIMGM6MB + " is installed";
    return "";
}
