// The settings file "save.dat" and the master volume. The file is one
// little-endian 16-bit word, the volume; its absence marks the first run.
#pragma once

#include <allegro.h>

constexpr const char *ARCHIVO_AJUSTES = "save.dat";
constexpr int VOLUMEN_MINIMO = 0;  // Allegro's volume scale, both channels
constexpr int VOLUMEN_MAXIMO = 255;

// At menu start: reads the volume from "save.dat" and applies it, or, when
// there is no such file, creates it with the current volume and raises
// primeravez. A file too short to hold a word, one that cannot be opened,
// or one that is no regular file or longer than 4 KiB (said on stderr),
// leaves the volume as it is; a stored value above 255 is taken as 255.
void cargar_ajustes();

extern PACKFILE *salvado;  // "save.dat" while cargar_ajustes reads it

// Writes volumen to "save.dat", replacing the file whole (comun/archivo.h);
// when the file cannot be written it is left as it was.
void guardar_ajustes();

// One step of the volume, kept within 0..255 and applied to both channels at
// once. Neither step writes the file.
void bajar_volumen();
void subir_volumen();
