// The chart validator (validador.h).
#include "arreglo/validador.h"

#include "comun/segundos.h"
#include "comun/texto.h"
#include "datos/datafiles_del_juego.h"
#include "reglamento/notas_en_tablero.h"

#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <numeric>

namespace {

// Two notes of the same frets due this close can swap: a strum a tick early
// for the later one still falls in the earlier one's GOOD window, and the
// board takes the first qualifying note of the chart.
constexpr int HUECO_SIN_ROBO = COOL_VENTANA + GOOD_VENTANA;

int carriles(int trastes) { return (trastes & 1) + (trastes >> 1 & 1) + (trastes >> 2 & 1); }

// Note positions in the order the player meets them: due tick, then file order.
std::vector<int> orden_de_golpe(const std::vector<nota_chart> &notas)
{
    std::vector<int> orden(notas.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [&notas](int a, int b) {
        return notas[size_t(a)].cuadro_golpe < notas[size_t(b)].cuadro_golpe;
    });
    return orden;
}

void medir(const std::vector<nota_chart> &notas, const std::vector<int> &orden, informe_chart &inf)
{
    inf.notas = int(notas.size());
    for (const nota_chart &n : notas) {
        inf.acordes_2 += carriles(n.trastes) == 2;
        inf.acordes_3 += carriles(n.trastes) == 3;
    }
    if (notas.empty())
        return;
    inf.primer_golpe = notas[size_t(orden.front())].cuadro_golpe;
    inf.ultimo_golpe = notas[size_t(orden.back())].cuadro_golpe;
    const int tramo = inf.ultimo_golpe - inf.primer_golpe;
    inf.densidad_media = tramo > 0 ? inf.notas * double(TICKS_POR_SEGUNDO) / tramo : inf.notas;
    size_t desde = 0;
    for (size_t i = 0; i < orden.size(); ++i) {
        const int g = notas[size_t(orden[i])].cuadro_golpe;
        while (notas[size_t(orden[desde])].cuadro_golpe <= g - TICKS_POR_SEGUNDO)
            ++desde;
        inf.maximo_por_segundo = std::max(inf.maximo_por_segundo, int(i - desde + 1));
        if (i == 0)
            continue;
        const nota_chart &antes = notas[size_t(orden[i - 1])];
        const int hueco = g - antes.cuadro_golpe;
        if (inf.hueco_minimo < 0 || hueco < inf.hueco_minimo)
            inf.hueco_minimo = hueco;
        if (antes.trastes != notas[size_t(orden[i])].trastes &&
            (inf.hueco_minimo_con_cambio < 0 || hueco < inf.hueco_minimo_con_cambio))
            inf.hueco_minimo_con_cambio = hueco;
    }
}

// Faults by kind, in the order the kinds are listed here: the first few
// sentences of each kind, then how many more there are. A hostile chart
// (65,535 notes on one tick) holds billions of faulty pairs; the list stays
// short and is made without visiting each pair.
enum clase_de_falla {
    FALLA_TRASTES,
    FALLA_INICIO,
    FALLA_A_DESTIEMPO,
    FALLA_MISMO_CUADRO,
    FALLA_RASGUEOS_CERCA,
    FALLA_CAMBIO_RAPIDO,
    FALLA_ROBABLE,
    FALLA_SIN_ARMAR,
    FALLA_ERRADO,
    FALLA_ROBADA,
    FALLA_GOOD,
    FALLA_NUNCA_TOCADA,
    CLASES_DE_FALLA
};

constexpr long long MUESTRAS_POR_CLASE = 5;

class fallas_por_clase {
public:
    // Whether a sentence of this kind would still be shown: a caller that
    // must work to write one asks first, and counts the rest with contar.
    bool quiere(int clase) const { return cuenta[clase] < MUESTRAS_POR_CLASE; }
    void anotar(int clase, std::string frase)
    {
        if (quiere(clase))
            muestras[clase].push_back(std::move(frase));
        ++cuenta[clase];
    }
    void contar(int clase, long long mas) { cuenta[clase] += mas; }

