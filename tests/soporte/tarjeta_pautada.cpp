// The paced test card (tarjeta_pautada.h).
#include "comun/segundos.h"
#include "tarjeta_pautada.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int BYTES_POR_FRAME = 4;  // the library writes 16-bit unsigned stereo
constexpr int PAGINA = 4096;        // the pipe's size is a whole number of pages
// The converter takes its frames a tenth of a tick at a time.
constexpr std::chrono::microseconds INTERVALO{2500};
constexpr std::chrono::milliseconds PARADA{5};

}  // namespace

void como_juego_en_primer_plano()
{
    sched_param prioridad{};
    prioridad.sched_priority = sched_get_priority_min(SCHED_FIFO);
    sched_setscheduler(0, SCHED_FIFO, &prioridad);
}

namespace {

// A new folder under carpeta, or "" when none can be made.
std::string carpeta_propia(const std::string &carpeta)
{
    std::string plantilla = carpeta + "/trastes-tarjeta-XXXXXX";
    return mkdtemp(plantilla.data()) ? plantilla : "";
}

}  // namespace

tarjeta_pautada::tarjeta_pautada(const std::string &carpeta, int frames_de_buffer)
    : propia(carpeta_propia(carpeta)), tuberia(propia + "/tarjeta.pipe"),
      alsa_conf(propia + "/tarjeta-alsa.conf")
{
    if (propia.empty() || mkfifo(tuberia.c_str(), 0600) != 0)
        return;
    std::ofstream(alsa_conf) << "pcm." << PCM << " { type file; slave.pcm \"null\"; file \""
                             << tuberia << "\"; format \"raw\" }\n";
    // Opened before the game so that the game's open never blocks; without
    // a writer yet, reads find nothing and the card plays silence.
    fd = open(tuberia.c_str(), O_RDONLY | O_NONBLOCK);
    const int paginas = (2 * frames_de_buffer * BYTES_POR_FRAME + PAGINA - 1) / PAGINA;
    fcntl(fd, F_SETPIPE_SZ, paginas * PAGINA);
    capacidad = fcntl(fd, F_GETPIPE_SZ) / BYTES_POR_FRAME;
    inicio = segundos();
    hilo = std::thread(&tarjeta_pautada::escuchar, this);
}

tarjeta_pautada::~tarjeta_pautada()
{
    seguir = false;
    if (hilo.joinable())
        hilo.join();
    if (fd >= 0)
        close(fd);
    std::remove(tuberia.c_str());
    std::remove(alsa_conf.c_str());
    if (!propia.empty())
        rmdir(propia.c_str());
}

long tarjeta_pautada::frames() const
{
    std::lock_guard<std::mutex> cerrojo(guarda);
    return long(oido.size());
}

sonido_oido tarjeta_pautada::desde(long frame) const
{
    std::lock_guard<std::mutex> cerrojo(guarda);
    sonido_oido s;
    s.muestras.assign(oido.begin() + frame, oido.end());
    s.inicio = inicio + double(frame) / FRAMES_POR_SEGUNDO;
    s.del_juego_antes = frame;
    for (const relleno &r : rellenos) {
        const long fin = r.primero + r.cuantos;
        if (fin <= frame) {
            s.del_juego_antes -= r.cuantos;
            continue;
        }
        s.del_juego_antes -= std::max(0L, frame - r.primero);
        s.huecos.push_back({std::max(r.primero, frame) - frame, fin - std::max(r.primero, frame)});
        s.rellenos += fin - std::max(r.primero, frame);
        if (r.parada)
            s.rellenos_parada += fin - std::max(r.primero, frame);
    }
    return s;
}

long sonido_oido::frame_del_juego(size_t frame) const
{
    if (del_juego_antes < 0)
        return -1;
    long antes = 0;  // filled frames before this one
    for (const auto &[donde, cuantos] : huecos) {
        if (long(frame) < donde)
            break;
        if (long(frame) < donde + cuantos)
            return -1;
        antes += cuantos;
    }
    return del_juego_antes + long(frame) - antes;
}

void tarjeta_pautada::escuchar()
{
    // A card's converter is never late: the drain runs ahead of the game's
    // threads when the system allows it (as root it does).
    sched_param prioridad{};
    prioridad.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &prioridad);

    std::vector<uint8_t> pedazo;
    size_t sobrante = 0;  // bytes of a frame split between two reads
    long tocados = 0;
    auto siguiente = std::chrono::steady_clock::now();
    while (seguir) {
        siguiente += INTERVALO;
        std::this_thread::sleep_until(siguiente);
        const bool parada = std::chrono::steady_clock::now() - siguiente > PARADA;
        const long debidos = long((segundos() - inicio) * FRAMES_POR_SEGUNDO) - tocados;
        if (debidos <= 0)
            continue;
        pedazo.resize(size_t(debidos) * BYTES_POR_FRAME);
        size_t tengo = sobrante;
        const ssize_t n = fd >= 0 ? read(fd, pedazo.data() + tengo, pedazo.size() - tengo) : -1;
        if (n > 0)
            tengo += size_t(n);
        const long llegados = long(tengo / BYTES_POR_FRAME);
        std::lock_guard<std::mutex> cerrojo(guarda);
        for (long i = 0; i < llegados; ++i) {
            const uint8_t *f = pedazo.data() + i * BYTES_POR_FRAME;
            const int izquierda = (f[0] | f[1] << 8) - 0x8000;
            const int derecha = (f[2] | f[3] << 8) - 0x8000;
            oido.push_back(int16_t((izquierda + derecha) / 2));
        }
        sobrante = tengo % BYTES_POR_FRAME;
        for (size_t b = 0; b < sobrante; ++b)
            pedazo[b] = pedazo[size_t(llegados) * BYTES_POR_FRAME + b];
        if (llegados < debidos) {
            rellenos.push_back({long(oido.size()), debidos - llegados, parada});
            oido.insert(oido.end(), size_t(debidos - llegados), 0);
        }
        tocados += debidos;
    }
}
