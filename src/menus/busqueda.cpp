// Finding a song in a long list (busqueda.h).
#include "menus/busqueda.h"

#include <allegro.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include "biblioteca/mejores_por_cancion.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "mandos/teclas.h"

// Indexed by orden_de_lista, so the words must stay in the enum's order: leer_orden matches the
// saved [library] sort word against them, and the order line and the saved preference name the
// order from them.
const char *const NOMBRES_DE_ORDEN[ORDENES] = {"library", "title", "artist", "difficulty",
                                               "length",  "best",  "recent"};

namespace {

// F3 is read from the ring of stored presses, not through accionado, so each press advances the
// order exactly once, even one shorter than a pass.
constexpr int TECLA_ORDEN = KEY_F3;
constexpr const char *NOMBRE_TECLA_ORDEN = "F3";
// The search line, in the empty band over the list's first row.
constexpr int LINEA_X = 45, LINEA_Y = 75, ORDEN_X = 620;
constexpr int GRIS_LINEA = 200;
// Far more than a title: what is typed beyond it can match nothing.
constexpr size_t LETRAS_MAXIMAS = 64;

// Lowers one byte at a time; the cast to unsigned char keeps bytes above 0x7F from reaching
// tolower as negative values.
std::string en_minusculas(const std::string &texto)
{
    std::string minusculas = texto;
    for (char &c : minusculas)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return minusculas;
}

// How well a song matches: 0 its title starts with the text, 1 a word of
// its title or its artist does, 2 either holds it, 3 neither.
int parecido(const std::string &titulo, const std::string &artista, const std::string &texto)
{
    // texto must already be lower case, like titulo and artista. With texto "ro": "rock on" gives
    // 0, "hard rock" gives 1 through " ro", and "heroes" gives 2.
    if (titulo.compare(0, texto.size(), texto) == 0)
        return 0;
    if (titulo.find(" " + texto) != std::string::npos ||
        artista.compare(0, texto.size(), texto) == 0)
        return 1;
    if (titulo.find(texto) != std::string::npos || artista.find(texto) != std::string::npos)
        return 2;
    return 3;
}

// True when song a goes before song b in the order; ties keep the
// library's order, the sort being stable.
bool antes(orden_de_lista orden,
           const std::vector<cancion> &canciones,
           const std::vector<std::string> &titulos,
           const std::vector<std::string> &artistas,
           const datos_de_orden &datos,
           int a,
           int b)
{
    // A song with no entry reads as -1 for its best and 0 for its play time, so with the >
    // comparisons below it sorts after any song with a best of 0 or more, or with a later time.
    auto valor = [](const std::vector<int> &v, int i) { return size_t(i) < v.size() ? v[i] : -1; };
    auto cuando = [&](int i) { return size_t(i) < datos.jugadas.size() ? datos.jugadas[i] : 0LL; };
    switch (orden) {
    case ORDEN_TITULO: return titulos[a] < titulos[b];
    case ORDEN_ARTISTA:
        // Only when exactly one artist is empty: a goes first just when b's is the empty one,
        // which puts unknown artists after every named one.
        if (artistas[a].empty() != artistas[b].empty())
            return artistas[b].empty();
        return artistas[a] < artistas[b];
    case ORDEN_DIFICULTAD: return canciones[a].por_segundo < canciones[b].por_segundo;
    case ORDEN_DURACION: return canciones[a].segundos < canciones[b].segundos;
    case ORDEN_MEJOR: return valor(datos.mejores, a) > valor(datos.mejores, b);
    case ORDEN_RECIENTE: return cuando(a) > cuando(b);
    default: return false;
    }
}

// The list as shown: identidad while nothing is typed and the order is the
// library's own, so that the classic list is the library row for row.
struct estado_de_busqueda {
    std::string texto;
    orden_de_lista orden = ORDEN_BIBLIOTECA;
    // The saved word is read only the first time; after that, the order in memory rules.
    bool orden_leido = false;
    // While true, filas stays empty and every row is the library index itself.
    bool identidad = true;
    std::vector<int> filas;
    unsigned vista = 0;  // presses already read (teclas.h)
    // Keyed by song clave, holding std::time seconds; loaded from [played] once, then updated by
    // anotar_jugada.
    std::unordered_map<std::string, long long> jugadas;
    bool jugadas_leidas = false;
} busqueda;

void leer_jugadas()
{
    if (busqueda.jugadas_leidas)
        return;
    // A value atoll cannot parse becomes 0, the same as never played.
    for (const auto &[clave, valor] : preferencias_de_seccion("played"))
        busqueda.jugadas[clave] = std::atoll(valor.c_str());
    busqueda.jugadas_leidas = true;
}

void leer_orden()
{
    if (busqueda.orden_leido)
        return;
    const std::string nombre = preferencia_texto("library", "sort", NOMBRES_DE_ORDEN[0]);
    // An unknown word leaves ORDEN_BIBLIOTECA.
    for (int o = 0; o < ORDENES; ++o)
        if (nombre == NOMBRES_DE_ORDEN[o])
            busqueda.orden = orden_de_lista(o);
    busqueda.orden_leido = true;
}

void ordenar_filas()
{
    busqueda.identidad = busqueda.texto.empty() && busqueda.orden == ORDEN_BIBLIOTECA;
    if (busqueda.identidad) {
        busqueda.filas.clear();
        return;
    }
    datos_de_orden datos;
    // Only the order in use gets its data; the other orders pass empty vectors, which antes never
    // indexes.
    if (busqueda.orden == ORDEN_MEJOR)
        for (int i = 0; i < int(biblioteca.size()); ++i)
            datos.mejores.push_back(mejor_precision(i));
    if (busqueda.orden == ORDEN_RECIENTE) {
        leer_jugadas();
        for (const cancion &s : biblioteca) {
            const auto j = busqueda.jugadas.find(s.clave);
            // A song with no [played] entry gets 0, so it goes last in ORDEN_RECIENTE.
            datos.jugadas.push_back(j == busqueda.jugadas.end() ? 0 : j->second);
        }
    }
    busqueda.filas = filtrar(biblioteca, busqueda.texto, busqueda.orden, datos);
}

}  // namespace

