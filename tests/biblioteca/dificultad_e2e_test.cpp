// The difficulty of five-fret songs chosen on the song list, in a real
// window driven by real key events: Tab steps the highlighted song through
// the difficulties it charts and round again, 1 to 4 choose one it charts,
// the choice holds for every five-fret song (one that does not chart it
// plays the nearest easier, else the nearest harder), the foot panel marks
// the one played and the grey best is that one's. The song then played sets
// its best under that difficulty's key.
#include <gtest/gtest.h>

#include <allegro.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "biblioteca/cache.h"
#include "biblioteca/formatos.h"
#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "menus/lista_dibujo.h"
#include "menus/prueba_de_menus.h"
#include "midi_de_prueba.h"
#include "ogg_prueba.h"

namespace {

// Two songs, a gem every five beats at 240 beats a minute from 4 s on, six
// at each difficulty they chart (few enough to miss them all and still end
// the song): "alta" charts Medium, Hard and Expert, "baja" Easy, Medium and
// Hard. Listed in that order after the built-in songs.
constexpr int ALTA = CANCIONES_EN_LISTA, BAJA = CANCIONES_EN_LISTA + 1;
std::vector<uint8_t> guitarra(int grave)
{
    return prueba::midi({{"PART GUITAR", 1, 30, 16, 1, grave, 12}}, "", 240);
}
std::string clave(int grave, const char *dificultad)
{
    const std::vector<uint8_t> notas = guitarra(grave);
    return "song-" + cifra_hex(huella_de_bytes(notas.data(), notas.size())) + "-" + dificultad;
}

class Dificultad : public prueba_de_menus::MenuPartida {
protected:
    void SetUp() override
    {
        MenuPartida::SetUp();  // the screen's layout is set from here on
        const std::string propias = datos->ruta + "/../propias";
        for (const auto &[nombre, grave] : {std::pair{"alta", 72}, std::pair{"baja", 36}}) {
            const std::string carpeta = propias + "/" + nombre;
            std::filesystem::create_directories(carpeta);
            prueba::escribir(carpeta + "/notes.mid", guitarra(grave));
            std::ofstream(carpeta + "/song.ini")
                << "[song]\nname = " << nombre << "\nartist = Nadie\n";
            ASSERT_TRUE(escribir_ogg(carpeta + "/song.ogg", 12 * 44100, {{0, 4410, 440, 0.3}}));
        }
        std::ofstream(datos->archivo("tres-trastes.cfg"))
            << "[library]\nfolder1 = " << propias << "\npreview = 0\n[mejores]\n"
            << clave(36, "easy") << " = 500\n"
            << clave(36, "medium") << " = 750\n";
        std::ofstream(datos->archivo("save.dat"), std::ios::binary) << '\x80' << '\0';
    }

    // The list with the cursor on opcion and on no other row, the foot
    // panel's lines starting with the artist and with pie, and the row's best
    // (none when mejor is "").
    BITMAP *lista(int opcion, const std::string &artista, const std::string &pie,
                  const std::string &mejor)
    {
        std::vector<std::string> lineas{artista};
        if (!pie.empty())
            lineas.push_back(pie);
        return esperados->lista_propia({opcion, 0, CANCIONES[0].titulo, lineas, mejor});
    }
    void tecla(const char *nombre, int opcion, const std::string &pie, const std::string &mejor)
    {
        j->tecla(nombre);
        ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(opcion, "Nadie", pie, mejor),
                                           std::string("dificultad-") + nombre))
            << nombre << ": \"" << pie << "\", best \"" << mejor << "\"";
    }
    // From the main menu down the built-in songs to the first five-fret
    // song, whose foot line shows pie: each press seen before the next.
    void hasta_alta(const std::string &pie)
    {
        j->tecla("Return");
        for (int o = 0; o < ALTA; ++o) {
            if (o > 0)
                j->tecla("Down");
            ASSERT_TRUE(e2e::esperar_fotograma(*j, lista(o, ARTISTA_DEL_JUEGO, "", ""), "propia"))
                << "entry " << o;
        }
        tecla("Down", ALTA, pie, "");
    }
    std::string preferencias() const
    {
        std::ifstream archivo(datos->archivo("tres-trastes.cfg"));
        return std::string((std::istreambuf_iterator<char>(archivo)), {});
    }
};

TEST_F(Dificultad, TabAndTheNumbersChooseForEveryFiveFretSongAndPlayFollows)
{
    j = std::make_unique<e2e::juego>(datos->ruta);
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "principal", 20000));
    hasta_alta("[Medium] Hard Expert");
    tecla("Down", BAJA, "[Easy] Medium Hard", "50.0%");
    // Easy is already the choice: nothing to write.
    j->tecla("1");
    ASSERT_TRUE(e2e::sigue(*j, lista(BAJA, "Nadie", "[Easy] Medium Hard", "50.0%"), "uno"));
    EXPECT_EQ(preferencias().find("difficulty"), std::string::npos);
    tecla("Tab", BAJA, "Easy [Medium] Hard", "75.0%");
    tecla("Tab", BAJA, "Easy Medium [Hard]", "");
    tecla("Tab", BAJA, "[Easy] Medium Hard", "50.0%");
    // Expert is not charted here: the key does nothing.
    j->tecla("4");
    ASSERT_TRUE(e2e::sigue(*j, lista(BAJA, "Nadie", "[Easy] Medium Hard", "50.0%"), "cuatro"));
    // The other song, with no Easy, plays the nearest harder; chosen Expert,
    // the first plays the nearest easier.
    tecla("Up", ALTA, "[Medium] Hard Expert", "");
    tecla("4", ALTA, "Medium Hard [Expert]", "");
    tecla("Down", BAJA, "Easy Medium [Hard]", "");
    EXPECT_NE(preferencias().find("difficulty = expert"), std::string::npos) << preferencias();

    // Played to its end with every note missed: a best of 0.0 % under Hard.
    j->tecla("Return");
    const std::string mejor = clave(36, "hard") + " = 0";
    for (int i = 0; i < 400 && preferencias().find(mejor) == std::string::npos; ++i)
        e2e::dormir(100);
    ASSERT_NE(preferencias().find(mejor), std::string::npos) << preferencias();
    e2e::dormir(500);  // the results screen, kept until Enter
    j->tecla("Return");
    ASSERT_TRUE(e2e::esperar_fotograma(*j, esperados->principal(0), "despues"));
    hasta_alta("Medium Hard [Expert]");
    tecla("Down", BAJA, "Easy Medium [Hard]", "0.0%");
    EXPECT_NE(preferencias().find(clave(36, "easy") + " = 500"), std::string::npos);
}

}  // namespace
