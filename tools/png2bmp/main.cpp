// png2bmp [--opaque] [--matte RRGGBB] [--threshold N] in.png out.bmp
//
// --opaque     every pixel is laid over the matte; the picture has no mask
//              (full-screen pictures, which are drawn as sprites too)
// --matte      the colour soft edges are blended into (default 000000)
// --threshold  alpha below which a pixel becomes the mask (default 128)
#include "png2bmp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int uso()
{
    std::fprintf(stderr,
                 "usage: png2bmp [--opaque] [--matte RRGGBB] [--threshold N] in.png out.bmp\n");
    return 2;
}

bool leer_color(const char *texto, uint8_t rgb[3])
{
    if (std::strlen(texto) != 6)
        return false;
    char *fin = nullptr;
    const unsigned long v = std::strtoul(texto, &fin, 16);
    if (*fin != '\0')
        return false;
    rgb[0] = uint8_t(v >> 16);
    rgb[1] = uint8_t(v >> 8);
    rgb[2] = uint8_t(v);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    ajustes_mascara ajustes;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--opaque"))
            ajustes.opaca = true;
        else if (!std::strcmp(argv[i], "--matte") && i + 1 < argc) {
            if (!leer_color(argv[++i], ajustes.fondo))
                return uso();
        } else if (!std::strcmp(argv[i], "--threshold") && i + 1 < argc) {
            ajustes.umbral_alfa = std::atoi(argv[++i]);
            if (ajustes.umbral_alfa < 1 || ajustes.umbral_alfa > 255)
                return uso();
        } else
            return uso();
    }
    if (argc - i != 2)
        return uso();

    imagen_rgba imagen;
    const std::string motivo = leer_png(argv[i], imagen);
    if (!motivo.empty()) {
        std::fprintf(stderr, "png2bmp: %s\n", motivo.c_str());
        return 1;
    }
    const std::vector<uint8_t> bmp = bmp_con_mascara(imagen, ajustes);
    std::FILE *salida = std::fopen(argv[i + 1], "wb");
    if (!salida || std::fwrite(bmp.data(), 1, bmp.size(), salida) != bmp.size() ||
        std::fclose(salida) != 0) {
        std::fprintf(stderr, "png2bmp: cannot write %s\n", argv[i + 1]);
        return 1;
    }
    return 0;
}
