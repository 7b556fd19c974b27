// Why a grey song cannot be played (aviso.h).
#include "menus/aviso.h"

#include <allegro.h>

#include <algorithm>
#include <vector>

#include "biblioteca/biblioteca.h"
#include "datos/letras.h"
#include "comun/globales.h"
#include "juego/cierre.h"
#include "mandos/mandos.h"
#include "mandos/teclas.h"
#include "presentacion/presentar.h"

namespace {

constexpr int PANEL_X = 60, PANEL_Y = 150, PANEL_ANCHO = 520, PANEL_ALTO = 140;
constexpr int MARGEN = 24, RENGLON = 22;
// The house's colours, as the end screens have them.
constexpr int ORO[] = {255, 181, 46}, BLANCO[] = {255, 255, 255}, LILA[] = {205, 185, 230};
int color(const int (&c)[3]) { return makecol(c[0], c[1], c[2]); }

// The game's lettering draws printable ASCII; anything else shows as "?".
std::string dibujable(std::string texto)
{
    for (char &c : texto)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return texto;
}

// texto in lines no wider than ancho in letra, broken between words; a word
// wider than a line (a long path) is broken where the line is full.
std::vector<std::string> renglones(const std::string &texto, FONT *letra, int ancho)
{
    std::vector<std::string> lineas(1);
    auto cabe = [&](const std::string &s) { return text_length(letra, s.c_str()) <= ancho; };
    size_t i = 0;
    while (i < texto.size()) {
        const size_t fin = std::min(texto.find(' ', i), texto.size());
        const std::string palabra = texto.substr(i, fin - i);
        const std::string junta = lineas.back().empty() ? palabra : lineas.back() + " " + palabra;
        if (cabe(junta)) {
            lineas.back() = junta;
        } else if (cabe(palabra)) {
            lineas.push_back(palabra);
        } else {
            if (!lineas.back().empty())
                lineas.emplace_back();
            for (char c : palabra) {
                if (!cabe(lineas.back() + c))
                    lineas.emplace_back();
                lineas.back() += c;
            }
        }
        i = fin + 1;
    }
    return lineas;
}

}  // namespace

void dibujar_no_jugable(const std::string &titulo, const std::string &motivo)
{
    FONT *texto = letra_texto();
    std::string frase = dibujable(motivo);
    if (!frase.empty() && frase[0] >= 'a' && frase[0] <= 'z')
        frase[0] = char(frase[0] - 'a' + 'A');  // a sentence of its own here
    const std::vector<std::string> lineas = renglones(frase, texto, PANEL_ANCHO - 2 * MARGEN);
    // Taller for a reason of many lines, so that it shows whole.
    const int alto = std::max(PANEL_ALTO, 5 * RENGLON + RENGLON * int(lineas.size()));
    const int y0 = std::max(0, PANEL_Y + (PANEL_ALTO - alto) / 2);
    dibujar_panel(buffer, PANEL_X, y0, PANEL_ANCHO, alto);
    const int centro = PANEL_X + PANEL_ANCHO / 2;
    textout_centre_ex(buffer, letra_titulo(), "Not playable", centro, y0 + 12, color(ORO), -1);
    textout_centre_ex(buffer, texto, dibujable(titulo).c_str(), centro, y0 + 12 + 2 * RENGLON,
                      color(BLANCO), -1);
    int y = y0 + 12 + 3 * RENGLON;
    for (const std::string &l : lineas) {
        textout_centre_ex(buffer, texto, l.c_str(), centro, y, color(LILA), -1);
        y += RENGLON;
    }
    textout_centre_ex(buffer, letra_pequena(), "Enter or Esc goes back", centro,
                      y0 + alto - RENGLON, color(ORO), -1);
    presentar();
}

void avisar_no_jugable(int indice)
{
    const cancion *s = cancion_de(indice);
    if (!s)
        return;
    // The press that chose the entry must come up before one closes the panel.
    esperar_soltar(ACEPTAR);
    dibujar_no_jugable(s->titulo, s->motivo);
    for (leer_mandos(); !accionado(ESCAPE) && !accionado(ACEPTAR);)
        esperar_pasada();
    esperar_soltar(ESCAPE);
    esperar_soltar(ACEPTAR);
}
