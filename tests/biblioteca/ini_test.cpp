// The settings files beside a player's songs, read by the library's
// configuration reader on real files: what a song.ini's text gives, or why
// it is refused; and the game's own configuration is where it was after.
#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "biblioteca/ini.h"
#include "carpeta_del_juego.h"

namespace {

using entradas = std::vector<std::pair<std::string, std::string>>;

struct caso {
    const char *nombre;
    std::string texto;
    entradas esperadas;  // of [song]
    const char *motivo;  // part of the refusal; null when read
};

class Ini : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
    void SetUp() override { ASSERT_TRUE(carpeta.lista); }

    carpeta_del_juego carpeta;
};

// A [song] of `cuantas` entries, a line each.
std::string lineas(int cuantas, const char *fin = "\n")
{
    std::string texto = std::string("[song]") + fin;
    for (int i = 0; i < cuantas; ++i)
        texto += "e" + std::to_string(i) + " = 1" + fin;
    return texto;
}

TEST_F(Ini, EachSongIniTextGivesItsEntriesOrItsRefusal)
{
    const std::string musica = "[song]\nname = Tune\nartist = Someone\n";
    const caso casos[] = {
        {"plain", musica, {{"name", "Tune"}, {"artist", "Someone"}}, nullptr},
        {"comments",
         "# made by hand\n[song]\n; name = Not\nname = Tune\n#artist = No\n",
         {{"name", "Tune"}},
         nullptr},
        {"a mark inside a value is no comment",
         "[song]\nname = Tune # live\n",
         {{"name", "Tune # live"}},
         nullptr},
        {"byte-order mark",
         "\xEF\xBB\xBF" + musica,
         {{"name", "Tune"}, {"artist", "Someone"}},
         nullptr},
        {"CRLF",
         "[song]\r\nname = Tune\r\nartist = Someone\r\n",
         {{"name", "Tune"}, {"artist", "Someone"}},
         nullptr},
        {"blanks around '='",
         "[song]\n  name\t=   Two  Words \t\nartist=Someone\ndelay =\n",
         {{"name", "Two  Words"}, {"artist", "Someone"}},
         nullptr},
        {"section and names in any case", "[SONG]\nName = Tune\n", {{"Name", "Tune"}}, nullptr},
        {"the first of two entries",
         "[song]\nname = One\nname = Two\n",
         {{"name", "One"}},
         nullptr},
        {"a second [song] adds to the first",
         "[song]\nname = Tune\n[other]\nartist = Not\n[song]\nartist = Someone\n",
         {{"name", "Tune"}, {"artist", "Someone"}},
         nullptr},
        {"no [song] section", "name = Loose\n[other]\nname = Other\n", {}, nullptr},
        {"no line end at the end", "[song]\nname = Tune", {{"name", "Tune"}}, nullptr},
        {"UTF-8 kept",
         "[song]\nname = Mot\xC3\xB6rhead\n",
         {{"name", "Mot\xC3\xB6rhead"}},
         nullptr},
        // A Latin-1 title, and bytes on which the library's reader loops for ever.
        {"Latin-1 as '?'", "[song]\nname = Mot\xF6rhead\n", {{"name", "Mot?rhead"}}, nullptr},
        {"ill-formed UTF-8 as '?'",
         "[s\xFD\xA4\xA4\xA4\xA4\xA4]\nname = Not\n[song]\nname = \xFD\xA4\xA4\xA4\xA4\xA4\n",
         {{"name", "??????"}},
         nullptr},
        {"binary garbage", std::string("[song]\nname = \x01\x02\0x", 17), {}, "not a text file"},
        {"line ends of CR alone",
         "[song]\rname = Tune\rartist = Someone",
         {{"name", "Tune"}, {"artist", "Someone"}},
         nullptr},
        {"500 lines", lineas(499), {}, nullptr},
        {"501 lines", lineas(500), {}, "is over 500 lines"},
        {"501 lines ended by CR", lineas(500, "\r"), {}, "is over 500 lines"},
        {"too big", "[song]\nname = " + std::string(70000, 'x') + "\n", {}, "is over 64 KB"},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::ofstream("song.ini", std::ios::binary) << c.texto;
        ini_de_cancion ini;
        std::string motivo;
        alarm(10);  // a reader looping for ever fails here
        const bool leido = leer_ini("song.ini", "song", ini, motivo);
        alarm(0);
        if (c.motivo) {
            EXPECT_FALSE(leido);
            EXPECT_NE(motivo.find("its song.ini"), std::string::npos) << motivo;
            EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
            continue;
        }
        ASSERT_TRUE(leido) << motivo;
        if (std::string(c.nombre) == "500 lines")
            EXPECT_EQ(ini.entradas.size(), 499u);
        else
            EXPECT_EQ(ini.entradas, c.esperadas);
    }
}

// The preferences file and the library's drivers read the configuration
// that is current: a song.ini read in between leaves it as it was.
TEST_F(Ini, TheGamesOwnConfigurationIsCurrentAgainAfterAReading)
{
    const std::string propia = "[sound]\ndigi_card = 0\n[song]\nname = Game\n";
    set_config_data(propia.data(), int(propia.size()));
    std::ofstream("song.ini") << "[song]\nname = Tune\n[sound]\ndigi_card = 7\n";
    ini_de_cancion ini;
    std::string motivo;
    ASSERT_TRUE(leer_ini("song.ini", "song", ini, motivo)) << motivo;
    EXPECT_EQ(ini.entradas, (entradas{{"name", "Tune"}}));
    EXPECT_STREQ(get_config_string("song", "name", ""), "Game");
    EXPECT_EQ(get_config_int("sound", "digi_card", -1), 0);
}

}  // namespace