    std::vector<std::string> lista() const
    {
        std::vector<std::string> fallas;
        for (int c = 0; c < CLASES_DE_FALLA; ++c) {
            fallas.insert(fallas.end(), muestras[c].begin(), muestras[c].end());
            const long long resto = cuenta[c] - static_cast<long long>(muestras[c].size());
            if (resto > 0)
                fallas.push_back("... and " + std::to_string(resto) + " more faults like the " +
                                 (muestras[c].size() == 1 ? "one" : "ones") + " above");
        }
        return fallas;
    }

private:
    long long cuenta[CLASES_DE_FALLA] = {};
    std::vector<std::string> muestras[CLASES_DE_FALLA];
};

void revisar_reglas(const std::vector<nota_chart> &notas,
                    const std::vector<int> &orden,
                    const reglas_de_toque &reglas,
                    fallas_por_clase &fallas)
{
    // The strum key must be up for a whole step between two strums.
    const int minimo = std::max(reglas.hueco_minimo, 2);
    const int cambio = std::max(reglas.cambio_minimo, minimo);
    for (size_t i = 0; i < notas.size(); ++i) {
        const nota_chart &n = notas[i];
        const int k = int(i);
        if (n.trastes < 1 || n.trastes > 7)
            fallas.anotar(FALLA_TRASTES, frase("note %d has lane mask %d, not 1..7", k, n.trastes));
        if (n.cuadro_inicio < 1)
            fallas.anotar(FALLA_INICIO, frase("note %d starts at tick %d; the first tick is 1", k,
                                              n.cuadro_inicio));
        if (n.cuadro_golpe - n.cuadro_inicio != PASOS_HASTA_FRANJA)
            fallas.anotar(FALLA_A_DESTIEMPO,
                          frase("note %d is due %d ticks after its start, not %d: it "
                                "does not meet the strip on time",
                                k, n.cuadro_golpe - n.cuadro_inicio, PASOS_HASTA_FRANJA));
    }
    for (size_t i = 1; i < orden.size(); ++i) {
        const int a = orden[i - 1], b = orden[i];
        const nota_chart &na = notas[size_t(a)], &nb = notas[size_t(b)];
        const int hueco = nb.cuadro_golpe - na.cuadro_golpe;
        if (hueco == 0)
            fallas.anotar(FALLA_MISMO_CUADRO,
                          frase("notes %d and %d are both due at tick %d: a chord is one "
                                "note with several lanes",
                                a, b, na.cuadro_golpe));
        else if (hueco < minimo)
            fallas.anotar(FALLA_RASGUEOS_CERCA,
                          frase("notes %d and %d are strummed %d ticks apart; a player "
                                "needs %d",
                                a, b, hueco, minimo));
        else if (na.trastes != nb.trastes && hueco < cambio)
            fallas.anotar(FALLA_CAMBIO_RAPIDO,
                          frase("notes %d and %d change frets in %d ticks; a player "
                                "needs %d",
                                a, b, hueco, cambio));
    }
    // Pairs of the same frets within reach of each other's strum: with the
    // notes sorted by frets and due tick, each note's partners follow it in
    // one run, counted without being visited.
    std::vector<int> por_trastes(orden);
    std::stable_sort(por_trastes.begin(), por_trastes.end(), [&notas](int a, int b) {
        return notas[size_t(a)].trastes < notas[size_t(b)].trastes;
    });
    size_t hasta = 0;
    for (size_t i = 0; i < por_trastes.size(); ++i) {
        const nota_chart &n = notas[size_t(por_trastes[i])];
        auto alcanza = [&](size_t j) {
            const nota_chart &m = notas[size_t(por_trastes[j])];
            return m.trastes == n.trastes && m.cuadro_golpe - n.cuadro_golpe <= HUECO_SIN_ROBO;
        };
        hasta = std::max(hasta, i + 1);
        while (hasta < por_trastes.size() && alcanza(hasta))
            ++hasta;
        size_t j = i + 1;
        for (; j < hasta && fallas.quiere(FALLA_ROBABLE); ++j) {
            const int a = std::min(por_trastes[i], por_trastes[j]);
            const int b = std::max(por_trastes[i], por_trastes[j]);
            fallas.anotar(FALLA_ROBABLE,
                          frase("notes %d and %d have the same frets %d ticks apart: "
                                "the earlier in the chart can take the other's strum",
                                a, b, notas[size_t(por_trastes[j])].cuadro_golpe - n.cuadro_golpe));
        }
        fallas.contar(FALLA_ROBABLE, static_cast<long long>(hasta - j));
    }
}

// The notes on the board: the board itself holds only the notes woken and
// not yet struck or escaped, in chart order, so that a step costs what is
// on the board, not what the chart holds. The board judges the first
// qualifying active note in chart order; a note asleep or closed never
// qualifies, so leaving them out changes no judgement.
struct notas_vivas {
    std::vector<golpe> en_tablero;  // the notes on the board, in chart order
    std::vector<int> indice;        // each board note's position in the chart

