// The library's configuration reader lent to the game for one reading: the
// player's preferences file and the settings files beside their songs are
// read through it. The library keeps one current configuration, which its
// drivers also read; the game's own is put back when the reading ends.
#pragma once

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

class con_configuracion {
public:
    // Makes `bytes` the current configuration. A byte that is not part of
    // well-formed UTF-8 is read as '?': the library's reader, which takes
    // text as UTF-8, loops for ever on some such sequences.
    explicit con_configuracion(const std::string &bytes);
    ~con_configuracion();
    con_configuracion(const con_configuracion &) = delete;
    con_configuracion &operator=(const con_configuracion &) = delete;

    // Every entry of [seccion] (matched without case) that has a value, in
    // the file's order: name, text. Of two entries of one name, the first.
    std::vector<std::pair<std::string, std::string>> entradas(const char *seccion) const;

private:
    BITMAP *const pantalla;
};
