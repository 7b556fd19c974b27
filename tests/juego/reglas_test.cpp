// The rules of play: note motion, judgement windows and priority, energy,
// the video cues and the two end-of-song screens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "juego/barra.h"
#include "datos/datafiles.h"
#include "escenario.h"
#include "globals.h"
#include "sondeo.h"
#include "juego/tablero.h"
#include "juego/video.h"

using namespace escenario;

namespace {

// Fixture of this file: resets the globals every test shares, so no test sees another's clock,
// flags, animation or scripted keys.
class Reglas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rebuilds the scenario with an empty list.
        preparar({}, 0);
        cuadro_actual = 0;
        escapo = false;
        gameover = false;
        // Closes any animation left open by an earlier test.
        close_fli();
        // Drops the scripted key presses and the poll count.
        sondeo::reiniciar();
    }
};

// Start at 10 with 3 pixels a step: 490 - 3*167 = -11 on the step that deactivates the note and
// raises escapo.
TEST_F(Reglas, NoteWakesOnItsTickRisesAndEscapesOnItsStep167)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_1, 10, 147);
    cuadro_actual = 9;
    t.procesar();
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_EQ(t.notas[0].y, 490);
    int paso = 0;
    for (int tick = 10; paso < 200; ++tick) {
        cuadro_actual = tick;
        t.procesar();
        ++paso;
        if (paso == 1) {
            EXPECT_EQ(t.notas[0].y, 487);
        }
        if (!t.notas[0].activo)
            break;
        ASSERT_FALSE(escapo) << "step " << paso;
    }
    EXPECT_EQ(paso, 167);
    EXPECT_EQ(t.notas[0].y, -11);
    EXPECT_TRUE(escapo);
}

// Tick 10 is skipped, and only an exact match with the start tick wakes a note, so it stays asleep
// at 490.
TEST_F(Reglas, ASkippedStartTickNeverWakesItsNote)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_2, 10, 147);
    for (int tick : {8, 9, 11, 11, 12}) {
        cuadro_actual = tick;
        t.procesar();
    }
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_EQ(t.notas[0].y, 490);
}

// Two notes with the same start leave on the same step and share the one escapo flag.
TEST_F(Reglas, NotesEscapingTogetherRaiseOneFlag)
{
    tablero t;
    t.reservar_memoria(2);
    t.set_golpe(CARRIL_1, 5, 142);
    t.set_golpe(CARRIL_3, 5, 142);
    for (int tick = 5; tick < 5 + 167; ++tick) {
        cuadro_actual = tick;
        t.procesar();
    }
    EXPECT_TRUE(escapo);
    EXPECT_FALSE(t.notas[0].activo);
    EXPECT_FALSE(t.notas[1].activo);
}

// A board with the given notes all active, judged at tick ahora with the
// frets held in estado.
struct caso_de_golpe {
    const char *nombre;
    std::vector<nota_chart> notas;
    int ahora, estado;
    int codigo;   // expected judgement
    int quitada;  // index of the note it removes, -1 for none
};

