// The results below the three counters, and the bests they leave in the
// preferences file: golden replays played through the real loop, in
// the replays' working directory, with the real file read back.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "biblioteca/mejores_por_cancion.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/letras.h"
#include "biblioteca/desfase_por_cancion.h"
#include "datos/tabla_de_canciones.h"
#include "preferencias/desfase.h"
#include "preferencias/opciones.h"
#include "juego/barra.h"
#include "juego/cierre.h"
#include "juego/dibujo_de_golpes.h"
#include "juego/tablero.h"
#include "preferencias/desfase.h"
#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "replay.h"
#include "texto_en_pantalla.h"

namespace {

const std::string CARPETA = TRASTES_SOURCE_DIR "/tests/juego/replays/";

replay::salida jugar(const char *nombre)
{
    return replay::correr(replay::leer(CARPETA + nombre + ".txt"));
}

void jugar_entrada(const replay::entrada &e) { replay::correr(e); }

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

// The text is drawn in buffer below the results picture (from LOGROS_Y on).
bool muestra(const std::string &texto, FONT *letra, int color)
{
    return muestra_texto(buffer, texto, letra, color, LOGROS_Y);
}

// The figures under the results picture are these and only these: each
// "Name: value" as its name in lilac and its value in white, "New best!"
// large in gold, all in the game's lettering.
void mostrar_logros(const std::vector<std::string> &lineas)
{
    const int lila = makecol(205, 185, 230), blanco = makecol(255, 255, 255),
              oro = makecol(255, 201, 60);
    std::vector<std::string> nombres;
    for (const std::string &l : lineas) {
        if (l == "New best!")
            continue;
        const size_t dos_puntos = l.find(": ");
        nombres.push_back(l.substr(0, dos_puntos));
        EXPECT_TRUE(muestra(nombres.back(), letra_texto(), lila)) << l;
        EXPECT_TRUE(muestra(l.substr(dos_puntos + 2), letra_texto(), blanco)) << l;
    }
    const bool nuevo = std::find(lineas.begin(), lineas.end(), "New best!") != lineas.end();
    EXPECT_EQ(muestra("New best!", letra_titulo(), oro), nuevo);
    for (const char *nombre : {"Accuracy", "Longest run", "Best"})
        if (std::find(nombres.begin(), nombres.end(), nombre) == nombres.end()) {
            EXPECT_FALSE(muestra(nombre, letra_texto(), lila)) << nombre << " is shown";
        }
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
    mostrar_logros({"Accuracy: 75.0%", "Longest run: 2", "Best: 75.0%", "New best!"});
    // A better one replaces it.
    jugar("racha");
    EXPECT_EQ(guardada(), 785);
    mostrar_logros({"Accuracy: 78.5%", "Longest run: 3", "Best: 78.5%", "New best!"});
    // A worse one, and the same again, leave it.
    jugar("cool_good_wrong");
    EXPECT_EQ(guardada(), 785);
    mostrar_logros({"Accuracy: 75.0%", "Longest run: 2", "Best: 78.5%"});
    jugar("racha");
    mostrar_logros({"Accuracy: 78.5%", "Longest run: 3", "Best: 78.5%"});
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
    mostrar_logros({"Longest run: 0"});
}

// Four notes of lane 1, struck a tick early, a tick late, two ticks late
// (a GOOD) and not at all: the replay's strikes are judged by whole ticks,
// so their errors are -25, +25 and +50 ms, their mean +17 ms (+16.7) and
// their spread 31 ms.
replay::entrada golpes_conocidos()
{
    replay::entrada e;
    const int vencen[] = {138, 178, 218, 258};
    for (int d : vencen)
        e.chart.push_back({1, d - PASOS_HASTA_FRANJA, d});
    const int q = KEY_Q, s = KEY_BACKSPACE;
    e.teclas = {{130, {q}}, {137, {q, s}}, {138, {q}}, {179, {q, s}},
                {180, {q}}, {220, {q, s}}, {221, {}}};
    e.fin = 320;
    return e;
}

class Golpes : public ::testing::Test {
protected:
    void SetUp() override
    {
        jugar("escape_before_beat");
        std::remove(ARCHIVO_PREFERENCIAS);
        olvidar_mejores();
    }
    // The colour at the middle of each strike's point, and of each miss's mark.
    static void ver_puntos(const replay::entrada &e, int duracion)
    {
        const caja c = GOLPES_EN_RESULTADOS;
        const struct {
            int cuadro, ms;
        } puntos[] = {{138, -25}, {178, 25}, {218, 50}};
        for (const auto &p : puntos) {
            const int x = x_del_golpe(p.cuadro, duracion, c.x, c.ancho);
            const int y = y_del_golpe(p.ms, c.y, c.alto);
            EXPECT_EQ(getpixel(buffer, x, y), makecol(255, 255, 255)) << p.cuadro << " " << p.ms;
        }
        // Early is down, late up, each in its place of the scale.
        EXPECT_GT(y_del_golpe(-25, c.y, c.alto), y_del_golpe(0, c.y, c.alto));
        EXPECT_LT(y_del_golpe(50, c.y, c.alto), y_del_golpe(25, c.y, c.alto));
        EXPECT_GT(x_del_golpe(218, duracion, c.x, c.ancho),
                  x_del_golpe(178, duracion, c.x, c.ancho));
        const int x = x_del_golpe(e.chart.back().cuadro_golpe, duracion, c.x, c.ancho);
        EXPECT_EQ(getpixel(buffer, x, c.y + c.alto - 4), makecol(240, 0, 0)) << "the miss";
        EXPECT_NE(getpixel(buffer, x, y_del_golpe(0, c.y, c.alto)), makecol(255, 255, 255))
            << "a miss is no point";
    }
};

TEST_F(Golpes, EveryStrikeIsAPointWhereItsErrorPutsItAndTheMeanIsOffered)
{
    const replay::entrada e = golpes_conocidos();
    jugar_entrada(e);
    ver_puntos(e, 258);
    EXPECT_TRUE(
        muestra("Mean +17 ms, spread 31 ms, 1 missed", letra_texto(), makecol(255, 255, 255)));
    EXPECT_TRUE(muestra("O moves your offset by +17 ms", letra_texto(), makecol(255, 201, 60)));
    EXPECT_EQ(desfase_del_jugador(), 0) << "nothing moves it without its key";
}

TEST_F(Golpes, TheOffersKeyMovesTheOffsetByTheMeanAndEnterStillLeaves)
{
    ASSERT_TRUE(guardar_desfase(-30));
    replay::entrada e = golpes_conocidos();
    e.en_el_final = {KEY_O};
    const replay::salida s = replay::correr(e);
    EXPECT_EQ(s.log.back(), "fin resultados 320") << "Enter left the results screen";
    EXPECT_EQ(desfase_del_jugador(), -13);
    EXPECT_TRUE(muestra("Offset now -13 ms", letra_texto(), makecol(255, 201, 60)));
    EXPECT_FALSE(muestra("O moves your offset by +17 ms", letra_texto(), makecol(255, 201, 60)))
        << "the offer is taken once";
}

TEST_F(Golpes, WithOffsetPerSongTheOfferMovesTheSongsOwnOffsetAndNotThePlayers)
{
    ASSERT_TRUE(guardar_desfase(-30));
    ASSERT_TRUE(guardar_desfase_por_cancion(true));
    replay::entrada e = golpes_conocidos();
    jugar_entrada(e);
    EXPECT_TRUE(
        muestra("O moves this song's offset by +17 ms", letra_texto(), makecol(255, 201, 60)));
    e.en_el_final = {KEY_O};
    jugar_entrada(e);
    EXPECT_EQ(desfase_del_jugador(), -30);
    EXPECT_EQ(desfase_de_cancion(clave_de_desfase(0)), 17);
    EXPECT_EQ(preferencia_entera("offset", CANCIONES[0].nombre, 0, -300, 300), 17)
        << "the song's offset is not under its key";
    EXPECT_TRUE(muestra("This song's offset now +17 ms", letra_texto(), makecol(255, 201, 60)));
    // Taken again on the next play, it adds to what the song has.
    jugar_entrada(e);
    EXPECT_EQ(desfase_de_cancion(clave_de_desfase(0)), 34);
    EXPECT_EQ(desfase_de_cancion(clave_de_desfase(1)), 0) << "another song's moved too";
}

TEST_F(Golpes, ASteadyPlayerIsOfferedNothing)
{
    // The same notes struck on their ticks: mean 0.
    replay::entrada e = golpes_conocidos();
    const int q = KEY_Q, s = KEY_BACKSPACE;
    e.teclas = {{130, {q}}, {138, {q, s}}, {139, {q}}, {178, {q, s}},
                {179, {q}}, {218, {q, s}}, {219, {}}};
    jugar_entrada(e);
    EXPECT_TRUE(
        muestra("Mean +0 ms, spread 0 ms, 1 missed", letra_texto(), makecol(255, 255, 255)));
    EXPECT_FALSE(muestra("O moves", letra_texto(), makecol(255, 201, 60)));
}

// A game over early in a long song: its picture spans the part played (to
// tick 174), so its misses lie across it up to its right edge, not in a
// smear at the left of a picture of the whole song.
TEST_F(Golpes, TheGameOversPictureSpansThePartOfTheSongPlayed)
{
    replay::entrada e = replay::leer(CARPETA + "gameover.txt");
    e.chart.push_back({CARRIL_1, 3000, 3000 + PASOS_HASTA_FRANJA});
    e.fin = 3200;
    const replay::salida s = replay::correr(e);
    ASSERT_EQ(s.log.back(), "fin gameover 174");
    barra b;
    const caja c = golpes_en_game_over(b);
    const int rojo = makecol(240, 0, 0), abajo = c.y + c.alto - 4;
    for (int vence = 138; vence <= 145; ++vence)
        EXPECT_EQ(getpixel(buffer, x_del_golpe(vence, 174, c.x, c.ancho), abajo), rojo) << vence;
    EXPECT_GT(x_del_golpe(145, 174, c.x, c.ancho), c.x + c.ancho * 2 / 3);
    const int toda = e.chart.back().cuadro_golpe;
    EXPECT_NE(getpixel(buffer, x_del_golpe(138, toda, c.x, c.ancho), abajo), rojo)
        << "the misses are drawn across the whole song";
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
