// The paced capture (escucha.h).
#include "escucha.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// The library writes 16-bit unsigned stereo at 44100 Hz; silence is 0x8000.
constexpr int BYTES_POR_BLOQUE = 441 * 4;  // 10 ms
constexpr int MS_POR_BLOQUE = 10;
constexpr int SILENCIO = 0x8000;
// One page: the pipe holds about 23 ms, so what is read is what was just played.
constexpr int TAMANO_TUBO = 4096;

}  // namespace

escucha::escucha(const std::string &carpeta)
{
    const std::string fifo = carpeta + "/escucha.raw";
    unlink(fifo.c_str());
    if (mkfifo(fifo.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + fifo);
    // Opened for reading first and without waiting, so the plugin's open for
    // writing finds a reader.
    tubo = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (tubo < 0)
        throw std::runtime_error("open " + fifo);
    fcntl(tubo, F_SETPIPE_SZ, TAMANO_TUBO);
    const std::string conf = carpeta + "/escucha.conf";
    std::ofstream(conf) << "pcm." << PCM << " { type file; slave.pcm \"null\"; file \"" << fifo
                        << "\"; format \"raw\" }\n";
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
    inicio = std::chrono::steady_clock::now();
    hilo = std::thread([this] { leer(); });
}

escucha::~escucha()
{
    seguir = false;
    hilo.join();
    close(tubo);
}

double escucha::ahora() const
{
    std::lock_guard<std::mutex> l(cerrojo);
    return double(picos.size()) * MS_POR_BLOQUE;
}

int escucha::pico(double desde, double hasta) const
{
    std::lock_guard<std::mutex> l(cerrojo);
    const size_t a = size_t(std::max(0.0, desde) / MS_POR_BLOQUE);
    const size_t b = size_t(hasta / MS_POR_BLOQUE);
    if (b > picos.size())
        return -1;
    int mayor = 0;
    for (size_t i = a; i < b; ++i)
        mayor = std::max(mayor, picos[i]);
    return mayor;
}

void escucha::leer()
{
    // A read may end inside a sample: its first byte waits for the next block.
    unsigned char bloque[BYTES_POR_BLOQUE + 1];
    int sobrante = 0;
    auto siguiente = inicio;
    while (seguir) {
        siguiente += std::chrono::milliseconds(MS_POR_BLOQUE);
        std::this_thread::sleep_until(siguiente);
        int leidos = 0;
        while (leidos < BYTES_POR_BLOQUE) {
            const ssize_t n =
                read(tubo, bloque + sobrante + leidos, size_t(BYTES_POR_BLOQUE - leidos));
            if (n <= 0)
                break;
            leidos += int(n);
        }
        if (leidos < BYTES_POR_BLOQUE)
            ++rellenados;
        const int enteros = (sobrante + leidos) / 2 * 2;
        int mayor = 0;
        for (int i = 0; i < enteros; i += 2)
            mayor = std::max(mayor, std::abs((bloque[i] | bloque[i + 1] << 8) - SILENCIO));
        sobrante = sobrante + leidos - enteros;
        if (sobrante)
            bloque[0] = bloque[enteros];
        std::lock_guard<std::mutex> l(cerrojo);
        picos.push_back(mayor);
    }
}
