// Making a chart from a MIDI part (arreglo.h).
#include "arreglo/arreglo.h"

#include "arreglo/equilibrio.h"
#include "arreglo/parte.h"
#include "comun/archivo.h"
#include "comun/segundos.h"
#include "reglamento/notas_en_tablero.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Onsets closer than this are played as one chord (humanised chords are a
// few milliseconds apart).
constexpr double SEGUNDOS_DE_ACORDE = 0.030;

// The widest lane window, in seconds: each note's window is searched again
// when a note near it is dropped, so its width bounds the thinning's work.
constexpr double VENTANA_MAXIMA = 30;

// At most one note in this many is a chord: a part of chords all through
// plays as one hand shape held, however its keys move.
constexpr size_t NOTAS_POR_ACORDE = 4;
// Charts made to bring the chords within that cap, the last without any.
constexpr int VUELTAS_DE_ACORDES = 6;

// A lane kept through more changes of key than this reads as no tune: the
// next change leaves it, even against the melody's direction.
constexpr int CAMBIOS_EN_UN_CARRIL = 8;

// One moment of the part: the notes that start together.
struct momento {
    double segundos;
    int cuadro_golpe;
    int melodia;      // highest key: the melody is on top
    int voces;        // distinct keys sounding from this moment
    int importancia;  // which moments survive thinning first
};

int importancia_de(const nota_midi &n, int voces, int division)
{
    // Strong notes first: loud ones, those on the beat, long ones, chords.
    int puntos = n.velocidad + 5 * voces + int(std::min(n.duracion, 1.0) * 20);
    if (division > 0) {
        if (n.tick % division == 0)
            puntos += 40;
        else if (n.tick % (division / 2 > 0 ? division / 2 : 1) == 0)
            puntos += 20;
    }
    return puntos;
}

std::vector<momento> momentos_de(const std::vector<nota_midi> &notas, int division)
{
    std::vector<momento> momentos;
    for (size_t i = 0; i < notas.size();) {
        size_t j = i;
        std::set<int> alturas;
        const nota_midi *fuerte = &notas[i];
        while (j < notas.size() && notas[j].segundos - notas[i].segundos < SEGUNDOS_DE_ACORDE) {
            alturas.insert(notas[j].altura);
            if (notas[j].velocidad > fuerte->velocidad)
                fuerte = &notas[j];
            ++j;
        }
        const int voces = int(alturas.size());
        momentos.push_back({notas[i].segundos, cuadro_de_golpe(notas[i].segundos),
                            *alturas.rbegin(), voces, importancia_de(*fuerte, voces, division)});
        i = j;
    }
    return momentos;
}

// Keeps the strongest moments that leave every strum hueco_minimo ticks from
// the others and no second with more than maximo_por_segundo notes.
std::vector<momento> aclarar(std::vector<momento> momentos, const pauta &d)
{
    std::vector<size_t> orden(momentos.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(), [&momentos](size_t a, size_t b) {
        return momentos[a].importancia > momentos[b].importancia;
    });
    const int hueco = std::max(d.hueco_minimo, HUECO_HUMANO);
    std::multiset<int> elegidos;
    std::vector<bool> queda(momentos.size(), false);
    for (size_t i : orden) {
        const int g = momentos[i].cuadro_golpe;
        if (g - PASOS_HASTA_FRANJA < 1 || g > CHART_CUADRO_MAXIMO)
            continue;
        auto cerca = elegidos.lower_bound(g - hueco + 1);
        if (cerca != elegidos.end() && *cerca < g + hueco)
            continue;
        bool cabe = true;
        for (int inicio = g - TICKS_POR_SEGUNDO + 1; inicio <= g && cabe; ++inicio) {
            const auto desde = elegidos.lower_bound(inicio);
            const auto hasta = elegidos.lower_bound(inicio + TICKS_POR_SEGUNDO);
            cabe = std::distance(desde, hasta) + 1 <= d.maximo_por_segundo;
        }
        if (!cabe)
            continue;
        elegidos.insert(g);
        queda[i] = true;
    }
    std::vector<momento> quedan;
    for (size_t i = 0; i < momentos.size(); ++i)
        if (queda[i])
            quedan.push_back(momentos[i]);
    return quedan;
}

// Leaves chords on at most cupo moments: those of most voices, then the
// strongest; the others are played as their melody alone.
void limitar_acordes(std::vector<momento> &m, int acorde_maximo, size_t cupo)
{
    if (acorde_maximo < 2)
        return;
    std::vector<size_t> acordes;
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].voces > 1)
            acordes.push_back(i);
    if (acordes.size() <= cupo)
        return;
    std::stable_sort(acordes.begin(), acordes.end(), [&m](size_t a, size_t b) {
        return m[a].voces != m[b].voces ? m[a].voces > m[b].voces
                                        : m[a].importancia > m[b].importancia;
    });
    for (size_t k = cupo; k < acordes.size(); ++k)
        m[acordes[k]].voces = 1;
}

