// The difficulty of five-fret songs (dificultad.h).
#include "biblioteca/dificultad.h"

#include <cctype>

#include "arreglo/guitarra.h"
#include "biblioteca/biblioteca.h"
#include "preferencias/preferencias.h"

namespace {

constexpr const char *SECCION = "library";
constexpr const char *ENTRADA = "difficulty";

int elegida = 0;

}  // namespace

std::string nombre_de_dificultad(int dificultad)
{
    // dificultad must index NOMBRES_DE_NIVEL, 0 to 3. The name is lowercased byte by byte, so
    // "Expert" is written as "expert", which is the form leer_dificultad compares against.
    std::string nombre = NOMBRES_DE_NIVEL[size_t(dificultad)];
    for (char &c : nombre)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return nombre;
}

int leer_dificultad()
{
    const std::string texto = preferencia_texto(SECCION, ENTRADA, "");
    // Reset to Easy first, so a missing entry or an unknown one leaves 0. The comparison is
    // case-sensitive, so "Expert" in the file matches no name.
    elegida = 0;
    for (int n = 0; n < NIVELES_DE_GUITARRA; ++n)
        if (texto == nombre_de_dificultad(n))
            elegida = n;
    return elegida;
}

int dificultad_elegida() { return elegida; }

int nivel_para(const cancion &s, int dificultad)
{
    // Keeps the last level whose difficulty is at or below the choice. Example: with levels
    // Easy(0) and Hard(2), choosing Medium(1) gives index 0 and choosing Expert(3) gives index 1.
    // Only Hard(2) with Easy chosen gives -1, which becomes 0 below. No levels at all stays -1.
    int jugado = -1;
    for (size_t i = 0; i < s.niveles.size(); ++i)
        if (s.niveles[i].dificultad <= dificultad)
            jugado = int(i);
    // None as easy as that: the easiest it charts is the nearest harder.
    return jugado < 0 && !s.niveles.empty() ? 0 : jugado;
}

void aplicar_dificultad(cancion &s, int dificultad)
{
    // s.jugado is also the level that dificultades_marcadas puts in brackets.
    s.jugado = nivel_para(s, dificultad);
    if (s.jugado < 0)
        return;
    const nivel_de_cancion &nivel = s.niveles[size_t(s.jugado)];
    s.chart = nivel.chart;
    s.notas = nivel.notas;
    s.por_segundo = nivel.por_segundo;
    s.segundos = nivel.segundos;
    s.clave = nivel.clave;
    s.colas = nivel.colas;
    s.hopos = nivel.hopos;
}

void elegir_dificultad(int dificultad)
{
    // Every song is reapplied even when the choice is unchanged. The preferences file is written
    // only when the choice differs from elegida.
    for (cancion &s : biblioteca)
        aplicar_dificultad(s, dificultad);
    if (dificultad == elegida)
        return;
    elegida = dificultad;
    guardar_preferencia_texto(SECCION, ENTRADA, nombre_de_dificultad(dificultad));
}

std::string dificultades_marcadas(const cancion &s)
{
    std::string texto;
    for (size_t i = 0; i < s.niveles.size(); ++i) {
        const std::string nombre = NOMBRES_DE_NIVEL[size_t(s.niveles[i].dificultad)];
        texto += (texto.empty() ? "" : " ") +
                 (int(i) == s.jugado ? "[" + nombre + "]" : nombre);
    }
    return texto;
}
