// The chart validator (validador.h).
#include "validador.h"

#include "datos/datafiles.h"
#include "globals.h"
#include "juego/play.h"
#include "juego/tablero.h"
#include "tiempo/tiempo.h"

#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>

namespace {

// Two notes of the same frets due this close can swap: a strum a tick early
// for the later one still falls in the earlier one's GOOD window, and the
// board takes the first qualifying note of the chart.
constexpr int HUECO_SIN_ROBO = COOL_VENTANA + GOOD_VENTANA;

// Counts the set bits among the three lane bits, so 5 gives 2 and 7 gives 3. Bits above the third
// are ignored.
int carriles(int trastes) { return (trastes & 1) + (trastes >> 1 & 1) + (trastes >> 2 & 1); }

// Formats up to four ints into one message. A format that uses fewer simply leaves the rest
// unused. The text is cut at 199 characters.
std::string frase(const char *formato, int a, int b = 0, int c = 0, int d = 0)
{
    char texto[200];
    std::snprintf(texto, sizeof texto, formato, a, b, c, d);
    return texto;
}

// Note positions in the order the player meets them: due tick, then file order.
std::vector<int> orden_de_golpe(const std::vector<nota_chart> &notas)
{
    // The stable sort keeps ties in file order. Due ticks {50, 40, 50} give the order {1, 0, 2}.
    std::vector<int> orden(notas.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [&notas](int a, int b) {
        return notas[size_t(a)].cuadro_golpe < notas[size_t(b)].cuadro_golpe;
    });
    return orden;
}

// Fills the counts, span, density and gaps of the report from the notes taken in due order. An
// empty chart gets only its zero counts.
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
    // Notes per second over the span from first to last due tick. When every note is due on the
    // same tick, the span is zero and the note count is used as the density.
    inf.densidad_media = tramo > 0 ? inf.notas * double(TICKS_POR_SEGUNDO) / tramo : inf.notas;
    size_t desde = 0;
    for (size_t i = 0; i < orden.size(); ++i) {
        const int g = notas[size_t(orden[i])].cuadro_golpe;
        // Sliding window: desde moves past notes due at least one second before g, so the window
        // holds the notes due in (g - TICKS_POR_SEGUNDO, g]. It never passes i, since note i
        // itself is due at g.
        while (notas[size_t(orden[desde])].cuadro_golpe <= g - TICKS_POR_SEGUNDO)
            ++desde;
        inf.maximo_por_segundo = std::max(inf.maximo_por_segundo, int(i - desde + 1));
        if (i == 0)
            continue;
        const nota_chart &antes = notas[size_t(orden[i - 1])];
        const int hueco = g - antes.cuadro_golpe;
        // A negative value counts as not yet set, so the first gap, at i == 1, always sets it.
        if (inf.hueco_minimo < 0 || hueco < inf.hueco_minimo)
            inf.hueco_minimo = hueco;
        // Only neighbours in due order whose frets differ count toward the fret-change gap.
        if (antes.trastes != notas[size_t(orden[i])].trastes &&
            (inf.hueco_minimo_con_cambio < 0 || hueco < inf.hueco_minimo_con_cambio))
            inf.hueco_minimo_con_cambio = hueco;
    }
}

