// The paced test card (tests/soporte/tarjeta_pautada.h) in a process of its
// own, for measuring the whole game on a machine with no sound card: the
// game plays into it as into a card that takes 44,100 frames a second, and
// its draining thread is not counted among the game's.
//
//   trastes-tarjeta FOLDER    writes FOLDER/tarjeta-alsa.conf, which names
//                             the PCM trastes_tarjeta, and drains until
//                             stopped (SIGTERM or SIGINT)
#include <csignal>
#include <cstdio>

#include "sonido/salida.h"
#include "tarjeta_pautada.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: trastes-tarjeta FOLDER\n");
        return 2;
    }
    sigset_t senales;
    sigemptyset(&senales);
    sigaddset(&senales, SIGTERM);
    sigaddset(&senales, SIGINT);
    // Blocked before the card's thread starts, so that it inherits the mask
    // and the signal comes to sigwait.
    pthread_sigmask(SIG_BLOCK, &senales, nullptr);
    tarjeta_pautada tarjeta(argv[1], BUFFER_DE_SONIDO.periodos * BUFFER_DE_SONIDO.frames);
    std::printf("%s\n", tarjeta.config_alsa().c_str());
    std::fflush(stdout);
    int senal = 0;
    sigwait(&senales, &senal);
    std::printf("%.1f s played\n", double(tarjeta.frames()) / FRAMES_POR_SEGUNDO);
    return 0;
}
