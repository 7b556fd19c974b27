// The game's datafiles, read and checked once at start-up and kept in memory
// for the whole run (datafiles_del_juego.h).
#include "datos/datafiles_del_juego.h"

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "comun/texto.h"
#include "datos/lector_datafile.h"

namespace {

// Read, checked and stored once each, at start-up: the anonymous file of each.
std::map<const datafile_esperado *, int> guardados;

// Reads and checks; stops the game when the file fails.
std::vector<uint8_t> leer_revisado(const datafile_esperado &esperado)
{
    std::vector<uint8_t> bytes;
    std::string motivo = leer_datafile(esperado.ruta, bytes);
    if (motivo.empty())
        motivo = revisar_bytes(esperado.ruta, bytes, esperado);
    if (!motivo.empty())
        detener_por_datos(motivo);
    return bytes;
}

}  // namespace

void detener_por_datos(const std::string &motivo)
{
    allegro_message("Tres Trastes cannot run: %s\n", motivo.c_str());
    std::exit(1);
}

void revisar_datafiles()
{
    for (const datafile_esperado *datafile : DATAFILES)
        if (!guardados.count(datafile))
            guardados[datafile] = guardar_en_memoria(leer_revisado(*datafile));
}

DATAFILE *cargar_datafile(const datafile_esperado &esperado)
{
    const auto guardado = guardados.find(&esperado);
    DATAFILE *datos = guardado != guardados.end() && guardado->second >= 0
                          ? cargar_de_memoria(guardado->second)
                          : cargar_revisados(leer_revisado(esperado));
    if (!datos)
        detener_por_datos(frase("%s could not be loaded.", esperado.ruta));
    return datos;
}
