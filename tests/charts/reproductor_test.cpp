// The chart reader times each note as the library's MIDI player plays it:
// the player is run in real time (no sound device, so no synthesiser) and
// the moment it plays each note of a song's lead is taken from its own
// message hook. Timed by the nominal tempo instead, the first listed song's
// notes would fall 12 ms behind the player over the 16 s measured here.
#include "smf.h"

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

namespace {

constexpr double SEGUNDOS_DE_PRUEBA = 20;
constexpr int CAPACIDAD = 512;

double segundos_ahora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double tocadas[CAPACIDAD];
std::atomic<int> cuantas{0};
int canal_de_la_parte = 0;

void al_tocar(int mensaje, int, int fuerza)
{
    const int n = cuantas;
    if ((mensaje & 0xF0) == 0x90 && (mensaje & 0x0F) == canal_de_la_parte && fuerza > 0 &&
        n < CAPACIDAD) {
        tocadas[n] = segundos_ahora();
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
    midi_msg_callback = al_tocar;
    play_midi(musica, 0);
    const double limite = segundos_ahora() + 2 * SEGUNDOS_DE_PRUEBA;
    while (cuantas < int(esperadas.size()) && segundos_ahora() < limite)
        rest(50);
    midi_msg_callback = nullptr;
    stop_midi();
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
    for (size_t i = 1; i < momentos.size(); ++i) {
        const double error_ms =
            1000 * ((momentos[i] - momentos[0]) - (esperadas[i] - esperadas[0]));
        peor = std::max(peor, std::fabs(error_ms));
        lejos += std::fabs(error_ms) > 3;
    }
    std::printf("%zu notes over %.1f s: the worst %.1f ms from the reader's time, %d beyond 3 ms\n",
                momentos.size(),
                esperadas.back() - esperadas.front(),
                peor,
                lejos);
    // The timer thread is now and then late on a busy machine: one note in
    // ten may be, no more.
    EXPECT_LE(10 * lejos, int(momentos.size()));
}

}  // namespace
