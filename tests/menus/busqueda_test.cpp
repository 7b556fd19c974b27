// Finding a song (menus/busqueda.h): which songs a typed text keeps and in
// what order, for each order of the list, on a small library of songs
// written for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preferencias/mejores.h"
#include "menus/busqueda.h"

namespace {

cancion de(const char *titulo, const char *artista, double por_segundo, double segundos)
{
    cancion s;
    s.titulo = titulo;
    s.artista = artista;
    s.por_segundo = por_segundo;
    s.segundos = segundos;
    return s;
}

// Song indices 0 to 5.
const std::vector<cancion> CANCIONES_DE_PRUEBA = {
    de("Quiet Harbour", "", 2.0, 130),          de("Chaos God", "Muldjord", 6.5, 181),
    de("Armygeddon", "Muldjord", 5.0, 200),     de("The Chaos Within", "Band", 3.0, 95),
    de("Lantern Road", "Chaosphere", 1.5, 150), de("Willow", "", 4.0, 60),
};

TEST(Busqueda, TypedTextKeepsTheMatchesTheBestFirst)
{
    const struct {
        const char *texto;
        std::vector<int> filas;
    } casos[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        // A title that starts so, then a word of a title or an artist, then anywhere.
        {"chaos", {1, 3, 4}},
        {"ar", {2, 0}},
        {"mul", {1, 2}},
        {"road", {4}},
        {"chaos w", {3}},
        {"zzz", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(filtrar(CANCIONES_DE_PRUEBA, c.texto, ORDEN_BIBLIOTECA, {}), c.filas);
    }
}

TEST(Busqueda, EachOrderSortsTheListAndTheMatchesWithinTheirRank)
{
    datos_de_orden datos;
    datos.mejores = {SIN_MEJOR, 900, 750, SIN_MEJOR, 990, 100};
    datos.jugadas = {0, 300, 100, 0, 200, 0};
    const struct {
        orden_de_lista orden;
        std::vector<int> todas, chaos;
    } casos[] = {
        {ORDEN_TITULO, {2, 1, 4, 0, 3, 5}, {1, 4, 3}},
        // Unknown artists last.
        {ORDEN_ARTISTA, {3, 4, 1, 2, 0, 5}, {1, 3, 4}},
        {ORDEN_DIFICULTAD, {4, 0, 3, 5, 2, 1}, {1, 4, 3}},
        {ORDEN_DURACION, {5, 3, 0, 4, 1, 2}, {1, 3, 4}},
        // Never played, no best: last, in the library's order.
        {ORDEN_MEJOR, {4, 1, 2, 5, 0, 3}, {1, 4, 3}},
        {ORDEN_RECIENTE, {1, 4, 2, 0, 3, 5}, {1, 4, 3}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(NOMBRES_DE_ORDEN[c.orden]);
        EXPECT_EQ(filtrar(CANCIONES_DE_PRUEBA, "", c.orden, datos), c.todas);
        EXPECT_EQ(filtrar(CANCIONES_DE_PRUEBA, "chaos", c.orden, datos), c.chaos);
    }
}

}  // namespace
