// Picking the melody (parte.h).
#include "arreglo/parte.h"

#include "arreglo/figuras.h"
#include "arreglo/relevo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace {

constexpr int CANAL_DE_PERCUSION = 10;  // General MIDI's drums, never a melody
// A voice sings from about C3 to C6; a part mostly outside it is a bass or an
// ornament.
constexpr int ALTURA_GRAVE = 48, ALTURA_AGUDA = 84;
// The song is cut in stretches of this many seconds: a melody sounds in most.
constexpr double TRAMO_SEGUNDOS = 4.0;

// Track names that say "the melody", lower case.
constexpr const char *NOMBRES_DE_MELODIA[] = {"lead", "melod", "vocal", "voice",
                                              "voz",  "sing",  "solo",  "tune"};

bool nombre_de_melodia(std::string nombre)
{
    for (char &c : nombre)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char *palabra : NOMBRES_DE_MELODIA)
        if (nombre.find(palabra) != std::string::npos)
            return true;
    return false;
}

// The parts that give a chart, best melody first, charted and judged by how
// they play: a few are enough, the melody is almost always among them.
constexpr int PARTES_A_PROBAR = 4;
// No more parts than this are charted to find them: a file of thousands of
// tiny parts charts in the time of a few.
constexpr int PARTES_A_MIRAR = 16;

// What a chart loses against another for playing badly: a lane or one
// hand shape taking most of it, chords all through, too little or too much
// to strike, a long wait while the music plays. Beside the melody's points
// (partes_por_melodia), a chart that breaks one line by far loses to a
// plainer melody that keeps them all.
double falta_de_juego(const figuras_de_chart &f, double hueco)
{
    constexpr double CARRIL = 0.6, REPETIDAS = 0.6, ACORDES = 0.25;
    constexpr double POCAS = 1.0, MUCHAS = 4.0, ESPERA = 15.0;
    return 10 * std::max(0.0, f.carril_mayor - CARRIL) +
           10 * std::max(0.0, f.repetidas - REPETIDAS) + 10 * std::max(0.0, f.acordes - ACORDES) +
           3 * std::max(0.0, POCAS - f.por_segundo) + std::max(0.0, f.por_segundo - MUCHAS) +
           std::min(3.0, 0.1 * std::max(0.0, hueco - ESPERA));
}

struct cuenta {
    int notas = 0;
    int en_registro = 0;  // notes in the singable range
    int simultaneas = 0;  // notes starting with the note before them: chords
    double ultima = -1;
    std::vector<bool> tramos;
};

}  // namespace

std::vector<parte_midi> partes_por_melodia(const cancion_midi &cancion)
{
    const size_t tramos = size_t(cancion.duracion / TRAMO_SEGUNDOS) + 1;
    std::map<std::pair<int, int>, cuenta> cuentas;
    for (const nota_midi &n : cancion.notas) {
        if (n.canal + 1 == CANAL_DE_PERCUSION)
            continue;
        cuenta &c = cuentas[{n.pista, n.canal + 1}];
        if (c.tramos.empty())
            c.tramos.assign(tramos, false);
        ++c.notas;
        c.en_registro += n.altura >= ALTURA_GRAVE && n.altura <= ALTURA_AGUDA;
        c.simultaneas += std::fabs(n.segundos - c.ultima) < 0.03;
        c.ultima = n.segundos;
        c.tramos[std::min(tramos - 1, size_t(std::max(0.0, n.segundos) / TRAMO_SEGUNDOS))] = true;
    }
    std::vector<parte_midi> partes;
    for (const auto &[clave, c] : cuentas) {
        const double presencia =
            double(std::count(c.tramos.begin(), c.tramos.end(), true)) / double(tramos);
        const double registro = double(c.en_registro) / c.notas;
        const double sueltas = 1.0 - double(c.simultaneas) / c.notas;
        const std::string &nombre = size_t(clave.first) < cancion.nombres_de_pista.size()
                                        ? cancion.nombres_de_pista[size_t(clave.first)]
                                        : std::string();
        // A steady share of the song counts most, then the range and single
        // notes; a name saying so settles a close call; the count of notes
        // only breaks ties (a busy accompaniment is no melody).
        const double puntos = 3 * presencia + 2 * registro + sueltas +
                              (nombre_de_melodia(nombre) ? 1.5 : 0) +
                              std::min(1.0, c.notas / 400.0) * 0.5;
        partes.push_back({clave.first, clave.second, c.notas, puntos});
    }
    std::stable_sort(partes.begin(), partes.end(),
                     [](const parte_midi &a, const parte_midi &b) { return a.puntos > b.puntos; });
    return partes;
}

std::vector<nota_chart> arreglar_cancion(const cancion_midi &cancion, pauta &d)
{
    if (d.parte_nombrada)
        return arreglar(cancion, d);
    const std::vector<parte_midi> partes = partes_por_melodia(cancion);
    std::vector<nota_chart> primera, mejor;
    pauta elegida = d;
    double mejores_puntos = 0;
    int probadas = 0, miradas = 0;
    for (const parte_midi &p : partes) {
        if (miradas++ == PARTES_A_MIRAR)
            break;
        pauta prueba = d;
        prueba.pista = p.pista;
        prueba.canal = p.canal;
        std::vector<nota_chart> notas = arreglar(con_relevos(cancion, prueba, partes), prueba);
        if (int(notas.size()) >= NOTAS_MINIMAS) {
            const double puntos =
                p.puntos - falta_de_juego(medir_chart(notas), hueco_con_musica(notas, cancion));
            if (mejor.empty() || puntos > mejores_puntos)
                mejor = std::move(notas), elegida = prueba, mejores_puntos = puntos;
            if (++probadas == PARTES_A_PROBAR)
                break;
        } else if (&p == &partes.front()) {
            primera = std::move(notas);
        }
    }
    if (!mejor.empty()) {
        d = elegida;
        return mejor;
    }
    if (!partes.empty()) {
        d.pista = partes.front().pista;
        d.canal = partes.front().canal;
    }
    return primera;
}
