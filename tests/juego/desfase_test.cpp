// The player's offset in a real song: a player whose sound reaches them
// 50 ms after what the game's buffer accounts for strikes with what they
// hear, 50 ms after each note as the game's clock expects it; with an offset
// of +50 ms every strum is COOL, with none the same strums come two ticks
// late. Real timer, real MIDI player, real play loop; the sound goes to
// ALSA's null device, so that the game has a digital driver and its delay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "allegro_prueba.h"
#include "arranque/arranque.h"
#include "arreglo/smf.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "preferencias/desfase.h"
#include "sonido/salida.h"
#include "mirada.h"

namespace {

using namespace std::chrono_literals;

constexpr int CANCION = 2;  // the shortest song
constexpr int TARDE_MS = 50;
constexpr auto LIMITE = 180s;

using namespace mirada;

// Strikes each chart note TARDE_MS after the moment the game expects it to
// be heard: the MIDI player's moment of the note, read from the song itself
// (the note of the song nearest the chart's tick) and placed by the moment
// the player started (its position becomes beat 1 at the song's first
// event), plus the delay the game's sound settings give.
class jugador_tardio {
public:
    jugador_tardio(std::vector<nota_chart> chart, std::vector<double> momentos)
        : notas(std::move(chart)), musica(std::move(momentos)), hilo([this] { jugar(); })
    {
    }
    ~jugador_tardio()
    {
        seguir = false;
        hilo.join();
    }

private:
    void jugar()
    {
        const auto limite = reloj_de_pared::now() + 10s;
        while (seguir && midi_pos < 1 && reloj_de_pared::now() < limite)
            std::this_thread::sleep_for(200us);
        if (midi_pos < 1) {
            ADD_FAILURE() << "the MIDI player did not reach beat 1";
            key[KEY_ESC] = 1;
            return;
        }
        const auto comienzo = reloj_de_pared::now();
        const double oido = (retraso_de_salida() + TARDE_MS) / 1000.0;
        for (size_t i = 0; seguir && i < notas.size(); ++i) {
            const nota_chart &n = notas[i];
            key[KEY_Q] = n.trastes & 1;
            key[KEY_W] = (n.trastes & 2) != 0;
            key[KEY_E] = (n.trastes & 4) != 0;
            const double esperado = double(n.cuadro_golpe - 1) / TICKS_POR_SEGUNDO;
            const double nota =
                *std::min_element(musica.begin(), musica.end(), [esperado](double a, double b) {
                    return std::fabs(a - esperado) < std::fabs(b - esperado);
                });
            std::this_thread::sleep_until(comienzo +
                                          std::chrono::duration_cast<reloj_de_pared::duration>(
                                              std::chrono::duration<double>(nota + oido)));
            key[KEY_BACKSPACE] = 1;
            std::this_thread::sleep_for(40ms);
            key[KEY_BACKSPACE] = 0;
        }
        while (seguir && midi_pos >= 0)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);
        key[KEY_ENTER] = 1;
        std::this_thread::sleep_for(50ms);
        key[KEY_ENTER] = 0;
    }

    std::vector<nota_chart> notas;
    std::vector<double> musica;  // every note-on, in seconds from the song's start, in order
    std::atomic<bool> seguir{true};
    std::thread hilo;
};

// The game as it starts, then the player's settings: the sound settings
// the game hands the library must not keep its preferences file from being
// written.
TEST(AjustesDelJugador, AreWrittenOnceTheGameHasStarted)
{
    const carpeta_del_juego carpeta;
    ASSERT_TRUE(carpeta.lista);
    init();
    EXPECT_TRUE(guardar_desfase(-40));
    EXPECT_EQ(desfase_del_jugador(), -40);
    allegro_exit();
    std::ifstream archivo(carpeta.ruta + "/tres-trastes.cfg");
    const std::string escrito((std::istreambuf_iterator<char>(archivo)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(escrito.find("-40"), std::string::npos) << escrito;
}

class Desfase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(allegro_de_prueba(), 0);
        set_color_depth(32);
        ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0);
        buffer = create_bitmap(640, 480);
        install_timer();
        static const std::string ajustes =
            ajustes_de_sonido(TRASTES_DATA_DIR "/patches.dat", "null");
        set_config_data(ajustes.data(), int(ajustes.size()));  // as the game does
        ASSERT_EQ(install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr), 0) << allegro_error;
        ASSERT_NE(digi_driver->id, DIGI_NONE);
        set_trans_blender(255, 255, 255, 128);
    }
    static void TearDownTestSuite() { allegro_exit(); }

    void SetUp() override { ASSERT_TRUE(carpeta.lista); }

    void tocar_tarde()
    {
        std::vector<nota_chart> chart;
        std::string error;
        ASSERT_TRUE(leer_chart(CANCIONES[CANCION].chart, chart, error)) << error;
        cancion_midi cancion;
        ASSERT_TRUE(leer_smf_archivo(CANCIONES[CANCION].musica, cancion, error)) << error;
        std::vector<double> momentos;
        for (const nota_midi &n : cancion.notas)
            momentos.push_back(n.segundos);
        std::sort(momentos.begin(), momentos.end());
        en_espera = mirar_y_descansar;
        empezar(LIMITE);
        {
            jugador_tardio jugador(chart, momentos);
            play_song(CANCION);
        }
        en_espera = descansar;
        total = int(chart.size());
    }

    const carpeta_del_juego carpeta;
    int total = 0;
};

TEST_F(Desfase, WithTheOffsetStrumsMadeWithTheHeardNotesAreCool)
{
    ASSERT_TRUE(guardar_desfase(TARDE_MS));
    tocar_tarde();
    std::printf("offset %+d ms: %d COOL, %d GOOD, %d misses of %d notes\n", TARDE_MS, cools, goods,
                misses, total);
    // The last idle pass may come before the last note's judgement.
    EXPECT_GE(cools, total - 1);
    EXPECT_EQ(goods, 0);
    EXPECT_EQ(misses, 0);
}

TEST_F(Desfase, WithoutItTheSameStrumsComeLate)
{
    ASSERT_TRUE(guardar_desfase(0));
    tocar_tarde();
    std::printf("offset 0 ms: %d COOL, %d GOOD, %d misses of %d notes\n", cools, goods, misses,
                total);
    EXPECT_LT(2 * cools, total);
}

}  // namespace
