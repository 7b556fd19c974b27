// The walk of the song folders (escaneo.h).
#include "biblioteca/escaneo.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "biblioteca/formatos.h"

namespace {

// The state of one whole scan. excluidos and r refer to escanear's own. vistas grows across every
// root, so a folder reached a second time, by a link or by two roots, is refused.
struct recorrido {
    const std::unordered_set<std::string> &excluidos;
    resultado_de_escaneo &r;
    std::set<std::pair<dev_t, ino_t>> vistas;  // folders read, by identity: no circle
};

bool excluido(const recorrido &rec, const std::string &ruta)
{
    // An empty set skips realpath altogether. A path realpath cannot resolve is never excluded.
    if (rec.excluidos.empty())
        return false;
    char real[PATH_MAX];
    return realpath(ruta.c_str(), real) && rec.excluidos.count(real);
}

void recorrer(recorrido &rec, const std::string &ruta, int profundidad)
{
    DIR *dir = opendir(ruta.c_str());
    if (!dir) {
        rec.r.rechazos.push_back({ruta, "this folder cannot be read"});
        return;
    }
    struct stat info;
    // The identity comes from the open directory's own descriptor, so the folder recorded is the
    // one actually being read.
    if (fstat(dirfd(dir), &info) != 0 || !rec.vistas.insert({info.st_dev, info.st_ino}).second) {
        closedir(dir);
        rec.r.rechazos.push_back({ruta, "this folder was read already (a link leads back to it)"});
        return;
    }
    carpeta_leida carpeta{ruta, {}};
    bool demasiadas = false;
    while (const dirent *e = readdir(dir)) {
        const std::string nombre = e->d_name;
        if (nombre[0] == '.')
            continue;  // ".", "..", and hidden files such as the charts' cache
        // The limit is checked before each entry is added. The first entry past ENTRADAS_MAXIMAS
        // refuses the whole folder, and none of its songs reach the recognisers.
        if (carpeta.entradas.size() >= size_t(ENTRADAS_MAXIMAS)) {
            demasiadas = true;
            break;
        }
        const std::string camino = ruta + "/" + nombre;
        if (!nombre_presentable(nombre)) {
            // The refusal shows the name escaped, so the listing can print it. The entry is never
            // offered to a recogniser or walked.
            rec.r.rechazos.push_back({ruta + "/" + escapar(nombre),
                                      "the name is not valid UTF-8 or holds a control character"});
            continue;
        }
        bool es_carpeta = e->d_type == DT_DIR;
        // DT_UNKNOWN comes from file systems that leave the type unfilled, so stat decides. A link
        // to a folder is walked as a folder. Only links are matched against excluidos.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat destino;
            if (stat(camino.c_str(), &destino) != 0) {
                rec.r.rechazos.push_back({camino, "a link to nothing, or unreadable"});
                continue;
            }
            es_carpeta = S_ISDIR(destino.st_mode);
            if (e->d_type == DT_LNK && excluido(rec, camino))
                continue;
        }
        carpeta.entradas.push_back({nombre, es_carpeta, false});
    }
    closedir(dir);
    if (demasiadas) {
        char motivo[96];
        std::snprintf(motivo, sizeof motivo,
                      "this folder holds more than %d entries and is not read", ENTRADAS_MAXIMAS);
        rec.r.rechazos.push_back({ruta, motivo});
        return;
    }
    // Sorting makes every recogniser see the names in order, so the found songs come out by name.
    std::sort(carpeta.entradas.begin(), carpeta.entradas.end(),
              [](const entrada_de_carpeta &a, const entrada_de_carpeta &b) {
                  return a.nombre < b.nombre;
              });
    // Recognisers run in FORMATOS order. A folder one of them marks tomada is not walked below.
    for (const formato &f : FORMATOS)
        f.reconocer(carpeta, rec.r);
    for (const entrada_de_carpeta &e : carpeta.entradas) {
        if (!e.carpeta || e.tomada)
            continue;
        // Roots are depth 0. A folder at PROFUNDIDAD_MAXIMA is still read, but its subfolders are
        // refused, so depths 0 to 8 are read.
        if (profundidad >= PROFUNDIDAD_MAXIMA)
            rec.r.rechazos.push_back({ruta + "/" + e.nombre, "too deep below the songs folder"});
        else
            recorrer(rec, ruta + "/" + e.nombre, profundidad + 1);
    }
}

}  // namespace

bool nombre_presentable(const std::string &nombre)
{
    for (size_t i = 0; i < nombre.size();) {
        const unsigned char c = static_cast<unsigned char>(nombre[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        // Bytes that follow the lead byte c of a character; -1 when c leads none.
        const int siguen = c < 0x80         ? 0
                           : (c >> 5) == 6  ? 1
                           : (c >> 4) == 14 ? 2
                           : (c >> 3) == 30 ? 3
                                            : -1;
        // All the continuation bytes must lie before the end. Example: with size 2, i 0 and siguen
        // 2, 2 >= 2 is refused.
        if (siguen < 0 || (siguen > 0 && i + size_t(siguen) >= nombre.size()))
            return false;
        for (int k = 1; k <= siguen; ++k)
            if ((static_cast<unsigned char>(nombre[i + size_t(k)]) >> 6) != 2)
                return false;
        i += size_t(siguen) + 1;
    }
    return true;
}

std::string escapar(const std::string &nombre)
{
    std::string s;
    for (unsigned char c : nombre) {
        if (c >= 0x20 && c < 0x7F) {
            s += char(c);
        } else {
            // Four characters and the terminator. A newline becomes \x0A. A backslash, being
            // printable, stays as it is.
            char x[5];
            std::snprintf(x, sizeof x, "\\x%02X", c);
            s += x;
        }
    }
    return s;
}

resultado_de_escaneo escanear(const std::vector<std::string> &carpetas,
                              const std::unordered_set<std::string> &excluidos)
{
    resultado_de_escaneo r;
    // One recorrido serves every root, so vistas spans them all.
    recorrido rec{excluidos, r, {}};
    for (const std::string &carpeta : carpetas)
        recorrer(rec, carpeta, 0);
    return r;
}
