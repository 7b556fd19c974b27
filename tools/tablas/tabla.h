// The build's tables of words: text files of whitespace-separated fields,
// '#' starting a comment, read into lines and written back out as aligned
// C++ sources.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A file that cannot be trusted, with the reason the build stops on.
struct tabla_rechazada : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines of archivo that hold something, without their comments and
// outer blanks.
std::vector<std::string> tabla_leer(const std::string &archivo);

// The whole of archivo.
std::string tabla_texto(const std::string &archivo);

// texto without its outer blanks.
std::string tabla_recortar(const std::string &texto);

// texto padded with spaces on the right (or, a_la_derecha, on the left)
// to ancho characters.
std::string tabla_columna(const std::string &texto, size_t ancho, bool a_la_derecha = false);

// Writes contenido to archivo, whole or not at all.
void tabla_escribir(const std::string &archivo, const std::string &contenido);
