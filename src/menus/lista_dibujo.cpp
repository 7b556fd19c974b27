// The song list in the game's art (lista_dibujo.h).
#include "menus/lista_dibujo.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>

#include "biblioteca/biblioteca.h"
#include "biblioteca/dificultad.h"
#include "biblioteca/mejores_por_cancion.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "comun/texto.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "juego/practica.h"
#include "menus/busqueda.h"
#include "menus/lista.h"
#include "preferencias/mejores.h"
#include "datos/etiqueta.h"
#include "presentacion/presentar.h"
#include "comun/texto_libre.h"

namespace {


// Turns one of the list's RGB triples into a colour of the current graphics mode.
int color(color_de_lista c) { return makecol(c.r, c.g, c.b); }

constexpr int SEPARACION = 10;  // between a row's title and its figures

// The foot panel shown: whose, and from which line, since when.
struct pie_mostrado {
    // A value of -1 means no panel has been drawn yet, so pie_por_mover waits for dibujar_pie.
    // primera is the index of the top line shown, and desde is when it was last set.
    int entrada = -1;
    size_t primera = 0;
    reloj_de_pared::time_point desde;
} pie;

std::string duracion(double segundos)
{
    // Rounds to the nearest second and leaves minutes uncapped. Example: 125.6 becomes 126,
    // written "2:06"; 3700 becomes "61:40".
    const int s = int(segundos + 0.5);
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d:%02d", s / 60, s % 60);
    return texto;
}

void escribir(const std::string &texto, FONT *letra, int x, int y, color_de_lista tinta)
{
    textout_ex(buffer, letra, texto.c_str(), x, y, color(tinta), -1);
}
void escribir_a_la_izquierda_de(
    const std::string &texto, FONT *letra, int derecha, int y, color_de_lista tinta)
{
    textout_right_ex(buffer, letra, texto.c_str(), derecha, y, color(tinta), -1);
}

// One row: the title as far as its figures let it, a long song's length, its best.
void dibujar_fila(int entrada, int y, bool resaltada)
{
    FONT *letra = letra_texto();
    const int texto_y = y + (LISTA_ALTO_FILA - text_height(letra)) / 2;
    if (resaltada) {
        // The highlight band and its gold frame reach 6 pixels past the title's left edge and the
        // best's right edge.
        rectfill(buffer, LISTA_TITULO_X - 6, y, LISTA_MEJOR_DERECHA + 6, y + LISTA_ALTO_FILA - 1,
                 color(LISTA_RESALTADO));
        rect(buffer, LISTA_TITULO_X - 6, y, LISTA_MEJOR_DERECHA + 6, y + LISTA_ALTO_FILA - 1,
             color(LISTA_ORO));
    }
    const cancion *s = cancion_de(entrada);
    if (!s) {
        // The return entry shows only its words, with no figures.
        escribir(VOLVER_AL_MENU, letra, LISTA_TITULO_X, texto_y, LISTA_CREMA);
        return;
    }
    // The title must end left of whichever figure lies leftmost. Example: a best 40 px wide gives
    // 572, a length 32 px wide gives 498, and the title then gets 498 - 10 - 50 = 438 px.
    int derecha = LISTA_MEJOR_DERECHA;
    if (mejor_precision(entrada) != SIN_MEJOR) {
        char cifra[16];
        escribir_precision(cifra, mejor_precision(entrada));
        escribir_a_la_izquierda_de(cifra, letra, LISTA_MEJOR_DERECHA, texto_y, LISTA_LILA);
        derecha = std::min(derecha, LISTA_MEJOR_DERECHA - text_length(letra, cifra));
    }
    if (s->segundos > SEGUNDOS_DE_CANCION_LARGA) {
        const std::string largo = duracion(s->segundos);
        escribir_a_la_izquierda_de(largo, letra, LISTA_LARGO_DERECHA, texto_y, LISTA_LILA);
        derecha = std::min(derecha, LISTA_LARGO_DERECHA - text_length(letra, largo.c_str()));
    }
    const std::string titulo =
        recortado_a(mostrable(s->titulo, letra), letra, derecha - SEPARACION - LISTA_TITULO_X);
    escribir(titulo, letra, LISTA_TITULO_X, texto_y, s->habilitada ? LISTA_CREMA : LISTA_APAGADO);
}

// The keys the highlighted entry takes.
void dibujar_teclas(int opcion)
{
    const cancion *s = cancion_de(opcion);
    // Enter is offered only on the return entry and on playable songs. The difficulty hint shows
    // only when the song charts levels.
    std::string teclas = "Up, Down  choose";
    if (!s)
        teclas += "      Enter  back";
    else if (s->habilitada)
        teclas += "      Enter  play";
    if (s && s->habilitada && !s->niveles.empty())
        teclas += "      Tab, 1-4  difficulty";
    teclas += "      Esc  main menu";
    textout_centre_ex(buffer, letra_pequena(), teclas.c_str(), buffer->w / 2, LISTA_TECLAS_Y,
                      color(LISTA_LILA), -1);
}

// Paragraphs as the foot panel's lines, each wrapped to the panel's width.
std::vector<std::string> en_lineas_del_pie(const std::vector<std::string> &parrafos)
{
    FONT *letra = letra_texto();
    std::vector<std::string> lineas;
    for (const std::string &p : parrafos)
        for (std::string &l : en_lineas(mostrable(p, letra), letra, LISTA_PIE_ANCHO))
            lineas.push_back(std::move(l));
    return lineas;
}

// Why s cannot be played, as the foot panel says it first; "" when it can.
std::string motivo_del_pie(const cancion &s)
{
    return s.habilitada ? "" : "Not playable: " + s.motivo;
}

// The foot panel's lines of an entry: a song's, or the return entry's.
std::vector<std::string> lineas_de_entrada(int entrada)
{
    const cancion *s = cancion_de(entrada);
    return s ? lineas_del_pie(*s) : lineas_de_volver();
}

void dibujar_pie(int opcion)
{
    const cancion *s = cancion_de(opcion);
    std::string motivo;
    // The label is drawn only when etiqueta returns a bitmap, centred in the 66-pixel square.
    // lineas_del_pie asks again for the reason it fails.
    if (s && !s->etiqueta.empty())
        if (BITMAP *e = etiqueta(s->etiqueta, LISTA_ETIQUETA_LADO, LISTA_ETIQUETA_LADO, motivo))
            blit(e, buffer, 0, 0, LISTA_ETIQUETA_X + (LISTA_ETIQUETA_LADO - e->w) / 2,
                 LISTA_ETIQUETA_Y + (LISTA_ETIQUETA_LADO - e->h) / 2, e->w, e->h);
    const std::vector<std::string> lineas = lineas_de_entrada(opcion);
    // The reason a song cannot be played stands out, every line of it.
    const size_t del_motivo = s && !s->habilitada ? en_lineas_del_pie({motivo_del_pie(*s)}).size() : 0;
    // A new highlight restarts the rotation from the top line and restarts its timer.
    if (pie.entrada != opcion)
        pie = {opcion, 0, reloj_de_pared::now()};
    for (int i = 0; i < LISTA_PIE_LINEAS && size_t(i) < lineas.size(); ++i) {
        const size_t cual = (pie.primera + size_t(i)) % lineas.size();
        escribir(lineas[cual], letra_texto(), LISTA_PIE_X, LISTA_PIE_Y + LISTA_PIE_ALTO_LINEA * i,
                 cual < del_motivo ? LISTA_AVISO : LISTA_CREMA);
    }
    // More lines than the panel shows: a mark says they take turns.
    if (lineas.size() > size_t(LISTA_PIE_LINEAS)) {
        const int x = LISTA_PIE_X + LISTA_PIE_ANCHO + 10,
                  y = LISTA_PIE_Y + LISTA_PIE_ALTO_LINEA + 8;
        // A small downward triangle beside the second line.
        triangle(buffer, x - 4, y, x + 4, y, x, y + 5, color(LISTA_ORO));
    }
}

}  // namespace