    // Adds the notes starting now (by chart position, ascending) where
    // chart order puts them.
    void despertar(const std::vector<nota_chart> &notas, const std::vector<int> &nuevas)
    {
        std::vector<golpe> juntas;
        std::vector<int> indices;
        juntas.reserve(en_tablero.size() + nuevas.size());
        indices.reserve(juntas.capacity());
        size_t a = 0, b = 0;
        while (a < indice.size() || b < nuevas.size()) {
            if (b == nuevas.size() || (a < indice.size() && indice[a] < nuevas[b])) {
                juntas.push_back(en_tablero[a]);
                indices.push_back(indice[a++]);
            } else {
                const nota_chart &n = notas[size_t(nuevas[b])];
                juntas.push_back(
                    golpe{Y_ENTRADA, false, n.trastes, n.cuadro_inicio, n.cuadro_golpe});
                indices.push_back(nuevas[b++]);
            }
        }
        en_tablero.swap(juntas);
        indice.swap(indices);
    }

    // Drops the notes the last step closed (every note here was woken, so an
    // inactive one is closed) and returns the chart position of the one it
    // took by a strum, -1 when none: a taken note stops where it was struck,
    // an escaped one below Y_ESCAPE.
    int cerrar()
    {
        int tomada = -1;
        size_t quedan = 0;
        for (size_t i = 0; i < en_tablero.size(); ++i) {
            const golpe &g = en_tablero[i];
            if (!g.activo) {
                if (g.y >= Y_ESCAPE)
                    tomada = indice[i];
                continue;
            }
            en_tablero[quedan] = g;
            indice[quedan++] = indice[i];
        }
        en_tablero.resize(quedan);
        indice.resize(quedan);
        return tomada;
    }
};

// The perfect player, step by step through the play loop's own board step,
// with the keys it would hold. Steps with nothing on the board and nothing
// due are skipped: the strum key is up all through them.
void tocar(const std::vector<nota_chart> &notas,
           const std::vector<int> &orden,
           informe_chart &inf,
           fallas_por_clase &fallas)
{
    std::vector<int> por_inicio;
    for (int i : orden)
        if (notas[size_t(i)].cuadro_inicio >= 1)  // no step wakes a note before tick 1
            por_inicio.push_back(i);
    std::stable_sort(por_inicio.begin(), por_inicio.end(), [&notas](int a, int b) {
        return notas[size_t(a)].cuadro_inicio < notas[size_t(b)].cuadro_inicio;
    });
    notas_vivas vivas;
    std::vector<bool> golpeada(notas.size(), false);
    bool armado = true;
    int ultimo_rasgueo = 0;
    size_t siguiente = 0;      // position in orden of the note due next
    size_t por_despertar = 0;  // position in por_inicio of the next note to wake
    for (int cuadro = 1;; ++cuadro) {
        while (siguiente < orden.size() && notas[size_t(orden[siguiente])].cuadro_golpe < cuadro)
            ++siguiente;
        if (vivas.indice.empty()) {
            int proximo = INT_MAX;
            if (por_despertar < por_inicio.size())
                proximo = notas[size_t(por_inicio[por_despertar])].cuadro_inicio;
            if (siguiente < orden.size())
                proximo = std::min(proximo, notas[size_t(orden[siguiente])].cuadro_golpe);
            if (proximo == INT_MAX)
                break;
            if (proximo > cuadro) {
                cuadro = proximo;
                armado = true;
            }
        }
        std::vector<int> nuevas;
        for (; por_despertar < por_inicio.size() &&
               notas[size_t(por_inicio[por_despertar])].cuadro_inicio == cuadro;
             ++por_despertar)
            nuevas.push_back(por_inicio[por_despertar]);
        if (!nuevas.empty()) {
            std::sort(nuevas.begin(), nuevas.end());
            vivas.despertar(notas, nuevas);
        }
        const int objetivo = siguiente < orden.size() ? orden[siguiente] : -1;
        const bool rasgueo = objetivo >= 0 && notas[size_t(objetivo)].cuadro_golpe == cuadro;
        const int trastes = objetivo >= 0 ? notas[size_t(objetivo)].trastes : 0;
        const bool armado_antes = armado;
        // The board's step as the play loop runs it (paso_del_tablero); its
        // misses are the notes never struck, counted below.
        int golpeado = -1, escapado = -1;
        mover_notas(vivas.en_tablero, cuadro, escapado);
        const int resultado = rasgueo_armado(rasgueo, armado)
                                  ? juzgar_rasgueo(vivas.en_tablero, trastes, cuadro, golpeado)
                                  : GOLPE_NINGUNO;
        const int tomada = vivas.cerrar();
        if (!rasgueo)
            continue;
        ++siguiente;
        if (!armado_antes) {
            fallas.anotar(FALLA_SIN_ARMAR, frase("note %d at tick %d: the strum key has been down "
                                                 "since the strum at tick %d, so it does not count",
                                                 objetivo, cuadro, ultimo_rasgueo));
            continue;
        }
        ultimo_rasgueo = cuadro;
        if (tomada >= 0)
            golpeada[size_t(tomada)] = true;
        if (resultado == GOLPE_COOL)
            ++inf.cool;
        else if (resultado == GOLPE_GOOD)
            ++inf.good;
        else
            ++inf.errados;
        if (resultado == GOLPE_ERRADO)
            fallas.anotar(FALLA_ERRADO, frase("note %d at tick %d: the strum is wrong (the note "
                                              "is not on the board)",
                                              objetivo, cuadro));
        else if (tomada != objetivo)
            fallas.anotar(FALLA_ROBADA, frase("note %d at tick %d: its strum took note %d, "
                                              "the first qualifying note in the chart",
                                              objetivo, cuadro, tomada));
        else if (resultado != GOLPE_COOL)
            fallas.anotar(FALLA_GOOD,
                          frase("note %d at tick %d: judged GOOD, not COOL", objetivo, cuadro));
    }
    for (size_t i = 0; i < notas.size(); ++i)
        if (!golpeada[i]) {
            ++inf.escapadas;
            fallas.anotar(FALLA_NUNCA_TOCADA, frase("note %d (due at tick %d) is never struck, "
                                                    "so it counts as a miss",
                                                    int(i), notas[i].cuadro_golpe));
        }
}

}  // namespace

