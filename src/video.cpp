// The background video cues and frames (video.h).
#include "video.h"

#include <allegro.h>

#include "globals.h"

namespace {

// The cue tables keep their columns.
// clang-format off
const senal_video senales_0[] = {
    // tick  file               loop   (the first row: every tick up to 4)
    {    4, "video/fli23.fli", 1},
    {  880, "video/fli25.fli", 1},
    {  970, "video/fli24.fli", 0},
    { 1150, "video/fli26.fli", MANTENER},
    { 1280, "video/fli27.fli", 1},
    { 2000, "video/fli25.fli", 1},
    { 2090, "video/fli24.fli", 0},
    { 2250, "video/fli26.fli", 0},
    { 2380, "video/fli27.fli", 1},
    { 3600, "video/fli25.fli", 1},
    { 3690, "video/fli24.fli", 0},
    { 3850, "video/fli26.fli", 0},
    { 4110, "video/fli27.fli", 1},
    { 5040, "video/fli23.fli", 1},
};

const senal_video senales_1[] = {
    // tick  file               loop   (the first row: every tick up to 4)
    {    4, "video/fli01.fli", 1},
    {  160, "video/fli00.fli", 0},
    {  305, "video/fli02.fli", MANTENER},
    {  500, "video/fli03.fli", MANTENER},
    {  640, "video/fli04.fli", MANTENER},
    {  780, "video/fli05.fli", MANTENER},
    {  950, "video/fli06.fli", MANTENER},
    { 1150, "video/fli07.fli", MANTENER},
    { 1500, "video/fli01.fli", 1},
    { 2140, "video/fli05.fli", 0},
    { 2300, "video/fli06.fli", MANTENER},
    { 2470, "video/fli07.fli", MANTENER},
    { 2650, "video/fli08.fli", 1},
    { 3340, "video/fli01.fli", 1},
    { 3950, "video/fli05.fli", 0},
    { 4110, "video/fli06.fli", MANTENER},
    { 4280, "video/fli07.fli", MANTENER},
    { 4500, "video/fli08.fli", 1},
    { 5170, "video/fli09.fli", 0},
    { 5370, "video/fli10.fli", MANTENER},
    { 5570, "video/fli11.fli", MANTENER},
    { 5770, "video/fli12.fli", MANTENER},
    { 5970, "video/fli13.fli", MANTENER},
};

const senal_video senales_2[] = {
    // tick  file               loop   (the first row: every tick up to 4)
    {    4, "video/fli14.fli", 1},
    {  525, "video/fli15.fli", MANTENER},
    {  930, "video/fli16.fli", 0},
    {  980, "video/fli17.fli", 1},
    { 1100, "video/fli18.fli", 0},
    { 1200, "video/fli19.fli", 0},
    { 1300, "video/fli20.fli", 1},
    { 1500, "video/fli21.fli", 1},
    { 1750, "video/fli22.fli", 1},
    { 2600, "video/fli20.fli", 1},
};
// clang-format on

}  // namespace

#define TABLA(s)                                                                                   \
    {                                                                                              \
        s, int(sizeof s / sizeof s[0])                                                             \
    }
const tabla_de_senales SENALES[3] = {TABLA(senales_0), TABLA(senales_1), TABLA(senales_2)};
#undef TABLA

void video_manager()
{
    if (cancion_actual < 0 || cancion_actual > 2)
        return;
    const tabla_de_senales &tabla = SENALES[cancion_actual];
    const int ahora = cuadro_actual;
    for (int i = 0; i < tabla.cuantas; ++i) {
        const senal_video &senal = tabla.senales[i];
        const bool toca = i == 0 ? ahora <= CUADRO_PRIMERA_SENAL : ahora == senal.cuadro;
        if (!toca)
            continue;
        close_fli();
        open_fli(senal.archivo);
        if (senal.bucle != MANTENER)
            loop = senal.bucle;
    }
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
