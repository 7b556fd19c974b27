// The titles of songs that name none, made from their file's or folder's
// name, and the text the game keeps of a player's file: UTF-8 as it is,
// anything else marked, and bounded however long the file's line is.
#include <gtest/gtest.h>

#include <string>

#include "biblioteca/cancion.h"
#include "biblioteca/ini.h"
#include "biblioteca/titulo.h"

namespace {

TEST(Titulo, AFilesNameIsMadeReadable)
{
    const struct {
        const char *nombre, *titulo;
    } casos[] = {
        {"flying_scotsman.mid", "Flying Scotsman"},
        {"moo_redfarn.mid", "Moo Redfarn"},
        {"ttsong_iii_imuh3.MID", "Ttsong Iii Imuh3"},
        {"Already Fine.midi", "Already Fine"},
        {"ABBA_medley.mid", "ABBA Medley"},
        {"__odd___gaps__.mid", "Odd Gaps"},
        {"my%20song.mid", "My Song"},
        {"no_extension", "No Extension"},
        {".hidden.mid", ".hidden"},
        {"5432gone_redfarn.mid", "5432gone Redfarn"},
        {"caf\xC3\xA9_\xC3\xA9t\xC3\xA9.mid", "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(titulo_de_archivo(c.nombre), c.titulo) << c.nombre;
    // A folder's name keeps its dots: they are no extension.
    EXPECT_EQ(titulo_de_carpeta("mr._blue_sky"), "Mr. Blue Sky");
    EXPECT_EQ(titulo_de_carpeta("chaos_god"), "Chaos God");
}

TEST(Titulo, TextOfAFileKeepsWellFormedUtf8AndMarksEverythingElse)
{
    const struct {
        const char *que;
        std::string texto, guardado;
    } casos[] = {
        {"ASCII", "Plain Title", "Plain Title"},
        {"UTF-8 of two, three and four bytes", "Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB8",
         "Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB8"},
        {"Latin-1", "Mot\xF6rhead", "Mot?rhead"},
        {"a sequence cut short at the end", "Tune \xE2\x82", "Tune ??"},
        {"an overlong form",
         "A\xC0\xAF"
         "B",
         "A??B"},
        {"a surrogate", "x\xED\xA0\x80y", "x???y"},
        {"a C1 control in UTF-8",
         "a\xC2\x85"
         "b",
         "a??b"},
        {"controls as blanks, blanks around dropped", "\t Tab\x01Title \r", "Tab Title"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(presentable(c.texto), c.guardado) << c.que;
}

TEST(Titulo, ATenThousandCharacterNameKeepsItsFirstCharactersWhole)
{
    std::string largo;
    for (int i = 0; i < 10000; ++i)
        largo += i % 2 ? "\xC3\xA9" : "a";  // one and two bytes in turn
    const std::string guardado = presentable(largo);
    std::string esperado;
    for (int i = 0; i < TEXTO_MAXIMO; ++i)
        esperado += i % 2 ? "\xC3\xA9" : "a";
    EXPECT_EQ(guardado, esperado);
}

}  // namespace