// The moments kept while fret changes are thinned, each with its lane
// 0..2: its melody's place between the lowest and the highest melody within
// the window around it, then bent so that a step up in pitch never goes
// down a lane, a step down never goes up, and a repeated key keeps its lane;
// only a lane held through more than CAMBIOS_EN_UN_CARRIL changes of key is left.
// A moment dropped changes only the lanes whose window held it and those
// its change carries along the chain of neighbours, so only those are
// worked out again: the lowest and highest melody of a window come from a
// tree over the moments in time order, in log n steps.
class carriles {
public:
    carriles(const std::vector<momento> &m, double ventana)
        : m(m), ventana(ventana), n(m.size()), antes(n), despues(n), carril(n, 1), cambios(n, 1)
    {
        while (hojas < n)
            hojas *= 2;
        bajo.assign(2 * hojas, MELODIA_NINGUNA_BAJA);
        alto.assign(2 * hojas, MELODIA_NINGUNA_ALTA);
        for (size_t i = 0; i < n; ++i) {
            antes[i] = i == 0 ? NINGUNO : i - 1;
            despues[i] = i + 1 == n ? NINGUNO : i + 1;
            bajo[hojas + i] = alto[hojas + i] = m[i].melodia;
        }
        for (size_t k = hojas - 1; k > 0; --k)
            juntar(k);
        for (size_t i = 0; i < n; ++i)
            calcular(i);
    }

    static constexpr size_t NINGUNO = size_t(-1);
    size_t primero() const { return n == 0 || quitados == n ? NINGUNO : primero_vivo; }
    size_t anterior(size_t i) const { return antes[i]; }
    size_t siguiente(size_t i) const { return despues[i]; }
    int de(size_t i) const { return carril[i]; }

    // Drops moment q and works the lanes out again where they can change.
    // Returns the first moment whose lane was worked out again, or the one
    // after q when none was: no pair of neighbours before it changed.
    size_t quitar(size_t q)
    {
        const size_t previo = antes[q], proximo = despues[q];
        (previo == NINGUNO ? primero_vivo : despues[previo]) = proximo;
        if (proximo != NINGUNO)
            antes[proximo] = previo;
        ++quitados;
        bajo[hojas + q] = MELODIA_NINGUNA_BAJA;
        alto[hojas + q] = MELODIA_NINGUNA_ALTA;
        for (size_t k = (hojas + q) / 2; k > 0; k /= 2)
            juntar(k);
        // Back to the first moment whose window held q.
        size_t desde = proximo;
        for (size_t k = previo; k != NINGUNO && m[q].segundos <= m[k].segundos + ventana / 2;
             k = antes[k])
            desde = k;
        for (size_t j = desde; j != NINGUNO; j = despues[j]) {
            const bool igual = calcular(j);
            if (igual && j != proximo && m[q].segundos < m[j].segundos - ventana / 2)
                break;
        }
        return desde;
    }

private:
    static constexpr int MELODIA_NINGUNA_BAJA = 1 << 30, MELODIA_NINGUNA_ALTA = -1;

    const std::vector<momento> &m;
    const double ventana;
    const size_t n;
    size_t hojas = 1, quitados = 0, primero_vivo = 0;
    std::vector<size_t> antes, despues;  // the kept moments, a list in time order
    std::vector<int> carril;
    std::vector<int> cambios;     // changes of key the lane has been held through, to here
    std::vector<int> bajo, alto;  // lowest and highest melody below each node

    void juntar(size_t k)
    {
        bajo[k] = std::min(bajo[2 * k], bajo[2 * k + 1]);
        alto[k] = std::max(alto[2 * k], alto[2 * k + 1]);
    }

    // Lowest and highest melody of the kept moments desde..hasta-1.
    void extremos(size_t desde, size_t hasta, int &b, int &a) const
    {
        for (desde += hojas, hasta += hojas; desde < hasta; desde /= 2, hasta /= 2) {
            if (desde & 1)
                b = std::min(b, bajo[desde]), a = std::max(a, alto[desde++]);
            if (hasta & 1)
                --hasta, b = std::min(b, bajo[hasta]), a = std::max(a, alto[hasta]);
        }
    }

