// What Enter on a grey entry of the song list says: why that song cannot be
// played, on a panel over the list, until Enter or Escape. The list never
// answers a press with nothing.
#pragma once

#include <string>

// The panel over whatever buffer holds, presented: "Not playable", the
// song's title and the whole reason, wrapped to the panel's width.
void dibujar_no_jugable(const std::string &titulo, const std::string &motivo);

// Shows it for song indice, waits for Enter or Escape to be pressed and
// released, and returns to the list, which draws itself again.
void avisar_no_jugable(int indice);
