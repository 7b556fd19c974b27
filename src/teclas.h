// Waits for a key of the key array, shared by the menus, the instruction
// pages and the end-of-song screens.
#pragma once

// Busy polls of the key array. Each poll lends the processor for a
// millisecond, far shorter than any press or release a hand can make, so
// none is missed.
void esperar_soltar(int tecla);
void esperar_pulsar(int tecla);
