// The charts are in time with the music as it is heard, measured in real
// time: each song is played by the real MIDI player, its other parts silent,
// through the software synthesiser, with the game's own sound settings, into
// the paced test card (tests/sonido), while the game's own clock counts ticks
// with the delay it is given in play. Each lead onset heard is placed on the
// game's clock, in ticks and fractions of one, and measured from the middle
// of the moments whose strums are judged on the note's own tick: every one
// must lie within one tick of it, and on average within 0.3 of a tick.
#include "arreglo/arreglo.h"
#include "arreglo/smf.h"
#include "datos/notas_chart.h"

#include "arranque/arranque.h"
#include "carpeta_de_cancion.h"
#include "comun/globales.h"
#include "juego/tablero.h"
#include "oido.h"
#include "prueba_con_tarjeta.h"
#include "reloj/tiempo.h"
#include "sonido/metronomo.h"
#include "sonido/salida.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Each song is heard until this many of its notes were due (its lead comes
// in after about 4 s), for at most SEGUNDOS_DE_PRUEBA: a sparse song is
// measured on as many notes as a busy one.
constexpr int NOTAS_DE_PRUEBA = 50;
constexpr double SEGUNDOS_DE_PRUEBA = 60;
// How far from its due tick an onset is taken as the note's own, in ticks.
constexpr int BUSQUEDA = 3;
// The synthesiser's blocks: one period of the card's buffer.
constexpr int BLOQUE = BUFFER_DE_SONIDO.frames;

// A copy of a track whose channel messages `cambio` has rewritten in place:
// their status byte and their data bytes.
template <class F>
std::vector<unsigned char> retocada(const unsigned char *pista, int largo, F cambio)
{
    std::vector<unsigned char> b(pista, pista + largo);
    size_t i = 0;
    unsigned char corriente = 0;
    auto largo_variable = [&b, &i] {
        size_t v = 0;
        while (i < b.size() && (b[i] & 0x80))
            v = (v << 7) | (b[i++] & 0x7F);
        return i < b.size() ? (v << 7) | b[i++] : v;
    };
    while (i < b.size()) {
        largo_variable();
        const bool escrito = i < b.size() && (b[i] & 0x80);
        const unsigned char estado = escrito ? b[i++] : corriente;
        if (estado == 0xFF) {
            ++i;
            i += largo_variable();
        } else if (estado == 0xF0 || estado == 0xF7) {
            i += largo_variable();
        } else {
            corriente = estado;
            const size_t datos = estado >> 4 == 0xC || estado >> 4 == 0xD ? 1 : 2;
            if (i + datos > b.size())
                break;
            unsigned char copia = estado;
            cambio(escrito ? b[i - 1] : copia, &b[i]);
            i += datos;
        }
    }
    return b;
}

struct paso_visto {
    int cuadro;
    double en;  // seconds when the logic step of that tick ran
};

class ChartsSincronia : public prueba_con_tarjeta<::testing::TestWithParam<const char *>> {
protected:
    static void SetUpTestSuite()
    {
        instalar(TRASTES_DATA_DIR "/patches.dat");
        if (listo)
            desfase = desfase_de_la_tarjeta();
    }

    // The test card holds its own pipe of sound beyond the card's buffer, as
    // a sound server would: measured as a player calibrates, with the
    // metronome, and given to the clock as the player's offset.
    static int desfase_de_la_tarjeta()
    {
        const long desde = tarjeta->frames();
        const std::vector<double> tocados = tocar_metronomo();
        rest(400);
        std::vector<double> retrasos =
            retrasos_de_los_clicks(tocados, arranques(tarjeta->desde(desde), BLOQUE), 0.4);
        if (retrasos.empty())
            return 0;
        std::sort(retrasos.begin(), retrasos.end());
        const int medido = int(std::lround(retrasos[retrasos.size() / 2]));
        std::printf("clicks heard %d ms after the MIDI player; the game allows %d ms, the test "
                    "card's own pipe the rest\n",
                    medido, retraso_de_salida());
        return medido - retraso_de_salida();
    }

    inline static int desfase = 0;
};