// Adds a fault for each broken rule. The checks are per note, then per neighbouring pair in due
// order, then per pair of any two notes.
void revisar_reglas(const std::vector<nota_chart> &notas,
                    const std::vector<int> &orden,
                    const reglas_de_toque &reglas,
                    informe_chart &inf)
{
    // The strum key must be up for a whole step between two strums.
    const int paso = std::max(reglas.paso_minimo, 2);
    // A fret change is never allowed less time than a plain repeat strum.
    const int cambio = std::max(reglas.cambio_minimo, paso);
    for (size_t i = 0; i < notas.size(); ++i) {
        const nota_chart &n = notas[i];
        const int k = int(i);
        if (n.trastes < 1 || n.trastes > 7)
            inf.fallas.push_back(frase("note %d has lane mask %d, not 1..7", k, n.trastes));
        if (n.cuadro_inicio < 1)
            inf.fallas.push_back(
                frase("note %d starts at tick %d; the first tick is 1", k, n.cuadro_inicio));
        // Every note must take exactly PASOS_HASTA_FRANJA ticks from its start to its due tick.
        if (n.cuadro_golpe - n.cuadro_inicio != PASOS_HASTA_FRANJA)
            inf.fallas.push_back(frase("note %d is due %d ticks after its start, not %d: it "
                                       "does not meet the strip on time",
                                       k,
                                       n.cuadro_golpe - n.cuadro_inicio,
                                       PASOS_HASTA_FRANJA));
    }
    // Each neighbouring pair gets at most one of these faults: same tick first, then too short a
    // gap, then too fast a fret change.
    for (size_t i = 1; i < orden.size(); ++i) {
        const int a = orden[i - 1], b = orden[i];
        const nota_chart &na = notas[size_t(a)], &nb = notas[size_t(b)];
        const int hueco = nb.cuadro_golpe - na.cuadro_golpe;
        if (hueco == 0)
            inf.fallas.push_back(frase("notes %d and %d are both due at tick %d: a chord is one "
                                       "note with several lanes",
                                       a,
                                       b,
                                       na.cuadro_golpe));
        else if (hueco < paso)
            inf.fallas.push_back(frase("notes %d and %d are strummed %d ticks apart; a player "
                                       "needs %d",
                                       a,
                                       b,
                                       hueco,
                                       paso));
        else if (na.trastes != nb.trastes && hueco < cambio)
            inf.fallas.push_back(frase("notes %d and %d change frets in %d ticks; a player "
                                       "needs %d",
                                       a,
                                       b,
                                       hueco,
                                       cambio));
    }
    // Compares every pair, so the work grows with the square of the note count. Indices are in
    // file order, not due order.
    for (size_t i = 0; i < notas.size(); ++i)
        for (size_t j = i + 1; j < notas.size(); ++j)
            if (notas[i].trastes == notas[j].trastes &&
                std::abs(notas[i].cuadro_golpe - notas[j].cuadro_golpe) <= HUECO_SIN_ROBO)
                inf.fallas.push_back(
                    frase("notes %d and %d have the same frets %d ticks apart: "
                          "the earlier in the chart can take the other's strum",
                          int(i),
                          int(j),
                          std::abs(notas[i].cuadro_golpe - notas[j].cuadro_golpe)));
}

// The note the last step took: newly inactive, and not by escaping. cerrada
// marks the notes already taken or escaped.
int tomada_en_el_paso(const tablero &board, std::vector<bool> &cerrada)
{
    // Closes each note that is neither closed, active nor still at Y_ENTRADA. It returns the last
    // one closed at or past Y_ESCAPE, which is the highest such index, or -1.
    int tomada = -1;
    for (size_t i = 0; i < board.notas.size(); ++i) {
        const golpe &g = board.notas[i];
        if (cerrada[i] || g.activo || g.y == Y_ENTRADA)
            continue;
        cerrada[i] = true;
        if (g.y >= Y_ESCAPE)
            tomada = int(i);
    }
    return tomada;
}

// The perfect player, step by step through the play loop's own board step,
// with the keys it would hold.
void tocar(const std::vector<nota_chart> &notas, const std::vector<int> &orden, informe_chart &inf)
{
    // The board gets the notes in file order, which is the order in which it searches them for a
    // strum.
    tablero board;
    board.reservar_memoria(int(notas.size()));
    int ultimo = 0;
    for (const nota_chart &n : notas) {
        board.set_golpe(n.trastes, n.cuadro_inicio, n.cuadro_golpe);
        ultimo = std::max({ultimo, n.cuadro_golpe, n.cuadro_inicio});
    }
    std::vector<bool> golpeada(notas.size(), false), cerrada(notas.size(), false);
    // escapo is shared with the play loop's step, and it is cleared again after every step below.
    escapo = false;
    bool armado = true;
    int ultimo_rasgueo = 0;
    size_t siguiente = 0;  // position in orden of the note due next
    // Runs past the last due tick for long enough that each note can reach the strip and then
    // leave the board, so it is closed.
    for (int cuadro = 1; cuadro <= ultimo + PASOS_HASTA_FRANJA + PASOS_HASTA_ESCAPE; ++cuadro) {
        cuadro_actual = cuadro;
        // Skips notes already due. The frets of the next note are held from the tick after the
        // previous strum, and the strum key goes down only on its due tick.
        while (siguiente < orden.size() && notas[size_t(orden[siguiente])].cuadro_golpe < cuadro)
            ++siguiente;
        const int objetivo = siguiente < orden.size() ? orden[siguiente] : -1;
        const bool rasgueo = objetivo >= 0 && notas[size_t(objetivo)].cuadro_golpe == cuadro;
        const int trastes = objetivo >= 0 ? notas[size_t(objetivo)].trastes : 0;
        key[KEY_Q] = (trastes & CARRIL_1) != 0;
        key[KEY_W] = (trastes & CARRIL_2) != 0;
        key[KEY_E] = (trastes & CARRIL_3) != 0;
        // The strum key is down only on due ticks. Notes due on two ticks in a row keep it down
        // two steps running, which disarms the second strum.
        key[KEY_BACKSPACE] = rasgueo;
        // paso_del_tablero updates armado through its reference, so the value from before the step
        // is kept to judge this strum.
        const bool armado_antes = armado;
        const int resultado = paso_del_tablero(board, armado);
        const int tomada = tomada_en_el_paso(board, cerrada);
        escapo = false;
        if (!rasgueo)
            continue;
        ++siguiente;
        // A disarmed strum is not counted as COOL, GOOD or wrong, and the note stays unstruck
        // unless a later strum takes it.
        if (!armado_antes) {
            inf.fallas.push_back(frase("note %d at tick %d: the strum key has been down "
                                       "since the strum at tick %d, so it does not count",
                                       objetivo,
                                       cuadro,
                                       ultimo_rasgueo));
            continue;
        }
        ultimo_rasgueo = cuadro;
        // The note that was actually taken is marked struck, even when it is not the one aimed at.
        if (tomada >= 0)
            golpeada[size_t(tomada)] = true;
        if (resultado == GOLPE_COOL)
            ++inf.cool;
        else if (resultado == GOLPE_GOOD)
            ++inf.good;
        else
            ++inf.errados;
        if (resultado == GOLPE_ERRADO)
            inf.fallas.push_back(frase("note %d at tick %d: the strum is wrong (the note "
                                       "is not on the board)",
                                       objetivo,
                                       cuadro));
        else if (tomada != objetivo)
            inf.fallas.push_back(frase("note %d at tick %d: its strum took note %d, "
                                       "the first qualifying note in the chart",
                                       objetivo,
                                       cuadro,
                                       tomada));
        else if (resultado != GOLPE_COOL)
            inf.fallas.push_back(
                frase("note %d at tick %d: judged GOOD, not COOL", objetivo, cuadro));
    }
    // Releases the keys so the global key array is not left held for whatever runs next.
    for (int k : {KEY_Q, KEY_W, KEY_E, KEY_BACKSPACE})
        key[k] = 0;
    // Any note that no counted strum took is reported as missed.
    for (size_t i = 0; i < notas.size(); ++i)
        if (!golpeada[i]) {
            ++inf.escapadas;
            inf.fallas.push_back(frase("note %d (due at tick %d) is never struck, "
                                       "so it counts as a miss",
                                       int(i),
                                       notas[i].cuadro_golpe));
        }
}

}  // namespace

