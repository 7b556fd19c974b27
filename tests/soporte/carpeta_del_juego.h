// A folder of the test's own where the game runs as from its data tree: the
// tree's pictures, songs and animations linked into it, and the files the
// game writes (save.dat, tres-trastes.cfg) left in it. The test runs in it
// while the object lives.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class carpeta_del_juego {
public:
    carpeta_del_juego()
    {
        char plantilla[] = "/tmp/trastes-juego-XXXXXX";
        if (!mkdtemp(plantilla))
            return;
        ruta = plantilla;
        for (const char *parte : {"gfx", "songs", "video"})
            std::filesystem::create_directory_symlink(std::string(TRASTES_DATA_DIR) + "/" + parte,
                                                      ruta + "/" + parte);
        lista = chdir(ruta.c_str()) == 0;
    }
    ~carpeta_del_juego()
    {
        if (ruta.empty())
            return;
        if (chdir("/") == 0)
            std::filesystem::remove_all(ruta);  // the links, not what they name
    }
    carpeta_del_juego(const carpeta_del_juego &) = delete;
    carpeta_del_juego &operator=(const carpeta_del_juego &) = delete;

    std::string ruta;
    bool lista = false;  // made, and the test runs in it
};
