// The game's threads once it has started in a real window: the library's
// background thread, which only looks at the time between its runs every
// 10 ms, sleeps loosely; every other thread, above all the timer's, which
// plays the music and counts the clock, keeps the kernel's default slack.
#include "arranque/arranque.h"
#include "carpeta_del_juego.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

unsigned long holgura_del_hilo(const std::string &hilo)
{
    std::ifstream archivo("/proc/" + hilo + "/timerslack_ns");
    unsigned long ns = 0;
    archivo >> ns;
    return ns;
}

TEST(HilosDelJuego, OnlyTheLibrarysBackgroundThreadSleepsLoosely)
{
    const carpeta_del_juego carpeta;
    ASSERT_TRUE(carpeta.lista);
    const unsigned long por_defecto =
        static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
    ASSERT_NE(por_defecto, HOLGURA_DEL_HILO_DE_FONDO_NS);

    init();
    int holgados = 0, hilos = 0;
    for (const auto &tarea : std::filesystem::directory_iterator("/proc/self/task")) {
        const unsigned long ns = holgura_del_hilo(tarea.path().filename());
        ++hilos;
        if (ns == HOLGURA_DEL_HILO_DE_FONDO_NS)
            ++holgados;
        else
            EXPECT_EQ(ns, por_defecto) << "thread " << tarea.path().filename();
    }
    EXPECT_GE(hilos, 3) << "the game, the library's background and the timer";
    EXPECT_EQ(holgados, 1);
    EXPECT_EQ(static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)), por_defecto);
    allegro_exit();
}

}  // namespace