// Windows of ±1 for COOL and ±2 for GOOD, an exact fret match, and the first matching note in
// chart order within the window wins.
TEST_F(Reglas, StrumJudgement)
{
    const caso_de_golpe casos[] = {
        {"on time", {{2, 0, 100}}, 100, 2, GOLPE_COOL, 0},
        {"one early", {{2, 0, 100}}, 99, 2, GOLPE_COOL, 0},
        {"one late", {{2, 0, 100}}, 101, 2, GOLPE_COOL, 0},
        {"two early", {{2, 0, 100}}, 98, 2, GOLPE_GOOD, 0},
        {"two late", {{2, 0, 100}}, 102, 2, GOLPE_GOOD, 0},
        {"three early", {{2, 0, 100}}, 97, 2, GOLPE_ERRADO, -1},
        {"three late", {{2, 0, 100}}, 103, 2, GOLPE_ERRADO, -1},
        {"chord", {{5, 0, 100}}, 100, 5, GOLPE_COOL, 0},
        {"chord missing a fret", {{5, 0, 100}}, 100, 1, GOLPE_ERRADO, -1},
        {"chord with an extra fret", {{5, 0, 100}}, 100, 7, GOLPE_ERRADO, -1},
        {"lanes 1 and 2 against lane 1", {{1, 0, 100}}, 100, 3, GOLPE_ERRADO, -1},
        {"no fret held", {{1, 0, 100}}, 100, 0, GOLPE_ERRADO, -1},
        {"no notes at all", {}, 100, 1, GOLPE_ERRADO, -1},
        {"chart order beats a later COOL", {{4, 0, 98}, {4, 0, 100}}, 100, 4, GOLPE_GOOD, 0},
        {"later note when the first is other lanes",
         {{1, 0, 100}, {4, 0, 100}},
         100,
         4,
         GOLPE_COOL,
         1},
        {"first in window wins", {{2, 0, 50}, {2, 0, 101}, {2, 0, 100}}, 100, 2, GOLPE_COOL, 1},
    };
    for (const caso_de_golpe &c : casos) {
        tablero t;
        // Space is reserved first. The notes are woken by hand because no procesar runs.
        t.reservar_memoria(int(c.notas.size()));
        for (const nota_chart &n : c.notas)
            t.set_golpe(n.trastes, n.cuadro_inicio, n.cuadro_golpe);
        for (golpe &g : t.notas)
            g.activo = true;
        cuadro_actual = c.ahora;
        t.set_estado(c.estado);
        EXPECT_EQ(t.golpeo(), c.codigo) << c.nombre;
        for (int i = 0; i < int(t.notas.size()); ++i)
            EXPECT_EQ(t.notas[i].activo, i != c.quitada) << c.nombre << ", note " << i;
    }
}

// A note that set_golpe left asleep is not judged, and a struck note is gone, so the second strum
// misses.
TEST_F(Reglas, InactiveNotesAreNotJudged)
{
    tablero t;
    t.reservar_memoria(1);
    t.set_golpe(CARRIL_1, 0, 100);
    cuadro_actual = 100;
    t.set_estado(CARRIL_1);
    EXPECT_EQ(t.golpeo(), GOLPE_ERRADO);
    t.notas[0].activo = true;
    EXPECT_EQ(t.golpeo(), GOLPE_COOL);
    EXPECT_EQ(t.golpeo(), GOLPE_ERRADO);  // a struck note is gone
}

// COOL +1 capped at 160, GOOD no change, MISS -16 floored at 0, WRONG -4 unfloored with no
// counter.
TEST_F(Reglas, ScoringAndEnergy)
{
    enum evento { COOL, GOOD, MISS, WRONG };
    struct caso {
        int energia;
        evento e;
        int despues, cools, goods, misses;
    };
    const caso casos[] = {
        {120, COOL, 121, 1, 0, 0},
        {159, COOL, 160, 1, 0, 0},
        {160, COOL, 160, 1, 0, 0},
        {120, GOOD, 120, 0, 1, 0},
        {120, MISS, 104, 0, 0, 1},
        {16, MISS, 0, 0, 0, 1},
        {10, MISS, 0, 0, 0, 1},
        {-6, MISS, 0, 0, 0, 1},
        {120, WRONG, 116, 0, 0, 0},
        {2, WRONG, -2, 0, 0, 0},
        {-2, WRONG, -6, 0, 0, 0},
    };
    for (const caso &c : casos) {
        barra b;
        EXPECT_EQ(b.energia, 120);
        b.energia = c.energia;
        switch (c.e) {
        case COOL: b.cool(); break;
        case GOOD: b.good(); break;
        case MISS: b.miss(); break;
        case WRONG: b.wrong(); break;
        }
        EXPECT_EQ(b.energia, c.despues) << "from " << c.energia << ", event " << c.e;
        EXPECT_EQ(b.cools, c.cools);
        EXPECT_EQ(b.goods, c.goods);
        EXPECT_EQ(b.misses, c.misses);
    }
}

// Runs video_manager at tick and draws one video frame; reports which file
// and frame shows.
void cue(int tick, int &n, int &f)
{
    cuadro_actual = tick;
    video_manager();
    // Clears to black, so every pixel checked afterwards comes from this one mostrar_video.
    clear_to_color(buffer, 0);
    mostrar_video();
    // Reports the number of the open file and the index of the last frame drawn.
    frame_abierto(n, f);
}

