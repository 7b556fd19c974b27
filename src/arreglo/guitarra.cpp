// The guitar part of notes.mid (guitarra.h).
#include "arreglo/guitarra.h"

#include "arreglo/arreglo.h"
#include "datos/revision_midi.h"
#include "reglamento/notas_en_tablero.h"

#include <algorithm>
#include <map>

namespace {

// Track names of the guitar part, the newer first.
constexpr std::array<const char *, 2> NOMBRES_DE_GUITARRA = {"PART GUITAR", "T1 GEMS"};


constexpr uint32_t TEMPO_POR_OMISION = 500000;  // µs a quarter: 120 BPM

bool tiene_notas(const cancion_midi &cancion, int pista)
{
    return std::any_of(cancion.notas.begin(), cancion.notas.end(),
                       [&](const nota_midi &n) { return n.pista == pista; });
}

// The named track, else the first, or the second after a first with no notes.
int pista_de_guitarra(const cancion_midi &cancion)
{
    for (const char *nombre : NOMBRES_DE_GUITARRA)
        for (int p = 0; p < int(cancion.nombres_de_pista.size()); ++p)
            if (cancion.nombres_de_pista[size_t(p)] == nombre)
                return p;
    if (cancion.pistas > 1 && !tiene_notas(cancion, 0))
        return 1;
    return cancion.pistas > 0 ? 0 : -1;
}

// The window of three frets the lanes show, as it moves along the part.
class ventana_de_trastes {
public:
    // The lane mask of the frets (bit f for fret f, green 0).
    int carriles(int trastes)
    {
        int bajo = 0;
        while (!(trastes >> bajo & 1))
            ++bajo;
        int alto = TRASTES_DE_GUITARRA - 1;
        while (!(trastes >> alto & 1))
            --alto;
        if (alto - bajo <= 2) {
            if (bajo < base)
                base = bajo;
            else if (alto > base + 2)
                base = alto - 2;
            ancho = {};
            return trastes >> base & 7;
        }
        const int medio = (trastes & ~(1 << bajo | 1 << alto)) ? 2 : 0;
        base = std::min(bajo, TRASTES_DE_GUITARRA - 3);
        ancho = {bajo, alto};
        return 1 | medio | 4;
    }

    // The lane (0..2) the last carriles put fret traste of its frets on.
    int carril_de(int traste) const
    {
        if (ancho.second > ancho.first)
            return traste == ancho.first ? 0 : traste == ancho.second ? 2 : 1;
        return traste - base;
    }

private:
    int base = 0;                     // the fret on lane 1
    std::pair<int, int> ancho{0, 0};  // the outer frets of a chord wider than the window
};

// The gems of one file tick: their frets, and each fret's latest note-off.
struct momento_de_gemas {
    int trastes = 0;
    std::array<long, TRASTES_DE_GUITARRA> fin{};
};

nivel_de_guitarra nivel_de(const cancion_midi &cancion,
                           int pista,
                           int verde,
                           double retraso,
                           const reglas_de_guitarra &reglas)
{
    // The gems' frets at each file tick.
    std::map<long, momento_de_gemas> momentos;
    for (const nota_midi &n : cancion.notas)
        if (n.pista == pista && n.altura >= verde && n.altura < verde + TRASTES_DE_GUITARRA) {
            momento_de_gemas &m = momentos[n.tick];
            const int traste = n.altura - verde;
            m.trastes |= 1 << traste;
            m.fin[size_t(traste)] = std::max(m.fin[size_t(traste)], n.tick_fin);
        }
    std::vector<long> ticks;
    for (const auto &m : momentos)
        ticks.push_back(m.first);
    const std::vector<int> forzada = forzados(cancion, pista, verde, ticks);

    nivel_de_guitarra nivel;
    nivel.gemas = int(momentos.size());
    std::vector<origen_de_nota> origenes;
    ventana_de_trastes ventana;
    size_t indice = 0;
    for (const auto &[tick, momento] : momentos) {
        const int trastes = momento.trastes;
        const int carriles = ventana.carriles(trastes);
        const int forzado = forzada[indice++];
        const int golpe = cuadro_de_golpe(segundos_de_tick(cancion, tick) + retraso);
        if (golpe - PASOS_HASTA_FRANJA < 1) {
            ++nivel.tempranas;
            continue;
        }
        if (golpe > CHART_CUADRO_MAXIMO)
            break;
        // Two strums closer than a player can strike: frets that the last
        // note holds already, or a tick apart (one strum takes both), are
        // played with it; other frets are dropped.
        if (!nivel.notas.empty()) {
            nota_chart &ultima = nivel.notas.back();
            const int hueco = golpe - ultima.cuadro_golpe;
            if (hueco < HUECO_HUMANO) {
                if ((carriles & ~ultima.trastes) == 0 || hueco <= 1) {
                    ultima.trastes |= carriles;
                    origenes.back().forzada |= forzado;
                    ++nivel.fundidas;
                } else {
                    ++nivel.descartadas;
                }
                continue;
            }
        }
        nivel.notas.push_back({carriles, golpe - PASOS_HASTA_FRANJA, golpe});
        origen_de_nota o{tick, {0, 0, 0}, forzado};
        for (int t = 0; t < TRASTES_DE_GUITARRA; ++t)
            if (trastes >> t & 1) {
                long &fin = o.fin[ventana.carril_de(t)];
                fin = std::max(fin, momento.fin[size_t(t)]);
            }
        origenes.push_back(o);
    }
    marcar_colas_y_hopos(cancion, retraso, reglas, origenes, nivel.notas);
    return nivel;
}

}  // namespace