std::vector<int> filtrar(const std::vector<cancion> &canciones,
                         const std::string &texto,
                         orden_de_lista orden,
                         const datos_de_orden &datos)
{
    // Lowered once per call, so the sort's comparisons do not redo it.
    const int n = int(canciones.size());
    std::vector<std::string> titulos(n), artistas(n);
    for (int i = 0; i < n; ++i) {
        titulos[i] = en_minusculas(canciones[i].titulo);
        artistas[i] = en_minusculas(canciones[i].artista);
    }
    std::vector<int> filas;
    // With texto empty every grade stays 0, so every song is kept and the grade sort changes
    // nothing.
    std::vector<int> grados(n, 0);
    for (int i = 0; i < n; ++i) {
        if (!texto.empty())
            grados[i] = parecido(titulos[i], artistas[i], texto);
        if (grados[i] < 3)
            filas.push_back(i);
    }
    // Two stable sorts: first by the chosen order, then by grade. Within a grade the chosen order
    // holds, and ties fall back to the library order. With "ro" and the title order, the grade-0
    // songs come first, by title, then the grade-1 songs, by title.
    if (orden != ORDEN_BIBLIOTECA)
        std::stable_sort(filas.begin(), filas.end(), [&](int a, int b) {
            return antes(orden, canciones, titulos, artistas, datos, a, b);
        });
    std::stable_sort(filas.begin(), filas.end(),
                     [&](int a, int b) { return grados[a] < grados[b]; });
    return filas;
}

int filas_de_la_lista()
{
    return busqueda.identidad ? int(biblioteca.size()) : int(busqueda.filas.size());
}

int cancion_en_fila(int fila)
{
    if (busqueda.identidad)
        return fila;
    // A row outside filas maps to biblioteca.size(), the return entry's index.
    return fila >= 0 && size_t(fila) < busqueda.filas.size() ? busqueda.filas[fila]
                                                             : int(biblioteca.size());
}

void empezar_busqueda()
{
    leer_orden();
    busqueda.texto.clear();
    // Presses made before entering the list are skipped, so the key that opened it types no
    // letter.
    busqueda.vista = pulsaciones_hechas();
    ordenar_filas();
}

