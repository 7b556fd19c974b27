// The preferences file (preferencias.h).
#include "ajustes/preferencias.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The new file is written beside the old one, so the rename stays within
// one directory and is atomic.
const std::string ARCHIVO_NUEVO = std::string(ARCHIVO_PREFERENCIAS) + ".new";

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

// The whole file, or nothing when it cannot be read (missing, or a directory).
std::string leer(const char *ruta)
{
    std::string bytes;
    if (std::FILE *archivo = std::fopen(ruta, "rb")) {
        char pedazo[4096];
        size_t n;
        while ((n = std::fread(pedazo, 1, sizeof pedazo, archivo)) > 0)
            bytes.append(pedazo, n);
        if (std::ferror(archivo))
            bytes.clear();
        std::fclose(archivo);
    }
    return bytes;
}

// The library's background thread reads the current configuration too,
// whenever the keyboard's mapping changes (a second keyboard, a new layout),
// and when it finds none it loads one of its own: a configuration swapped
// under it was lost or freed while it was read. It reads under the
// display's lock, so every swap holds that lock, the screen's, while there
// is a screen.
class con_configuracion_propia {
public:
    con_configuracion_propia() : pantalla(screen)
    {
        if (pantalla)
            acquire_bitmap(pantalla);
        push_config_state();
    }
    ~con_configuracion_propia()
    {
        pop_config_state();
        if (pantalla)
            release_bitmap(pantalla);
    }
    con_configuracion_propia(const con_configuracion_propia &) = delete;
    con_configuracion_propia &operator=(const con_configuracion_propia &) = delete;

private:
    BITMAP *const pantalla;
};

// The library keeps one current configuration, which its drivers also read;
// the player's file is made current only for the length of one access. Its
// bytes are read and checked first; a damaged file reads as empty.
class con_archivo {
public:
    explicit con_archivo(const char *ruta) : bytes(leer(ruta))
    {
        if (!es_texto(bytes))
            bytes.clear();
        set_config_data(bytes.data(), int(bytes.size()));
    }

private:
    std::string bytes;  // before propia: the file is read before the lock is taken
    con_configuracion_propia propia;
};

struct entrada {
    std::string seccion, nombre, valor;
};

// Every setting the game reads is plain text; bytes outside it come from a
// damaged file and are not carried into the new one.
bool legible(const char *texto)
{
    for (; *texto; ++texto)
        if (*texto < ' ' || *texto > '~')
            return false;
    return true;
}

// Every readable entry of the current configuration, section by section.
// Lines the library could not read as entries are not among them.
std::vector<entrada> entradas_actuales()
{
    std::vector<entrada> todas;
    auto copiar = [&todas](const char *seccion) {
        const char **nombres = nullptr;
        const int cuantos = list_config_entries(seccion, &nombres);
        for (int i = 0; i < cuantos; ++i) {
            const char *valor = get_config_string(seccion, nombres[i], nullptr);
            // A line such as "[two words]" is read as the entry "[two" and
            // would be written back as a section header, taking the entries
            // after it into another section.
            if (valor && legible(nombres[i]) && nombres[i][0] != '[' && legible(valor) &&
                (!seccion || legible(seccion)))
                todas.push_back({seccion ? seccion : "", nombres[i], valor});
        }
        free_config_entries(&nombres);
    };
    copiar(nullptr);
    const char **secciones = nullptr;
    const int cuantas = list_config_sections(&secciones);
    for (int i = 0; i < cuantas; ++i)
        copiar(secciones[i]);
    free_config_entries(&secciones);
    return todas;
}

bool guardar(const char *seccion, const char *nombre, const std::string &valor)
{
    std::vector<entrada> todas;
    {
        con_archivo viejo(ARCHIVO_PREFERENCIAS);
        todas = entradas_actuales();
    }
    std::remove(ARCHIVO_NUEVO.c_str());
    {
        // Made from nothing, so the library is handed no bytes of the old file.
        con_configuracion_propia nuevo;
        set_config_file(ARCHIVO_NUEVO.c_str());
        for (const entrada &e : todas)
            set_config_string(
                e.seccion.empty() ? nullptr : e.seccion.c_str(), e.nombre.c_str(), e.valor.c_str());
        set_config_string(seccion, nombre, valor.c_str());
        flush_config_file();
    }
    // The library does not report a failed write: read the new file back
    // before it replaces the old one.
    bool escrito;
    {
        con_archivo leido(ARCHIVO_NUEVO.c_str());
        const char *vuelta = get_config_string(seccion, nombre, nullptr);
        escrito = vuelta && valor == vuelta;
    }
    if (escrito && std::rename(ARCHIVO_NUEVO.c_str(), ARCHIVO_PREFERENCIAS) == 0)
        return true;
    std::remove(ARCHIVO_NUEVO.c_str());
    return false;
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
    con_archivo archivo(ARCHIVO_PREFERENCIAS);
    std::vector<std::pair<std::string, std::string>> entradas;
    const char **nombres = nullptr;
    const int cuantos = list_config_entries(seccion, &nombres);
    for (int i = 0; i < cuantos; ++i) {
        const char *valor = get_config_string(seccion, nombres[i], nullptr);
        if (valor && *valor)
            entradas.push_back({nombres[i], valor});
    }
    free_config_entries(&nombres);
    return entradas;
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
