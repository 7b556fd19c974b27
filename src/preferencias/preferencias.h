// The player's own settings beyond the volume: "tres-trastes.cfg" beside
// "save.dat" in the working directory, in the library's configuration format
// (sections in brackets, `name = value` lines), so a player can read and edit
// it. save.dat keeps the volume alone.
//
// A missing file, a missing entry or a value that is not what the entry needs
// gives the caller's default, and so does a file that is no regular file or
// is over 1 MiB (said on stderr). The file is written by replacing it whole
// (comun/archivo.h): the valid entries and the new value go into a new
// file, which is then renamed over the old one, so a crash or a full disk
// mid-write never loses it and a damaged file is cleaned by the first
// write. A file that cannot be read, or is read-only, is never written.
#pragma once

#include <string>
#include <utility>
#include <vector>

constexpr const char *ARCHIVO_PREFERENCIAS = "tres-trastes.cfg";

// The entry's value when it is a whole decimal number within minimo..maximo,
// otherwise por_defecto.
int preferencia_entera(
    const char *seccion, const char *nombre, int por_defecto, int minimo, int maximo);

// The entry's text, or por_defecto when there is none (an empty value is none).
std::string preferencia_texto(const char *seccion, const char *nombre, const char *por_defecto);

// Every entry of one section with a value, in the file's order: name, text.
std::vector<std::pair<std::string, std::string>> preferencias_de_seccion(const char *seccion);

// Store one entry; false when the file could not be written, in which case
// the file on disk is as it was.
bool guardar_preferencia_entera(const char *seccion, const char *nombre, int valor);
bool guardar_preferencia_texto(const char *seccion, const char *nombre, const std::string &valor);
