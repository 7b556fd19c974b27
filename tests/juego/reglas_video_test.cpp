// The rules of play: the video cues, their tables and what they show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/tabla_de_canciones.h"
#include "escenario.h"
#include "juego/barra.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "prueba_de_reglas.h"
#include "sondeo.h"

using namespace escenario;
namespace {

// Runs video_manager at tick and draws one video frame; reports which file
// and frame shows.
void cue(int tick, int &n, int &f)
{
    cuadro_actual = tick;
    video_manager();
    clear_to_color(buffer, 0);
    mostrar_video();
    frame_abierto(n, f);
}

// The number of the animation a cue opens: the digits of its file's name.
int numero_de(const senal_video &senal)
{
    const char *cifras = std::strpbrk(senal.archivo, "0123456789");
    return cifras ? std::atoi(cifras) : -1;
}

TEST_F(Reglas, CueTablesOpenTheirFilesAtTheirTicks)
{
    struct caso {
        int cancion, tick, archivo, loop_antes, loop_despues;
    };
    // Every song's cues, read as the player sees them: the first on every
    // tick up to its own, each later one on its tick alone, a keep leaving
    // the loop as it found it; archivo -1: the tick after a cue is no cue,
    // and the animation opened before plays on.
    std::vector<caso> casos;
    int otro[CANCIONES_EN_LISTA];  // an animation that none of the song's cues opens
    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        const tabla_de_senales &tabla = SENALES[cancion];
        std::set<int> abiertas;
        for (int i = 0; i < tabla.cuantas; ++i)
            abiertas.insert(numero_de(tabla.senales[i]));
        otro[cancion] = 0;
        while (abiertas.count(otro[cancion]))
            ++otro[cancion];
        for (int i = 0; i < tabla.cuantas; ++i) {
            const senal_video &senal = tabla.senales[i];
            const int desde = i == 0 ? 1 : senal.cuadro;
            for (int antes = 0; antes <= 1; ++antes) {
                const int despues = senal.bucle == MANTENER ? antes : senal.bucle;
                for (int tick = desde; tick <= senal.cuadro; ++tick)
                    casos.push_back({cancion, tick, numero_de(senal), antes, despues});
                if (i + 1 == tabla.cuantas || tabla.senales[i + 1].cuadro > senal.cuadro + 1)
                    casos.push_back({cancion, senal.cuadro + 1, -1, antes, antes});
            }
        }
    }
    for (const caso &c : casos) {
        close_fli();
        char nombre[32];
        std::snprintf(nombre, sizeof nombre, "video/fli%02d.fli", otro[c.cancion]);
        open_fli(nombre);  // something else is showing
        cancion_actual = c.cancion;
        loop = c.loop_antes;
        int n, f;
        cue(c.tick, n, f);
        EXPECT_EQ(n, c.archivo == -1 ? otro[c.cancion] : c.archivo)
            << "song " << c.cancion << " tick " << c.tick;
        EXPECT_EQ(f, 0);
        EXPECT_EQ(loop, c.loop_despues) << "song " << c.cancion << " tick " << c.tick;
    }
}

TEST_F(Reglas, EveryCueOfEveryTableFires)
{
    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        cancion_actual = cancion;
        const tabla_de_senales &tabla = SENALES[cancion];
        for (int i = 0; i < tabla.cuantas; ++i) {
            int n, f;
            cue(i == 0 ? 0 : tabla.senales[i].cuadro, n, f);
            char nombre[32];
            std::snprintf(nombre, sizeof nombre, "video/fli%02d.fli", n);
            EXPECT_STREQ(tabla.senales[i].archivo, nombre) << "song " << cancion << " cue " << i;
        }
    }
}

// A practice starting mid-song opens what the cues played tick by tick from
// the song's start have open there, with the same loop: halfway between
// each two cues of every table, and after its last.
TEST_F(Reglas, APracticeStartOpensTheAnimationTheCuesHaveOpenThere)
{
    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        cancion_actual = cancion;
        const tabla_de_senales &tabla = SENALES[cancion];
        for (int i = 0; i < tabla.cuantas; ++i) {
            const int hasta = i + 1 < tabla.cuantas
                                  ? (tabla.senales[i].cuadro + tabla.senales[i + 1].cuadro) / 2
                                  : tabla.senales[i].cuadro + 100;
            for (const int loop_antes : {0, 1}) {
                loop = loop_antes;
                for (int tick = 1; tick <= hasta; ++tick) {
                    cuadro_actual = tick;
                    video_manager();
                }
                clear_to_color(buffer, 0);
                mostrar_video();
                int n, f, loop_de_las_senales = loop;
                frame_abierto(n, f);
                close_fli();
                open_fli("video/fli00.fli");
                loop = loop_antes;
                video_desde(hasta);
                clear_to_color(buffer, 0);
                mostrar_video();
                int m, g;
                frame_abierto(m, g);
                EXPECT_EQ(m, n) << "song " << cancion << " tick " << hasta;
                EXPECT_EQ(g, 0);
                EXPECT_EQ(loop, loop_de_las_senales) << "song " << cancion << " tick " << hasta;
            }
        }
    }
}