// The number of the animation a cue opens: the digits of its file's name.
int numero_de(const senal_video &senal)
{
    // Takes the number from the first digit run, so "video/fli07.fli" gives 7. With no digit it
    // gives -1, which matches no file.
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
    // The smallest number none of the song's cues opens: if the cues open 0, 1 and 2, this is 3.
    // It is opened before each case, so "no cue fired" can be seen.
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
            // The first cue must fire on every tick from 1 up to its own; each later cue only on
            // its exact tick.
            const int desde = i == 0 ? 1 : senal.cuadro;
            // Each tick is tried with loop at 0 and at 1, so that a keep can be seen leaving it
            // unchanged.
            for (int antes = 0; antes <= 1; ++antes) {
                // MANTENER keeps whatever loop was before; any other bucle becomes the new loop
                // value.
                const int despues = senal.bucle == MANTENER ? antes : senal.bucle;
                for (int tick = desde; tick <= senal.cuadro; ++tick)
                    casos.push_back({cancion, tick, numero_de(senal), antes, despues});
                // Adds a no-cue check on the tick after a cue, unless the next cue sits on that
                // very tick. For example, cues at 40 and 41 get no such check at 41.
                if (i + 1 == tabla.cuantas || tabla.senales[i + 1].cuadro > senal.cuadro + 1)
                    casos.push_back({cancion, senal.cuadro + 1, -1, antes, antes});
            }
        }
    }
    for (const caso &c : casos) {
        close_fli();
        char nombre[32];
        // Opens the other animation, so its number is what shows if the tick fires no cue.
        std::snprintf(nombre, sizeof nombre, "video/fli%02d.fli", otro[c.cancion]);
        open_fli(nombre);  // something else is showing
        cancion_actual = c.cancion;
        loop = c.loop_antes;
        int n, f;
        cue(c.tick, n, f);
        // For a no-cue tick the other animation must still be the one open.
        EXPECT_EQ(n, c.archivo == -1 ? otro[c.cancion] : c.archivo)
            << "song " << c.cancion << " tick " << c.tick;
        // Both a freshly opened cue and the other animation show frame 0 on their first draw.
        EXPECT_EQ(f, 0);
        EXPECT_EQ(loop, c.loop_despues) << "song " << c.cancion << " tick " << c.tick;
    }
}

TEST_F(Reglas, EveryCueOfEveryTableFires)
{
    // Walks each table cue by cue without closing between them, as a song would play.
    for (int cancion = 0; cancion < CANCIONES_EN_LISTA; ++cancion) {
        cancion_actual = cancion;
        const tabla_de_senales &tabla = SENALES[cancion];
        for (int i = 0; i < tabla.cuantas; ++i) {
            int n, f;
            // The first cue is fired at tick 0; each later one at its own tick.
            cue(i == 0 ? 0 : tabla.senales[i].cuadro, n, f);
            char nombre[32];
            // Rebuilds the name from the reported number. This only matches when the table's file
            // name follows the fli%02d form.
            std::snprintf(nombre, sizeof nombre, "video/fli%02d.fli", n);
            EXPECT_STREQ(tabla.senales[i].archivo, nombre) << "song " << cancion << " cue " << i;
        }
    }
}

// A keep after a one-shot leaves the next animation stopping on its last
// frame: the first such cue of the tables, reached cue by cue.
TEST_F(Reglas, AKeepAfterAOneShotStopsOnItsLastFrame)
{
    // Looks for the first cue, across songs in order, that keeps the loop right after a one-shot
    // cue with bucle 0.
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
    // Plays the first cue on every tick up to its own, then each later cue on its tick, ending at
    // the found one.
    for (int tick = 1; tick <= tabla.senales[0].cuadro; ++tick)
        cue(tick, n, f);
    for (int i = 1; i <= hasta; ++i)
        cue(tabla.senales[i].cuadro, n, f);
    EXPECT_EQ(n, numero_de(tabla.senales[hasta]));
    // The keep inherits 0 from the one-shot before it.
    EXPECT_EQ(loop, 0);
    // Drawing twice the frame count runs well past the end. With loop at 0 the last frame drawn
    // stays FRAMES_VIDEO - 1.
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
    // Song 0's first cue is expected to set loop to 1.
    cue(1, n, f);
    ASSERT_EQ(loop, 1);
    // cue drew frame 0. The next FRAMES_VIDEO - 1 draws show frames 1 to the last, and the final
    // draw wraps to frame 0.
    for (int i = 1; i <= FRAMES_VIDEO; ++i)
        mostrar_video();
    frame_abierto(n, f);
    EXPECT_EQ(n, numero_de(SENALES[0].senales[0]));
    EXPECT_EQ(f, 0);
}