bool buscar_con_teclas(int &opcion)
{
    // Snapshots taken before the keys are read, so the end can tell whether anything changed and
    // which song the cursor was on.
    const int antes_cancion = cancion_en_fila(opcion);
    const std::string antes_texto = busqueda.texto;
    const orden_de_lista antes_orden = busqueda.orden;
    const unsigned hechas = pulsaciones_hechas();
    // The unsigned difference still holds when the count wraps. If more presses came than the ring
    // keeps, the lost ones are skipped: with vista 10 and hechas 300, reading restarts at 44.
    if (hechas - busqueda.vista > PULSACIONES_GUARDADAS)
        busqueda.vista = hechas - PULSACIONES_GUARDADAS;
    for (; busqueda.vista != hechas; ++busqueda.vista) {
        const int tecla = pulsacion_numero(busqueda.vista).tecla;
        std::string &texto = busqueda.texto;
        // Letters go in lower case to match the lowered titles. A space never starts the text, and
        // nothing is added beyond LETRAS_MAXIMAS. Other keys, the arrows among them, change
        // nothing here.
        if (tecla >= KEY_A && tecla <= KEY_Z && texto.size() < LETRAS_MAXIMAS)
            texto += char('a' + (tecla - KEY_A));
        else if (tecla == KEY_SPACE && !texto.empty() && texto.size() < LETRAS_MAXIMAS)
            texto += ' ';
        else if (tecla == KEY_BACKSPACE && !texto.empty())
            texto.pop_back();
        else if (tecla == TECLA_ORDEN)
            busqueda.orden = orden_de_lista((busqueda.orden + 1) % ORDENES);
    }
    // Escape clears what was typed; only with nothing typed does it leave.
    if (!busqueda.texto.empty() && accionado(ESCAPE)) {
        busqueda.texto.clear();
        // Waiting for Escape to come up keeps the same press from also leaving the list on a later
        // pass.
        esperar_soltar(ESCAPE);
    }
    if (busqueda.orden != antes_orden)
        guardar_preferencia_texto("library", "sort", NOMBRES_DE_ORDEN[busqueda.orden]);
    // Nothing changed: the rows stand, and the caller keeps its cursor.
    if (busqueda.texto == antes_texto && busqueda.orden == antes_orden)
        return false;
    ordenar_filas();
    // New letters go to the best match; a new order keeps the song chosen.
    opcion = 0;
    // Only an order change looks for the song chosen before. If that song is on no row, for
    // instance the return entry's index, the cursor stays at row 0.
    if (busqueda.texto == antes_texto)
        for (int fila = 0; fila < filas_de_la_lista(); ++fila)
            if (cancion_en_fila(fila) == antes_cancion)
                opcion = fila;
    return true;
}

std::string linea_de_busqueda()
{
    if (busqueda.identidad)
        return "";
    // The trailing underscore marks where the next letter goes.
    std::string linea =
        busqueda.texto.empty() ? "Type to find a song" : "Find: " + busqueda.texto + "_";
    // Filtering can leave no rows, and only the search line says so.
    if (busqueda.filas.empty())
        linea += "   no song matches";
    return linea;
}

std::string linea_de_orden()
{
    if (busqueda.identidad)
        return "";
    return std::string(NOMBRE_TECLA_ORDEN) + " order: " + NOMBRES_DE_ORDEN[busqueda.orden];
}

void dibujar_busqueda()
{
    if (busqueda.identidad)
        return;
    const int gris = makecol(GRIS_LINEA, GRIS_LINEA, GRIS_LINEA);
    textout_ex(buffer, font, linea_de_busqueda().c_str(), LINEA_X, LINEA_Y, gris, -1);
    textout_right_ex(buffer, font, linea_de_orden().c_str(), ORDEN_X, LINEA_Y, gris, -1);
}

void anotar_jugada(int indice)
{
    const cancion *s = cancion_de(indice);
    // A song without a clave has no key under [played], so it is not noted.
    if (!s || s->clave.empty())
        return;
    // Runs first because leer_jugadas loads the map only while jugadas_leidas is false; the map
    // then holds every saved entry, not only this one.
    leer_jugadas();
    // std::time seconds, written to the preferences as decimal text.
    const long long ahora = std::time(nullptr);
    busqueda.jugadas[s->clave] = ahora;
    guardar_preferencia_texto("played", s->clave.c_str(), std::to_string(ahora));
}