bool preparar_validador(const std::string &datos, std::string &error)
{
    static bool instalado = false;
    if (!instalado && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        error = "the Allegro library cannot start";
        return false;
    }
    instalado = true;
    // At the library's first depth, 8 bits, a picture loaded in this
    // process would have each colour matched against a palette.
    if (get_color_depth() == 8)
        set_color_depth(32);
    if (chdir(datos.c_str()) != 0) {
        error = "the data tree " + datos + " cannot be entered";
        return false;
    }
    // The charts checked here are played on this board: the game's own
    // board would stop the program on a bad file.
    error = revisar_datafile(DATAFILE_TABLERO.ruta, DATAFILE_TABLERO);
    if (!error.empty()) {
        error = "the validator plays through the note board, which needs " + datos + "/" +
                DATAFILE_TABLERO.ruta + ": " + error;
        return false;
    }
    return true;
}

informe_chart validar_chart(const std::vector<nota_chart> &notas, const reglas_de_toque &reglas)
{
    informe_chart inf;
    const std::vector<int> orden = orden_de_golpe(notas);
    medir(notas, orden, inf);
    fallas_por_clase fallas;
    revisar_reglas(notas, orden, reglas, fallas);
    tocar(notas, orden, inf, fallas);
    inf.fallas = fallas.lista();
    return inf;
}

std::string describir(const informe_chart &inf)
{
    char texto[600];
    std::snprintf(texto, sizeof texto,
                  "notes: %d (chords: %d on two lanes, %d on three)\n"
                  "due from tick %d to %d (%.1f s to %.1f s)\n"
                  "density: %.2f notes per second on average, at most %d in one second\n"
                  "shortest gap: %d ticks; with a fret change: %d ticks\n"
                  "perfect player: %d COOL, %d GOOD, %d wrong, %d missed\n",
                  inf.notas, inf.acordes_2, inf.acordes_3, inf.primer_golpe, inf.ultimo_golpe,
                  inf.primer_golpe / double(TICKS_POR_SEGUNDO),
                  inf.ultimo_golpe / double(TICKS_POR_SEGUNDO), inf.densidad_media,
                  inf.maximo_por_segundo, inf.hueco_minimo, inf.hueco_minimo_con_cambio, inf.cool,
                  inf.good, inf.errados, inf.escapadas);
    std::string salida = texto;
    for (const std::string &f : inf.fallas)
        salida += "FAULT: " + f + "\n";
    salida += inf.aprobado() ? "playable\n" : "NOT PLAYABLE\n";
    return salida;
}
