// Reading a datafile's bytes, for its check and its loader: the fields are
// big-endian, and no read ever leaves the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comun/big_endian.h"
#include "datos/datafiles_del_juego.h"

// A four-letter type or magic word of a datafile, as a number.
constexpr uint32_t id(const char (&s)[5])
{
    const uint8_t b[4] = {uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3])};
    return big_endian(b, 4);
}

// Reads the big-endian fields of a datafile without ever leaving its bytes.
struct lector {
    const std::vector<uint8_t> &bytes;
    size_t pos;
    size_t fin;

    bool cabe(size_t n) const { return n <= fin - pos; }
    bool leer32(uint32_t &v)
    {
        if (!cabe(4))
            return false;
        v = big_endian(&bytes[pos], 4);
        pos += 4;
        return true;
    }
    bool leer8(uint8_t &v)
    {
        if (!cabe(1))
            return false;
        v = bytes[pos++];
        return true;
    }
    bool leer16(uint16_t &v)
    {
        if (!cabe(2))
            return false;
        v = uint16_t(big_endian(&bytes[pos], 2));
        pos += 2;
        return true;
    }
};

// The library ends its lists of properties with a property of this type, so
// a stored one cuts the list short and what follows it is never freed.
constexpr uint32_t FIN_DE_PROPIEDADES = 0xFFFFFFFF;

// Reads an object's header: its type, past any properties before it (the
// grabber's names and dates, which the game never reads), and its stored and
// expanded sizes. False when the bytes end first, or on a property the
// library would mistake for the end of its list.
inline bool
leer_cabecera_de_objeto(lector &l, uint32_t &tipo, uint32_t &guardado, uint32_t &expandido)
{
    if (!l.leer32(tipo))
        return false;
    while (tipo == id("prop")) {
        uint32_t propiedad, largo;
        if (!l.leer32(propiedad) || propiedad == FIN_DE_PROPIEDADES || !l.leer32(largo) ||
            !l.cabe(largo))
            return false;
        l.pos += largo;
        if (!l.leer32(tipo))
            return false;
    }
    return l.leer32(guardado) && l.leer32(expandido);
}

// Far above the game's largest datafile (menu.dat, about 4 MB): a file past
// it is no datafile of the game's, and is not read into memory.
constexpr size_t DATAFILE_BYTES_MAXIMO = 64u << 20;

// The whole file at ruta in bytes; empty, or the sentence that says why not.
std::string leer_datafile(const char *ruta, std::vector<uint8_t> &bytes);

// revisar_datafile on bytes already read from ruta.
std::string revisar_bytes(const char *ruta,
                          const std::vector<uint8_t> &bytes,
                          const datafile_esperado &esperado);

// The checked bytes in an anonymous file in memory (-1 when it cannot be
// made), and the datafile loaded from one.
int guardar_en_memoria(const std::vector<uint8_t> &bytes);
DATAFILE *cargar_de_memoria(int fd);
