// The results below the three counters, and the bests they leave in the
// preferences file: golden replays played through the real loop, in
// the replays' working directory, with the real file read back.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "datos/datafiles.h"
#include "globals.h"
#include "ajustes/mejores.h"
#include "ajustes/preferencias.h"
#include "replay.h"
#include "juego/tablero.h"

namespace {

const std::string CARPETA = TRASTES_SOURCE_DIR "/tests/juego/replays/";

replay::salida jugar(const char *nombre)
{
    return replay::correr(replay::leer(CARPETA + nombre + ".txt"));
}

// Song 0's best as the file holds it.
int guardada()
{
    return preferencia_entera("mejores", CANCIONES[0].nombre, SIN_MEJOR, 0, PRECISION_MAXIMA);
}

std::string contenido(const char *ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Differing pixels below the three counters, from y 250 on, between buffer
// and the results picture with these lines as the font writes them, centred
// on 320 from y 270, 30 pixels apart: white, and "New best!" in gold.
int diferencias_de_logros(const std::vector<std::string> &lineas)
{
    DATAFILE *barra = cargar_datafile(DATAFILE_BARRA);
    BITMAP *esperado = create_bitmap(640, 480);
    clear_to_color(esperado, 0);
    draw_sprite(esperado, static_cast<BITMAP *>(barra[BARRA_RESULTADOS].dat), 132, 0);
    int y = 270;
    for (const std::string &l : lineas) {
        const int color = l == "New best!" ? makecol(255, 200, 60) : makecol(255, 255, 255);
        textout_centre_ex(esperado, font, l.c_str(), 320, y, color, -1);
        y += 30;
    }
    int n = 0;
    for (int yy = 250; yy < 480; ++yy)
        for (int x = 0; x < 640; ++x)
            n += getpixel(buffer, x, yy) != getpixel(esperado, x, yy);
    destroy_bitmap(esperado);
    unload_datafile(barra);
    return n;
}

class Mejores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replays' tree is the working directory once one has run.
        jugar("escape_before_beat");
        std::remove(ARCHIVO_PREFERENCIAS);
        olvidar_mejores();
    }
};

TEST_F(Mejores, OnlyASongPlayedToItsEndSetsABest)
{
    struct caso {
        const char *replay;
        int best;
    };
    // gameover ends with accuracy 0.0 % and escape_in_play with 100.0 %:
    // either would be stored if they counted.
    const caso casos[] = {
        {"gameover", SIN_MEJOR},
        {"escape_in_play", SIN_MEJOR},
        {"escape_before_beat", SIN_MEJOR},
        {"cool_good_wrong", 750},
    };
    for (const caso &c : casos) {
        SCOPED_TRACE(c.replay);
        std::remove(ARCHIVO_PREFERENCIAS);
        olvidar_mejores();
        jugar(c.replay);
        EXPECT_EQ(guardada(), c.best);
        EXPECT_EQ(mejor_precision(0), c.best);
    }
}

TEST_F(Mejores, ABestIsBeatenOnlyByAHigherAccuracyAndSaysSo)
{
    // First play: no best before, so it is one, and the screen says so.
    jugar("cool_good_wrong");
    EXPECT_EQ(guardada(), 750);
    EXPECT_EQ(
        diferencias_de_logros({"Accuracy: 75.0%", "Longest run: 2", "Best: 75.0%", "New best!"}),
        0);
    // A better one replaces it.
    jugar("racha");
    EXPECT_EQ(guardada(), 785);
    EXPECT_EQ(
        diferencias_de_logros({"Accuracy: 78.5%", "Longest run: 3", "Best: 78.5%", "New best!"}),
        0);
    // A worse one, and the same again, leave it.
    jugar("cool_good_wrong");
    EXPECT_EQ(guardada(), 785);
    EXPECT_EQ(diferencias_de_logros({"Accuracy: 75.0%", "Longest run: 2", "Best: 78.5%"}), 0);
    jugar("racha");
    EXPECT_EQ(diferencias_de_logros({"Accuracy: 78.5%", "Longest run: 3", "Best: 78.5%"}), 0);
    // A fresh start reads it back from the file.
    olvidar_mejores();
    EXPECT_EQ(mejor_precision(0), 785);
    EXPECT_EQ(mejor_precision(1), SIN_MEJOR);
}

TEST_F(Mejores, ADamagedSettingsFileMeansNoBestAndIsReplacedWhole)
{
    {
        std::ofstream f(ARCHIVO_PREFERENCIAS, std::ios::binary);
        f << "[mejores]\n"
          << CANCIONES[0].nombre << " = 99999\n"
          << std::string("\x01\xff\x00\x80garbage", 11) << "\n[video\n";
    }
    EXPECT_EQ(mejor_precision(0), SIN_MEJOR) << "a value out of range is no best";
    jugar("cool_good_wrong");
    EXPECT_EQ(guardada(), 750);
    const std::string escrito = contenido(ARCHIVO_PREFERENCIAS);
    for (char c : escrito)
        EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "damaged bytes were kept";
    EXPECT_EQ(escrito.find("garbage"), std::string::npos);
}

TEST(Resultados, AChartWithoutNotesShowsNoAccuracyAndSetsNoBest)
{
    replay::entrada e;
    e.fin = 40;
    replay::correr(e);
    std::remove(ARCHIVO_PREFERENCIAS);
    olvidar_mejores();
    const replay::salida s = replay::correr(e);
    EXPECT_EQ(s.log.back(), "fin resultados 40");
    EXPECT_EQ(s.precision, -1);
    EXPECT_EQ(guardada(), SIN_MEJOR);
    EXPECT_EQ(diferencias_de_logros({"Longest run: 0"}), 0);
}

// Refused music ends the song at once: the results show, but the song was
// never played, so its 0.0 % is no best. A folder in the music's place is
// refused as a damaged file is.
TEST(Resultados, ASongWhoseMusicIsRefusedSetsNoBest)
{
    replay::entrada e;
    e.chart = {{CARRIL_1, 10, 10 + PASOS_HASTA_FRANJA}, {CARRIL_2, 30, 30 + PASOS_HASTA_FRANJA}};
    e.fin = 200;
    replay::correr(e);  // lays the replays' tree out
    std::remove(ARCHIVO_PREFERENCIAS);
    olvidar_mejores();
    ASSERT_EQ(std::remove(CANCIONES[0].musica), 0);
    ASSERT_EQ(mkdir(CANCIONES[0].musica, 0700), 0);
    const replay::salida s = replay::correr(e);
    rmdir(CANCIONES[0].musica);
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back().rfind("fin resultados", 0), 0u) << s.log.back();
    EXPECT_EQ(guardada(), SIN_MEJOR);
    EXPECT_EQ(contenido(ARCHIVO_PREFERENCIAS).find("mejores"), std::string::npos);
}

}  // namespace
