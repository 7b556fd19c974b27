// The check of a label.png (revision_png.h).
#include "datos/revision_png.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr uint8_t FIRMA[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t CABECERA_TROZO = 8, CRC = 4, LARGO_IHDR = 13;

uint32_t grande(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The bit depths PNG allows for each colour type.
bool profundidad_valida(int tipo, int bits)
{
    switch (tipo) {
    case 0: return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    case 3: return bits == 1 || bits == 2 || bits == 4 || bits == 8;
    case 2:
    case 4:
    case 6: return bits == 8 || bits == 16;
    default: return false;
    }
}

std::string revisar_cabecera(const uint8_t *ihdr)
{
    const uint32_t ancho = grande(ihdr), alto = grande(ihdr + 4);
    if (ancho == 0 || alto == 0)
        return "its header gives it no pixels";
    if (ancho > uint32_t(PNG_LADO_MAXIMO) || alto > uint32_t(PNG_LADO_MAXIMO))
        return "it is " + std::to_string(ancho) + " x " + std::to_string(alto) +
               " pixels, more than " + std::to_string(PNG_LADO_MAXIMO) + " x " +
               std::to_string(PNG_LADO_MAXIMO);
    if (!profundidad_valida(ihdr[9], ihdr[8]) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1)
        return "its header is no PNG header";
    return "";
}

}  // namespace

std::string revisar_png(const uint8_t *bytes, size_t largo)
{
    if (largo > PNG_BYTES_MAXIMO)
        return "it is over " + std::to_string(PNG_BYTES_MAXIMO >> 20) + " MB";
    if (largo < sizeof FIRMA || std::memcmp(bytes, FIRMA, sizeof FIRMA) != 0)
        return "it is not a PNG picture";
    bool cabecera = false, datos = false;
    for (size_t p = sizeof FIRMA;;) {
        if (largo - p < CABECERA_TROZO + CRC)
            return "it is cut short";
        const uint32_t tamano = grande(bytes + p);
        const uint8_t *tipo = bytes + p + 4;
        if (tamano > largo - p - CABECERA_TROZO - CRC)
            return "it is cut short";
        const uint8_t *contenido = bytes + p + CABECERA_TROZO;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), tipo, uInt(4 + tamano));
        if (crc != grande(contenido + tamano))
            return "it is damaged: a checksum does not match";
        if (!cabecera) {
            if (std::memcmp(tipo, "IHDR", 4) != 0 || tamano != LARGO_IHDR)
                return "it does not start with a PNG header";
            const std::string motivo = revisar_cabecera(contenido);
            if (!motivo.empty())
                return motivo;
            cabecera = true;
        } else if (std::memcmp(tipo, "IDAT", 4) == 0) {
            datos = true;
        } else if (std::memcmp(tipo, "IEND", 4) == 0) {
            return datos ? "" : "it holds no picture";
        }
        p += CABECERA_TROZO + tamano + CRC;
    }
}
