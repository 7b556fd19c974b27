// The long song list (lista.h).
#include "menus/lista.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "biblioteca/biblioteca.h"
#include "biblioteca/dificultad.h"
#include "comun/globales.h"
#include "comun/segundos.h"
#include "datos/revision_midi.h"
#include "datos/tabla_de_canciones.h"
#include "menus/busqueda.h"
#include "mandos/teclas.h"
#include "preferencias/preferencias.h"
#include "sonido/audio_ogg.h"
#include "sonido/salida.h"

namespace {

// The preview plays this much quieter than the song itself.
constexpr int DIVISOR_DE_VOLUMEN = 3;

// Kept between calls so the list scrolls only as far as the cursor needs, starting from where it
// last was; primera_visible is the only code shown that changes it.
int primera = 0;  // the first entry shown

// Shared by vista_previa and parar_vista_previa. resaltada is the entry whose highlight began at
// desde, and -1 forces the next call to treat the cursor as newly arrived. Each highlight sets at
// most one of musica and grabaciones, because tocada stops a second start.
struct estado_de_vista_previa {
    int resaltada = -1;
    reloj_de_pared::time_point desde;
    MIDI *musica = nullptr;
    std::unique_ptr<audio_ogg> grabaciones;  // of a song of its own recordings
    bool tocada = false;                     // started, or tried and failed, for this highlight
    int encendida = -1;                      // [library] preview, read once
} previa;

}  // namespace

// CANCIONES_EN_LISTA is the count of built-in songs, so any one extra song in the library makes
// this true.
bool con_canciones_propias() { return biblioteca.size() > size_t(CANCIONES_EN_LISTA); }

// Rows 0 to n-1 are songs and row n is the return entry, so its index equals the row count.
int entrada_volver() { return filas_de_la_lista(); }

int primera_visible(int opcion)
{
    // Scroll up just enough to show the cursor, or down just enough that it is the last visible
    // row. Example: primera 0 and opcion 20 give 20 - 14 + 1 = 7, so rows 7 to 20 show.
    if (opcion < primera)
        primera = opcion;
    if (opcion >= primera + FILAS_VISIBLES)
        primera = opcion - FILAS_VISIBLES + 1;
    // Keeps the last page full. With 30 songs, entries 0 to 30 clamp primera to 31 - 14 = 17. With
    // fewer than 14 entries, primera is always 0.
    primera = std::clamp(primera, 0, std::max(0, entrada_volver() + 1 - FILAS_VISIBLES));
    return primera;
}

void mover_por_paginas(int &opcion)
{
    // Each key waits for release, so one press moves one page. Example: opcion 5 moves to min(19,
    // entrada_volver()).
    if (accionado(PAGINA_ABAJO)) {
        opcion = std::min(opcion + FILAS_VISIBLES, entrada_volver());
        esperar_soltar(PAGINA_ABAJO);
    }
    if (accionado(PAGINA_ARRIBA)) {
        opcion = std::max(opcion - FILAS_VISIBLES, 0);
        esperar_soltar(PAGINA_ARRIBA);
    }
    if (accionado(INICIO)) {
        opcion = 0;
        esperar_soltar(INICIO);
    }
    if (accionado(FIN)) {
        opcion = entrada_volver();
        esperar_soltar(FIN);
    }
}

bool cambiar_dificultad(int opcion)
{
    const cancion *s = cancion_de(opcion);
    // cancion_de gives null for the return entry, so that entry and greyed songs never change
    // difficulty.
    if (!s || !s->habilitada || s->niveles.empty())
        return false;
    int elegida = -1;
    if (accionado(SIGUIENTE_DIFICULTAD)) {
        esperar_soltar(SIGUIENTE_DIFICULTAD);
        // Picks the level after index s->jugado and wraps around. Example: with 3 levels and
        // jugado 2, (2 + 1) % 3 picks index 0.
        elegida = s->niveles[size_t(s->jugado + 1) % s->niveles.size()].dificultad;
    }
    // A number key counts only for a difficulty the song charts. It is checked after Tab, so in
    // the same pass it wins over Tab.
    for (const nivel_de_cancion &n : s->niveles) {
        const control tecla = control(DIFICULTAD_FACIL + n.dificultad);
        if (accionado(tecla)) {
            esperar_soltar(tecla);
            elegida = n.dificultad;
        }
    }
    if (elegida < 0)
        return false;
    elegir_dificultad(elegida);
    return true;
}

void parar_vista_previa()
{
    // Only the MIDI preview lowered the MIDI volume, so only that path restores it.
    if (previa.musica) {
        parar_midi();
        destroy_midi(previa.musica);
        previa.musica = nullptr;
        set_volume(volumen, volumen);
    }
    previa.grabaciones.reset();
    previa.resaltada = -1;
    previa.tocada = false;
}

void vista_previa(int opcion)
{
    if (previa.encendida < 0)
        previa.encendida = preferencia_entera("library", "preview", 1, 0, 1);
    if (!previa.encendida || !con_canciones_propias())
        return;
    // The first pass on a new entry only stops the old preview and starts the wait.
    if (opcion != previa.resaltada) {
        parar_vista_previa();
        previa.resaltada = opcion;
        previa.desde = reloj_de_pared::now();
        return;
    }
    const cancion *s = cancion_de(opcion);
    // Once tocada is set, whether the start worked or failed, nothing is retried until the cursor
    // moves. A null s (the return entry) is never previewed.
    if (previa.tocada || !s ||
        reloj_de_pared::now() - previa.desde <
            std::chrono::duration<double>(SEGUNDOS_HASTA_VISTA_PREVIA))
        return;
    previa.tocada = true;
    // A song of its own recordings is previewed from them, every one heard
    // (its notes.mid is only its chart); one that fails now stays silent.
    if (!s->grabaciones.empty()) {
        auto grabaciones = std::make_unique<audio_ogg>();
        std::string error;
        // If opening fails, nothing is kept, so the highlight stays silent.
        if (!grabaciones->abrir(s->grabaciones, -1, error))
            return;
        grabaciones->buscar(s->vista_previa);
        // The player is kept only if it started. Otherwise the unique_ptr frees it on return.
        if (grabaciones->empezar(VOLUMEN_PLENO / DIVISOR_DE_VOLUMEN))
            previa.grabaciones = std::move(grabaciones);
        return;
    }
    previa.musica = cargar_midi(s->musica.c_str());
    if (!previa.musica)
        return;
    // Digital sound keeps full volume and MIDI gets a third. Example: volumen 255 gives 85.
    set_volume(volumen, volumen / DIVISOR_DE_VOLUMEN);
    tocar_midi(previa.musica, 1);
    // The library seeks by beats: from past the introduction, at the song's tempo.
    const double tempo = s->tempo > 0 ? s->tempo : 120;
    // Seconds times beats per minute / 60 gives beats. Example: 30 s at tempo 120 seeks to beat
    // 60. A tempo of 0 or less is treated as 120.
    midi_seek(int(s->vista_previa * tempo / 60));
}
