// Text from a player's files (texto_libre.h). Strings are UTF-8, as the
// library's text routines read them by default.
#include "comun/texto_libre.h"

namespace {

constexpr const char *PUNTOS = "...";

// The bytes of the character that starts at i: the text is well-formed
// UTF-8 (presentable, ini.h), and a byte that does not start one is taken
// alone.
size_t largo_en(const std::string &t, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return i + largo <= t.size() ? largo : 1;
}

int ancho_de(const std::string &t, FONT *letra) { return text_length(letra, t.c_str()); }

}  // namespace

bool tiene_glifo(FONT *letra, int caracter)
{
    for (int r = 0; r < get_font_ranges(letra); ++r)
        if (caracter >= get_font_range_begin(letra, r) && caracter <= get_font_range_end(letra, r))
            return true;
    return false;
}

std::string mostrable(const std::string &texto, FONT *letra)
{
    std::string s;
    for (size_t i = 0; i < texto.size();) {
        const size_t largo = largo_en(texto, i);
        const std::string uno = texto.substr(i, largo);
        const int caracter = largo == 1 ? static_cast<unsigned char>(texto[i]) : ugetc(uno.c_str());
        const bool control = caracter < 0x20 || (caracter >= 0x7F && caracter < 0xA0);
        s += !control && tiene_glifo(letra, caracter) ? uno : "?";
        i += largo;
    }
    return s;
}

std::string recortado_a(const std::string &texto, FONT *letra, int ancho)
{
    if (ancho_de(texto, letra) <= ancho)
        return texto;
    const int queda = ancho - ancho_de(PUNTOS, letra);
    std::string s;
    for (size_t i = 0; i < texto.size();) {
        const std::string uno = texto.substr(i, largo_en(texto, i));
        if (ancho_de(s + uno, letra) > queda)
            break;
        s += uno;
        i += uno.size();
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + PUNTOS;
}

std::vector<std::string> en_lineas(const std::string &texto, FONT *letra, int ancho)
{
    std::vector<std::string> lineas;
    std::string linea;
    auto cerrar = [&] {
        if (!linea.empty())
            lineas.push_back(linea);
        linea.clear();
    };
    for (size_t i = 0; i < texto.size();) {
        size_t fin = texto.find(' ', i);
        if (fin == std::string::npos)
            fin = texto.size();
        const std::string palabra = texto.substr(i, fin - i);
        i = fin + 1;
        if (palabra.empty())
            continue;
        if (!linea.empty() && ancho_de(linea + " " + palabra, letra) <= ancho) {
            linea += " " + palabra;
            continue;
        }
        cerrar();
        // A word wider than a line goes on over as many as it needs.
        for (size_t k = 0; k < palabra.size();) {
            const std::string uno = palabra.substr(k, largo_en(palabra, k));
            if (!linea.empty() && ancho_de(linea + uno, letra) > ancho)
                cerrar();
            linea += uno;
            k += uno.size();
        }
    }
    cerrar();
    return lineas;
}
