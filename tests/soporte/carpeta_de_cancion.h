// What the listed songs' folders of assets/songs/ state, for the tests that
// hold the songs and their charts to it: a test picks a song by what its
// folder says it is, never by its name.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"

// The listed songs' names, by song index.
inline std::vector<const char *> canciones_de_la_lista()
{
    std::vector<const char *> nombres;
    for (const archivos_de_cancion &c : CANCIONES)
        nombres.push_back(c.nombre);
    return nombres;
}

// The value of the setting `clave` in the file archivo (score, chart) of
// song nombre's folder, '#' starting a comment; "" when it has none.
inline std::string
ajuste_de_cancion(const std::string &nombre, const std::string &archivo, const std::string &clave)
{
    std::ifstream fuente(TRASTES_SOURCE_DIR "/assets/songs/" + nombre + "/" + archivo);
    for (std::string linea; std::getline(fuente, linea);) {
        std::istringstream palabras(linea.substr(0, linea.find('#')));
        std::string k, valor;
        if (palabras >> k >> valor && k == clave)
            return valor;
    }
    return "";
}

// Where song nombre's chart `difficulty` stands: 0 gentle, 1 medium, 2
// demanding; -1 for none of them.
inline int grado_de_dificultad(const std::string &nombre)
{
    const std::string d = ajuste_de_cancion(nombre, "chart", "difficulty");
    return d == "gentle" ? 0 : d == "medium" ? 1 : d == "demanding" ? 2 : -1;
}
