// Start-up choices that can be checked without a display.
#include <gtest/gtest.h>

#include <vector>

#include "arranque/arranque.h"
#include "sonido/salida.h"

namespace {

// Only a desktop depth of 0 maps elsewhere, to 32; each depth from 8 to 32 is requested unchanged.
TEST(Arranque, TheModeTakesTheDesktopDepthOr32WhenItReportsNone)
{
    const struct {
        int escritorio, pedida;
    } casos[] = {{0, 32}, {8, 8}, {15, 15}, {16, 16}, {24, 24}, {32, 32}};
    for (const auto &c : casos)
        EXPECT_EQ(profundidad_de_color(c.escritorio), c.pedida) << "desktop of " << c.escritorio;
}

TEST(Arranque, SoundSettingsNameTheInstrumentsOnlyWhenThereAreAny)
{
    // With a file the text opens with the section header and carries a patches line; with nullptr
    // no patches key appears.
    const std::string con = ajustes_de_sonido("./patches.dat");
    EXPECT_EQ(con.rfind("[sound]\n", 0), 0u);
    EXPECT_NE(con.find("\npatches = ./patches.dat\n"), std::string::npos);
    EXPECT_EQ(ajustes_de_sonido(nullptr).find("patches"), std::string::npos);
}

// Only 1, 2 or 3 counts, as the next argument or after '=', anywhere on the line; out of range,
// trailing characters, no value or a bare number give 0.
TEST(Arranque, TheCommandLineAsksForAScaleOfOneToThree)
{
    const struct {
        std::vector<const char *> argumentos;
        int escala;
    } casos[] = {
        {{}, 0},
        {{"--scale", "2"}, 2},
        {{"--scale=3"}, 3},
        {{"--scale", "1"}, 1},
        {{"--other", "--scale", "2", "more"}, 2},
        {{"--scale", "4"}, 0},
        {{"--scale", "0"}, 0},
        {{"--scale", "2x"}, 0},
        {{"--scale="}, 0},
        {{"--scale"}, 0},
        {{"2"}, 0},
    };
    for (const auto &c : casos) {
        // argv[0] is the program's name, so the arguments under test start at index 1.
        std::vector<char *> linea = {const_cast<char *>("tres-trastes")};
        for (const char *a : c.argumentos)
            linea.push_back(const_cast<char *>(a));
        EXPECT_EQ(escala_de_la_linea(int(linea.size()), linea.data()), c.escala)
            << (c.argumentos.empty() ? "" : c.argumentos[0]) << " ...";
    }
}

}  // namespace