TEST_P(ChartsSincronia, LeadOnsetsAreHeardWithinATickOfTheirNotes)
{
    const std::string nombre = GetParam();
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(TRASTES_DATA_DIR "/songs/" + nombre + ".dat", chart, error)) << error;
    MIDI *cancion = load_midi((TRASTES_DATA_DIR "/songs/" + nombre + ".mid").c_str());
    ASSERT_NE(cancion, nullptr);
    // The whole song, so that the player meets every moment of it as in
    // play, but only the lead heard, each of its notes played as the
    // metronome's click: every onset then stands out as sharply as a click
    // does, legato runs included. (That the lead's own instrument speaks at
    // once is the instrument set's promise.) The other parts' notes are
    // silent, notes of velocity 0.
    MIDI lead = *cancion;
    std::vector<std::vector<unsigned char>> retocadas;
    retocadas.reserve(MIDI_TRACKS);
    for (int t = 1; t < MIDI_TRACKS; ++t) {
        if (!lead.track[t].data)
            continue;
        if (t == 1)
            retocadas.push_back(retocada(lead.track[t].data, lead.track[t].len,
                                         [](unsigned char &estado, unsigned char *d) {
                                             const int tipo = estado & 0xF0;
                                             if (tipo == 0x90 || tipo == 0x80) {
                                                 estado = (unsigned char)(tipo | METRONOMO_CANAL);
                                                 d[0] = METRONOMO_CLICK;
                                             }
                                         }));
        else
            retocadas.push_back(retocada(lead.track[t].data, lead.track[t].len,
                                         [](unsigned char &estado, unsigned char *d) {
                                             if ((estado & 0xF0) == 0x90)
                                                 d[1] = 0;
                                         }));
        lead.track[t].data = retocadas.back().data();
    }

    // As the play loop starts a song: the clock first, then the music.
    tiempo clock;
    clock.empezar(TICKS_POR_SEGUNDO, retraso_de_salida() + desfase);
    const long desde = tarjeta->frames();
    play_midi(&lead, 0);
    std::vector<paso_visto> pasos;
    const int hasta =
        std::min(int(SEGUNDOS_DE_PRUEBA * TICKS_POR_SEGUNDO),
                 chart[std::min(chart.size(), size_t(NOTAS_DE_PRUEBA)) - 1].cuadro_golpe + 10);
    // A clock that stops counting fails after twice the run, not at CTest's limit.
    const double limite = segundos() + 2 * SEGUNDOS_DE_PRUEBA;
    while (cuadro_actual < hasta && segundos() < limite) {
        if (clock.que_hacer() == PASO_LOGICA)
            pasos.push_back({cuadro_actual, segundos()});
        std::this_thread::sleep_for(std::chrono::microseconds(500));  // as the play loop rests
    }
    stop_midi();
    clock.parar();
    rest(500);  // the last notes reach the card
    destroy_midi(cancion);
    ASSERT_GT(pasos.size(), size_t(hasta) - 5) << "the clock did not run";

    const sonido_oido oido = tarjeta->desde(desde);
    EXPECT_GE(double(oido.del_juego()) / double(oido.muestras.size() - oido.rellenos_parada), 0.999)
        << oido.rellenos << " frames filled by the card";
    const std::vector<double> oidos = arranques(oido, BLOQUE);
    ASSERT_GT(oidos.size(), 10u) << "the lead was not heard";

    // Where a moment falls on the game's clock, in ticks and fractions of
    // one, from the logic steps that ran on either side of it.
    auto en_ticks = [&pasos](double t) {
        const auto despues = std::find_if(pasos.begin(), pasos.end(),
                                          [t](const paso_visto &p) { return p.en >= t; });
        if (despues == pasos.begin() || despues == pasos.end())
            return double(despues == pasos.end() ? pasos.back().cuadro : pasos.front().cuadro);
        const paso_visto &antes = *(despues - 1);
        return antes.cuadro +
               (t - antes.en) / (despues->en - antes.en) * (despues->cuadro - antes.cuadro);
    };
    // Each note is compared with the onset heard nearest to the moment its
    // tick's step ran; a note heard nowhere near it is counted apart.
    int oidas = 0, sueltas = 0, lejos = 0, comparadas = 0;
    double suma = 0, peor = 0;
    for (const nota_chart &n : chart) {
        if (n.cuadro_golpe > hasta - 10)
            break;
        ++comparadas;
        const auto paso = std::find_if(pasos.begin(), pasos.end(), [&n](const paso_visto &p) {
            return p.cuadro >= n.cuadro_golpe;
        });
        const double esperado = paso->en - 0.5 / TICKS_POR_SEGUNDO;
        const auto cerca =
            std::min_element(oidos.begin(), oidos.end(), [esperado](double a, double b) {
                return std::fabs(a - esperado) < std::fabs(b - esperado);
            });
        if (std::fabs(*cerca - esperado) > double(BUSQUEDA) / TICKS_POR_SEGUNDO) {
            ++sueltas;
            continue;
        }
        // A strum is judged on the note's own tick when it comes after the
        // step before that tick and by the step of it: the onset is measured
        // from the middle of those moments.
        const double desvio = en_ticks(*cerca) - (n.cuadro_golpe - 0.5);
        ++oidas;
        suma += desvio;
        if (std::fabs(desvio) > std::fabs(peor))
            peor = desvio;
        if (std::fabs(desvio) > COOL_VENTANA) {
            ++lejos;
            std::printf("%s: the note due at tick %d is heard at tick %.2f\n", nombre.c_str(),
                        n.cuadro_golpe, n.cuadro_golpe + desvio);
        }
    }
    std::printf("%s: %d notes, %d heard, mean offset %+.2f ticks, the farthest %+.2f, "
                "%d beyond one tick, %d heard nowhere near their ticks\n",
                nombre.c_str(), comparadas, oidas, oidas ? suma / oidas : 0.0, peor, lejos,
                sueltas);
    EXPECT_GT(comparadas, 20);
    // Every note is a click; one heard nowhere near its tick is two ticks
    // or more off.
    EXPECT_EQ(sueltas, 0) << "notes heard nowhere near their ticks";
    // The songs' beats fall on the clock's ticks in the timer's own units,
    // and no note waits for the player, so what spreads the onsets is the
    // sound's path: the library mixes a block each time its thread runs,
    // every 10 ms, into a card that takes 512 frames (11.6 ms) a period, and
    // how long after its player plays it a note is heard depends on where it
    // falls between two mixes and on how full the card was at the next, some
    // 20 ms from the earliest to the latest. Measured, every onset lies
    // within half a tick or so of its note, the songs' means within 0.15.
    // A clock that forgot the sound's delay (two ticks), a music started
    // while the timer thread sleeps (0.3 of a tick early), charts timed by
    // the nominal tempo (a tick behind by the middle of a song), a song whose
    // beat drifts from the clock's (half a tick either way where its notes
    // fall between two ticks) or a lead that swells slowly fail.
    EXPECT_EQ(lejos, 0) << lejos << " of " << oidas << " notes beyond one tick";
    EXPECT_LE(std::fabs(oidas ? suma / oidas : 9.0), 0.3);
}

INSTANTIATE_TEST_SUITE_P(Canciones,
                         ChartsSincronia,
                         ::testing::ValuesIn(canciones_de_la_lista()),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param);
                         });

}  // namespace
