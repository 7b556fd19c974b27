// A five-fret song folder played as a song: its own recording streamed to a
// paced card, the clock on what the card plays, the scripted perfect player
// strumming by the chart, to a results screen of every note COOL and a best
// kept under the song's key and difficulty. Any offset of the stream clock
// shows as GOODs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "allegro_prueba.h"
#include "ajustes/mejores.h"
#include "ajustes/preferencias.h"
#include "biblioteca/biblioteca.h"
#include "carpeta_del_juego.h"
#include "globals.h"
#include "juego/barra.h"
#include "juego/golpes.h"
#include "juego/play.h"
#include "jugador_perfecto.h"
#include "midi_de_prueba.h"
#include "ogg_prueba.h"
#include "oido.h"
#include "sonido/salida.h"
#include "tarjeta_pautada.h"

namespace {

int cools = 0, goods = 0, misses = 0;
std::string fallados;  // the due ticks of the notes missed, and the chart's
std::chrono::seconds limite{60};
std::chrono::steady_clock::time_point inicio;

void mirar_y_descansar(const tablero &tablero, const barra &barra, int resultado)
{
    cools = barra.cools;
    goods = barra.goods;
    misses = barra.misses;
    fallados.clear();
    for (const golpe_medido &g : barra.golpes)
        if (g.fallo)
            fallados += std::to_string(g.cuadro) + " ";
    if (std::chrono::steady_clock::now() - inicio > limite && !key[KEY_ESC]) {
        ADD_FAILURE() << "the song did not end within " << limite.count() << " s";
        key[KEY_ESC] = 1;
    }
    descansar(tablero, barra, resultado);
}

// The song at the folder, played through by the perfect player: every strum
// made, every note COOL, its best 100.0 % under its key.
void tocar_perfecto(const std::string &carpeta)
{
    std::ofstream(ARCHIVO_PREFERENCIAS) << "[library]\nfolder1 = " << carpeta << "\n";
    cargar_biblioteca("/nonexistent");
    ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 1));
    const int indice = CANCIONES_EN_LISTA;
    const cancion &s = biblioteca[size_t(indice)];
    ASSERT_TRUE(s.habilitada) << s.motivo;
    ASSERT_EQ(s.tipo, CANCION_FOF);
    std::vector<nota_chart> chart;
    std::string error;
    ASSERT_TRUE(leer_chart(s.chart, chart, error)) << error;
    limite = std::chrono::seconds(int(s.segundos) + 30);

    en_espera = mirar_y_descansar;
    {
        jugador_perfecto jugador(chart, false);
        inicio = std::chrono::steady_clock::now();
        play_song(indice);
        EXPECT_EQ(jugador.rasgueos(), int(chart.size()));
    }
    en_espera = descansar;
    EXPECT_EQ(cools, int(chart.size()));
    EXPECT_EQ(goods, 0);
    std::string debidos;
    for (const nota_chart &n : chart)
        debidos += std::to_string(n.cuadro_golpe) + " ";
    EXPECT_EQ(misses, 0) << "missed at " << fallados << "of " << debidos;
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(indice), PRECISION_MAXIMA);
    std::ifstream archivo(ARCHIVO_PREFERENCIAS);
    const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
    EXPECT_NE(texto.find(s.clave + " = 1000"), std::string::npos) << texto;
    EXPECT_NE(s.clave.find("-easy"), std::string::npos) << s.clave;
}

class CincoTrastes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        como_juego_en_primer_plano();
        const buffer_de_sonido b = buffer_medido();
        tarjeta = std::make_unique<tarjeta_pautada>(::testing::TempDir(), b.periodos * b.frames);
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + tarjeta->config_alsa()).c_str(),
               1);
        if (allegro_de_prueba() != 0 || install_timer() != 0)
            return;
        set_color_depth(32);
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0)
            return;
        buffer = create_bitmap(640, 480);
        set_trans_blender(255, 255, 255, 128);
        static const std::string ajustes = ajustes_de_sonido(nullptr, tarjeta_pautada::PCM, b);
        override_config_data(ajustes.data(), int(ajustes.size()));
        listo =
            install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        tarjeta.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(listo) << "no sound or no window: " << allegro_error;
        ASSERT_TRUE(juego.lista);
    }

    static std::unique_ptr<tarjeta_pautada> tarjeta;
    static bool listo;
    carpeta_del_juego juego;
};
std::unique_ptr<tarjeta_pautada> CincoTrastes::tarjeta;
bool CincoTrastes::listo = false;

TEST_F(CincoTrastes, AFolderOfItsOwnRecordingIsPlayedAllCoolOnTheHeardStream)
{
    // 24 notes a beat apart at 150 beats a minute from beat 10, green,
    // yellow and orange of Easy among them; a recording of 16 s with a tone.
    std::filesystem::create_directories("mine/tune");
    prueba::escribir("mine/tune/notes.mid",
                     prueba::midi({{"PART GUITAR", 1, 24, 10, 1, 60}}, "", 150));
    std::ofstream("mine/tune/song.ini") << "[song]\nname = Tune\ndelay = 0\n";
    ASSERT_TRUE(escribir_ogg("mine/tune/song.ogg", 16 * FRAMES_POR_SEGUNDO, {{0, 4410, 440, 0.3}}));
    tocar_perfecto("mine");
}

TEST_F(CincoTrastes, ASongOfDebiansPackIsPlayedAllCoolOnEasy)
{
    const std::string cancion = "/usr/share/games/fretsonfire/data/songs/muldjord/chaos_god";
    ASSERT_TRUE(std::filesystem::is_directory(cancion))
        << "install fretsonfire-songs-muldjord (tools/debian-packages.txt)";
    std::filesystem::create_directories("pack");
    std::filesystem::create_directory_symlink(cancion, "pack/chaos_god");
    tocar_perfecto("pack");
}

}  // namespace
