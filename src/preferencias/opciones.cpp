// The player's options of play (opciones.h).
#include "preferencias/opciones.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "preferencias/desfase.h"
#include "preferencias/preferencias.h"

namespace {

constexpr const char *OPCIONES = "options";
constexpr const char *NO_FAIL = "no_fail";
constexpr const char *CAIDA = "scroll_speed";
constexpr const char *POR_CANCION = "offset_per_song";
constexpr const char *DESFASES = "offset";

// Says once per entry and value that the value is not used, and what is.
void avisar(const char *seccion,
            const std::string &nombre,
            const std::string &valor,
            const char *rango,
            const std::string &usado)
{
    // The key is section, name and value together, and it lasts the whole run. Reading an entry
    // again with the same bad value stays silent, but a changed bad value is said again.
    static std::set<std::string> dichos;
    if (!dichos.insert(std::string(seccion) + "/" + nombre + "=" + valor).second)
        return;
    std::fprintf(stderr, "tres-trastes: [%s] %s = %s is not %s; %s is used\n", seccion,
                 nombre.c_str(), valor.c_str(), rango, usado.c_str());
}

// A whole number within minimo..maximo, or por_defecto (said when the entry is there).
int entero(const char *seccion,
           const std::string &nombre,
           int por_defecto,
           int minimo,
           int maximo,
           const char *rango)
{
    const std::string texto = preferencia_texto(seccion, nombre.c_str(), "");
    if (texto.empty())
        return por_defecto;
    char *fin = nullptr;
    errno = 0;
    const long valor = std::strtol(texto.c_str(), &fin, 10);
    // errno catches a number too large for long. A non-null *fin catches trailing text, as in
    // "1x". So no_fail = 2 is said and read as 0.
    if (errno || *fin || valor < minimo || valor > maximo) {
        avisar(seccion, nombre, texto, rango, std::to_string(por_defecto));
        return por_defecto;
    }
    return int(valor);
}

// Only exactly 1 is true. A missing entry, 0, or any value said as bad reads as false.
bool si_o_no(const char *nombre) { return entero(OPCIONES, nombre, 0, 0, 1, "0 or 1") == 1; }

}  // namespace

bool sin_fallar() { return si_o_no(NO_FAIL); }
bool guardar_sin_fallar(bool si) { return guardar_preferencia_entera(OPCIONES, NO_FAIL, si); }

int velocidad_de_caida()
{
    const std::string texto = preferencia_texto(OPCIONES, CAIDA, "");
    if (texto.empty())
        return CAIDA_NORMAL;
    char *fin = nullptr;
    errno = 0;
    const double veces = std::strtod(texto.c_str(), &fin);
    // The bounds are checked on veces, not on the rounded tenths. 1.25 becomes 12.5, which lround
    // takes to 13.
    const long decimas = std::lround(veces * 10);
    // NaN and infinities fail the bounds too.
    if (errno || *fin || !(veces >= CAIDA_MINIMA / 10.0 && veces <= CAIDA_MAXIMA / 10.0)) {
        avisar(OPCIONES, CAIDA, texto, "a speed of 1.0 to 3.0", "1.0");
        return CAIDA_NORMAL;
    }
    return int(decimas);
}

bool guardar_velocidad_de_caida(int decimas)
{
    char texto[16];
    // 25 is written as "2.5", which velocidad_de_caida reads back as 25. The options screen clamps
    // its value to 10..30 before calling.
    std::snprintf(texto, sizeof texto, "%d.%d", decimas / 10, decimas % 10);
    return guardar_preferencia_texto(OPCIONES, CAIDA, texto);
}

std::string escribir_caida(int decimas)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d.%dx", decimas / 10, decimas % 10);
    return texto;
}

bool desfase_por_cancion() { return si_o_no(POR_CANCION); }
bool guardar_desfase_por_cancion(bool si)
{
    return guardar_preferencia_entera(OPCIONES, POR_CANCION, si);
}

int desfase_de_cancion(const std::string &clave)
{
    // An empty key has no entry to look up, so it reads as no offset of its own.
    if (clave.empty())
        return 0;
    return entero(DESFASES, clave, 0, DESFASE_MINIMO, DESFASE_MAXIMO, "within -300..300 ms");
}

bool guardar_desfase_de_cancion(const std::string &clave, int ms)
{
    // An empty key writes nothing and returns false.
    return !clave.empty() && guardar_preferencia_entera(DESFASES, clave.c_str(), ms);
}
