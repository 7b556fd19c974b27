// What the menu tests of the whole game share: the built program in a
// scratch copy of the data tree, in its own X server, driven only by real
// key events and checked by screenshots, by the settings file it writes and
// by its exit status. Each test starts the game afresh.
#pragma once

#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "fotogramas.h"
#include "fixtures.h"
#include "juego/tablero.h"
#include "ventana.h"

namespace prueba_de_menus {

using e2e::dormir;
using bytes = std::vector<uint8_t>;

using fixture::escribir;
using fixture::leer;

// The file as it stands once the game has stopped writing it: the game
// rewrites it on every pass while a volume key is held, and a read in the
// middle of a write would see it empty.
inline bytes leer_quieto(const std::string &ruta)
{
    bytes antes = leer(ruta);
    for (int i = 0; i < 20; ++i) {
        dormir(100);
        bytes ahora = leer(ruta);
        if (ahora == antes && ahora.size() == 2)
            break;
        antes = ahora;
    }
    return antes;
}

// The volume in a two-byte settings file, or -1 when it holds anything else.
inline int volumen_en(const std::string &ruta)
{
    const bytes b = leer_quieto(ruta);
    return b.size() == 2 ? b[0] | b[1] << 8 : -1;
}

class MenuPartida : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void SetUp() override
    {
        x = std::make_unique<e2e::servidor_x>();
        datos = std::make_unique<e2e::copia_de_datos>(TRASTES_DATA_DIR);
        esperados = std::make_unique<e2e::fotogramas>(datos->ruta);
        ajustes = datos->archivo("save.dat");
    }
    void TearDown() override
    {
        if (HasFailure() && j)
            std::fprintf(stderr, "the game said:\n%s\n", j->salida().c_str());
        j.reset();
        esperados.reset();
        datos.reset();
        x.reset();
    }

    void empezar(bool como_nadie = false)
    {
        j = std::make_unique<e2e::juego>(datos->ruta, como_nadie);
    }

    // The five pages, each shown only once the press before it is over, and
    // none skipped while Enter is held.
    void pasar_paginas()
    {
        for (int i = 0; i < 5; ++i) {
            const std::string nombre = "page" + std::to_string(i);
            ASSERT_TRUE(esperar_fotograma(*j, esperados->pagina(i), nombre));
            j->pulsar("Return");
            EXPECT_TRUE(sigue(*j, esperados->pagina(i), nombre + "-held", 300))
                << "the page changed while Enter was held";
            j->soltar("Return");
        }
    }

    // One press of Down or Up from `desde`, expecting the cursor at `hasta`
    // and nowhere else afterwards.
    template <typename Fotograma>
    void mover(const char *tecla, Fotograma fotograma_en, int hasta, const std::string &nombre)
    {
        j->tecla(tecla);
        ASSERT_TRUE(esperar_fotograma(*j, fotograma_en(hasta), nombre));
        EXPECT_TRUE(sigue(*j, fotograma_en(hasta), nombre + "-after", 300));
    }

    // Units of the options gauge on screen, 1 to 32, found by matching every
    // gauge the cursor on entry 0 can show; 0 when none matches.
    int unidades_mostradas()
    {
        for (int t = 0; t < 50; ++t) {
            const e2e::captura c = j->tomar();
            for (int u = 1; u <= 32; ++u)
                if (e2e::diferencias(esperados->opciones(0, (u - 1) * 8), c) == 0)
                    return u;
            dormir(100);
        }
        return 0;
    }

    void al_principal(int opcion, const std::string &nombre)
    {
        ASSERT_TRUE(esperar_fotograma(*j, esperados->principal(opcion), nombre));
    }

    // The loudest sample the game plays in the next milisegundos.
    int escuchar(int milisegundos)
    {
        const size_t desde = j->sonido();
        dormir(milisegundos);
        return j->pico(desde);
    }
    // Loud enough to be a tune, not a rounding of silence.
    static constexpr int AUDIBLE = 256;
    // Notes stopped with the music fade out within this much real time.
    static constexpr int FIN_DE_NOTAS = 600;

    void salir_con_escape()
    {
        j->tecla("Escape");
        EXPECT_EQ(j->esperar_fin(5000), 0);
    }

    std::unique_ptr<e2e::servidor_x> x;
    std::unique_ptr<e2e::copia_de_datos> datos;
    std::unique_ptr<e2e::fotogramas> esperados;
    std::unique_ptr<e2e::juego> j;
    std::string ajustes;
};

}  // namespace prueba_de_menus
