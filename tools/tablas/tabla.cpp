/*
 * Helpers the table generators share: reading a file whole, splitting it into nonblank lines with
 * '#' comments cut off, trimming, padding columns, and replacing an output file in one step.
 */
#include "tabla.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
const char *const BLANCOS = " \t\r\n\f\v";
}  // namespace

std::string tabla_texto(const std::string &archivo)
{
    std::ifstream entrada(archivo, std::ios::binary);
    if (!entrada)
        throw tabla_rechazada(archivo + ": cannot be read");
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

std::string tabla_recortar(const std::string &texto)
{
    size_t inicio = texto.find_first_not_of(BLANCOS);
    if (inicio == std::string::npos)
        return "";
    return texto.substr(inicio, texto.find_last_not_of(BLANCOS) + 1 - inicio);
}

std::vector<std::string> tabla_leer(const std::string &archivo)
{
    std::istringstream texto(tabla_texto(archivo));
    std::vector<std::string> llenas;
    for (std::string linea; std::getline(texto, linea);) {
        // Everything from the first # on is dropped, so a field cannot hold a #. Trimming after
        // the cut also removes the \r of a line ending in CRLF, since the file is read in binary.
        linea = tabla_recortar(linea.substr(0, linea.find('#')));
        if (!linea.empty())
            llenas.push_back(linea);
    }
    return llenas;
}

std::string tabla_columna(const std::string &texto, size_t ancho, bool a_la_derecha)
{
    // Text longer than ancho is returned whole, not cut, so a column only grows.
    std::string relleno(texto.size() < ancho ? ancho - texto.size() : 0, ' ');
    return a_la_derecha ? relleno + texto : texto + relleno;
}

void tabla_escribir(const std::string &archivo, const std::string &contenido)
{
    // Written aside and moved, so a build stopped halfway leaves no half
    // source behind to compile.
    const std::string nuevo = archivo + ".nuevo";
    {
        std::ofstream salida(nuevo, std::ios::binary | std::ios::trunc);
        salida << contenido;
        if (!salida.flush())
            throw tabla_rechazada(nuevo + ": cannot be written");
    }
    if (std::rename(nuevo.c_str(), archivo.c_str()) != 0)
        throw tabla_rechazada(archivo + ": cannot be written");
}