double segundos_de_tick(const cancion_midi &cancion, long tick)
{
    if (cancion.division < 0) {
        // SMPTE: minus the frames a second (29 is 29.97) and ticks a frame.
        const int cuadros = -(cancion.division >> 8);
        return tick / ((cuadros == 29 ? 29.97 : cuadros) * (cancion.division & 0xFF));
    }
    std::vector<std::pair<long, uint32_t>> tempos = cancion.tempos;
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    double microsegundos = 0;
    long desde = 0;
    uint32_t tempo = TEMPO_POR_OMISION;
    for (const auto &[en, nuevo] : tempos) {
        if (en >= tick)
            break;
        microsegundos += double(en - desde) * tempo;
        desde = en;
        tempo = nuevo;
    }
    microsegundos += double(tick - desde) * tempo;
    return microsegundos / 1e6 / cancion.division;
}

bool leer_guitarra(const std::vector<uint8_t> &bytes,
                   int retraso_ms,
                   parte_de_guitarra &parte,
                   std::string &error,
                   const reglas_de_guitarra &reglas)
{
    parte = parte_de_guitarra{};
    error = revisar_midi(bytes.data(), bytes.size());
    if (!error.empty())
        return false;
    cancion_midi cancion;
    if (!leer_smf(bytes, cancion, error))
        return false;
    parte.pista = pista_de_guitarra(cancion);
    if (parte.pista < 0 || !tiene_notas(cancion, parte.pista)) {
        error = "notes.mid has no guitar part";
        return false;
    }
    const double retraso = retraso_ms / 1000.0;
    bool alguno = false;
    for (int n = 0; n < NIVELES_DE_GUITARRA; ++n) {
        parte.niveles[size_t(n)] =
            nivel_de(cancion, parte.pista, VERDE_DE_NIVEL[size_t(n)], retraso, reglas);
        alguno = alguno || parte.niveles[size_t(n)].ofrecido();
    }
    if (!alguno) {
        error = "notes.mid's guitar part has no difficulty of more than " +
                std::to_string(NOTAS_DE_UN_PUNADO) + " notes";
        return false;
    }
    parte.secciones = secciones_de_eventos(cancion, retraso);
    // The quarters of the tempo map, to the last event of the file.
    long ultimo = 0;
    for (const nota_midi &n : cancion.notas)
        ultimo = std::max(ultimo, n.tick);
    if (cancion.division > 0)
        for (long tick = 0; tick <= ultimo; tick += cancion.division)
            parte.cuadros_de_beat.push_back(
                cuadro_de_golpe(segundos_de_tick(cancion, tick) + retraso));
    return true;
}
