// The check of a label.png (revision_png.h).
#include "datos/revision_png.h"

#include <zlib.h>

#include <cstring>
#include <utility>
#include <vector>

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

// The rows the decoder will read: for each, its bytes after the filter
// byte that starts it. Interlaced pictures hold seven passes of smaller
// rows (Adam7), a pass that has no pixels no row at all.
struct filas {
    std::vector<std::pair<uint32_t, uint32_t>> pasadas;  // rows, bytes of each
};
filas filas_de(const uint8_t *ihdr)
{
    const uint32_t ancho = grande(ihdr), alto = grande(ihdr + 4);
    const int canales[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bits = uint64_t(canales[ihdr[9]]) * ihdr[8];
    const auto bytes_de = [&](uint64_t pixeles) { return uint32_t((pixeles * bits + 7) / 8); };
    filas f;
    if (ihdr[12] == 0) {
        f.pasadas.push_back({alto, bytes_de(ancho)});
        return f;
    }
    const int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto &p : adam7) {
        const uint32_t w = ancho > uint32_t(p[0]) ? (ancho - p[0] + p[2] - 1) / p[2] : 0;
        const uint32_t h = alto > uint32_t(p[1]) ? (alto - p[1] + p[3] - 1) / p[3] : 0;
        if (w > 0 && h > 0)
            f.pasadas.push_back({h, bytes_de(w)});
    }
    return f;
}

// The picture data, the IDAT chunks' bytes in their order, inflated as the
// decoder will and walked row by row: a stream that breaks, a row whose
// filter is none of PNG's five, or data that ends before the last row or
// goes on after it, is refused here, since the decoder stops on it halfway.
std::string revisar_datos(const std::vector<std::pair<const uint8_t *, uint32_t>> &trozos,
                          const filas &f)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return "it cannot be read: no memory";
    size_t pasada = 0;
    uint32_t fila = 0, en_fila = 0;  // the row, and its bytes read (0: its filter is next)
    bool rota = false, sobra = false, terminado = false;
    uint8_t salida[16384];
    for (const auto &[datos, largo] : trozos) {
        z.next_in = const_cast<Bytef *>(datos);
        z.avail_in = largo;
        while (z.avail_in > 0 && !terminado && !rota && !sobra) {
            z.next_out = salida;
            z.avail_out = sizeof salida;
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) {
                rota = true;
                break;
            }
            terminado = r == Z_STREAM_END;
            for (const uint8_t *b = salida; b < z.next_out; ++b) {
                while (pasada < f.pasadas.size() && fila == f.pasadas[pasada].first) {
                    ++pasada;
                    fila = 0;
                }
                if (pasada == f.pasadas.size()) {
                    sobra = true;
                    break;
                }
                if (en_fila == 0 && *b > 4) {
                    rota = true;
                    break;
                }
                if (++en_fila > f.pasadas[pasada].second) {
                    en_fila = 0;
                    ++fila;
                }
            }
        }
    }
    inflateEnd(&z);
    while (pasada < f.pasadas.size() && fila == f.pasadas[pasada].first) {
        ++pasada;
        fila = 0;
    }
    if (rota)
        return "its picture data is damaged";
    if (sobra)
        return "its picture data is longer than the picture";
    if (!terminado || pasada < f.pasadas.size())
        return "its picture data ends before the picture does";
    return "";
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
    const uint8_t *cabecera = nullptr;
    bool paleta = false;
    std::vector<std::pair<const uint8_t *, uint32_t>> datos;
    bool datos_acabados = false;  // a chunk of another type came after them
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
        const auto es = [&](const char *t) { return std::memcmp(tipo, t, 4) == 0; };
        // A chunk is named by four ASCII letters; the decoder stops on any other name.
        for (int i = 0; i < 4; ++i)
            if (!((tipo[i] >= 'A' && tipo[i] <= 'Z') || (tipo[i] >= 'a' && tipo[i] <= 'z')))
                return "it holds a part with no name";
        if (!cabecera) {
            if (!es("IHDR") || tamano != LARGO_IHDR)
                return "it does not start with a PNG header";
            const std::string motivo = revisar_cabecera(contenido);
            if (!motivo.empty())
                return motivo;
            cabecera = contenido;
        } else if (es("IDAT")) {
            if (datos_acabados)
                return "its picture data is split by other chunks";
            if (cabecera[9] == 3 && !paleta)
                return "its colours come before its palette";
            datos.push_back({contenido, tamano});
        } else if (es("IEND")) {
            if (datos.empty())
                return "it holds no picture";
            return revisar_datos(datos, filas_de(cabecera));
        } else if (es("PLTE")) {
            // Grey pictures have none, the others at most one, before their
            // data, and an indexed one no more colours than its depth counts.
            if (paleta || !datos.empty() || cabecera[9] == 0 || cabecera[9] == 4 || tamano == 0 ||
                tamano % 3 != 0 || tamano / 3 > (1u << (cabecera[9] == 3 ? cabecera[8] : 8)))
                return "its palette is not one PNG allows";
            paleta = true;
        } else if (!(tipo[0] & 0x20)) {
            // A critical chunk the decoder does not know stops it.
            return "it holds a part the decoder does not know";
        } else {
            datos_acabados = !datos.empty();
        }
        p += CABECERA_TROZO + tamano + CRC;
    }
}