// A keep after a one-shot leaves the next animation stopping on its last
// frame: the first such cue of the tables, reached cue by cue.
TEST_F(Reglas, AKeepAfterAOneShotStopsOnItsLastFrame)
{
    int cancion = -1, hasta = -1;
    for (int c = 0; c < CANCIONES_EN_LISTA && cancion < 0; ++c)
        for (int i = 1; i < SENALES[c].cuantas && cancion < 0; ++i)
            if (SENALES[c].senales[i].bucle == MANTENER && SENALES[c].senales[i - 1].bucle == 0) {
                cancion = c;
                hasta = i;
            }
    ASSERT_GE(cancion, 0) << "no table keeps the loop after a one-shot";
    cancion_actual = cancion;
    const tabla_de_senales &tabla = SENALES[cancion];
    int n, f;
    for (int tick = 1; tick <= tabla.senales[0].cuadro; ++tick)
        cue(tick, n, f);
    for (int i = 1; i <= hasta; ++i)
        cue(tabla.senales[i].cuadro, n, f);
    EXPECT_EQ(n, numero_de(tabla.senales[hasta]));
    EXPECT_EQ(loop, 0);
    for (int i = 0; i < 2 * FRAMES_VIDEO; ++i)
        mostrar_video();
    frame_abierto(n, f);
    EXPECT_EQ(n, numero_de(tabla.senales[hasta]));
    EXPECT_EQ(f, FRAMES_VIDEO - 1);  // stopped on its last frame
}

TEST_F(Reglas, ALoopingAnimationRewinds)
{
    cancion_actual = 0;
    int n, f;
    cue(1, n, f);
    ASSERT_EQ(loop, 1);
    for (int i = 1; i <= FRAMES_VIDEO; ++i)
        mostrar_video();
    frame_abierto(n, f);
    EXPECT_EQ(n, numero_de(SENALES[0].senales[0]));
    EXPECT_EQ(f, 0);
}

TEST_F(Reglas, TheSameCueTwiceRestartsItsAnimation)
{
    cancion_actual = 0;
    const senal_video &segunda = SENALES[0].senales[1];
    int n, f;
    cue(segunda.cuadro, n, f);
    mostrar_video();
    frame_abierto(n, f);
    ASSERT_EQ(f, 1);
    cue(segunda.cuadro, n, f);
    EXPECT_EQ(n, numero_de(segunda));
    EXPECT_EQ(f, 0);
}

TEST_F(Reglas, VideoShowsItsOwnColoursAtItsPlace)
{
    cancion_actual = CANCIONES_EN_LISTA - 1;
    const int m = numero_de(SENALES[cancion_actual].senales[0]);
    int n, f;
    cue(1, n, f);
    ASSERT_EQ(n, m);
    EXPECT_TRUE(igual(pixel(100, 150), color_video(m, 0)));
    EXPECT_TRUE(igual(pixel(100 + ANCHO_VIDEO - 1, 150 + ALTO_VIDEO - 1), color_video(m, 0)));
    EXPECT_TRUE(igual(pixel(99, 150), {0, 0, 0}));
    EXPECT_TRUE(igual(pixel(100, 150 + ALTO_VIDEO), {0, 0, 0}));
    clear_to_color(buffer, 0);
    mostrar_video();
    EXPECT_TRUE(igual(pixel(105, 155), color_video(m, 1)));
}

TEST_F(Reglas, MissingAnimationShowsNothingUntilTheNextCue)
{
    // Song 0's second animation is missing (from before the first cue,
    // which reads the next one ahead); its third opens again.
    cancion_actual = 0;
    const tabla_de_senales &tabla = SENALES[0];
    ASSERT_GE(tabla.cuantas, 3);
    const senal_video &primera = tabla.senales[0], &falta = tabla.senales[1],
                      &despues = tabla.senales[2];
    ASSERT_GT(despues.cuadro, falta.cuadro + 1);
    ASSERT_STRNE(falta.archivo, despues.archivo);
    const std::string apartado = std::string(falta.archivo) + ".off";
    int n, f;
    ASSERT_EQ(rename(falta.archivo, apartado.c_str()), 0);
    cue(1, n, f);
    EXPECT_EQ(n, numero_de(primera));
    cue(falta.cuadro, n, f);
    EXPECT_EQ(fli_bitmap, nullptr);
    EXPECT_TRUE(igual(pixel(100, 150), {0, 0, 0}));
    cue(falta.cuadro + 1, n, f);
    EXPECT_EQ(fli_bitmap, nullptr);
    ASSERT_EQ(rename(apartado.c_str(), falta.archivo), 0);
    cue(despues.cuadro, n, f);
    EXPECT_EQ(n, numero_de(despues));
}

TEST_F(Reglas, UnknownSongHasNoCues)
{
    cancion_actual = 3;
    cuadro_actual = 1;
    loop = 0;
    video_manager();
    EXPECT_EQ(fli_bitmap, nullptr);
    EXPECT_EQ(loop, 0);
}

}  // namespace
