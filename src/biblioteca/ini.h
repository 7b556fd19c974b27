// The small settings files beside a player's songs (song.ini, library.ini):
// read whole and refused when they are no text, too big or too long, then
// read by the library's configuration reader (preferencias/configuracion.h): one
// section's entries, in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ini_de_cancion {
    std::vector<std::pair<std::string, std::string>>
        entradas;       // name, value, as the library reads them
    std::string bytes;  // the file, without a byte-order mark
};

// The entries of [seccion] (matched without case) that have a value, the
// first of two of one name; lines starting '#' or ';' are comments.
// False, with the reason naming the file, for one over 64 KB or 500 lines,
// unreadable, or no text (a byte below a blank but a tab or line end).
bool leer_ini(const std::string &ruta,
              const std::string &seccion,
              ini_de_cancion &ini,
              std::string &motivo);

// Text of a player's file as the game keeps it: printable ASCII and
// well-formed UTF-8 characters as they are, a control as a blank, any other
// byte as '?'; at most TEXTO_MAXIMO characters, without the blanks around.
// Which characters a font draws is the screen's to decide (texto_libre.h).
std::string presentable(const std::string &texto);

// The text without the blanks around it.
std::string recortado(const std::string &s);
