// score SOURCE.score OUTPUT.mid: compiles one text score into a MIDI file.
#include "score.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Reads the whole score named by the first argument, compiles it with compilar_partitura and
// writes the MIDI bytes to the second. It exits with 2 on wrong usage and with 1 when reading,
// compiling or writing fails, printing compile errors as "SOURCE:line N: ...".
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: score SOURCE.score OUTPUT.mid\n";
        return 2;
    }
    std::ifstream entrada(argv[1], std::ios::binary);
    if (!entrada) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream texto;
    texto << entrada.rdbuf();
    std::vector<uint8_t> smf;
    std::string error;
    if (!compilar_partitura(texto.str(), smf, error)) {
        std::cerr << argv[1] << ":" << error << "\n";
        return 1;
    }
    std::ofstream salida(argv[2], std::ios::binary | std::ios::trunc);
    salida.write(reinterpret_cast<const char *>(smf.data()),
                 static_cast<std::streamsize>(smf.size()));
    if (!salida) {
        std::cerr << argv[2] << ": cannot write\n";
        // A failed write removes the partial output, so no truncated MIDI file is left behind.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
