// A player's files (archivo.h).
#include "comun/archivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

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

std::string razon(const std::string &ruta, const char *que)
{
    return ruta + " " + que + ": " + std::strerror(errno);
}

std::string de_mas(const std::string &ruta, size_t maximo)
{
    return ruta + " is larger than the " + std::to_string(maximo) + " bytes such a file may hold";
}

// Opens a regular file for reading, or says why not. Non-blocking, so that
// opening a FIFO returns at once for fstat to refuse.
int abrir_para_leer(const std::string &ruta, size_t maximo, std::string &error)
{
    const int fd = open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = razon(ruta, "cannot be opened");
        return -1;
    }
    struct stat estado;
    if (fstat(fd, &estado) != 0)
        error = razon(ruta, "cannot be examined");
    else if (!S_ISREG(estado.st_mode))
        error = ruta + " is " + clase_de(estado.st_mode) + ", not a regular file";
    else if (uint64_t(estado.st_size) > maximo)
        error = de_mas(ruta, maximo);
    else
        return fd;
    close(fd);
    return -1;
}

bool escribir_todo(int fd, const std::string &contenido)
{
    for (size_t hecho = 0; hecho < contenido.size();) {
        const ssize_t n = write(fd, contenido.data() + hecho, contenido.size() - hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += size_t(n);
    }
    return true;
}

// Where a write through the path lands: the last target of its chain of
// links, even a dangling one (whose target the write then creates).
bool destino_de(const std::string &ruta, std::string &destino, std::string &error)
{
    destino = ruta;
    for (int saltos = 0; saltos < 40; ++saltos) {
        struct stat estado;
        if (lstat(destino.c_str(), &estado) != 0 || !S_ISLNK(estado.st_mode))
            return true;
        char enlace[PATH_MAX];
        const ssize_t n = readlink(destino.c_str(), enlace, sizeof enlace - 1);
        if (n < 0) {
            error = razon(destino, "cannot be followed");
            return false;
        }
        enlace[n] = '\0';
        const size_t barra = destino.find_last_of('/');
        destino = enlace[0] == '/' || barra == std::string::npos
                      ? std::string(enlace)
                      : destino.substr(0, barra + 1) + enlace;
    }
    error = ruta + " is a loop of links";
    return false;
}

// The new file, written and flushed, then read back whole: a short write
// on a full disk can leave a file that reads back without an error.
bool escribir_nuevo(const std::string &nuevo,
                    const std::string &contenido,
                    mode_t modo,
                    std::string &error)
{
    const int fd = open(nuevo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, modo);
    if (fd < 0) {
        error = razon(nuevo, "cannot be created");
        return false;
    }
    bool bien = fchmod(fd, modo) == 0 && escribir_todo(fd, contenido) && fsync(fd) == 0;
    if (!bien)
        error = razon(nuevo, "cannot be written");
    if (close(fd) != 0 && bien) {
        error = razon(nuevo, "cannot be written");
        bien = false;
    }
    if (!bien)
        return false;
    std::string vuelta, motivo;
    if (!leer_archivo(nuevo, contenido.size(), vuelta, motivo) || vuelta != contenido) {
        error = nuevo + " does not read back as written" + (motivo.empty() ? "" : ": " + motivo);
        return false;
    }
    return true;
}

// Each reason once per file: save.dat is written on every step of the
// volume, sixty times a second while an arrow is held.
// A success forgets the file's reason, so that a new failure is said again.
std::map<std::string, std::string> &dichos()
{
    static std::map<std::string, std::string> por_archivo;
    return por_archivo;
}

void avisar(const std::string &ruta, const std::string &error)
{
    std::string &dicho = dichos()[ruta];
    if (dicho == error)
        return;
    dicho = error;
    std::fprintf(stderr, "tres-trastes: %s; the old file is kept as it was\n", error.c_str());
}

}  // namespace

bool falta_archivo(const std::string &ruta)
{
    struct stat estado;
    return lstat(ruta.c_str(), &estado) != 0 && errno == ENOENT;
}

bool archivo_legible(const std::string &ruta, size_t maximo, std::string &error)
{
    const int fd = abrir_para_leer(ruta, maximo, error);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool leer_archivo(const std::string &ruta,
                  size_t maximo,
                  std::string &contenido,
                  std::string &error)
{
    contenido.clear();
    const int fd = abrir_para_leer(ruta, maximo, error);
    bool bien = fd >= 0;
    // The size may change while it is read: the cap holds on what is read.
    char trozo[65536];
    while (bien) {
        const ssize_t leidos = read(fd, trozo, sizeof trozo);
        if (leidos < 0 && errno == EINTR)
            continue;
        if (leidos < 0) {
            error = razon(ruta, "cannot be read");
            bien = false;
        } else if (leidos == 0) {
            break;
        } else if (contenido.size() + size_t(leidos) > maximo) {
            error = de_mas(ruta, maximo);
            bien = false;
        } else {
            contenido.append(trozo, size_t(leidos));
        }
    }
    if (fd >= 0)
        close(fd);
    if (!bien)
        contenido.clear();
    return bien;
}

bool escribir_archivo(const std::string &ruta, const std::string &contenido, std::string &error)
{
    std::string destino;
    bool bien = destino_de(ruta, destino, error);
    mode_t modo = 0644;
    struct stat estado;
    if (bien && stat(destino.c_str(), &estado) == 0) {
        modo = estado.st_mode & 07777;
        if (!S_ISREG(estado.st_mode)) {
            error = destino + " is " + clase_de(estado.st_mode) + ", not a regular file";
            bien = false;
        } else if (!(modo & S_IWUSR)) {
            // Root could replace it; the player made it read-only to keep it.
            error = destino + " is read-only, so it is not written";
            bien = false;
        }
    }
    // The new file beside the old, so that the rename stays in one folder
    // and replaces the old one at once.
    const std::string nuevo = destino + ".new";
    if (bien && !escribir_nuevo(nuevo, contenido, modo, error)) {
        unlink(nuevo.c_str());
        bien = false;
    }
    if (bien && rename(nuevo.c_str(), destino.c_str()) != 0) {
        error = razon(destino, "cannot be replaced");
        unlink(nuevo.c_str());
        bien = false;
    }
    if (!bien) {
        avisar(ruta, error);
        return false;
    }
    // The rename itself reaches the disk with the folder's own flush.
    const size_t barra = destino.find_last_of('/');
    const std::string carpeta = barra == std::string::npos ? "." : destino.substr(0, barra + 1);
    const int fd = open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    dichos().erase(ruta);
    return true;
}
