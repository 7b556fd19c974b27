// The small settings files beside a player's songs (song.ini, library.ini):
// read whole, refused when they are no text, their one section's entries
// kept in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ini_de_cancion {
    std::vector<std::pair<std::string, std::string>> entradas;  // "name = value", trimmed
    std::string bytes;  // the file, without a byte-order mark
};

// The entries of [seccion] (matched without case); false, with the reason
// naming the file, for one too big, unreadable or no text.
bool leer_ini(const std::string &ruta,
              const std::string &seccion,
              ini_de_cancion &ini,
              std::string &motivo);

// Printable ASCII for the library's font, at most a title long: anything
// else shows as '?'.
std::string presentable(const std::string &texto);

// The text without the blanks around it.
std::string recortado(const std::string &s);
