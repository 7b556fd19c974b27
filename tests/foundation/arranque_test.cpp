// Start-up choices that can be checked without a display.
#include <gtest/gtest.h>

#include "arranque.h"

namespace {

// A desktop depth of 0 means none was reported and the mode asks for 32; any other depth is asked
// for as it is.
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
    const std::string con = ajustes_de_sonido("./patches.dat");
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // the section.
    EXPECT_EQ(con.rfind("[sound]\n", 0), 0u);
    EXPECT_NE(con.find("\npatches = ./patches.dat\n"), std::string::npos);
    // With no instrument file the patches line is left out entirely.
    EXPECT_EQ(ajustes_de_sonido(nullptr).find("patches"), std::string::npos);
}

} // namespace
