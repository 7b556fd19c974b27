/*
 * Builds the generated song tables from the song folders and a manifest. Each folder must hold
 * score, chart, title and cues; the title and cues are checked, and the manifest's order gives
 * each song its index. Every file whose name starts with "fli" and ends in ".txt" in the video
 * folder becomes a numbered background animation. The code then writes canciones.h with the counts
 * and canciones.cpp with the song table, one cue array per song, the cue-table index and the
 * animation list. Any broken rule throws tabla_rechazada naming the song folder or the manifest,
 * before either file is written.
 */
#include "canciones.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <regex>
#include <sys/stat.h>

#include "tabla.h"

namespace {

// A title is shown in the library's font, in a field of 50 chars with its NUL.
constexpr size_t TITULO_MAXIMO = 49;

// All three fields are text pasted into the generated source: cuadro is the tick as written,
// archivo is "video/NAME.fli", and bucle is "0", "1" or "MANTENER".
struct senal {
    std::string cuadro, archivo, bucle;
};

struct cancion {
    std::string nombre, carpeta, titulo;  // the title as a C string's text
    std::vector<senal> senales;
};

// Any stat success counts, whether a file or a folder.
bool existe(const std::string &ruta)
{
    struct stat datos;
    return stat(ruta.c_str(), &datos) == 0;
}

[[noreturn]] void rechazar(const std::string &carpeta, const std::string &texto)
{
    throw tabla_rechazada("song " + carpeta + ": " + texto);
}

std::string leer_titulo(const std::string &carpeta)
{
    std::string titulo = tabla_recortar(tabla_texto(carpeta + "/title"));
    // One line of the font's printable ASCII.
    bool imprimible =
        !titulo.empty() && titulo.size() <= TITULO_MAXIMO &&
        std::all_of(titulo.begin(), titulo.end(), [](char c) { return c >= ' ' && c <= '~'; });
    // The title is rejected if it is empty, longer than 49 characters, or holds any character
    // outside space to tilde; a tab, for example, fails.
    if (!imprimible)
        rechazar(carpeta, "the title is one line of 1 to " + std::to_string(TITULO_MAXIMO) +
                              " ASCII characters");
    // Backslash and double quote are escaped so the title can sit inside a C string literal: He
    // said "hi" becomes He said \"hi\". The length check ran on the unescaped text, which is what
    // the string will hold.
    std::string escrito;
    for (char c : titulo) {
        if (c == '\\' || c == '"')
            escrito += '\\';
        escrito += c;
    }
    return escrito;
}

std::vector<senal> leer_senales(const std::string &carpeta, const std::string &videos)
{
    // At most 18 digits always fit in a long long, so stoll below cannot overflow; the loop field
    // is 0, 1 or keep.
    static const std::regex forma("([0-9]{1,18})[ \t]+(video/([a-z0-9_]+)\\.fli)[ \t]+(0|1|keep)");
    std::vector<senal> senales;
    // Starting at -1 lets the first cue sit at tick 0.
    long long anterior = -1;
    for (const std::string &linea : tabla_leer(carpeta + "/cues")) {
        std::smatch partes;
        if (!std::regex_match(linea, partes, forma))
            rechazar(carpeta, "cue '" + linea + "' is not 'tick video/NAME.fli 0|1|keep'");
        // A cue fires on its tick alone: two cues of one tick, or out of
        // order, would hide one another.
        long long cuadro = std::stoll(partes[1]);
        // Ticks must rise strictly: 0, 100, 100 is rejected at the second 100.
        if (cuadro <= anterior)
            rechazar(carpeta, "cue at tick " + partes[1].str() + " does not come after tick " +
                                  std::to_string(anterior));
        // The animation is checked by its NAME.txt source in the video folder, not by the .fli
        // itself.
        if (!existe(videos + "/" + partes[3].str() + ".txt"))
            rechazar(carpeta, "cue at tick " + partes[1].str() + ": no animation " +
                                  partes[2].str() + " in assets/video");
        anterior = cuadro;
        senales.push_back(
            {partes[1], partes[2], partes[4] == "keep" ? "MANTENER" : partes[4].str()});
    }
    // A song needs at least one cue.
    if (senales.empty())
        rechazar(carpeta, "no cues: the song would show no animation");
    return senales;
}

cancion leer_cancion(const std::string &carpeta, const std::string &videos)
{
    // All four files must exist before any of them is read.
    for (const char *archivo : {"score", "chart", "title", "cues"})
        if (!existe(carpeta + "/" + archivo))
            rechazar(carpeta, std::string("no ") + archivo);
    // The name is the text after the last '/'; with no slash, npos + 1 wraps to 0 and the whole
    // path is the name.
    std::string nombre = carpeta.substr(carpeta.find_last_of('/') + 1);
    return {nombre, carpeta, leer_titulo(carpeta), leer_senales(carpeta, videos)};
}

std::vector<cancion> leer_lista(const pedido_de_canciones &pedido)
{
    // Every folder is read and checked, even one the manifest leaves out, so any broken folder
    // stops the build; emplace keeps the first folder of a repeated name.
    std::map<std::string, cancion> canciones;
    for (const std::string &carpeta : pedido.carpetas) {
        cancion leida = leer_cancion(carpeta, pedido.videos);
        canciones.emplace(leida.nombre, leida);
    }
    std::vector<cancion> lista;
    // Each manifest line names a folder, and its place in the list is the song index written in
    // the tables.
    for (const std::string &nombre : tabla_leer(pedido.manifiesto)) {
        auto cual = canciones.find(nombre);
        if (cual == canciones.end())
            throw tabla_rechazada(pedido.manifiesto + ": no song folder " + nombre);
        if (std::any_of(lista.begin(), lista.end(),
                        [&](const cancion &c) { return c.nombre == nombre; }))
            throw tabla_rechazada(pedido.manifiesto + ": " + nombre + " is listed twice");
        lista.push_back(cual->second);
    }
    if (lista.empty())
        throw tabla_rechazada(pedido.manifiesto + ": the song list is empty");
    return lista;
}

// Every background animation, for the songs of one's own to choose from.
std::vector<std::string> animaciones(const std::string &videos)
{
    std::vector<std::string> nombres;
    DIR *carpeta = opendir(videos.c_str());
    if (!carpeta)
        throw tabla_rechazada(videos + ": cannot be read");
    // The kept name runs up to the first dot: "fli_intro.txt" gives "fli_intro".
    static const std::regex fuente("(fli[^.]*)(\\..*)?\\.txt");
    while (dirent *entrada = readdir(carpeta)) {
        std::cmatch partes;
        if (std::regex_match(entrada->d_name, partes, fuente))
            nombres.push_back(partes[1]);
    }
    closedir(carpeta);
    // readdir order is unspecified; sorting makes the animation numbers depend on the names alone.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// The width of a column is its longest cell over all songs.
size_t mas_ancho(const std::vector<cancion> &lista, std::string (*texto)(const cancion &))
{
    size_t ancho = 0;
    for (const cancion &c : lista)
        ancho = std::max(ancho, texto(c).size());
    return ancho;
}

// Cells include their opening brace or quote and the trailing comma, so the widths measured from
// them cover the punctuation too.
std::string columna_nombre(const cancion &c) { return "{\"" + c.nombre + "\","; }
std::string columna_chart(const cancion &c) { return "\"songs/" + c.nombre + ".dat\","; }
std::string columna_musica(const cancion &c) { return "\"songs/" + c.nombre + ".mid\","; }
std::string columna_tabla(const cancion &c) { return "{senales_" + c.nombre + ","; }

const char *const AVISO =
    "// Made by the build from assets/songs/manifest and the song folders it names:\n"
    "// edit those, not this.\n";

}  // namespace

// Everything is read and checked first, so a rejection throws before either tabla_escribir call.
void escribir_canciones(const pedido_de_canciones &pedido)
{
    std::vector<cancion> lista = leer_lista(pedido);
    std::vector<std::string> videos = animaciones(pedido.videos);

    std::string animaciones_c;
    for (const std::string &animacion : videos)
        animaciones_c += "    \"video/" + animacion + ".fli\",\n";

    size_t ancho_nombre = mas_ancho(lista, columna_nombre);
    size_t ancho_chart = mas_ancho(lista, columna_chart);
    size_t ancho_musica = mas_ancho(lista, columna_musica);
    size_t ancho_tabla = mas_ancho(lista, columna_tabla);
    std::string archivos_c, tablas, senales_c;
    for (size_t indice = 0; indice < lista.size(); ++indice) {
        const cancion &c = lista[indice];
        // Each row holds the name, the chart path, the MIDI path and the escaped title, with the
        // song index in a trailing comment.
        archivos_c += "    " + tabla_columna(columna_nombre(c), ancho_nombre) + " " +
                      tabla_columna(columna_chart(c), ancho_chart) + " " +
                      tabla_columna(columna_musica(c), ancho_musica) + " \"" + c.titulo +
                      "\"},  // " + std::to_string(indice) + "\n";
        // The generated code counts each cue array with std::size, so the count always matches the
        // rows written below.
        tablas += "    " + tabla_columna(columna_tabla(c), ancho_tabla) +
                  " int(std::size(senales_" + c.nombre + "))},\n";

        // The tick column is at least 4 wide to fit the "tick" heading; ticks "0" and "123456"
        // make it 6.
        size_t ancho_cuadro = 4;
        for (const senal &s : c.senales)
            ancho_cuadro = std::max(ancho_cuadro, s.cuadro.size());
        senales_c +=
            "\n// Song " + std::to_string(indice) + ", " + c.nombre + ": \"" + c.titulo + "\".\n";
        senales_c += "const senal_video senales_" + c.nombre + "[] = {\n";
        senales_c += "    // tick  file               loop   (the first row: every tick up to 4)\n";
        for (const senal &s : c.senales)
            senales_c += "    { " + tabla_columna(s.cuadro, ancho_cuadro, true) + ", \"" +
                         s.archivo + "\", " + s.bucle + "},\n";
        senales_c += "};\n";
    }

    tabla_escribir(pedido.salida + "/canciones.h",
                   std::string(AVISO) +
                       "#pragma once\n"
                       "\n"
                       "// Songs in the song list; the song index runs from 0 to one less.\n"
                       "constexpr int CANCIONES_EN_LISTA = " +
                       std::to_string(lista.size()) +
                       ";\n"
                       "\n"
                       "// The background animations of the data tree, by number.\n"
                       "constexpr int ANIMACIONES = " +
                       std::to_string(videos.size()) +
                       ";\n"
                       "extern const char *const ARCHIVOS_DE_ANIMACION[ANIMACIONES];\n");
    // The cue arrays come before SENALES because SENALES names them and std::size needs each array
    // complete.
    tabla_escribir(pedido.salida + "/canciones.cpp",
                   std::string(AVISO) +
                       "// The song table and the cue tables, by song index.\n"
                       "#include <iterator>\n"
                       "\n"
                       "#include \"datos/tabla_de_canciones.h\"\n"
                       "\n"
                       "// The tables keep their columns.\n"
                       "// clang-format off\n"
                       "const archivos_de_cancion CANCIONES[CANCIONES_EN_LISTA] = {\n" +
                       archivos_c +
                       "};\n"
                       "\n"
                       "namespace {\n" +
                       senales_c +
                       "\n"
                       "}  // namespace\n"
                       "\n"
                       "const tabla_de_senales SENALES[CANCIONES_EN_LISTA] = {\n" +
                       tablas +
                       "};\n"
                       "\n"
                       "const char *const ARCHIVOS_DE_ANIMACION[ANIMACIONES] = {\n" +
                       animaciones_c +
                       "};\n"
                       "// clang-format on\n");
}
