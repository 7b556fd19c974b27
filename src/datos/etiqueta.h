// A five-fret song's label.png as the screens draw it: read with a cap,
// checked (revision_png.h), decoded by the library's PNG addon and made
// smaller to fit a square, once for each size while the same song is shown.
#pragma once

#include <allegro.h>

#include <string>

// The label of ruta fitted into an ancho x alto box, its shape kept, at the
// screen's colour depth; null, with the reason, when it cannot be read or
// is refused. The bitmap stays the module's and lives until the next call
// for the same box asks for another file.
BITMAP *etiqueta(const std::string &ruta, int ancho, int alto, std::string &motivo);
