// Titles from file names (titulo.h).
#include "biblioteca/titulo.h"

#include "biblioteca/ini.h"

namespace {

std::string legible(const std::string &nombre)
{
    std::string t;
    for (size_t i = 0; i < nombre.size(); ++i) {
        // "%20" counts as a gap and i skips its two further bytes. Gaps add a blank only after
        // text that does not end in one, so leading gaps are dropped and runs collapse. Example:
        // "my__song%20two" gives "My Song Two".
        const bool hueco = nombre[i] == '_' || nombre[i] == ' ' || nombre.compare(i, 3, "%20") == 0;
        if (nombre.compare(i, 3, "%20") == 0)
            i += 2;
        if (hueco) {
            if (!t.empty() && t.back() != ' ')
                t += ' ';
            continue;
        }
        const bool empieza = t.empty() || t.back() == ' ';
        // Only a to z are capitalised, so a word starting "é" stays as it is.
        t += empieza && nombre[i] >= 'a' && nombre[i] <= 'z' ? char(nombre[i] - 'a' + 'A')
                                                             : nombre[i];
    }
    return presentable(t);
}

}  // namespace

std::string titulo_de_archivo(const std::string &nombre)
{
    // A leading dot keeps the whole name, so ".mid" stays ".mid". Only the last extension is
    // dropped: "song.v2.mid" gives "Song.v2".
    const size_t punto = nombre.find_last_of('.');
    return legible(punto == std::string::npos || punto == 0 ? nombre : nombre.substr(0, punto));
}

std::string titulo_de_carpeta(const std::string &nombre) { return legible(nombre); }
