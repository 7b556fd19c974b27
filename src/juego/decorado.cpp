// The stage behind the play field (decorado.h).
#include "juego/decorado.h"

#include <allegro.h>

#include <string>

#include "biblioteca/animaciones.h"
#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/etiqueta.h"
#include "juego/video.h"

void preparar_decorado(int indice, const std::vector<seccion_chart> &secciones)
{
    // An index outside the library returns at once, so a stale index never touches a song.
    if (indice < 0 || size_t(indice) >= biblioteca.size())
        return;
    cancion &s = biblioteca[size_t(indice)];
    // Only a five-fret song's cues are rebuilt from its chart sections; any other song keeps the
    // cues it already has.
    if (s.tipo != CANCION_FOF)
        return;
    std::vector<int> cuadros;
    for (const seccion_chart &seccion : secciones)
        cuadros.push_back(seccion.cuadro);
    // Each section's tick, in the sections' order, is turned into the song's cues against its beat
    // ticks.
    s.senales = senales_por_beats(s.cuadros_de_beat, cuadros);
}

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
