// The structural check of the datafiles (datafiles.h); what each position
// holds is the index the build writes from assets/gfx/datafiles.txt.
#include "datos/datafiles.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "sonido/revision_midi.h"
#include "pantalla/texto.h"
#include "datos/big_endian.h"

namespace {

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
        uint32_t tipo;
        if (!l.leer32(tipo))
            return r;
        while (tipo == id("prop")) {
            uint32_t propiedad, largo;
            if (!l.leer32(propiedad) || !l.leer32(largo) || !l.cabe(largo))
                return r;
            l.pos += largo;
            if (!l.leer32(tipo))
                return r;
        }
        uint32_t guardado, expandido;
        // A negative expanded size marks a compressed object: only plain ones are read.
        if (!l.leer32(guardado) || !l.leer32(expandido) || guardado != expandido ||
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
    {"a bitmap",    id("BMP ")},
    {"a MIDI tune", id("MIDI")},
    {"a font",      id("FONT")},
};

// The whole file in one read.
std::string leer_archivo(const char *ruta, std::vector<uint8_t> &bytes)
{
    std::ifstream archivo(ruta, std::ios::binary | std::ios::ate);
    if (!archivo)
        return frase("%s is missing.", ruta);
    const std::streamoff largo = archivo.tellg();
    if (largo < 0)
        return frase("%s cannot be read.", ruta);
    bytes.resize(size_t(largo));
    archivo.seekg(0);
    if (!archivo.read(reinterpret_cast<char *>(bytes.data()), largo))
        return frase("%s cannot be read.", ruta);
    return {};
}

std::string revisar_bytes(const char *ruta,
                          const std::vector<uint8_t> &bytes,
                          const datafile_esperado &esperado);

// The checked bytes of a datafile, kept in an anonymous file in memory so
// that the library loads exactly what was checked, by name, without the
// disk; none of it counts in the game's resident memory.
int guardar_en_memoria(const std::vector<uint8_t> &bytes)
{
    const int fd = memfd_create("datafile", MFD_CLOEXEC);
    size_t escrito = 0;
    while (fd >= 0 && escrito < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + escrito, bytes.size() - escrito);
        if (n <= 0)
            break;
        escrito += size_t(n);
    }
    if (escrito == bytes.size())
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// The library reads a stored bitmap one byte per call and then converts it
// to the screen's depth: three quarters of the start-up for the menu's
// pictures. The game's own datafiles hold only plain 24-bit bitmaps and MIDI
// tunes, which are built here straight from the checked bytes; anything else
// is left to the library. The array is made as the library makes its own, so
// unload_datafile releases it.
BITMAP *construir_bitmap(lector contenido)
{
    uint16_t bits = 0, ancho = 0, alto = 0;
    contenido.leer16(bits);
    contenido.leer16(ancho);
    contenido.leer16(alto);
    BITMAP *bmp = create_bitmap(ancho, alto);
    if (!bmp)
        return nullptr;
    const uint8_t *p = contenido.bytes.data() + contenido.pos;
    for (int y = 0; y < alto; ++y) {
        if (bitmap_color_depth(bmp) == 32) {  // the usual desktop: whole words, no call a pixel
            uint32_t *linea = reinterpret_cast<uint32_t *>(bmp->line[y]);
            for (int x = 0; x < ancho; ++x, p += 3)
                linea[x] = uint32_t(p[0]) << _rgb_r_shift_32 | uint32_t(p[1]) << _rgb_g_shift_32 |
                           uint32_t(p[2]) << _rgb_b_shift_32;
        } else {
            for (int x = 0; x < ancho; ++x, p += 3)
                putpixel(bmp, x, y, makecol(p[0], p[1], p[2]));
        }
    }
    return bmp;
}

MIDI *construir_midi(lector contenido)
{
    MIDI *midi = static_cast<MIDI *>(std::calloc(1, sizeof(MIDI)));
    if (!midi)
        return nullptr;
    uint16_t divisiones = 0;
    contenido.leer16(divisiones);
    midi->divisions = divisiones;
    for (auto &pista : midi->track) {
        uint32_t largo = 0;
        contenido.leer32(largo);
        if (largo == 0)
            continue;
        pista.data = static_cast<unsigned char *>(std::malloc(largo));
        if (!pista.data) {
            destroy_midi(midi);
            return nullptr;
        }
        std::memcpy(pista.data, contenido.bytes.data() + contenido.pos, largo);
        pista.len = int(largo);
        contenido.pos += largo;
    }
    return midi;
}

// Null when the datafile holds something this does not build.
DATAFILE *construir(const std::vector<uint8_t> &bytes)
{
    const int profundidad = get_color_depth();
    if (profundidad == 8)
        return nullptr;  // a palette to match: the library's work
    lector l{bytes, 8, bytes.size()};
    uint32_t cuantos = 0;
    l.leer32(cuantos);
    DATAFILE *datos = static_cast<DATAFILE *>(std::calloc(cuantos + 1, sizeof(DATAFILE)));
    if (!datos)
        return nullptr;
    uint32_t i = 0;
    for (; i < cuantos; ++i) {
        uint32_t tipo = 0, guardado = 0, expandido = 0;
        l.leer32(tipo);
        while (tipo == id("prop")) {
            uint32_t propiedad = 0, largo = 0;
            l.leer32(propiedad);
            l.leer32(largo);
            l.pos += largo;
            l.leer32(tipo);
        }
        l.leer32(guardado);
        l.leer32(expandido);
        const lector contenido{l.bytes, l.pos, l.pos + guardado};
        lector cabecera = contenido;
        uint16_t bits = 0;
        cabecera.leer16(bits);
        if (tipo == id("BMP ") && (bits == 24 || bits == 32))
            datos[i].dat = construir_bitmap(contenido);
        else if (tipo == id("MIDI"))
            datos[i].dat = construir_midi(contenido);
        if (!datos[i].dat)
            break;
        datos[i].type = int(tipo);
        datos[i].size = long(guardado);
        l.pos += guardado;
    }
    datos[i].type = DAT_END;
    if (i < cuantos) {
        unload_datafile(datos);
        return nullptr;
    }
    return datos;
}

DATAFILE *cargar_de_memoria(int fd)
{
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        void *mapa = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapa != MAP_FAILED) {
            const uint8_t *b = static_cast<const uint8_t *>(mapa);
            DATAFILE *datos = construir(std::vector<uint8_t>(b, b + info.st_size));
            munmap(mapa, size_t(info.st_size));
            if (datos)
                return datos;
        }
    }
    char ruta[32];
    std::snprintf(ruta, sizeof ruta, "/proc/self/fd/%d", fd);
    return load_datafile(ruta);
}

