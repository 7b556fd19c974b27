// The whole game with a settings file it did not write, or nowhere to write one.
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

#include "prueba_de_menus.h"

namespace prueba_de_menus {
namespace {

// A settings file the game did not write, or a place where it cannot write
// one. Whatever it finds, the game starts, shows a gauge inside its frame,
// plays and quits, and never stores a volume outside 0..255.
struct archivo_malo {
    const char *nombre;
    enum { CONTENIDO, DIRECTORIO, SIN_PERMISO, SOLO_LECTURA } tipo;
    bytes contenido;
    bool paginas;  // taken for a first run
    int volumen;   // what the gauge shows
};

void PrintTo(const archivo_malo &a, std::ostream *os) { *os << a.nombre; }

class MenuArchivoMalo : public MenuPartida, public ::testing::WithParamInterface<archivo_malo> {};

TEST_P(MenuArchivoMalo, GameStartsPlaysAndQuitsWithASaneVolume)
{
    const archivo_malo &caso = GetParam();
    const std::string carpeta = datos->ruta;
    switch (caso.tipo) {
    case archivo_malo::CONTENIDO: escribir(ajustes, caso.contenido); break;
    case archivo_malo::DIRECTORIO: ASSERT_EQ(mkdir(ajustes.c_str(), 0755), 0); break;
    case archivo_malo::SIN_PERMISO:
        escribir(ajustes, {0x2A, 0x00});
        ASSERT_EQ(chmod(ajustes.c_str(), 0), 0);
        break;
    case archivo_malo::SOLO_LECTURA: ASSERT_EQ(chmod(carpeta.c_str(), 0555), 0); break;
    }
    // Root writes anywhere: the unwritable cases run the game as "nobody".
    empezar(caso.tipo == archivo_malo::SIN_PERMISO || caso.tipo == archivo_malo::SOLO_LECTURA);
    if (caso.paginas)
        pasar_paginas();
    al_principal(0, "main");

    auto principal = [&](int o) { return esperados->principal(o); };
    mover("Down", principal, 1, "main-1");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, caso.volumen), "options-start"));
    j->tecla("Right", 400);

    struct stat info;
    const bool hay = stat(ajustes.c_str(), &info) == 0;
    switch (caso.tipo) {
    case archivo_malo::CONTENIDO: {
        const int v = volumen_en(ajustes);
        EXPECT_GE(v, caso.volumen == 255 ? 255 : caso.volumen + 1);
        EXPECT_LE(v, 255);
        ASSERT_TRUE(esperar_fotograma(*j, esperados->opciones(0, v), "options-raised"));
        break;
    }
    case archivo_malo::DIRECTORIO: EXPECT_TRUE(hay && S_ISDIR(info.st_mode)); break;
    case archivo_malo::SIN_PERMISO:
        chmod(ajustes.c_str(), 0644);
        EXPECT_EQ(leer_quieto(ajustes), (bytes{0x2A, 0x00}))
            << "an unreadable file was overwritten";
        break;
    case archivo_malo::SOLO_LECTURA:
        EXPECT_FALSE(hay) << "a file appeared in a read-only directory";
        break;
    }
    // Where no file tells the volume, the gauge shows that the step took effect.
    if (caso.tipo != archivo_malo::CONTENIDO) {
        EXPECT_GT(unidades_mostradas(), caso.volumen / 8 + 1) << "the gauge did not grow";
    }

    j->tecla("Escape");
    al_principal(0, "main-back");
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->canciones(0), "songs"));
    j->tecla("Return");
    ASSERT_TRUE(esperar_fotograma(*j, esperados->tablero_en_juego(), "song-0-playing"));
    j->tecla("Escape");
    al_principal(0, "main-after-song");
    salir_con_escape();
}

INSTANTIATE_TEST_SUITE_P(
    Menus,
    MenuArchivoMalo,
    ::testing::Values(
        archivo_malo{"empty", archivo_malo::CONTENIDO, {}, false, 128},
        archivo_malo{"one_byte", archivo_malo::CONTENIDO, {0x2A}, false, 128},
        archivo_malo{"three_bytes", archivo_malo::CONTENIDO, {0x2A, 0x00, 0x07}, false, 42},
        archivo_malo{"above_255", archivo_malo::CONTENIDO, {0xFF, 0xFF}, false, 255},
        archivo_malo{"text", archivo_malo::CONTENIDO, {'h', 'o', 'l', 'a', '\n'}, false, 255},
        archivo_malo{"directory", archivo_malo::DIRECTORIO, {}, true, 128},
        archivo_malo{"unreadable", archivo_malo::SIN_PERMISO, {}, false, 128},
        archivo_malo{"read_only_directory", archivo_malo::SOLO_LECTURA, {}, true, 128}),
    [](const ::testing::TestParamInfo<archivo_malo> &info) {
        return std::string(info.param.nombre);
    });

}  // namespace
}  // namespace prueba_de_menus
