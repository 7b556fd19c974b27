// Hammer-ons and pull-offs played in a real window of an X server of the
// test's own: real key events reach the game's keyboard driver, the real
// play loop judges them. The test holds the song's clock: each tick is fed
// only once the keys the script presses before it are down in the game's
// key array, so every press lands on the tick it was meant for however slow
// the build or busy the machine. Between a fretted HOPO and the strum after
// it, what counts is the real time between the two presses, as the keyboard
// timed them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "mandos/teclas.h"
#include "reloj/tiempo.h"
#include "teclado_x.h"
#include "ventana.h"

// The test's clock is the only one: the game's timer callback is never
// installed (the program links with --wrap=install_int_ex).
extern "C" int __wrap_install_int_ex(void (*)(), long) { return 0; }

namespace {

using namespace std::chrono_literals;

// Started before the library's window opens (the play tests' environment
// opens it when the tests start), so the window is on this server.
e2e::servidor_x servidor;

constexpr int ANTES = PASOS_HASTA_FRANJA;  // a note appears this many ticks before its due tick
constexpr int CUADROS_POR_BEAT = 20;       // the fixture music's 120 beats a minute

nota_chart nota(int carril, int golpe, int marcas = 0)
{
    return {1 << carril, golpe - ANTES, golpe, 0, 0, marcas, 0};
}

// The clock and what the loop judged, kept by the loop's idle passes.
struct reloj_a_mano {
    std::atomic<int> objetivo{0};   // the last tick to feed
    std::atomic<int> observado{0};  // the last tick whose step was seen
    std::atomic<bool> empezado{false};
    int alimentado = 0;
    bool por_observar = false;
    std::mutex cerrojo;
    std::map<int, int> codigos;  // tick: judgement code other than none
    int cools = 0, misses = 0;
};
reloj_a_mano *reloj = nullptr;

void gancho(const tablero &, const barra &b, int resultado)
{
    reloj_a_mano &r = *reloj;
    if (!r.empezado) {
        // From here on the test is the music too.
        escenario::ser_la_musica();
        r.empezado = true;
    } else if (r.por_observar) {
        std::lock_guard<std::mutex> l(r.cerrojo);
        if (resultado != GOLPE_NINGUNO)
            r.codigos[r.alimentado] = resultado;
        r.cools = b.cools;
        r.misses = b.misses;
        r.por_observar = false;
        r.observado = r.alimentado;
    }
    if (r.alimentado < r.objetivo) {
        ++r.alimentado;
        midi_pos = 1 + (r.alimentado - 1) / CUADROS_POR_BEAT;
        update();
        r.por_observar = true;
        return;
    }
    std::this_thread::sleep_for(100us);
}

int tecla_allegro(KeySym k)
{
    switch (k) {
    case XK_q: return KEY_Q;
    case XK_w: return KEY_W;
    case XK_e: return KEY_E;
    case XK_BackSpace: return KEY_BACKSPACE;
    default: return KEY_ESC;
    }
}

const KeySym TRASTE[3] = {XK_q, XK_w, XK_e};

class HoposEnVentana : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        escenario::preparar({}, 16);
        install_keyboard();
        escuchar_teclado();
    }

    // Plays chart as song 0 on a thread of its own, its clock held at 0.
    void tocar(const std::vector<nota_chart> &chart)
    {
        if (!teclado.listo())
            throw std::runtime_error("no X display");
        std::string error;
        if (!escribir_chart(CANCIONES[0].chart, chart, {}, error))
            throw std::runtime_error(error);
        teclado.apuntar_a_la_ventana();
        reloj = &r;
        en_espera = gancho;
        cuadro_actual = 0;
        hilo = std::thread([this] {
            play_song(0);
            terminada = true;
        });
        if (!esperar([&] { return r.empezado.load(); }))
            throw std::runtime_error("the song did not start");
    }

    void TearDown() override
    {
        // However the test went, the song must end: Escape until it has.
        while (hilo.joinable() && !terminada) {
            teclado.pulsar(XK_Escape);
            std::this_thread::sleep_for(100ms);
        }
        if (hilo.joinable())
            hilo.join();
        en_espera = descansar;
        reloj = nullptr;
        for (const KeySym k : {XK_q, XK_w, XK_e, XK_BackSpace})
            teclado.tecla(k, false);
    }

    static bool esperar(const std::function<bool()> &cumple)
    {
        const auto limite = reloj_de_pared::now() + 5s;
        while (!cumple()) {
            if (reloj_de_pared::now() > limite)
                return false;
            std::this_thread::sleep_for(100us);
        }
        return true;
    }

    // The key goes down or up; back once the game's key array shows it.
    void tecla(KeySym k, bool abajo)
    {
        teclado.tecla(k, abajo);
        if (!esperar([&] { return bool(key[tecla_allegro(k)]) == abajo; }))
            throw std::runtime_error("key " + std::to_string(k) + " not seen");
    }

    // Feeds the clock up to tick cuadro and waits for its step to be seen.
    void hasta(int cuadro)
    {
        r.objetivo = cuadro;
        if (!esperar([&] { return r.observado >= cuadro; }))
            throw std::runtime_error("tick " + std::to_string(cuadro) + " not played");
    }

    // Lane carril's fret down on tick cuadro, every other fret up first.
    void fretear(int carril, int cuadro)
    {
        hasta(cuadro - 1);
        for (int c = 0; c < 3; ++c)
            if (c != carril && key[tecla_allegro(TRASTE[c])])
                tecla(TRASTE[c], false);
        tecla(TRASTE[carril], true);
        hasta(cuadro);
    }

    // A strummed lane-1 note due on tick cuadro, its fret held from before.
    void rasguear(int cuadro)
    {
        fretear(0, cuadro - 2);
        hasta(cuadro - 1);
        tecla(XK_BackSpace, true);
        hasta(cuadro);
        tecla(XK_BackSpace, false);
    }

    struct resumen {
        std::map<int, int> codigos;
        int cools, misses;
    };
    resumen visto()
    {
        std::lock_guard<std::mutex> l(r.cerrojo);
        return {r.codigos, r.cools, r.misses};
    }

    bool rasgueo_tras_hopo(int hopo, int ms, double &medido);

    teclado_x teclado;
    reloj_a_mano r;
    std::thread hilo;
    std::atomic<bool> terminada{false};
};

