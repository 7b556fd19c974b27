// Definitions and initial values of the program-wide state (globales.h).
#include "comun/globales.h"

int volumen = 128;
bool primeravez = false;

std::atomic<int> cuadro_actual{0};

bool escapo = false;
bool gameover = false;
int cancion_actual = 0;

DATAFILE *dmenu = nullptr;
BITMAP *buffer = nullptr;
int escala = 1;