// Firing a cue whose animation is already showing reopens it at frame 0 rather than continuing
// from frame 1.
TEST_F(Reglas, TheSameCueTwiceRestartsItsAnimation)
{
    cancion_actual = 0;
    const senal_video &segunda = SENALES[0].senales[1];
    int n, f;
    cue(segunda.cuadro, n, f);
    // One extra draw moves it to frame 1, so the later reset to 0 can be seen.
    mostrar_video();
    frame_abierto(n, f);
    ASSERT_EQ(f, 1);
    cue(segunda.cuadro, n, f);
    EXPECT_EQ(n, numero_de(segunda));
    EXPECT_EQ(f, 0);
}

TEST_F(Reglas, VideoShowsItsOwnColoursAtItsPlace)
{
    // The last song's first cue is used, and its colours are compared against color_video for that
    // file number.
    cancion_actual = CANCIONES_EN_LISTA - 1;
    const int m = numero_de(SENALES[cancion_actual].senales[0]);
    int n, f;
    cue(1, n, f);
    ASSERT_EQ(n, m);
    // The video covers ANCHO_VIDEO by ALTO_VIDEO pixels from (100, 150). The pixel just left of it
    // and the one just below it stay black.
    EXPECT_TRUE(igual(pixel(100, 150), color_video(m, 0)));
    EXPECT_TRUE(igual(pixel(100 + ANCHO_VIDEO - 1, 150 + ALTO_VIDEO - 1), color_video(m, 0)));
    EXPECT_TRUE(igual(pixel(99, 150), {0, 0, 0}));
    EXPECT_TRUE(igual(pixel(100, 150 + ALTO_VIDEO), {0, 0, 0}));
    // Cleared again, so the colour read next comes only from the second frame.
    clear_to_color(buffer, 0);
    mostrar_video();
    EXPECT_TRUE(igual(pixel(105, 155), color_video(m, 1)));
}

TEST_F(Reglas, MissingAnimationShowsNothingUntilTheNextCue)
{
    // Song 0's second animation goes missing; its third opens again.
    cancion_actual = 0;
    const tabla_de_senales &tabla = SENALES[0];
    ASSERT_GE(tabla.cuantas, 3);
    const senal_video &primera = tabla.senales[0], &falta = tabla.senales[1],
                      &despues = tabla.senales[2];
    // A gap after the missing cue is needed, so that its next tick fires nothing and tests that
    // nothing reappears.
    ASSERT_GT(despues.cuadro, falta.cuadro + 1);
    // A different file, so the third cue really opens something new.
    ASSERT_STRNE(falta.archivo, despues.archivo);
    const std::string apartado = std::string(falta.archivo) + ".off";
    int n, f;
    cue(1, n, f);
    ASSERT_EQ(n, numero_de(primera));
    // The file is renamed away only after the first cue opened, so only the second cue's open
    // fails.
    ASSERT_EQ(rename(falta.archivo, apartado.c_str()), 0);
    cue(falta.cuadro, n, f);
    // A failed open leaves no bitmap, and the video area stays as black as cue cleared it.
    EXPECT_EQ(fli_bitmap, nullptr);
    EXPECT_TRUE(igual(pixel(100, 150), {0, 0, 0}));
    // The tick after shows nothing either; the earlier animation does not come back.
    cue(falta.cuadro + 1, n, f);
    EXPECT_EQ(fli_bitmap, nullptr);
    // The file is put back before the third cue, which must then open normally.
    ASSERT_EQ(rename(apartado.c_str(), falta.archivo), 0);
    cue(despues.cuadro, n, f);
    EXPECT_EQ(n, numero_de(despues));
}

