// Allegro for the tests that need the real system. Under a busy test run the
// X server now and then refuses a connection that succeeds a moment later,
// and allegro_init may simply be called again after failing.
#pragma once

#include <allegro.h>
#include <unistd.h>

inline int allegro_de_prueba()
{
    for (int intento = 0; intento < 20; ++intento) {
        if (allegro_init() == 0)
            return 0;
        usleep(100 * 1000);
    }
    return -1;
}
