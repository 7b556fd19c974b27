// Playing tunes again and again, as a long evening of songs and menus does,
// opens no file: the software synthesiser left its instrument file open on
// every play that loaded instruments, one descriptor each time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "allegro_prueba.h"
#include "arranque/arranque.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "sonido/salida.h"

namespace {

int archivos_abiertos()
{
    DIR *d = opendir("/proc/self/fd");
    int n = 0;
    while (const dirent *e = readdir(d))
        n += e->d_name[0] != '.';
    closedir(d);
    return n - 1;  // the directory being read
}

TEST(Tocar, TunesPlayedAgainAndAgainOpenNoFile)
{
    // A silent ALSA device of its own, chosen by name, so that the
    // synthesiser has its digital voices and nothing is heard.
    const std::string conf = ::testing::TempDir() + "trastes-tocar-alsa.conf";
    std::ofstream(conf) << "pcm.trastes_silencio { type null }\n";
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
    ASSERT_EQ(allegro_de_prueba(), 0);
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(chdir(TRASTES_DATA_DIR), 0);
    const std::string ajustes =
        ajustes_de_sonido("./patches.dat") + "alsa_device = trastes_silencio\n";
    override_config_data(ajustes.data(), int(ajustes.size()));
    ASSERT_EQ(install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr), 0) << allegro_error;

    MIDI *canciones[CANCIONES_EN_LISTA];
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        ASSERT_NE(canciones[i] = load_midi(CANCIONES[i].musica), nullptr);
    tocar_midi(canciones[0], 0);
    const int despues_del_primero = archivos_abiertos();
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (MIDI *cancion : canciones) {
            tocar_midi(cancion, 0);
            EXPECT_EQ(archivos_abiertos(), despues_del_primero);
        }
    stop_midi();
    for (MIDI *cancion : canciones)
        destroy_midi(cancion);
}

}  // namespace