    // Works moment i's lane out; true when it and its run are as they were.
    bool calcular(size_t i)
    {
        const double t = m[i].segundos;
        const auto desde = std::partition_point(
            m.begin(), m.end(), [&](const momento &x) { return x.segundos < t - ventana / 2; });
        const auto hasta = std::partition_point(
            m.begin(), m.end(), [&](const momento &x) { return x.segundos <= t + ventana / 2; });
        int b = m[i].melodia, a = m[i].melodia;
        extremos(size_t(desde - m.begin()), size_t(hasta - m.begin()), b, a);
        int c = a == b ? 1 : std::min(2, (m[i].melodia - b) * 3 / (a - b + 1));
        if (antes[i] != NINGUNO) {
            const momento &previo = m[antes[i]];
            const int lado = carril[antes[i]];
            if (m[i].melodia > previo.melodia && c <= lado)
                c = std::min(lado + 1, 2);
            else if (m[i].melodia < previo.melodia && c >= lado)
                c = std::max(lado - 1, 0);
            else if (m[i].melodia == previo.melodia)
                c = lado;
        }
        int r = 1;
        if (antes[i] != NINGUNO && c == carril[antes[i]]) {
            const bool cambia = m[i].melodia != m[antes[i]].melodia;
            r = cambios[antes[i]] + cambia;
            if (r > CAMBIOS_EN_UN_CARRIL)
                c = c != 1 ? 1 : m[i].melodia > m[antes[i]].melodia ? 2 : 0, r = 1;
        }
        const bool igual = c == carril[i] && r == cambios[i];
        carril[i] = c, cambios[i] = r;
        return igual;
    }
};

// The melody's lane, widened downwards (the melody is the top voice) into
// as many lanes as the moment has voices, up to the difficulty's limit.
int trastes_de(int carril, int voces, int acorde_maximo)
{
    const int lanes = std::clamp(std::min(voces, acorde_maximo), 1, 3);
    if (lanes == 3)
        return CARRIL_1 | CARRIL_2 | CARRIL_3;
    if (lanes == 2)
        return carril == 0 ? CARRIL_1 | CARRIL_2 : (1 << carril) | (1 << (carril - 1));
    return 1 << carril;
}

// The chart of the moments kept, their lanes chosen and the fret changes
// too close for the difficulty thinned.
std::vector<nota_chart> elegir_carriles(const std::vector<momento> &m, const pauta &d)
{
    // A fret change closer than cambio_minimo: drop the weaker of the two
    // notes and choose the lanes again, until none is left. The pairs
    // before the first lane worked out again are as they were: the search
    // goes on from there.
    carriles lanes(m, d.ventana);
    auto trastes = [&](size_t i) { return trastes_de(lanes.de(i), m[i].voces, d.acorde_maximo); };
    size_t i = lanes.primero();
    while (i != carriles::NINGUNO) {
        const size_t previo = lanes.anterior(i);
        if (previo == carriles::NINGUNO || trastes(i) == trastes(previo) ||
            m[i].cuadro_golpe - m[previo].cuadro_golpe >= d.cambio_minimo) {
            i = lanes.siguiente(i);
            continue;
        }
        i = lanes.quitar(m[i].importancia > m[previo].importancia ? previo : i);
    }
    std::vector<nota_chart> notas;
    for (size_t k = lanes.primero(); k != carriles::NINGUNO; k = lanes.siguiente(k))
        notas.push_back({trastes(k), m[k].cuadro_golpe - PASOS_HASTA_FRANJA, m[k].cuadro_golpe});
    return notas;
}

// The melody key of each note of the chart made of these moments.
std::vector<int> melodias_de(const std::vector<nota_chart> &notas, const std::vector<momento> &m)
{
    std::vector<int> melodias;
    size_t k = 0;
    for (const nota_chart &n : notas) {
        while (m[k].cuadro_golpe != n.cuadro_golpe)
            ++k;
        melodias.push_back(m[k].melodia);
    }
    return melodias;
}

size_t acordes_en(const std::vector<nota_chart> &notas)
{
    return size_t(std::count_if(notas.begin(), notas.end(), [](const nota_chart &n) {
        return (n.trastes & (n.trastes - 1)) != 0;
    }));
}

bool entero(const std::string &valor, int minimo, int maximo, int &v)
{
    char *fin = nullptr;
    const long n = std::strtol(valor.c_str(), &fin, 10);
    if (valor.empty() || *fin || n < minimo || n > maximo)
        return false;
    v = int(n);
    return true;
}

}  // namespace

int cuadro_de_golpe(double segundos)
{
    return int(std::lround(segundos * TICKS_POR_SEGUNDO)) + RETRASO_DE_LECTURA;
}

