// The structural check of a datafile (datafiles_del_juego.h): every object walked
// before the library sees it; what each position holds is the index the
// build writes from assets/gfx/datafiles.txt.

#include "comun/archivo.h"
#include "comun/texto.h"
#include "datos/lector_datafile.h"
#include "datos/revision_midi.h"

namespace {

// Bytes per stored pixel of each colour depth a bitmap may be kept in: 32-bit
// bitmaps are stored as 8.8.8 RGB like 24-bit ones; only -32 keeps an alpha.
int bytes_por_pixel(int16_t bits)
{
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24:
    case 32: return 3;
    case -32: return 4;
    default: return 0;
    }
}

bool bitmap_cabal(lector contenido)
{
    uint16_t bits, ancho, alto;
    if (!contenido.leer16(bits) || !contenido.leer16(ancho) || !contenido.leer16(alto))
        return false;
    const int bpp = bytes_por_pixel(int16_t(bits));
    return bpp && uint64_t(ancho) * alto * bpp == contenido.fin - contenido.pos;
}

bool muestra_cabal(lector contenido)
{
    uint16_t bits, frecuencia;
    uint32_t largo;
    if (!contenido.leer16(bits) || !contenido.leer16(frecuencia) || !contenido.leer32(largo))
        return false;
    const int16_t b = int16_t(bits);
    const uint64_t canales = b < 0 ? 2 : 1, bytes = (b < 0 ? -b : b) > 8 ? 2 : 1;
    return uint64_t(largo) * canales * bytes == contenido.fin - contenido.pos;
}

// A font as the library stores it: a zero (older layouts had the glyphs'
// size there), the number of ranges, then for each a one-colour flag, its
// first and last character and every glyph: width, height and its rows of
// whole bytes, one bit a pixel. The game's fonts are of one colour (the
// library tints them), so a range of coloured glyphs is not trusted.
constexpr uint32_t CARACTERES_POR_RANGO_MAXIMOS = 0x10000;

bool letra_cabal(lector contenido)
{
    uint16_t formato, rangos;
    if (!contenido.leer16(formato) || formato != 0 || !contenido.leer16(rangos) || rangos == 0)
        return false;
    for (int r = 0; r < rangos; ++r) {
        uint8_t un_color;
        uint32_t primero, ultimo;
        if (!contenido.leer8(un_color) || un_color != 1 || !contenido.leer32(primero) ||
            !contenido.leer32(ultimo) || ultimo < primero ||
            ultimo - primero >= CARACTERES_POR_RANGO_MAXIMOS)
            return false;
        for (uint32_t c = primero; c <= ultimo; ++c) {
            uint16_t ancho, alto;
            if (!contenido.leer16(ancho) || !contenido.leer16(alto))
                return false;
            const uint64_t filas = (uint64_t(ancho) + 7) / 8 * alto;
            if (!contenido.cabe(filas))
                return false;
            contenido.pos += filas;
        }
    }
    return contenido.pos == contenido.fin;
}

// The game's own datafiles nest none; the library loads a nested datafile
// by calling itself, so a deep enough nest would overflow its stack.
constexpr int ANIDADOS_MAXIMOS = 4;

struct resultado_lista {
    bool cabal;
    std::vector<uint32_t> tipos;  // type of each object read, in order
    int midi_malo;                // the first MIDI tune whose events are unsound, or -1
    std::string motivo;           // what is wrong with that tune
};