// A strummed note first: a HOPO needs a struck note before it.
TEST_F(HoposEnVentana, ARunOfHoposIsPlayedByFrettingAloneAllCool)
{
    // Four HOPOs across the lanes and back, four ticks (100 ms) apart.
    tocar({nota(0, 200), nota(1, 204, MARCA_HOPO), nota(2, 208, MARCA_HOPO),
           nota(1, 212, MARCA_HOPO), nota(0, 216, MARCA_HOPO)});
    rasguear(200);
    const unsigned despues_del_rasgueo = pulsaciones_hechas();
    for (const auto &[carril, cuadro] : {std::pair{1, 204}, {2, 208}, {1, 212}, {0, 216}})
        fretear(carril, cuadro);
    hasta(230);
    EXPECT_EQ(pulsaciones_hechas() - despues_del_rasgueo, 4u) << "a press besides the frets";
    const resumen v = visto();
    EXPECT_EQ(v.codigos, (std::map<int, int>{{200, GOLPE_COOL},
                                             {204, GOLPE_COOL},
                                             {208, GOLPE_COOL},
                                             {212, GOLPE_COOL},
                                             {216, GOLPE_COOL}}));
    EXPECT_EQ(v.cools, 5);
    EXPECT_EQ(v.misses, 0);
}

TEST_F(HoposEnVentana, AFretHeldFromBeforeTheWindowDoesNotPlayTheHopo)
{
    tocar({nota(0, 200), nota(1, 210, MARCA_HOPO)});
    rasguear(200);
    // Lane 2 down at 205, three ticks before the HOPO's widest window opens,
    // and held through it.
    fretear(1, 205);
    hasta(260);
    const resumen v = visto();
    EXPECT_EQ(v.codigos, (std::map<int, int>{{200, GOLPE_COOL}}));
    EXPECT_EQ(v.misses, 1) << "the HOPO did not escape";
}

