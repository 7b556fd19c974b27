// What the end-of-song screens show under their classic panels: the
// song's figures, the picture of every strike with its mean and spread, and
// the offer to move the player's offset by that mean. All in the game's own
// lettering, on panels of the house's colours.
#pragma once

#include <allegro.h>

class barra;

// What the results say of a song played without failing (ajustes/opciones.h).
constexpr const char *TEXTO_SIN_FALLAR = "no-fail";

// The key that takes the offer, as the screen states it.
constexpr int TECLA_OFERTA = KEY_O;
constexpr const char *NOMBRE_TECLA_OFERTA = "O";

// Under the results card: accuracy, longest run and best at the left, the
// strikes at the right.
void dibujar_cierre_de_resultados(const barra &barra);
// Under the game-over card: notes struck and accuracy so far, and the
// strikes up to where the song stopped.
void dibujar_cierre_de_game_over(const barra &barra);

// The mean the screen offers to move the offset by, when it does: the song
// had strikes, their mean is GOLPES_MS_PARA_OFRECER or more off, and the
// offset was not moved yet.
bool oferta_de_desfase(const barra &barra, int &ms);
// The offer's key was pressed: the offset moves by the mean (within its
// bounds) and the offer is gone: the player's, or with offset_per_song the
// song's own (ajustes/opciones.h). True when something changed.
bool tomar_oferta(barra &barra);

// A panel of the house: a deep purple ground darker downwards, a gold edge.
void dibujar_panel(BITMAP *destino, int x, int y, int ancho, int alto);

// The box of each end screen's strike picture, for whoever checks it.
struct caja {
    int x, y, ancho, alto;
};
constexpr caja GOLPES_EN_RESULTADOS = {272, 284, 340, 130};
caja golpes_en_game_over(const barra &barra);
