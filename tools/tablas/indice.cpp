/*
 * Turns the datafile table into a header of constants. leer reads the whole table first and stops
 * at the first bad line, so escribir_indice only formats data that already passed every check. For
 * each datafile, in table order, the header gets an enum of positions ending in a count. It also
 * gets an array of expected items sized by that count and a descriptor pointing at both. A final
 * array points at every descriptor.
 */
#include "indice.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <vector>

#include "tabla.h"

namespace {

struct item {
    std::string nombre, tipo, ancho, alto, papel;
};

struct datafile {
    std::string nombre;
    std::vector<item> items;
};

std::string mayusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return texto;
}

// A side of a size: a number, or 0 where the table says -.
std::string lado(const std::string &texto) { return texto == "-" ? "0" : texto; }

// Each row must give its datafile's next position, counting from 0, so the enum values written
// later equal the row order; rows numbered 0, 1, 3 stop at the third row.
std::vector<datafile> leer(const std::string &tabla)
{
    static const std::regex cabeza("datafile[ \t]+([a-z]+)[ \t]*");
    // The groups keep pos, name, kind, size and the rest of the line as the role. The source,
    // object and ground fields must be there but are not kept. At most nine digits keep stoul
    // within an unsigned long.
    static const std::regex fila("[ \t]*([0-9]{1,9})[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]+[^ \t]+[ "
                                 "\t]+[^ \t]+[ \t]+([^ \t]+)[ \t]+[^ \t]+"
                                 "[ \t]+([^ \t].*)");
    static const std::regex tamano("([0-9]+|-)x([0-9]+|-)");
    std::vector<datafile> datafiles;
    std::vector<std::string> nombres;
    for (const std::string &linea : tabla_leer(tabla)) {
        auto rechazar = [&](const std::string &motivo) {
            throw tabla_rechazada(tabla + ": " + motivo + "\n  in the line: " + linea);
        };
        std::smatch partes;
        if (std::regex_match(linea, partes, cabeza)) {
            for (const datafile &d : datafiles)
                if (d.nombre == partes[1])
                    rechazar("datafile " + d.nombre + " is described twice");
            datafiles.push_back({partes[1], {}});
            continue;
        }
        if (!std::regex_match(linea, partes, fila))
            rechazar("an item needs pos, name, kind, source, object, size, ground and role");
        if (datafiles.empty())
            rechazar("an item comes before any 'datafile' line");
        datafile &actual = datafiles.back();
        if (std::stoul(partes[1]) != actual.items.size())
            rechazar("the next position of " + actual.nombre + ".dat is " +
                     std::to_string(actual.items.size()));
        std::string nombre = partes[2], tipo = partes[3], papel = tabla_recortar(partes[5]);
        // Names are checked across all datafiles, not only the current one, because every enum
        // lands in the same header and shares one scope.
        if (std::find(nombres.begin(), nombres.end(), nombre) != nombres.end())
            rechazar("the name " + nombre + " is used twice");
        if (tipo != "bitmap" && tipo != "font" && tipo != "midi")
            rechazar("a kind is bitmap, font or midi");
        // The role is printed inside a C++ string literal, so a quote or backslash would break the
        // generated source.
        if (papel.find_first_of("\"\\") != std::string::npos)
            rechazar("a role is plain text, without quotes or backslashes");
        std::smatch lados;
        // A lone - means neither side is fixed: it becomes -x-, so width and height both print as
        // 0; 64x- gives 64 and 0.
        std::string medida = partes[4] == "-" ? "-x-" : partes[4].str();
        if (!std::regex_match(medida, lados, tamano))
            rechazar("a size is WIDTHxHEIGHT, with - for a side that is not fixed");
        nombres.push_back(nombre);
        actual.items.push_back({nombre, tipo, lado(lados[1]), lado(lados[2]), papel});
    }
    // This runs after the last line, since a datafile's items are only complete once the next
    // header or the end is reached; an empty one would give a zero-sized ITEMS_ array.
    for (const datafile &d : datafiles)
        if (d.items.empty())
            throw tabla_rechazada(tabla +
                                  ": a datafile holds at least one item\n  in the line: datafile " +
                                  d.nombre);
    return datafiles;
}

}  // namespace

void escribir_indice(const std::string &tabla, const std::string &cabecera)
{
    std::string texto =
        "// What each position of the game's datafiles holds. Written by the build\n"
        "// from assets/gfx/datafiles.txt: edit the table, not this file.\n"
        "// Included by datafiles_del_juego.h, which declares the types.\n"
        "#pragma once\n";
    std::string lista;
    for (const datafile &d : leer(tabla)) {
        std::string prefijo = mayusculas(d.nombre);
        std::string cuenta = prefijo + "_ITEMS";
        // The name column is as wide as the longest item name or the count constant; for menu with
        // items fondo and letra that is 10, the length of MENU_ITEMS.
        size_t ancho_nombre = cuenta.size();
        for (const item &i : d.items)
            ancho_nombre = std::max(ancho_nombre, i.nombre.size());

        texto += "\n// Positions of \"gfx/" + d.nombre + ".dat\".\nenum {\n";
        for (size_t pos = 0; pos < d.items.size(); ++pos)
            texto += "    " + tabla_columna(d.items[pos].nombre, ancho_nombre) + " = " +
                     std::to_string(pos) + ",\n";
        texto += "    " + tabla_columna(cuenta, ancho_nombre) + " = " +
                 std::to_string(d.items.size()) + "\n};\n";

        size_t ancho_cita = ancho_nombre + 4;
        texto += "inline constexpr item_esperado ITEMS_" + prefijo + "[" + cuenta + "] = {\n";
        texto +=
            "    " + tabla_columna("// name", ancho_cita) + "  kind         width height  role\n";
        // The kind column is 12 wide, the length of ITEM_BITMAP with its comma, the longest kind;
        // width and height are right-aligned in 5.
        for (const item &i : d.items)
            texto += "    " + tabla_columna("{\"" + i.nombre + "\",", ancho_cita) + " " +
                     tabla_columna(mayusculas("ITEM_" + i.tipo + ","), 12) + " " +
                     tabla_columna(i.ancho + ",", 5, true) + " " +
                     tabla_columna(i.alto + ",", 5, true) + "  \"" + i.papel + "\"},\n";
        texto += "};\n";
        texto += "inline constexpr datafile_esperado DATAFILE_" + prefijo + " = {\"gfx/" +
                 d.nombre + ".dat\", " + cuenta + ", ITEMS_" + prefijo + "};\n";
        lista += (lista.empty() ? "" : ",\n    ") + std::string("&DATAFILE_") + prefijo;
    }
    texto += "\n// Every datafile of the game, in the table's order.\n";
    texto += "inline constexpr const datafile_esperado *DATAFILES[] = {\n    " + lista + "};\n";
    tabla_escribir(cabecera, texto);
}
