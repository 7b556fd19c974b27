// letra RULES out.bmp
//
// Draws the font a rules file of assets/gfx describes as the grid of glyphs
// the datafile tool grabs a font from. The rules file holds, one a line,
// "face FILE.ttf" (found in the folder given by --fonts) and "pixels N";
// "#" begins a comment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "letra.h"

namespace {

int uso()
{
    std::fprintf(stderr, "usage: letra --fonts DIR RULES out.bmp\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || std::strcmp(argv[1], "--fonts") != 0)
        return uso();
    std::ifstream reglas(argv[3]);
    if (!reglas) {
        std::fprintf(stderr, "letra: cannot read %s\n", argv[3]);
        return 1;
    }
    std::string cara;
    int pixeles = 0;
    for (std::string linea; std::getline(reglas, linea);) {
        linea = linea.substr(0, linea.find('#'));
        std::istringstream campos(linea);
        std::string clave, valor;
        if (!(campos >> clave))
            continue;
        if (!(campos >> valor) || (clave != "face" && clave != "pixels")) {
            std::fprintf(stderr, "letra: %s: cannot read the line: %s\n", argv[3], linea.c_str());
            return 1;
        }
        if (clave == "face")
            cara = valor;
        else
            pixeles = std::atoi(valor.c_str());
    }
    if (cara.empty() || pixeles < 6 || pixeles > 96) {
        std::fprintf(stderr, "letra: %s needs a face and pixels from 6 to 96\n", argv[3]);
        return 1;
    }
    grilla g;
    const std::string error =
        dibujar_grilla((std::string(argv[2]) + "/" + cara).c_str(), pixeles, g);
    if (!error.empty()) {
        std::fprintf(stderr, "letra: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bmp = bmp_de_grilla(g);
    std::ofstream salida(argv[4], std::ios::binary | std::ios::trunc);
    if (!salida.write(reinterpret_cast<const char *>(bmp.data()), long(bmp.size()))) {
        std::fprintf(stderr, "letra: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
