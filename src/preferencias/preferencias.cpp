// The preferences file (preferencias.h).
#include "preferencias/preferencias.h"

#include "comun/archivo.h"
#include "preferencias/configuracion.h"

#include <allegro.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A preferences file is plain text: a tab, a line end or a printable character.
// Anything else comes from a damaged file, and the library's reader can loop
// for ever on some of it (a stray byte above 0x7F in a section name), so such
// a file is never handed to the library.
bool es_texto(const std::string &bytes)
{
    for (unsigned char c : bytes)
        if (!(c == '\t' || c == '\n' || c == '\r' || (c >= ' ' && c <= '~')))
            return false;
    return true;
}

// Far above any real preferences file (a few hundred bytes), and far below
// what would keep the game from starting: the cap of a file read.
constexpr size_t PREFERENCIAS_BYTES_MAXIMO = 1 << 20;

// The whole file, or nothing when it cannot be read (missing, no regular
// file, or over the cap: said on stderr, once).
std::string leer(const char *ruta, bool *leido = nullptr)
{
    std::string bytes, error;
    const bool bien = leer_archivo(ruta, PREFERENCIAS_BYTES_MAXIMO, bytes, error);
    if (leido)
        *leido = bien;
    static std::string dicho;
    if (!bien && !falta_archivo(ruta) && error != dicho) {
        std::fprintf(stderr, "tres-trastes: %s; the preferences are the game's own\n",
                     error.c_str());
        dicho = error;
    }
    return bytes;
}

// The player's file made the library's current configuration for the
// length of one access. Its bytes are read and checked first (before the
// display's lock is taken); a damaged file reads as empty.
class con_archivo {
public:
    explicit con_archivo(const char *ruta) : bytes(leer(ruta)), propia(es_texto(bytes) ? bytes : "")
    {
    }
    const con_configuracion &configuracion() const { return propia; }

private:
    std::string bytes;
    con_configuracion propia;
};

