// The chart reader times each note as the library's MIDI player plays it:
// the player is run in real time (no sound device, so no synthesiser),
// started as the play loop starts a song, and the moment it plays each note
// of a song's lead is taken from its own message hook, counted from its
// first message, the moment the game's clock counts from. Timed by the
// nominal tempo written in the file instead (a millisecond a beat longer
// than the player plays it), the first listed song's notes would fall 32 ms
// behind the player over the 16 s measured here; a player started while the
// timer thread sleeps plays every note some 7 ms early, and a note-off just
// before a sixteenth holds its notes back by 9 to 15 ms.
#include "arreglo/smf.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "allegro_prueba.h"
#include "carpeta_de_cancion.h"
#include "datos/tabla_de_canciones.h"
#include "reloj/tiempo.h"

namespace {

constexpr double SEGUNDOS_DE_PRUEBA = 20;
constexpr int CAPACIDAD = 512;

double tocadas[CAPACIDAD];
std::atomic<int> cuantas{0};
std::atomic<double> primer_mensaje{0};
int canal_de_la_parte = 0;

void al_tocar(int mensaje, int, int fuerza)
{
    if (primer_mensaje == 0)
        primer_mensaje = segundos();
    const int n = cuantas;
    if ((mensaje & 0xF0) == 0x90 && (mensaje & 0x0F) == canal_de_la_parte && fuerza > 0 &&
        n < CAPACIDAD) {
        tocadas[n] = segundos();
        cuantas.store(n + 1, std::memory_order_release);
    }
}

TEST(ChartsReproductor, NotesAreTimedAsTheLibraryPlaysThem)
{
    const std::string ruta = std::string(TRASTES_DATA_DIR "/") + CANCIONES[0].musica;
    cancion_midi cancion;
    std::string error;
    ASSERT_TRUE(leer_smf_archivo(ruta, cancion, error)) << error;
    std::vector<double> esperadas;  // the lead's onsets, one per moment
    // The lead's channel as its chart names it, 1..16, and as a message holds it.
    canal_de_la_parte = std::stoi(ajuste_de_cancion(CANCIONES[0].nombre, "chart", "channel")) - 1;
    for (const nota_midi &n : cancion.notas)
        if (n.canal == canal_de_la_parte && n.segundos < SEGUNDOS_DE_PRUEBA &&
            (esperadas.empty() || n.segundos > esperadas.back()))
            esperadas.push_back(n.segundos);
    ASSERT_GT(esperadas.size(), 40u);

    ASSERT_EQ(allegro_de_prueba(), 0);
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
    MIDI *musica = load_midi(ruta.c_str());
    ASSERT_NE(musica, nullptr);
    cuantas = 0;
    primer_mensaje = 0;
    // As a song starts: the clock, given the sound's delay, then the music.
    tiempo tiempo;
    tiempo.empezar(TICKS_POR_SEGUNDO, 50);
    midi_msg_callback = al_tocar;
    play_midi(musica, 0);
    const double limite = segundos() + 2 * SEGUNDOS_DE_PRUEBA;
    // The clock is asked what to do as the play loop asks it, so that it
    // starts counting, and lets the timer thread rest, once the music is heard.
    while (cuantas < int(esperadas.size()) && segundos() < limite) {
        tiempo.que_hacer();
        rest(1);
    }
    midi_msg_callback = nullptr;
    stop_midi();
    tiempo.parar();
    destroy_midi(musica);
    allegro_exit();
    ASSERT_EQ(cuantas, int(esperadas.size())) << "the player did not play the lead through";

    // Chords play their notes at one moment: only the first of each counts.
    std::vector<double> momentos;
    for (int i = 0; i < cuantas; ++i)
        if (momentos.empty() || tocadas[i] - momentos.back() > 0.005)
            momentos.push_back(tocadas[i]);
    ASSERT_EQ(momentos.size(), esperadas.size());
    int lejos = 0;
    double peor = 0;
    for (size_t i = 0; i < momentos.size(); ++i) {
        const double error_ms = 1000 * ((momentos[i] - primer_mensaje) - esperadas[i]);
        peor = std::max(peor, std::fabs(error_ms));
        lejos += std::fabs(error_ms) > 3;
    }
    std::printf("%zu notes over %.1f s: the worst %.1f ms from the reader's time, %d beyond 3 ms\n",
                momentos.size(), esperadas.back() - esperadas.front(), peor, lejos);
    // The timer thread is now and then late on a busy machine: one note in
    // ten may be, no more (measured, none is: the worst 0.9 to 1.3 ms).
    EXPECT_LE(10 * lejos, int(momentos.size()));
}

}  // namespace