std::vector<std::string> lineas_del_pie(const cancion &s)
{
    std::vector<std::string> parrafos;
    if (!s.habilitada)
        parrafos.push_back(motivo_del_pie(s));
    // The game's own songs always show the game's artist line, whatever their artist field holds.
    std::string quien = s.tipo == CANCION_DEL_JUEGO ? ARTISTA_DEL_JUEGO
                        : s.artista.empty()         ? "Unknown artist"
                                                    : s.artista;
    if (!s.grupo.empty())
        quien += "  \u00B7  " + s.grupo;
    parrafos.push_back(quien);
    std::string como;
    // Charted difficulties come first, then a level text, then a notes-per-second figure. The
    // length is added to whichever one is present, or stands alone.
    if (!s.niveles.empty())
        como = dificultades_marcadas(s);
    else if (!s.nivel.empty())
        como = s.nivel;
    else if (s.por_segundo > 0)
        como = frase("%.1f notes/s", s.por_segundo);
    if (s.segundos > 0)
        como += (como.empty() ? "" : "  \u00B7  ") + duracion(s.segundos);
    if (!como.empty())
        parrafos.push_back(como);
    if (!s.etiqueta.empty()) {
        std::string motivo;
        if (!etiqueta(s.etiqueta, LISTA_ETIQUETA_LADO, LISTA_ETIQUETA_LADO, motivo))
            parrafos.push_back("Its label.png is not shown: " + motivo);
    }
    return en_lineas_del_pie(parrafos);
}