// Starts Allegro with no system driver, once per process, then moves the whole process into the
// data tree. After this, relative paths resolve inside datos, and a second call with a relative
// datos is taken from the first tree.
bool preparar_validador(const std::string &datos, std::string &error)
{
    static bool instalado = false;
    if (!instalado && install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        error = "the Allegro library cannot start";
        return false;
    }
    instalado = true;
    if (chdir(datos.c_str()) != 0) {
        error = "the data tree " + datos + " cannot be entered";
        return false;
    }
    // The board's constructor would stop the program on a bad file.
    error = revisar_datafile(DATAFILE_TABLERO.ruta, DATAFILE_TABLERO);
    if (!error.empty()) {
        error = "the validator plays through the note board, which needs " + datos + "/" +
                DATAFILE_TABLERO.ruta + ": " + error;
        return false;
    }
    return true;
}

// Faults are listed in the order of the steps: rule checks, then the played run. tocar drives
// globals (key, cuadro_actual, escapo), so two validations must not run at the same time.
informe_chart validar_chart(const std::vector<nota_chart> &notas, const reglas_de_toque &reglas)
{
    informe_chart inf;
    const std::vector<int> orden = orden_de_golpe(notas);
    medir(notas, orden, inf);
    revisar_reglas(notas, orden, reglas, inf);
    tocar(notas, orden, inf);
    return inf;
}

std::string describir(const informe_chart &inf)
{
    // 600 bytes hold the five summary lines; longer output would be cut.
    char texto[600];
    std::snprintf(texto,
                  sizeof texto,
                  "notes: %d (chords: %d on two lanes, %d on three)\n"
                  "due from tick %d to %d (%.1f s to %.1f s)\n"
                  "density: %.2f notes per second on average, at most %d in one second\n"
                  "shortest gap: %d ticks; with a fret change: %d ticks\n"
                  "perfect player: %d COOL, %d GOOD, %d wrong, %d missed\n",
                  inf.notas,
                  inf.acordes_2,
                  inf.acordes_3,
                  inf.primer_golpe,
                  inf.ultimo_golpe,
                  inf.primer_golpe / double(TICKS_POR_SEGUNDO),
                  inf.ultimo_golpe / double(TICKS_POR_SEGUNDO),
                  inf.densidad_media,
                  inf.maximo_por_segundo,
                  inf.hueco_minimo,
                  inf.hueco_minimo_con_cambio,
                  inf.cool,
                  inf.good,
                  inf.errados,
                  inf.escapadas);
    // Faults follow the summary one per line, then the verdict from aprobado.
    std::string salida = texto;
    for (const std::string &f : inf.fallas)
        salida += "FAULT: " + f + "\n";
    salida += inf.aprobado() ? "playable\n" : "NOT PLAYABLE\n";
    return salida;
}
