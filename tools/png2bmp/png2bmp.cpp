// PNG reading, the mask rule and BMP writing (png2bmp.h).
#include "png2bmp.h"

#include <png.h>

#include <cstdio>
#include <cstring>

std::string leer_png(const char *ruta, imagen_rgba &imagen)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, ruta))
        return std::string(ruta) + ": " + png.message;
    // The format is set between the two read calls. libpng then turns any PNG into four bytes per
    // pixel, with rows top down.
    png.format = PNG_FORMAT_RGBA;
    imagen.ancho = int(png.width);
    imagen.alto = int(png.height);
    // PNG_IMAGE_SIZE reads png.format, so it must follow 771.
    imagen.pixeles.assign(PNG_IMAGE_SIZE(png), 0);
    // No background and no colour map: the alpha channel is kept as it is.
    if (!png_image_finish_read(&png, nullptr, imagen.pixeles.data(), 0, nullptr)) {
        const std::string motivo = std::string(ruta) + ": " + png.message;
        png_image_free(&png);
        return motivo;
    }
    return {};
}

void color_opaco(const uint8_t rgba[4], const ajustes_mascara &ajustes, uint8_t rgb[3])
{
    const int alfa = rgba[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = uint8_t((rgba[c] * alfa + ajustes.fondo[c] * (255 - alfa) + 127) / 255);
    // A blended colour within 7 of 255,0,255 gets its green set to 8. This keeps every visible
    // pixel from matching the mask colour set at 835.
    if (rgb[0] >= 248 && rgb[1] < 8 && rgb[2] >= 248)
        rgb[1] = 8;
}

namespace {

void poner16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void poner32(std::vector<uint8_t> &b, uint32_t v)
{
    poner16(b, v & 0xFFFF);
    poner16(b, v >> 16);
}

}  // namespace

// Each pixel becomes three bytes, and each row is padded to a multiple of four. Rows run from the
// bottom row up, because the height at 823 is positive. Pixels under the alpha threshold are
// written as 255,0,255. With --opaque, every pixel is blended instead.
std::vector<uint8_t> bmp_con_mascara(const imagen_rgba &imagen, const ajustes_mascara &ajustes)
{
    // For example, width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const uint32_t fila = (uint32_t(imagen.ancho) * 3 + 3) & ~3u;
    const uint32_t datos = fila * uint32_t(imagen.alto);
    const uint32_t cabeceras = 14 + 40;
    std::vector<uint8_t> b;
    b.reserve(cabeceras + datos);
    b.push_back('B');
    b.push_back('M');
    poner32(b, cabeceras + datos);
    poner32(b, 0);          // reserved
    poner32(b, cabeceras);  // where the pixels start
    poner32(b, 40);         // BITMAPINFOHEADER
    poner32(b, uint32_t(imagen.ancho));
    poner32(b, uint32_t(imagen.alto));  // positive: rows stored bottom-up
    poner16(b, 1);                      // planes
    poner16(b, 24);                     // bits per pixel
    poner32(b, 0);                      // BI_RGB, no compression
    poner32(b, datos);
    poner32(b, 2835);  // 72 dots per inch, both ways
    poner32(b, 2835);
    poner32(b, 0);  // no palette
    poner32(b, 0);
    for (int y = imagen.alto - 1; y >= 0; --y) {
        const uint8_t *p = &imagen.pixeles[size_t(y) * size_t(imagen.ancho) * 4];
        for (int x = 0; x < imagen.ancho; ++x, p += 4) {
            uint8_t rgb[3] = {255, 0, 255};
            if (ajustes.opaca || p[3] >= ajustes.umbral_alfa)
                color_opaco(p, ajustes, rgb);
            // BMP stores blue, green, red.
            b.push_back(rgb[2]);
            b.push_back(rgb[1]);
            b.push_back(rgb[0]);
        }
        for (uint32_t relleno = uint32_t(imagen.ancho) * 3; relleno < fila; ++relleno)
            b.push_back(0);
    }
    return b;
}