std::vector<std::string> lineas_de_volver()
{
    int propias = 0, apagadas = 0;
    for (const cancion &s : biblioteca) {
        // Every song not of type CANCION_DEL_JUEGO counts as one's own. Greyed songs are counted
        // across both kinds.
        propias += s.tipo != CANCION_DEL_JUEGO;
        apagadas += !s.habilitada;
    }
    const int todas = int(biblioteca.size());
    std::vector<std::string> parrafos = {"Enter takes you back to the main menu"};
    std::string cuantas = frase("%d songs: %d of the game's own, %d of yours", todas,
                                todas - propias, propias);
    if (apagadas > 0)
        cuantas += frase(", %d greyed", apagadas);
    // When the search hides songs, a prefix says so. Example: "35 shown of 40 songs: 10 of the
    // game's own, 30 of yours, 2 greyed".
    if (filas_de_la_lista() < todas)
        cuantas = frase("%d shown of ", filas_de_la_lista()) + cuantas;
    parrafos.push_back(cuantas);
    const std::string carpeta = lugares_ahora(arbol_de_datos()).propias;
    if (!carpeta.empty())
        parrafos.push_back("More songs: MIDI files or five-fret folders dropped in " + carpeta);
    return en_lineas_del_pie(parrafos);
}

bool pie_por_mover()
{
    // True at most once every SEGUNDOS_POR_LINEA_DEL_PIE; the caller redraws when it is true. The
    // lines are rebuilt for the entry shown, and a panel of two lines or fewer never moves.
    if (pie.entrada < 0 ||
        reloj_de_pared::now() - pie.desde < std::chrono::duration<double>(SEGUNDOS_POR_LINEA_DEL_PIE))
        return false;
    const size_t cuantas = lineas_de_entrada(pie.entrada).size();
    if (cuantas <= size_t(LISTA_PIE_LINEAS))
        return false;
    pie.primera = (pie.primera + 1) % cuantas;
    pie.desde = reloj_de_pared::now();
    return true;
}

void dibujar_lista_propia(int opcion)
{
    // The picture covers the frame, so the buffer is not cleared first.
    blit(static_cast<BITMAP *>(dmenu[MENU_FONDO_CANCIONES].dat), buffer, 0, 0, 0, 0, buffer->w,
         buffer->h);
    const int primera = primera_visible(opcion);
    // hasta is inclusive: up to 14 rows, ending no later than the return entry.
    const int hasta = std::min(entrada_volver(), primera + FILAS_VISIBLES - 1);
    for (int fila = primera; fila <= hasta; ++fila)
        dibujar_fila(cancion_en_fila(fila), LISTA_FILA_Y + LISTA_ALTO_FILA * (fila - primera),
                     fila == opcion);
    BITMAP *cursor = static_cast<BITMAP *>(dmenu[MENU_CURSOR_CANCIONES].dat);
    // The cursor sits on the highlighted row, centred in its height.
    draw_sprite(buffer, cursor, LISTA_CURSOR_X,
                LISTA_FILA_Y + LISTA_ALTO_FILA * (opcion - primera) +
                    (LISTA_ALTO_FILA - cursor->h) / 2);
    dibujar_teclas(cancion_en_fila(opcion));
    dibujar_pie(cancion_en_fila(opcion));
    // The search, order and practice lines, right-aligned one under another, LISTA_BUSQUEDA_ALTO
    // pixels apart.
    const std::string cabecera[] = {linea_de_busqueda(), linea_de_orden(), linea_de_practica()};
    for (int i = 0; i < 3; ++i)
        escribir_a_la_izquierda_de(cabecera[i], letra_pequena(), LISTA_BUSQUEDA_DERECHA,
                                   LISTA_BUSQUEDA_Y + LISTA_BUSQUEDA_ALTO * i, LISTA_LILA);
    presentar();
}
