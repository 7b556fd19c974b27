// The library's cache (cache.h).
#include "biblioteca/cache.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "arreglo/guitarra.h"

namespace {

constexpr const char *INDICE = "songs.txt";
// The first line of the index: a file of another layout, or of titles
// made by other rules, is not read.
constexpr const char *CABECERA = "tres-trastes songs 4";
// A song's own fields, then the ticks of its beats, its tails and HOPOs,
// then eight fields for each difficulty it charts (nivel_de_cancion's, in
// their order).
constexpr size_t CAMPOS = 21;
// Each difficulty's fields: difficulty, notes, notes a second, seconds, key, chart, tails, HOPOs,
// the order leer_niveles reads.
constexpr size_t CAMPOS_DE_NIVEL = 8;

// Fields are separated by tabs and lines by newlines: neither may occur inside one.
std::string limpio(std::string s)
{
    // Replaced, not escaped: a title holding a tab reads back with a space there.
    for (char &c : s)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// The line's fields into partes, whose strings are reused from line to line.
void campos(const std::string &linea, std::vector<std::string> &partes)
{
    // A line with n tabs gives n + 1 fields; "a\t\tb" gives "a", "" and "b", and an empty line one
    // empty field.
    partes.clear();
    size_t desde = 0;
    for (size_t tab; (tab = linea.find('\t', desde)) != std::string::npos; desde = tab + 1)
        partes.emplace_back(linea, desde, tab - desde);
    partes.emplace_back(linea, desde);
}

// Written beside, then renamed over the old file: a crash never leaves half an index.
bool escribir_archivo_entero(const std::string &ruta, const std::string &texto)
{
    // Beside the target so the rename stays in one directory.
    const std::string nueva = ruta + ".new";
    std::FILE *f = std::fopen(nueva.c_str(), "wb");
    if (!f)
        return false;
    const bool escrito = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
    // fclose is checked even when fwrite fell short; on any failure the new file is removed and
    // the old index stays as it was.
    if (std::fclose(f) != 0 || !escrito || std::rename(nueva.c_str(), ruta.c_str()) != 0) {
        std::remove(nueva.c_str());
        return false;
    }
    return true;
}

bool es_archivo(const std::string &ruta)
{
    struct stat info;
    return stat(ruta.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Ticks in time order separated by spaces; false on anything else.
bool leer_cuadros(const std::string &texto, std::vector<int> &cuadros)
{
    std::istringstream numeros(texto);
    // Read as long so a value above INT_MAX fails rather than overflowing. Values must not
    // decrease, and the first must not be negative: "0 10 10 20" passes, "10 5" fails. Text that
    // stops on a non-number, like "12 x", ends before eof and fails; empty text passes with no
    // beats.
    for (long n; numeros >> n;) {
        if (n < (cuadros.empty() ? 0 : cuadros.back()) || n > INT_MAX)
            return false;
        cuadros.push_back(int(n));
    }
    return numeros.eof();
}

// The difficulties from their fields, easiest first; false when a field is
// not what was written.
bool leer_niveles(const std::vector<std::string> &c, std::vector<nivel_de_cancion> &niveles)
{
    // Difficulties must strictly increase and stay below NIVELES_DE_GUITARRA; one bad group fails
    // the whole line.
    for (size_t i = CAMPOS; i + CAMPOS_DE_NIVEL <= c.size(); i += CAMPOS_DE_NIVEL) {
        nivel_de_cancion n;
        n.dificultad = std::atoi(c[i].c_str());
        n.notas = std::atoi(c[i + 1].c_str());
        n.por_segundo = std::atof(c[i + 2].c_str());
        n.segundos = std::atof(c[i + 3].c_str());
        n.clave = c[i + 4];
        n.chart = c[i + 5];
        n.colas = std::atoi(c[i + 6].c_str());
        n.hopos = std::atoi(c[i + 7].c_str());
        const int antes = niveles.empty() ? -1 : niveles.back().dificultad;
        if (n.dificultad <= antes || n.dificultad >= NIVELES_DE_GUITARRA || n.notas <= 0 ||
            n.chart.empty() || n.clave.empty())
            return false;
        niveles.push_back(std::move(n));
    }
    return true;
}

}  // namespace

uint64_t huella_de_bytes(const void *bytes, size_t largo, uint64_t semilla)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    // The 64-bit FNV-1a step, wrapping modulo 2^64; passing a previous result as semilla continues
    // the same fingerprint over several buffers.
    uint64_t h = semilla;
    for (size_t i = 0; i < largo; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

estado_de_archivo estado_de(const std::string &ruta)
{
    estado_de_archivo e;
    struct stat info;
    if (stat(ruta.c_str(), &info) == 0) {
        e.bytes = info.st_size;
        // Modification time in nanoseconds; with size and inode it decides whether a cached line
        // still matches the file.
        e.nanosegundos = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        e.nodo = info.st_ino;
    }
    return e;
}

cache_de_canciones::cache_de_canciones(std::string carpeta_) : carpeta(std::move(carpeta_))
{
    std::ifstream indice(carpeta + "/" + INDICE);
    std::string texto;
    // A missing index or another header leaves the cache empty, so every song is charted anew.
    if (!std::getline(indice, texto) || texto != CABECERA)
        return;
    std::vector<std::string> c;
    while (std::getline(indice, texto)) {
        campos(texto, c);
        // Fields 0 to 20: the music path, its size, time and inode, the settings in hex, the type,
        // key, chart, enabled flag, five measures, four texts, the beats, tails and HOPOs. A line
        // of the wrong shape is skipped, and its music then misses in buscar.
        if (c.size() < CAMPOS || (c.size() - CAMPOS) % CAMPOS_DE_NIVEL != 0)
            continue;
        linea l;
        l.estado.bytes = std::atoll(c[1].c_str());
        l.estado.nanosegundos = std::atoll(c[2].c_str());
        l.estado.nodo = std::strtoull(c[3].c_str(), nullptr, 10);
        l.ajustes = std::strtoull(c[4].c_str(), nullptr, 16);
        cancion &s = l.s;
        s.tipo = tipo_de_cancion(std::atoi(c[5].c_str()));
        s.clave = c[6];
        s.chart = c[7];
        s.habilitada = c[8] == "1";
        s.notas = std::atoi(c[9].c_str());
        s.segundos = std::atof(c[10].c_str());
        s.por_segundo = std::atof(c[11].c_str());
        s.tempo = std::atof(c[12].c_str());
        s.vista_previa = std::atof(c[13].c_str());
        s.titulo = c[14];
        s.artista = c[15];
        s.nivel = c[16];
        s.motivo = c[17];
        s.colas = std::atoi(c[19].c_str());
        s.hopos = std::atoi(c[20].c_str());
        if (!leer_cuadros(c[18], s.cuadros_de_beat) || !leer_niveles(c, s.niveles))
            continue;
        // A later line for the same music path replaces an earlier one.
        lineas[c[0]] = std::move(l);
    }
}

const cancion *cache_de_canciones::buscar(const std::string &musica,
                                          const estado_de_archivo &estado,
                                          uint64_t ajustes) const
{
    const auto l = lineas.find(musica);
    // A hit needs the same size, time and inode and the same settings fingerprint; any edit to the
    // music or change of ajustes charts it again.
    if (l == lineas.end() || !(l->second.estado == estado) || l->second.ajustes != ajustes)
        return nullptr;
    // A chart removed from the cache is made again.
    const cancion &s = l->second.s;
    // A disabled song has no chart file to check.
    if (s.habilitada && !es_archivo(s.chart))
        return nullptr;
    for (const nivel_de_cancion &n : s.niveles)
        if (!es_archivo(n.chart))
            return nullptr;
    // Assigned in a const method, so vista must be mutable; it keeps the line when escribir
    // prunes.
    l->second.vista = true;
    return &l->second.s;
}

void cache_de_canciones::guardar(const std::string &musica,
                                 const estado_de_archivo &estado,
                                 uint64_t ajustes,
                                 const cancion &s)
{
    // Marked seen so escribir keeps it; cambiada forces the rewrite.
    lineas[musica] = linea{estado, ajustes, s, true};
    cambiada = true;
}

std::string cache_de_canciones::ruta_de_chart(uint64_t musica, uint64_t ajustes) const
{
    // "/" + 16 + "-" + 16 + ".dat" is 38 characters, well inside 48 with the terminator.
    char nombre[48];
    std::snprintf(nombre, sizeof nombre, "/%016llx-%016llx.dat",
                  static_cast<unsigned long long>(musica),
                  static_cast<unsigned long long>(ajustes));
    return carpeta + nombre;
}

bool cache_de_canciones::preparar()
{
    struct stat info;
    // A path that exists but is not a directory fails; mkdir makes only the last level, so the
    // parent must already exist.
    return stat(carpeta.c_str(), &info) == 0 ? S_ISDIR(info.st_mode)
                                             : mkdir(carpeta.c_str(), 0755) == 0;
}

bool cache_de_canciones::escribir()
{
    for (auto l = lineas.begin(); l != lineas.end();) {
        cambiada |= !l->second.vista;
        // Lines no lookup saw are erased, and erasing counts as a change.
        l = l->second.vista ? std::next(l) : lineas.erase(l);
    }
    // Unchanged returns true without writing; changed with no usable folder returns false.
    if (!cambiada || !preparar())
        return !cambiada;
    std::ostringstream texto;
    texto << CABECERA << "\n";
    for (const auto &[musica, l] : lineas) {
        const cancion &s = l.s;
        char cifras[160];
        std::snprintf(cifras, sizeof cifras, "%lld\t%lld\t%llu\t%016llx\t%d", l.estado.bytes,
                      l.estado.nanosegundos, l.estado.nodo,
                      static_cast<unsigned long long>(l.ajustes), int(s.tipo));
        char medidas[160];
        std::snprintf(medidas, sizeof medidas, "%d\t%d\t%.3f\t%.4f\t%.3f\t%.3f",
                      s.habilitada ? 1 : 0, s.notas, s.segundos, s.por_segundo, s.tempo,
                      s.vista_previa);
        texto << limpio(musica) << '\t' << cifras << '\t' << limpio(s.clave) << '\t'
              << limpio(s.chart) << '\t' << medidas << '\t' << limpio(s.titulo) << '\t'
              << limpio(s.artista) << '\t' << limpio(s.nivel) << '\t' << limpio(s.motivo) << '\t';
        // An empty beat list writes an empty field, which leer_cuadros reads back as no beats.
        for (size_t i = 0; i < s.cuadros_de_beat.size(); ++i)
            texto << (i ? " " : "") << s.cuadros_de_beat[i];
        texto << '\t' << s.colas << '\t' << s.hopos;
        for (const nivel_de_cancion &n : s.niveles) {
            char cifras_de_nivel[96];
            std::snprintf(cifras_de_nivel, sizeof cifras_de_nivel, "%d\t%d\t%.4f\t%.3f",
                          n.dificultad, n.notas, n.por_segundo, n.segundos);
            texto << '\t' << cifras_de_nivel << '\t' << limpio(n.clave) << '\t' << limpio(n.chart)
                  << '\t' << n.colas << '\t' << n.hopos;
        }
        texto << '\n';
    }
    const bool bien = escribir_archivo_entero(carpeta + "/" + INDICE, texto.str());
    // Left true on failure, so a later escribir tries again.
    cambiada = !bien;
    return bien;
}
