// Definitions and initial values of the program-wide state (globals.h).
#include "comun/globales.h"

int grat_x = 400;
int grat_y = 180;
int last = -1;

int volumen = 128;
bool salir = false;
bool primeravez = false;
PACKFILE *salvado = nullptr;
MIDI *prueba_volumen = nullptr;

std::atomic<int> contador_logico{0};
std::atomic<int> cuadro_actual{0};
std::atomic<int> ticks_de_eco{0};
std::atomic<int> eco_pendiente{0};

bool escapo = false;
bool gameover = false;
int cancion_actual = 0;
int loop = 0;

DATAFILE *howto = nullptr;
DATAFILE *dmenu = nullptr;
BITMAP *buffer = nullptr;
int escala = 1;