// Read, checked and stored once each, at start-up: the anonymous file of each.
std::map<const datafile_esperado *, int> guardados;

// Reads and checks; stops the game when the file fails.
std::vector<uint8_t> leer_revisado(const datafile_esperado &esperado)
{
    std::vector<uint8_t> bytes;
    std::string motivo = leer_archivo(esperado.ruta, bytes);
    if (motivo.empty())
        motivo = revisar_bytes(esperado.ruta, bytes, esperado);
    if (!motivo.empty())
        detener_por_datos(motivo);
    return bytes;
}

}  // namespace

std::string revisar_datafile(const char *ruta, const datafile_esperado &esperado)
{
    std::vector<uint8_t> bytes;
    const std::string motivo = leer_archivo(ruta, bytes);
    return motivo.empty() ? revisar_bytes(ruta, bytes, esperado) : motivo;
}

namespace {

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
            return frase(
                "%s: item %d (%s) is not %s.", ruta, i, item.papel, TIPOS[item.tipo].nombre);
    }
    return {};
}

}  // namespace

void detener_por_datos(const std::string &motivo)
{
    allegro_message("Tres Trastes cannot run: %s\n", motivo.c_str());
    std::exit(1);
}

void revisar_datafiles()
{
    for (const datafile_esperado *datafile : DATAFILES)
        if (!guardados.count(datafile))
            guardados[datafile] = guardar_en_memoria(leer_revisado(*datafile));
}

DATAFILE *cargar_revisados(const std::vector<uint8_t> &bytes)
{
    const int fd = guardar_en_memoria(bytes);
    if (fd < 0)
        return nullptr;
    DATAFILE *datos = cargar_de_memoria(fd);
    close(fd);
    return datos;
}

DATAFILE *cargar_datafile(const datafile_esperado &esperado)
{
    const auto guardado = guardados.find(&esperado);
    DATAFILE *datos = guardado != guardados.end() && guardado->second >= 0
                          ? cargar_de_memoria(guardado->second)
                          : cargar_revisados(leer_revisado(esperado));
    if (!datos)
        detener_por_datos(frase("%s could not be loaded.", esperado.ruta));
    return datos;
}
