// The library's configuration reader, lent (configuracion.h).
#include "preferencias/configuracion.h"

#include <cstdint>

namespace {

// How many bytes the well-formed UTF-8 character at texto[i] takes, 0 when
// none starts there: no overlong form, no surrogate, nothing past U+10FFFF.
size_t caracter_utf8(const std::string &texto, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(texto[k]); };
    const uint8_t c = byte(i);
    if (c < 0x80)
        return 1;
    // The first byte, how many follow, and the range the second must be in.
    struct forma {
        uint8_t desde, hasta;
        size_t siguen;
        uint8_t segundo_desde, segundo_hasta;
    };
    // clang-format off
    static constexpr forma FORMAS[] = {
        {0xC2, 0xDF, 1, 0x80, 0xBF},
        {0xE0, 0xE0, 2, 0xA0, 0xBF},
        {0xE1, 0xEC, 2, 0x80, 0xBF},
        {0xED, 0xED, 2, 0x80, 0x9F},
        {0xEE, 0xEF, 2, 0x80, 0xBF},
        {0xF0, 0xF0, 3, 0x90, 0xBF},
        {0xF1, 0xF3, 3, 0x80, 0xBF},
        {0xF4, 0xF4, 3, 0x80, 0x8F},
    };
    // clang-format on
    for (const forma &f : FORMAS) {
        if (c < f.desde || c > f.hasta)
            continue;
        if (i + f.siguen >= texto.size())
            return 0;
        if (byte(i + 1) < f.segundo_desde || byte(i + 1) > f.segundo_hasta)
            return 0;
        for (size_t k = 2; k <= f.siguen; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return 0;
        return f.siguen + 1;
    }
    return 0;
}

// The text with every byte outside well-formed UTF-8 made '?'.
std::string utf8_cabal(const std::string &bytes)
{
    std::string texto = bytes;
    for (size_t i = 0; i < texto.size();) {
        const size_t n = caracter_utf8(texto, i);
        if (n == 0)
            texto[i++] = '?';
        else
            i += n;
    }
    return texto;
}

}  // namespace

// The library's background thread reads the current configuration too,
// whenever the keyboard's mapping changes (a second keyboard, a new layout),
// and when it finds none it loads one of its own: a configuration swapped
// under it was lost or freed while it was read. It reads under the
// display's lock, so every swap holds that lock, the screen's, while there
// is a screen.
con_configuracion::con_configuracion(const std::string &bytes) : pantalla(screen)
{
    const std::string texto = utf8_cabal(bytes);
    if (pantalla)
        acquire_bitmap(pantalla);
    push_config_state();
    set_config_data(texto.data(), int(texto.size()));
}

con_configuracion::~con_configuracion()
{
    pop_config_state();
    if (pantalla)
        release_bitmap(pantalla);
}

std::vector<std::pair<std::string, std::string>>
con_configuracion::entradas(const char *seccion) const
{
    std::vector<std::pair<std::string, std::string>> todas;
    const char **nombres = nullptr;
    const int cuantos = list_config_entries(seccion, &nombres);
    for (int i = 0; i < cuantos; ++i) {
        const char *valor = get_config_string(seccion, nombres[i], nullptr);
        if (valor && *valor)
            todas.push_back({nombres[i], valor});
    }
    free_config_entries(&nombres);
    return todas;
}