// Every setting the game reads is plain text; bytes outside it come from a
// damaged file and are not carried into the new one.
bool legible(const std::string &texto)
{
    for (const char c : texto)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

// The file's entries, section by section, read as the library reads them:
// a line is a name (up to a blank, an '=' or a '#'), then blanks and an
// optional '=', then its value to the line's end less trailing blanks; "[name]" opens a section; '#' starts a
// comment line. Names of sections and entries are matched without regard
// to case, and the first of two entries of one name is the one read. Made
// in one pass with hashed look-ups, so that saving a file of 40,000
// entries costs milliseconds, where the library's own functions, which
// search their list for each entry, took most of a minute.
class entradas {
public:
    explicit entradas(const std::string &texto)
    {
        std::string seccion;
        bool en_seccion_legible = true;
        for (size_t inicio = 0; inicio < texto.size();) {
            size_t fin = texto.find('\n', inicio);
            if (fin == std::string::npos)
                fin = texto.size();
            std::string linea = texto.substr(inicio, fin - inicio);
            inicio = fin + 1;
            const size_t desde = linea.find_first_not_of(" \t\r");
            if (desde == std::string::npos || linea[desde] == '#')
                continue;
            // A name ends at a blank, an '=' or a '#': "level# note" is the
            // entry "level" of value "# note", as the library reads it.
            const size_t corte = linea.find_first_of(" \t=#", desde);
            const std::string nombre = linea.substr(desde, corte - desde);
            if (nombre[0] == '[') {
                // A line such as "[two words]" is no section, but it closes
                // the one before: the library reads no entry after it there.
                const bool cabal = nombre.size() > 2 && nombre.back() == ']';
                seccion = cabal ? nombre.substr(1, nombre.size() - 2) : "";
                en_seccion_legible = cabal && legible(seccion);
                continue;
            }
            std::string valor;
            if (corte != std::string::npos) {
                size_t v = linea.find_first_not_of(" \t", corte);
                if (v != std::string::npos && linea[v] == '=')
                    v = linea.find_first_not_of(" \t", v + 1);
                const size_t ultimo = linea.find_last_not_of(" \t\r");
                if (v != std::string::npos && ultimo != std::string::npos && ultimo >= v)
                    valor = linea.substr(v, ultimo - v + 1);
            }
            if (en_seccion_legible && !valor.empty() && legible(nombre) && legible(valor))
                poner(seccion, nombre, valor, false);
        }
    }

    // Sets the entry, or adds it at the end of its section.
    void poner(const std::string &seccion,
               const std::string &nombre,
               const std::string &valor,
               bool reemplazar = true)
    {
        auto s = indice.find(clave(seccion));
        if (s == indice.end()) {
            s = indice.emplace(clave(seccion), secciones.size()).first;
            secciones.push_back({seccion, {}, {}});
        }
        seccion_ &sec = secciones[s->second];
        auto e = sec.indice.find(clave(nombre));
        if (e == sec.indice.end())
            sec.indice.emplace(clave(nombre), sec.lineas.size()),
                sec.lineas.push_back({nombre, valor});
        else if (reemplazar)
            sec.lineas[e->second].second = valor;
    }

    // As the library writes its files: the entries of no section first,
    // then each section after a blank line.
    std::string texto() const
    {
        std::string salida;
        const auto global = indice.find("");
        if (global != indice.end())
            escribir(secciones[global->second], salida);
        for (const seccion_ &sec : secciones)
            if (!sec.nombre.empty() && !sec.lineas.empty()) {
                salida += (salida.empty() ? "[" : "\n[") + sec.nombre + "]\n";
                escribir(sec, salida);
            }
        return salida;
    }

private:
    struct seccion_ {
        std::string nombre;
        std::vector<std::pair<std::string, std::string>> lineas;
        std::unordered_map<std::string, size_t> indice;
    };
    std::vector<seccion_> secciones;
    std::unordered_map<std::string, size_t> indice;

    // The look-up key of a name: the library matches names in any case.
    static std::string clave(std::string nombre)
    {
        for (char &c : nombre)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return nombre;
    }

    static void escribir(const seccion_ &sec, std::string &salida)
    {
        for (const auto &[nombre, valor] : sec.lineas)
            salida += nombre + " = " + valor + "\n";
    }
};

bool guardar(const char *seccion, const char *nombre, const std::string &valor)
{
    // A file that cannot be read (no regular file, over the cap) is the
    // player's, not the game's: it is never replaced. A damaged one, whose
    // bytes are no text, is, whole.
    bool leido = false;
    std::string viejo = leer(ARCHIVO_PREFERENCIAS, &leido);
    if (!leido && !falta_archivo(ARCHIVO_PREFERENCIAS))
        return false;
    if (!es_texto(viejo))
        viejo.clear();
    entradas todas(viejo);
    todas.poner(seccion ? seccion : "", nombre, valor);
    std::string error;
    return escribir_archivo(ARCHIVO_PREFERENCIAS, todas.texto(), error);
}

}  // namespace

std::string preferencia_texto(const char *seccion, const char *nombre, const char *por_defecto)
{
    con_archivo archivo(ARCHIVO_PREFERENCIAS);
    const char *valor = get_config_string(seccion, nombre, nullptr);
    return valor && *valor ? valor : por_defecto;
}

std::vector<std::pair<std::string, std::string>> preferencias_de_seccion(const char *seccion)
{
    return con_archivo(ARCHIVO_PREFERENCIAS).configuracion().entradas(seccion);
}

int preferencia_entera(
    const char *seccion, const char *nombre, int por_defecto, int minimo, int maximo)
{
    const std::string texto = preferencia_texto(seccion, nombre, "");
    if (texto.empty())
        return por_defecto;
    char *fin = nullptr;
    errno = 0;
    const long valor = std::strtol(texto.c_str(), &fin, 10);
    if (errno || *fin || valor < minimo || valor > maximo)
        return por_defecto;
    return int(valor);
}

bool guardar_preferencia_texto(const char *seccion, const char *nombre, const std::string &valor)
{
    return guardar(seccion, nombre, valor);
}

bool guardar_preferencia_entera(const char *seccion, const char *nombre, int valor)
{
    return guardar(seccion, nombre, std::to_string(valor));
}
