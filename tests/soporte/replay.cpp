// The replay runner (replay.h).
#include "replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "juego/barra.h"
#include "juego/flash.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "reloj/tiempo.h"
#include "sondeo.h"

// The test program links with --wrap=set_leds: every call the game makes
// lands here, and is recorded with the tick it was made at.
static std::vector<replay::llamada_leds> *leds_grabados = nullptr;
extern "C" void __wrap_set_leds(int valor)
{
    if (leds_grabados)
        leds_grabados->push_back({cuadro_actual.load(), valor});
}

// And with --wrap=install_int_ex: the replay is the clock, so the game's
// timer callback is never installed. A real tick counted before the first
// idle pass would run a logic step the replay did not feed, and the whole
// song one step early.
extern "C" int __wrap_install_int_ex(void (*)(), long) { return 0; }

namespace replay {

namespace {

constexpr int CUADROS_POR_BEAT = 20;  // the fixture music: 120 beats a minute

int beat_de(int cuadro) { return 1 + (cuadro - 1) / CUADROS_POR_BEAT; }

int tecla_de(char c)
{
    switch (c) {
    case 'Q': return KEY_Q;
    case 'W': return KEY_W;
    case 'E': return KEY_E;
    case 'S': return KEY_BACKSPACE;
    default: return -1;
    }
}

// A code's name and flash word in the log, from the judgement table.
const char *nombre_de(int codigo)
{
    const juicio *j = juicio_de(codigo);
    return j ? j->nombre : "-";
}

const char *palabra(int codigo)
{
    const juicio *j = juicio_de(codigo);
    return j ? j->palabra : "-";
}

// The two end screens, told by their pictures.
bool muestra_game_over()
{
    return escenario::igual(escenario::pixel(120, 100), escenario::COLOR_BARRA[BARRA_GAME_OVER]);
}
bool muestra_resultados()
{
    return escenario::igual(escenario::pixel(132, 0), escenario::COLOR_BARRA[BARRA_RESULTADOS]);
}
bool en_pantalla_final() { return muestra_game_over() || muestra_resultados(); }

// What the idle passes of the loop do in a replay.
struct corrida {
    const entrada *e = nullptr;
    salida *s = nullptr;
    const std::function<void(int)> *al_observar = nullptr;
    bool empezado = false;
    bool por_observar = false;
    bool escape = false;
    bool terminado = false;  // the music was ended: the results come next
    bool toque_hecho = false;
    int siguiente = 1;  // the next tick to feed
    int ultimo = 0;     // the last tick fed
    int cools = 0, goods = 0, misses = 0, energia = ENERGIA_INICIAL;
};
corrida *actual = nullptr;

void observar(const barra &b, int resultado)
{
    corrida &r = *actual;
    if (resultado != GOLPE_NINGUNO || b.cools != r.cools || b.goods != r.goods ||
        b.misses != r.misses || b.energia != r.energia) {
        std::ostringstream linea;
        linea << r.ultimo << ' ' << nombre_de(resultado) << " cools=" << b.cools
              << " goods=" << b.goods << " misses=" << b.misses << " energia=" << b.energia
              << " flash=" << palabra(last);
        r.s->log.push_back(linea.str());
    }
    r.s->precision = b.precision();
    r.s->racha = b.racha_mayor;
    r.cools = b.cools;
    r.goods = b.goods;
    r.misses = b.misses;
    r.energia = b.energia;
    if (*r.al_observar)
        (*r.al_observar)(r.ultimo);
}

void gancho(const tablero &, const barra &b, int resultado)
{
    corrida &r = *actual;
    if (!r.empezado) {
        // From here on the replay is the music too.
        escenario::ser_la_musica();
        r.empezado = true;
    } else if (r.por_observar) {
        observar(b, resultado);
        r.por_observar = false;
    }
    const entrada &e = *r.e;
    const int t = r.siguiente;
    if (e.escape >= 0 && t >= std::max(e.escape, 1) && !r.escape) {
        key[KEY_ESC] = 1;
        r.escape = true;
        return;
    }
    if (t > e.fin) {
        midi_pos = -(beat_de(e.fin) + 1);
        r.terminado = true;
        return;
    }
    const bool toque = std::count(e.toques.begin(), e.toques.end(), t) > 0;
    if (toque && !r.toque_hecho) {
        key[KEY_BACKSPACE] = 1;  // pressed on one idle pass, released on the next
        r.toque_hecho = true;
        return;
    }
    r.toque_hecho = false;
    for (int k : {KEY_Q, KEY_W, KEY_E, KEY_BACKSPACE})
        key[k] = 0;
    for (const auto &[desde, teclas] : e.teclas)
        if (desde <= t) {
            for (int k : {KEY_Q, KEY_W, KEY_E, KEY_BACKSPACE})
                key[k] = 0;
            for (int k : teclas)
                key[k] = 1;
        }
    int n = 1;
    for (const auto &[cuadro, cuantos] : e.lotes)
        if (cuadro == t)
            n = cuantos;
    midi_pos = beat_de(t + n - 1);
    for (int i = 0; i < n; ++i)
        update();
    r.s->pasos_por_cuadro.push_back(n);
    r.s->beats.push_back(int(midi_pos));
    r.siguiente = t + n;
    r.ultimo = t + n - 1;
    r.por_observar = true;
}

}  // namespace

entrada leer(const std::string &ruta)
{
    entrada e;
    std::ifstream f(ruta);
    EXPECT_TRUE(f) << ruta;
    std::string linea;
    for (int numero = 1; std::getline(f, linea); ++numero) {
        if (linea.empty() || linea[0] == '#')
            continue;
        std::istringstream l(linea);
        std::string orden;
        l >> orden;
        if (orden == "=") {
            std::string resto;
            std::getline(l >> std::ws, resto);
            e.esperado.push_back(resto);
            continue;
        }
        bool bien = true;
        if (orden == "nota") {
            nota_chart n{};
            bien = bool(l >> n.trastes >> n.cuadro_inicio >> n.cuadro_golpe);
            e.chart.push_back(n);
        } else if (orden == "teclas") {
            int t;
            std::string nombres;
            bien = bool(l >> t >> nombres);
            std::vector<int> teclas;
            for (char c : nombres)
                if (c != '-') {
                    teclas.push_back(tecla_de(c));
                    bien = bien && teclas.back() >= 0;
                }
            e.teclas.push_back({t, teclas});
        } else if (orden == "toque") {
            int t;
            bien = bool(l >> t);
            e.toques.push_back(t);
        } else if (orden == "lote") {
            int t, n;
            bien = bool(l >> t >> n);
            e.lotes.push_back({t, n});
        } else if (orden == "escape") {
            bien = bool(l >> e.escape);
        } else if (orden == "fin") {
            bien = bool(l >> e.fin);
        } else if (orden == "precision") {
            bien = bool(l >> e.precision);
        } else if (orden == "racha") {
            bien = bool(l >> e.racha);
        } else {
            bien = false;
        }
        EXPECT_TRUE(bien) << ruta << ":" << numero << ": " << linea;
    }
    return e;
}

salida correr(const entrada &e, const std::function<void(int)> &al_observar)
{
    escenario::preparar(e.chart, 0);
    salida s;
    corrida r;
    r.e = &e;
    r.s = &s;
    r.al_observar = &al_observar;
    actual = &r;
    leds_grabados = &s.leds;
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    grat_y = 180;
    last = -1;

    // The end screens wait for Enter: when a presented frame or a poll of a
    // key wait finds one of them on screen, Enter is tapped (after the keys
    // en_el_final, one a poll), pressed on that poll and released on the next. Both come with the music stopped: the
    // replay ends it for the results, game_over stops it itself.
    sondeo::reiniciar();
    size_t finales = 0;
    sondeo::al_sondear = [&r, &e, &finales] {
        if (key[KEY_ENTER]) {
            key[KEY_ENTER] = 0;
            return;
        }
        if (finales > 0 && key[e.en_el_final[finales - 1]]) {
            key[e.en_el_final[finales - 1]] = 0;
            return;
        }
        if (midi_pos < 0 && !r.escape && en_pantalla_final())
            key[finales < e.en_el_final.size() ? e.en_el_final[finales++] : KEY_ENTER] = 1;
    };

    const espera_de_juego propia = en_espera;
    en_espera = gancho;
    play_song(0);
    en_espera = propia;
    sondeo::al_sondear = nullptr;
    std::ostringstream final;
    if (r.escape) {
        final << "fin escape " << r.ultimo;
        EXPECT_LT(midi_pos, 0) << "Escape stops the music";
    } else if (muestra_game_over()) {
        final << "fin gameover " << r.ultimo;
    } else if (muestra_resultados()) {
        final << "fin resultados " << r.ultimo;
    } else {
        final << "fin desconocido " << r.ultimo;
    }
    EXPECT_EQ(fli_bitmap, nullptr) << "the song ended with its video still open: " << final.str();
    s.log.push_back(final.str());
    leds_grabados = nullptr;
    actual = nullptr;
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    return s;
}

std::string comparar(const std::vector<std::string> &log, const std::vector<std::string> &esperado)
{
    const size_t n = std::max(log.size(), esperado.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string a = i < log.size() ? log[i] : "(nothing)";
        const std::string b = i < esperado.size() ? esperado[i] : "(nothing)";
        if (a != b)
            return "line " + std::to_string(i + 1) + ": played \"" + a + "\", expected \"" + b +
                   "\"";
    }
    return {};
}

}  // namespace replay
