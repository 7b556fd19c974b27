// The stage behind the play field (decorado.h).
#include "juego/decorado.h"

#include <allegro.h>

#include <string>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "juego/video.h"
#include "datos/etiqueta.h"

void dibujar_decorado()
{
    const cancion *s = cancion_de(cancion_actual);
    if (!s || s->etiqueta.empty())
        return;
    // Made once for the song and kept (etiqueta.h); a refused one draws nothing.
    std::string motivo;
    BITMAP *e = etiqueta(s->etiqueta, VIDEO_ANCHO, VIDEO_ALTO, motivo);
    if (e)
        blit(e, buffer, 0, 0, VIDEO_X + (VIDEO_ANCHO - e->w) / 2, VIDEO_Y + (VIDEO_ALTO - e->h) / 2,
             e->w, e->h);
}
