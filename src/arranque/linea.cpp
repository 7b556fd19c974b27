// The command line (linea.h).
#include "arranque/linea.h"

#include <cstdio>
#include <cstring>

namespace {

// One option the line may carry; a non-null valor both marks that it takes a value and names that
// value in the usage.
struct opcion {
    const char *nombre;
    const char *valor;  // the value it takes, nullptr for none
    orden_de_la_linea orden;
    const char *ayuda;
};

// clang-format off
constexpr opcion OPCIONES[] = {
    {"--window",     nullptr, ORDEN_JUGAR,     "play in a window of its own, over the [video] window setting"},
    {"--fullscreen", nullptr, ORDEN_JUGAR,     "play on the whole screen, over the [video] window setting"},
    {"--scale",      "N",     ORDEN_JUGAR,     "a window N times as big, 1, 2 or 3, over the [video] scale setting"},
    {"--songs",      nullptr, ORDEN_CANCIONES, "list the songs and the files refused, with the reasons, and open no window"},
    {"--help",       nullptr, ORDEN_AYUDA,     "print this help and exit"},
    {"--version",    nullptr, ORDEN_VERSION,   "print the version and exit"},
};
// clang-format on

const opcion *opcion_de(const char *argumento, bool &con_igual)
{
    for (const opcion &o : OPCIONES) {
        const size_t n = std::strlen(o.nombre);
        // The "=" form counts only for an option that takes a value and only when "=" follows the
        // name at once, so "--window=1" and "--scalex" match nothing.
        con_igual = o.valor && std::strncmp(argumento, o.nombre, n) == 0 && argumento[n] == '=';
        if (std::strcmp(argumento, o.nombre) == 0 || con_igual)
            return &o;
    }
    return nullptr;
}

}  // namespace

// The order kept is the largest enum value seen, so "--songs --help" gives ORDEN_AYUDA; an unknown
// option ends the reading at once, even after --help.
orden_de_la_linea leer_linea(int argc, char **argv, std::string &error)
{
    orden_de_la_linea orden = ORDEN_JUGAR;
    for (int i = 1; i < argc; ++i) {
        bool con_igual = false;
        const opcion *o = opcion_de(argv[i], con_igual);
        if (!o) {
            error = std::string("unknown option \"") + argv[i] + "\"";
            return ORDEN_ERRADA;
        }
        // The next argument is consumed as the value without looking at it, so "--scale --help"
        // takes "--help" as the scale and never sees the help.
        if (o->valor && !con_igual && ++i >= argc) {
            error = std::string(o->nombre) + " needs its value, " + o->valor;
            return ORDEN_ERRADA;
        }
        // Help and the version win over anything else the line asks.
        if (o->orden > orden)
            orden = o->orden;
    }
    return orden;
}

std::string uso()
{
    std::string texto = "usage: tres-trastes [--window | --fullscreen] [--scale N]\n"
                        "       tres-trastes --songs\n"
                        "       tres-trastes --help | --version\n"
                        "\n"
                        "Tres Trastes, a three-fret keyboard rhythm game.\n"
                        "\n"
                        "options:\n";
    for (const opcion &o : OPCIONES) {
        char linea[160];
        const std::string forma =
            std::string(o.nombre) + (o.valor ? std::string(" ") + o.valor : "");
        // Names are padded to 14 columns so the help texts line up; a line longer than 159
        // characters is cut.
        std::snprintf(linea, sizeof linea, "  %-14s %s\n", forma.c_str(), o.ayuda);
        texto += linea;
    }
    return texto;
}

std::string version() { return std::string("tres-trastes ") + TRASTES_VERSION; }

int responder_a_la_linea(orden_de_la_linea orden, const std::string &error)
{
    // ORDEN_JUGAR and ORDEN_CANCIONES print nothing and give 0, leaving the rest to the caller.
    switch (orden) {
    case ORDEN_AYUDA: std::fputs(uso().c_str(), stdout); return 0;
    case ORDEN_VERSION: std::printf("%s\n", version().c_str()); return 0;
    case ORDEN_ERRADA:
        // The error comes first, then the whole usage, both on the standard error.
        std::fprintf(stderr, "tres-trastes: %s\n%s", error.c_str(), uso().c_str());
        return 2;
    case ORDEN_JUGAR:
    case ORDEN_CANCIONES: break;
    }
    return 0;
}