// A strummed note five ticks before a HOPO due on tick hopo, the HOPO
// fretted on its tick, then a strum sent ms after the fret press as the
// keyboard timed it, while the clock runs on at its own pace, a tick every
// 25 ms from the HOPO's step, as the game's timer would run it. Whether
// the strum was judged wrong; medido, the keyboard's time from the fret
// press to the strum.
bool HoposEnVentana::rasgueo_tras_hopo(int hopo, int ms, double &medido)
{
    rasguear(hopo - 5);
    fretear(1, hopo);
    const auto paso_del_hopo = reloj_de_pared::now();
    const reloj_de_pared::time_point fretado{std::chrono::duration_cast<reloj_de_pared::duration>(
        std::chrono::duration<double>(pulsacion_numero(pulsaciones_hechas() - 1).momento))};
    std::thread pulso([&] {
        std::this_thread::sleep_until(fretado + std::chrono::milliseconds(ms));
        teclado.tecla(XK_BackSpace, true);
    });
    int cuadro = hopo;
    bool rasgado = false;
    while (!rasgado && cuadro < hopo + 40) {
        std::this_thread::sleep_until(paso_del_hopo + 25ms * (cuadro + 1 - hopo));
        rasgado = key[KEY_BACKSPACE];
        hasta(++cuadro);
    }
    pulso.join();
    if (!rasgado)
        throw std::runtime_error("the strum was not seen");
    const unsigned n = pulsaciones_hechas();
    medido = 1000 * (pulsacion_numero(n - 1).momento - pulsacion_numero(n - 2).momento);
    tecla(XK_BackSpace, false);
    hasta(cuadro + 3);
    // The strum is judged on the step that saw it, this one or the one before.
    std::map<int, int> juzgados, esperado{{hopo - 5, GOLPE_COOL}, {hopo, GOLPE_COOL}};
    bool errado = false;
    for (const auto &[t, codigo] : visto().codigos)
        if (t >= hopo - 5) {
            juzgados[t] = codigo;
            if (t >= cuadro - 1 && codigo == GOLPE_ERRADO) {
                esperado[t] = codigo;
                errado = true;
            }
        }
    EXPECT_EQ(juzgados, esperado);
    return errado;
}

TEST_F(HoposEnVentana, AStrumSoonAfterAFrettedHopoIsForgivenALaterOneIsWrong)
{
    // The game forgives a strum up to 100 ms after: 80 ms of a hand, and the
    // keyboard's own jitter (the library reads the X events some 10 ms apart).
    constexpr double PERDON_MS = 100;
    constexpr int INTENTOS = 3;
    std::vector<nota_chart> chart;
    for (int hopo = 205; hopo < 205 + 2 * INTENTOS * 100; hopo += 100)
        chart.insert(chart.end(), {nota(0, hopo - 5), nota(1, hopo, MARCA_HOPO)});
    tocar(chart);
    int hopo = 205;
    for (const auto &[ms, perdonado] : {std::pair{80, true}, {120, false}}) {
        SCOPED_TRACE(ms);
        bool juzgado = false;
        // A try the busy machine timed on the other side of the forgiveness
        // tells nothing of the rule: it is made again on the next HOPO.
        for (int intento = 0; intento < INTENTOS && !juzgado; ++intento, hopo += 100) {
            double medido = 0;
            const bool errado = rasgueo_tras_hopo(hopo, ms, medido);
            std::printf("a strum sent %d ms after the fretted HOPO, timed %.0f ms after it by the "
                        "keyboard: %s\n",
                        ms, medido, errado ? "wrong" : "forgiven");
            if ((medido <= PERDON_MS) != perdonado)
                continue;
            EXPECT_EQ(!errado, perdonado) << "timed " << medido << " ms after the fret";
            juzgado = true;
        }
        EXPECT_TRUE(juzgado) << "no try was timed on its side of the forgiveness";
        hopo = 205 + INTENTOS * 100;
    }
}

}  // namespace
