// What the datafile tests share: the table of assets/gfx/datafiles.txt read
// on its own, and every built datafile loaded once, without a display and
// without colour conversion, so the bitmaps are exactly the stored 24-bit
// pictures.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datos/datafiles_del_juego.h"

inline const std::string datos = TRASTES_DATA_DIR;
constexpr int CUANTOS_DATAFILES = int(std::size(DATAFILES));

// One item line of assets/gfx/datafiles.txt, read here on its own so that
// a fault of the build's reader shows as a difference.
struct fila {
    std::string datafile, nombre, tipo, fuente, objeto, tamano, fondo, papel;
    int pos;
};

inline std::vector<fila> leer_tabla()
{
    std::ifstream tabla(TRASTES_SOURCE_DIR "/assets/gfx/datafiles.txt");
    std::vector<fila> filas;
    std::string linea, datafile;
    while (std::getline(tabla, linea)) {
        std::istringstream campos(linea);
        std::string primero;
        if (!(campos >> primero) || primero[0] == '#')
            continue;
        if (primero == "datafile") {
            campos >> datafile;
            continue;
        }
        fila f;
        f.datafile = datafile;
        f.pos = std::stoi(primero);
        campos >> f.nombre >> f.tipo >> f.fuente >> f.objeto >> f.tamano >> f.fondo >> std::ws;
        std::getline(campos, f.papel);
        filas.push_back(f);
    }
    return filas;
}

// "640x480", "103x-" or "-": the sides the table fixes, 0 where it does not.
inline std::pair<int, int> tamano(const std::string &texto)
{
    const size_t x = texto.find('x');
    if (x == std::string::npos)
        return {0, 0};
    const auto lado = [](const std::string &t) { return t == "-" ? 0 : std::stoi(t); };
    return {lado(texto.substr(0, x)), lado(texto.substr(x + 1))};
}

// The name the datafile tool gives the object staged as NN_<object>.<ext>.
inline std::string nombre_guardado(const fila &f)
{
    std::string nombre = (f.pos < 10 ? "0" : "") + std::to_string(f.pos) + "_" + f.objeto +
                         (f.tipo == "midi" ? "_MID" : "_BMP");
    for (char &c : nombre)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return nombre;
}

// One item of one datafile, printed as the index names it.
struct item_de {
    const datafile_esperado *datafile;
    int item;
};
inline std::ostream &operator<<(std::ostream &os, const item_de &i)
{
    return os << i.datafile->ruta << " " << i.datafile->items[i.item].nombre;
}

class Datafiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_conversion(COLORCONV_NONE);
        for (int i = 0; i < CUANTOS_DATAFILES; ++i) {
            const std::string ruta = datos + "/" + DATAFILES[i]->ruta;
            cargados[i] = load_datafile(ruta.c_str());
            ASSERT_NE(cargados[i], nullptr) << ruta;
        }
    }
    static void TearDownTestSuite()
    {
        for (DATAFILE *&d : cargados) {
            unload_datafile(d);
            d = nullptr;
        }
    }

    static DATAFILE *archivo(const datafile_esperado &esperado)
    {
        for (int i = 0; i < CUANTOS_DATAFILES; ++i)
            if (DATAFILES[i] == &esperado)
                return cargados[i];
        return nullptr;
    }
    static DATAFILE *archivo(const std::string &nombre)
    {
        for (int i = 0; i < CUANTOS_DATAFILES; ++i)
            if ("gfx/" + nombre + ".dat" == DATAFILES[i]->ruta)
                return cargados[i];
        return nullptr;
    }
    static int objetos(const DATAFILE *d)
    {
        int n = 0;
        while (d[n].type != DAT_END)
            ++n;
        return n;
    }
    static BITMAP *bitmap(const datafile_esperado &esperado, int item)
    {
        DATAFILE *d = archivo(esperado);
        return d && d[item].type == DAT_BITMAP ? static_cast<BITMAP *>(d[item].dat) : nullptr;
    }
    // Pixels of the stored picture that are the mask colour.
    static long transparentes(BITMAP *b, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
    {
        if (x1 < 0) {
            x1 = b->w;
            y1 = b->h;
        }
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += getpixel(b, x, y) == bitmap_mask_color(b);
        return n;
    }

    inline static DATAFILE *cargados[CUANTOS_DATAFILES];
};