// Walks a list of objects (the whole file, or a nested datafile, profundidad
// levels down) and checks that every object's contents agree with what the
// library will read, and that every MIDI tune is sound to play.
resultado_lista leer_objetos(lector &l, int profundidad)
{
    resultado_lista r{false, {}, -1, {}};
    uint32_t cuantos;
    // Every object needs at least its type and two sizes: 12 bytes.
    if (!l.leer32(cuantos) || !l.cabe(uint64_t(cuantos) * 12))
        return r;
    for (uint32_t i = 0; i < cuantos; ++i) {
        uint32_t tipo, guardado, expandido;
        // A negative expanded size marks a compressed object: only plain ones are read.
        if (!leer_cabecera_de_objeto(l, tipo, guardado, expandido) || guardado != expandido ||
            int32_t(guardado) < 0 || !l.cabe(guardado))
            return r;
        lector contenido{l.bytes, l.pos, l.pos + guardado};
        bool cabal = true;
        if (tipo == id("BMP ") || tipo == id("CMP ") || tipo == id("XCMP"))
            cabal = bitmap_cabal(contenido);
        else if (tipo == id("MIDI")) {
            r.motivo = revisar_midi_datafile(l.bytes.data() + l.pos, guardado);
            if (!r.motivo.empty()) {
                r.midi_malo = int(i);
                return r;
            }
        } else if (tipo == id("FONT"))
            cabal = letra_cabal(contenido);
        else if (tipo == id("SAMP"))
            cabal = muestra_cabal(contenido);
        else if (tipo == id("PAL "))
            cabal = guardado == 1024;
        else if (tipo == id("FILE"))
            cabal = profundidad < ANIDADOS_MAXIMOS &&
                    leer_objetos(contenido, profundidad + 1).cabal &&
                    contenido.pos == contenido.fin;
        else
            // Sprites and the rest are not walked, so they are not
            // trusted; and the library calls through an empty slot of its
            // type table for some unknown types (type 0 crashes it).
            cabal = false;
        if (!cabal)
            return r;
        r.tipos.push_back(tipo);
        l.pos += guardado;
    }
    r.cabal = true;
    return r;
}

// What each kind of item is called in a message, and its type in a datafile.
struct tipo_en_datafile {
    const char *nombre;
    uint32_t id;
};
const tipo_en_datafile TIPOS[] = {
    // by tipo_item
    {"a bitmap", id("BMP ")},
    {"a MIDI tune", id("MIDI")},
    {"a font", id("FONT")},
};

}  // namespace

std::string leer_datafile(const char *ruta, std::vector<uint8_t> &bytes)
{
    if (falta_archivo(ruta))
        return frase("%s is missing.", ruta);
    std::string contenido, error;
    if (!leer_archivo(ruta, DATAFILE_BYTES_MAXIMO, contenido, error))
        return error + ".";
    bytes.assign(contenido.begin(), contenido.end());
    return {};
}

std::string revisar_datafile(const char *ruta, const datafile_esperado &esperado)
{
    std::vector<uint8_t> bytes;
    const std::string motivo = leer_datafile(ruta, bytes);
    return motivo.empty() ? revisar_bytes(ruta, bytes, esperado) : motivo;
}

std::string revisar_bytes(const char *ruta,
                          const std::vector<uint8_t> &bytes,
                          const datafile_esperado &esperado)
{
    lector l{bytes, 0, bytes.size()};
    uint32_t magia, magia_dat;
    if (!l.leer32(magia) || !l.leer32(magia_dat) || magia_dat != id("ALL."))
        return frase("%s is not a datafile.", ruta);
    if (magia == uint32_t(F_PACK_MAGIC))
        return frase("%s is compressed; the game reads only uncompressed datafiles.", ruta);
    if (magia != uint32_t(F_NOPACK_MAGIC))
        return frase("%s is not a datafile.", ruta);

    const resultado_lista lista = leer_objetos(l, 0);
    if (lista.midi_malo >= 0) {
        const char *papel = lista.midi_malo < esperado.cuantos
                                ? esperado.items[lista.midi_malo].papel
                                : "a tune the game does not use";
        return frase("%s: item %d (%s) is a damaged MIDI tune: ", ruta, lista.midi_malo, papel) +
               lista.motivo;
    }
    if (!lista.cabal)
        return frase("%s is damaged.", ruta);
    for (int i = 0; i < esperado.cuantos; ++i) {
        const item_esperado &item = esperado.items[i];
        if (i >= int(lista.tipos.size()))
            return frase("%s holds too few items: item %d (%s) is missing.", ruta, i, item.papel);
        if (lista.tipos[i] != TIPOS[item.tipo].id)
            return frase("%s: item %d (%s) is not %s.", ruta, i, item.papel,
                         TIPOS[item.tipo].nombre);
    }
    return {};
}