std::vector<nota_midi> notas_de_la_parte(const cancion_midi &cancion, const pauta &d)
{
    std::vector<nota_midi> parte;
    for (const nota_midi &n : cancion.notas)
        if ((d.pista < 0 || n.pista == d.pista) && (d.canal == 0 || n.canal == d.canal - 1))
            parte.push_back(n);
    return parte;
}

std::vector<nota_chart> arreglar(const cancion_midi &cancion, const pauta &d)
{
    std::vector<momento> m =
        aclarar(momentos_de(notas_de_la_parte(cancion, d), cancion.division), d);
    // A handful of moments, too few for a song, is no measure of a part:
    // it keeps its chords. The thinning of fret changes may drop more
    // single notes than chords: then fewer chords are kept, until the
    // chart's share is within the cap.
    if (m.size() < size_t(NOTAS_MINIMAS))
        return elegir_carriles(m, d);
    size_t cupo = m.size() / NOTAS_POR_ACORDE;
    for (int vuelta = 1;; ++vuelta) {
        if (vuelta == VUELTAS_DE_ACORDES)
            cupo = 0;  // a chart that keeps missing the cap by a note or two: no chords
        limitar_acordes(m, d.acorde_maximo, cupo);
        std::vector<nota_chart> notas = elegir_carriles(m, d);
        const size_t acordes = acordes_en(notas), permitidos = notas.size() / NOTAS_POR_ACORDE;
        if (acordes <= permitidos) {
            equilibrar_carriles(notas, melodias_de(notas, m), d.cambio_minimo,
                                CAMBIOS_EN_UN_CARRIL);
            return notas;
        }
        cupo -= std::min(cupo, acordes - permitidos);
    }
}

bool pauta_por_nombre(const std::string &nombre, pauta &d)
{
    // Gaps in ticks: 20 is half a second, 4 is a tenth.
    if (nombre == "gentle") {
        d.hueco_minimo = 20, d.cambio_minimo = 20, d.maximo_por_segundo = 2, d.acorde_maximo = 2;
    } else if (nombre == "medium") {
        d.hueco_minimo = 9, d.cambio_minimo = 9, d.maximo_por_segundo = 4, d.acorde_maximo = 2;
    } else if (nombre == "demanding") {
        d.hueco_minimo = 4, d.cambio_minimo = 6, d.maximo_por_segundo = 8, d.acorde_maximo = 3;
    } else {
        return false;
    }
    return true;
}

bool poner_ajuste(pauta &d,
                  const std::string &nombre,
                  const std::string &valor,
                  std::string &error)
{
    bool bien = true;
    if (nombre == "difficulty")
        bien = pauta_por_nombre(valor, d);
    else if (nombre == "track")
        bien = d.parte_nombrada = entero(valor, -1, 65535, d.pista);
    else if (nombre == "channel")
        bien = d.parte_nombrada = entero(valor, 0, 16, d.canal);
    else if (nombre == "min-gap")
        bien = entero(valor, HUECO_HUMANO, 1000, d.hueco_minimo);
    else if (nombre == "min-change")
        bien = entero(valor, HUECO_HUMANO, 1000, d.cambio_minimo);
    else if (nombre == "max-per-second")
        bien = entero(valor, 1, TICKS_POR_SEGUNDO, d.maximo_por_segundo);
    else if (nombre == "max-chord")
        bien = entero(valor, 1, 3, d.acorde_maximo);
    else if (nombre == "lane-window") {
        char *fin = nullptr;
        d.ventana = std::strtod(valor.c_str(), &fin);
        bien = !valor.empty() && !*fin && d.ventana > 0 && d.ventana <= VENTANA_MAXIMA;
    } else {
        error = "unknown setting \"" + nombre + "\"";
        return false;
    }
    if (!bien)
        error = "bad value \"" + valor + "\" for " + nombre;
    return bien;
}

bool leer_fuente(const std::string &ruta, pauta &d, std::string &cancion, std::string &error)
{
    std::string texto;
    if (!leer_archivo(ruta, FUENTE_BYTES_MAXIMO, texto, error))
        return false;
    std::istringstream archivo(texto);
    std::string linea;
    for (int numero = 1; std::getline(archivo, linea); ++numero) {
        linea = linea.substr(0, linea.find('#'));
        std::istringstream partes(linea);
        std::string nombre, valor, sobra;
        if (!(partes >> nombre))
            continue;
        if (!(partes >> valor) || (partes >> sobra)) {
            error = ruta + ":" + std::to_string(numero) + ": write a name and one value";
            return false;
        }
        if (nombre == "song") {
            cancion = valor;
        } else if (!poner_ajuste(d, nombre, valor, error)) {
            error = ruta + ":" + std::to_string(numero) + ": " + error;
            return false;
        }
    }
    return true;
}
