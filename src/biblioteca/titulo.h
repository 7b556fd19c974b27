// The title of a song of one's own that names none: its file's or folder's
// name made readable, as a player would have written it.
#pragma once

#include <string>

// "flying_scotsman.mid" -> "Flying Scotsman": the extension dropped (for a
// file), underscores and "%20" as blanks, runs of blanks as one, and each
// word that starts with a small ASCII letter capitalised; the rest as it is
// (presentable, ini.h).
std::string titulo_de_archivo(const std::string &nombre);
std::string titulo_de_carpeta(const std::string &nombre);
