// Reading a player's files with limits (archivo.h).
#include "ajustes/archivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Names the kind of a non-regular file for the refusal message; any other kind falls to the last
// phrase.
const char *clase_de(mode_t modo)
{
    if (S_ISDIR(modo))
        return "a folder";
    if (S_ISFIFO(modo))
        return "a named pipe";
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return "a device";
    if (S_ISSOCK(modo))
        return "a socket";
    return "no regular file";
}

// One message for both size checks, whether the cap is passed by the stat size or by the bytes
// read.
std::string de_mas(const std::string &ruta, size_t maximo)
{
    return ruta + " is larger than the " + std::to_string(maximo) + " bytes such a file may hold";
}

}  // namespace

// Reads the whole file into contenido, or returns false with error set and contenido empty; a size
// equal to maximo passes, so with maximo 100 a 100-byte file is read and a 101-byte one is
// refused.
bool leer_archivo(const std::string &ruta,
                  size_t maximo,
                  std::string &contenido,
                  std::string &error)
{
    // Cleared first, so that a failed open also leaves it empty.
    contenido.clear();
    // Non-blocking, so that opening a FIFO returns at once for fstat to refuse.
    const int fd = open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = ruta + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    struct stat estado;
    bool bien = false;
    if (fstat(fd, &estado) != 0)
        error = ruta + " cannot be examined: " + std::strerror(errno);
    else if (!S_ISREG(estado.st_mode))
        error = ruta + " is " + clase_de(estado.st_mode) + ", not a regular file";
    else if (uint64_t(estado.st_size) > maximo)
        error = de_mas(ruta, maximo);
    else
        bien = true;
    // The size may change while it is read: the cap holds on what is read.
    char trozo[65536];
    while (bien) {
        const ssize_t leidos = read(fd, trozo, sizeof trozo);
        // An interrupted read is retried, not taken as a failure.
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos < 0) {
            error = ruta + " cannot be read: " + std::strerror(errno);
            bien = false;
        } else if (leidos == 0) {
            break;
        } else if (contenido.size() + size_t(leidos) > maximo) {
            // The check comes before appending, so contenido never holds more than maximo bytes,
            // even if the file grew after fstat.
            error = de_mas(ruta, maximo);
            bien = false;
        } else {
            contenido.append(trozo, size_t(leidos));
        }
    }
    close(fd);
    // Whatever was read before a failure is dropped.
    if (!bien)
        contenido.clear();
    return bien;
}