TEST_F(Reglas, UnknownSongHasNoCues)
{
    // Tick 1 would fire the first cue of any song that has a table. No bitmap and an unchanged
    // loop show that song 3 has none.
    cancion_actual = 3;
    cuadro_actual = 1;
    loop = 0;
    video_manager();
    EXPECT_EQ(fli_bitmap, nullptr);
    EXPECT_EQ(loop, 0);
}

// The counters are set by hand, and Enter is scripted to be pressed and then released while the
// screen is shown.
TEST_F(Reglas, ResultsScreenShowsTheThreeCounters)
{
    barra b;
    b.cools = 12;
    b.goods = 3;
    b.misses = 7;
    sondeo::tecla(KEY_ENTER, 1, 2);  // pressed on the first frame shown
    b.show_ranking();
    EXPECT_FALSE(key[KEY_ENTER]);  // it waited for the release
    // The panel starts at x 132; the column just left of it stays black.
    EXPECT_TRUE(igual(pixel(132, 0), COLOR_BARRA[BARRA_RESULTADOS]));
    EXPECT_TRUE(igual(pixel(131, 0), {0, 0, 0}));
    // The three lines, as the font writes them, centred on 320.
    const char *lineas[] = {"Cools : 12", "Goods : 3", "Misses: 7"};
    const int ys[] = {100, 130, 160};
    // Builds a reference image with the same font and centring, then compares it pixel by pixel
    // over x 200 to 439 and y 90 to 179, the box around the three lines.
    BITMAP *esperado = create_bitmap(640, 480);
    clear_to_color(esperado, color(COLOR_BARRA[BARRA_RESULTADOS]));
    for (int i = 0; i < 3; ++i)
        textprintf_centre_ex(esperado, font, 320, ys[i], makecol(0, 0, 0), -1, "%s", lineas[i]);
    int diferencias = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 200; x < 440; ++x)
            diferencias += getpixel(esperado, x, y) != getpixel(buffer, x, y);
    EXPECT_EQ(diferencias, 0);
    destroy_bitmap(esperado);
}

TEST_F(Reglas, ResultsScreenIsNotDrawnWhenTheKeyIsAlreadyHeld)
{
    // For Enter and for Esc: a key already held when show_ranking starts makes it return without
    // drawing.
    for (int k : {KEY_ENTER, KEY_ESC}) {
        barra b;
        // The buffer is pre-filled with an odd colour, so any drawing at all would show.
        clear_to_color(buffer, makecol(1, 2, 3));
        key[k] = 1;
        // Resets the script, so the second key's events do not join the first's.
        sondeo::reiniciar();
        sondeo::tecla(k, 0, 1);
        b.show_ranking();
        EXPECT_TRUE(igual(pixel(132, 0), {1, 2, 3})) << k;
    }
}

TEST_F(Reglas, GameOverStopsTheMusicAndClearsTheFlag)
{
    tablero t;
    // Loads song 0 and starts it, so the MIDI position is at or above 0 before game_over.
    t.cargar(0);
    t.empezar();
    ASSERT_GE(midi_pos, 0);
    barra b;
    gameover = true;
    // Still held from the menu: released on the first poll; the screen is
    // shown on the second; pressed again on the third, released on the fourth.
    sondeo::tecla(KEY_ENTER, 0, 1);
    sondeo::tecla(KEY_ENTER, 3, 4);
    b.game_over();
    EXPECT_GE(sondeo::sondeos(), 4) << "it waited for a new press and its release";
    // After game_over the music is stopped, its position is negative and the gameover flag is
    // cleared.
    EXPECT_LT(midi_pos, 0);
    EXPECT_FALSE(gameover);
    EXPECT_FALSE(key[KEY_ENTER]);
    // The panel spans at least x 120 to 519 and y 100 to 379; x 119 stays black.
    EXPECT_TRUE(igual(pixel(120, 100), COLOR_BARRA[BARRA_GAME_OVER]));
    EXPECT_TRUE(igual(pixel(519, 379), COLOR_BARRA[BARRA_GAME_OVER]));
    EXPECT_TRUE(igual(pixel(119, 100), {0, 0, 0}));
}

}  // namespace
