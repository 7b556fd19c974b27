// The header of what each position of the game's datafiles holds, written
// from the table the build packs the datafiles from.
#pragma once

#include <string>

// Reads the table and writes the header; throws tabla_rechazada, with the
// line, for a line that does not read as the table's comment says.
void escribir_indice(const std::string &tabla, const std::string &cabecera);
