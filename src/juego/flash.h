// The judgement flash: "COOL", "GOOD" or "MISS" beside the board, rising one
// pixel per drawn frame and fading to black over FLASH_FOTOGRAMAS frames.
#pragma once

constexpr int FLASH_Y_INICIAL = 180;  // grat_y of a restarted flash
constexpr int FLASH_FOTOGRAMAS = 30;  // frames a flash is drawn: y 179 up to 150

// grat is the judgement flash itself (the name the game has always used).
// Called with a judgement code (juicios.h) it restarts the flash and draws
// nothing; called with GOLPE_NINGUNO it advances the flash by one frame and
// draws it into buffer at x grat_x.
void grat(int codigo);

extern int grat_y;  // y of the judgement word, 180 rising to 150
extern int last;    // the last judgement code, the one flashing; -1 before any
