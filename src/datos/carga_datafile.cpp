// Loading a checked datafile (datafiles_del_juego.h): the game's own kinds of item
// built straight from the checked bytes, the rest by the library.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datos/lector_datafile.h"

namespace {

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
        if (!leer_cabecera_de_objeto(l, tipo, guardado, expandido))
            break;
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

}  // namespace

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

// Kept in an anonymous file in memory, the library loads exactly what was
// checked, by name, without the disk; none of it counts in the game's
// resident memory.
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

DATAFILE *cargar_revisados(const std::vector<uint8_t> &bytes)
{
    const int fd = guardar_en_memoria(bytes);
    if (fd < 0)
        return nullptr;
    DATAFILE *datos = cargar_de_memoria(fd);
    close(fd);
    return datos;
}
