// The background video cues and frames (video.h).
#include "juego/video.h"

#include <allegro.h>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/revision_fli.h"
#include "datos/tabla_de_canciones.h"

int loop = 0;

void video_manager()
{
    const cancion *s = cancion_de(cancion_actual);
    if (!s)
        return;
    const int ahora = cuadro_actual;
    for (size_t i = 0; i < s->senales.size(); ++i) {
        const senal_video &senal = s->senales[i];
        const bool toca = i == 0 ? ahora <= CUADRO_PRIMERA_SENAL : ahora == senal.cuadro;
        if (!toca)
            continue;
        close_fli();
        abrir_fli(senal.archivo);
        // The next cue's is read meanwhile, off the play loop: a cue's step
        // then reads no file (docs/performance.md).
        if (i + 1 < s->senales.size())
            preparar_fli(s->senales[i + 1].archivo);
        if (senal.bucle != MANTENER)
            loop = senal.bucle;
    }
}

void video_desde(int cuadro)
{
    const cancion *s = cancion_de(cancion_actual);
    if (!s)
        return;
    const senal_video *abierta = nullptr;
    int bucle = loop;
    for (const senal_video &senal : s->senales)
        if (senal.cuadro <= cuadro) {
            abierta = &senal;
            if (senal.bucle != MANTENER)
                bucle = senal.bucle;
        }
    if (!abierta)
        return;
    close_fli();
    abrir_fli(abierta->archivo);
    loop = bucle;
}

void mostrar_video()
{
    next_fli_frame(loop);
    if (!fli_bitmap)
        return;
    // The 8-bit frame is drawn through the current palette: give it the
    // animation's colours whenever the animation changed them.
    if (fli_pal_dirty_from <= fli_pal_dirty_to)
        set_palette_range(fli_palette, fli_pal_dirty_from, fli_pal_dirty_to, FALSE);
    reset_fli_variables();
    draw_sprite(buffer, fli_bitmap, VIDEO_X, VIDEO_Y);
}
