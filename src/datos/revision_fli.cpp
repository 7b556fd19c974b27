// The check of the game's animations (revision_fli.h).
#include "datos/revision_fli.h"

#include <allegro.h>

#include <cstdio>
#include <future>
#include <set>

#include "comun/archivo.h"

namespace {

// Sizes the player reads, in bytes.
constexpr size_t CABECERA = 128;
constexpr size_t CABECERA_CUADRO = 16;
constexpr int64_t CABECERA_TROZO = 6;

// Header and frame types the player knows.
constexpr unsigned FLI = 0xAF11, FLC = 0xAF12;
constexpr unsigned CUADRO = 0xF1FA;
// Frames it skips whole: FLC's prefix and a type some writers leave.
constexpr unsigned PREFIJO = 0xF100, INUTIL = 0x00A1;

unsigned palabra(const uint8_t *p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
uint32_t doble(const uint8_t *p) { return palabra(p) | uint32_t(palabra(p + 2)) << 16; }

std::string en_cuadro(int cuadro, const std::string &que)
{
    return "frame " + std::to_string(cuadro) + " " + que;
}

// The chunks of one frame, with the player's own arithmetic: it stops at
// the first chunk that does not fit what is left of the frame, so that is
// no fault; a padding byte after the frame's last byte is, since the player
// then counts what is left as a huge unsigned number and reads on.
std::string revisar_trozos(const uint8_t *datos, int64_t tamano, unsigned trozos, int cuadro)
{
    const uint8_t *p = datos;
    int64_t queda = tamano;
    for (unsigned c = 0; c < trozos; ++c) {
        if (queda < 0)
            return en_cuadro(cuadro, "has a chunk's padding byte past its end");
        if (queda < CABECERA_TROZO)
            return "";
        const int64_t largo = doble(p);
        if (largo < CABECERA_TROZO || largo > queda)
            return "";
        int64_t sz = largo - CABECERA_TROZO;
        queda -= largo;
        if (c + 1 == trozos)
            sz += queda;
        p += CABECERA_TROZO + sz;
        if (sz & 1) {
            ++p;
            --queda;
        }
    }
    return "";
}

}  // namespace

std::string revisar_fli(const uint8_t *bytes, size_t largo)
{
    if (largo < CABECERA)
        return "shorter than the 128 bytes of an animation's header";
    const unsigned tipo = palabra(bytes + 4), cuadros = palabra(bytes + 6);
    const unsigned ancho = palabra(bytes + 8), alto = palabra(bytes + 10);
    const unsigned profundidad = palabra(bytes + 12);
    if (tipo != FLI && tipo != FLC)
        return "not an FLI or FLC animation (no 0xAF11 or 0xAF12 in its header)";
    if (doble(bytes) < CABECERA)
        return "its header gives a size under its own 128 bytes";
    if (profundidad != 8 && profundidad != 0)
        return "not 8 bits a pixel";
    // The player reads a width or height of 0 as FLI's 320 x 200.
    if (ancho > unsigned(FLI_LADO_MAXIMO) || alto > unsigned(FLI_LADO_MAXIMO))
        return "its frames of " + std::to_string(ancho) + " x " + std::to_string(alto) +
               " pixels are larger than " + std::to_string(FLI_LADO_MAXIMO) + " each way";
    // With no frames the player still reads one, over and over.
    if (cuadros == 0)
        return "it has no frames";
    size_t pos = CABECERA;
    for (unsigned f = 1; f <= cuadros; ++f) {
        const int cuadro = int(f);
        if (largo - pos < CABECERA_CUADRO)
            return en_cuadro(cuadro, "is past the end of the file");
        const uint32_t tamano = doble(bytes + pos);
        const unsigned clase = palabra(bytes + pos + 4);
        if (tamano < CABECERA_CUADRO)
            return en_cuadro(cuadro, "claims fewer bytes than its own header");
        if (tamano > largo - pos)
            return en_cuadro(cuadro, "claims " + std::to_string(tamano) + " bytes, past the " +
                                         std::to_string(largo - pos) + " left in the file");
        if (clase == CUADRO) {
            const std::string falla =
                revisar_trozos(bytes + pos + CABECERA_CUADRO, int64_t(tamano - CABECERA_CUADRO),
                               palabra(bytes + pos + 6), cuadro);
            if (!falla.empty())
                return falla;
        } else if (clase != PREFIJO && clase != INUTIL) {
            return en_cuadro(cuadro, "is of an unknown type");
        }
        pos += tamano;
    }
    return "";
}

namespace {
// The player reads the open animation from here; it is replaced or let go
// only once the player has let the animation go.
std::string abierta;

// An animation file read and walked: its bytes, or why not.
struct fli_leida {
    std::string bytes;
    std::string error;  // of the reading
    std::string falla;  // of the walk
};

// Touches nothing of the library's or of this module's: it may run on a
// thread of its own.
fli_leida leer_fli(const std::string &ruta)
{
    fli_leida leida;
    if (!leer_archivo(ruta, FLI_BYTES_MAXIMO, leida.bytes, leida.error))
        return leida;
    leida.falla = revisar_fli(reinterpret_cast<const uint8_t *>(leida.bytes.data()),
                              leida.bytes.size());
    return leida;
}

// The animation preparar_fli named, being read on a thread of its own.
struct preparada {
    std::string ruta;
    std::future<fli_leida> leida;
} proxima;

}  // namespace

void cerrar_fli()
{
    close_fli();
    std::string().swap(abierta);
    if (proxima.leida.valid())
        proxima.leida.wait();
    proxima = {};
}

void preparar_fli(const char *ruta)
{
    if (proxima.leida.valid())
        proxima.leida.wait();
    proxima.ruta = ruta;
    proxima.leida = std::async(std::launch::async, leer_fli, proxima.ruta);
}

int abrir_fli(const char *ruta)
{
    close_fli();
    // One prepared for it has been read meanwhile, or is about to be.
    fli_leida leida = proxima.leida.valid() && proxima.ruta == ruta ? proxima.leida.get()
                                                                    : leer_fli(ruta);
    if (!leida.error.empty()) {
        abierta.clear();
        return FLI_ERROR;  // as the library answers for a missing file
    }
    if (!leida.falla.empty()) {
        static std::set<std::string> dichas;
        if (dichas.insert(ruta).second)
            std::fprintf(stderr, "tres-trastes: the animation %s is refused: %s\n", ruta,
                         leida.falla.c_str());
        abierta.clear();
        return FLI_ERROR;
    }
    abierta = std::move(leida.bytes);
    return open_memory_fli(abierta.data());
}
