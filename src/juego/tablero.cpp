// The note board (tablero.h): loading a song's chart and music.
#include "juego/tablero.h"

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/datafiles_del_juego.h"
#include "datos/revision_midi.h"
#include "sonido/salida.h"

tablero::tablero() : graficos(cargar_datafile(DATAFILE_TABLERO)) {}

tablero::~tablero()
{
    unload_datafile(graficos);
    destroy_midi(cancion);
}

void tablero::cargar(int indice)
{
    const ::cancion *s = cancion_de(indice);
    if (!s)
        return;
    archivo = pack_fopen(s->chart.c_str(), "r");
    // A tune that fails its check is a missing one: the song ends at once.
    // A song with its own recordings plays them, not a MIDI file.
    if (s->grabaciones.empty())
        cancion = cargar_midi(s->musica.c_str());
    if (!archivo)
        return;
    // Words are big-endian and unsigned; a read past the end gives -1, so a
    // truncated chart leaves notes that never become active.
    const int n = pack_mgetw(archivo);
    if (n >= 0) {
        reservar_memoria(n);
        for (golpe &nota : notas) {
            nota.trastes = pack_mgetw(archivo);
            nota.cuadro_inicio = pack_mgetw(archivo);
            nota.cuadro_golpe = pack_mgetw(archivo);
            nota.y = Y_ENTRADA;
            nota.activo = false;
            ++cargadas;
        }
        cargar_anexo();
    }
    pack_fclose(archivo);
    archivo = nullptr;
}

void tablero::reservar_memoria(int n)
{
    total = n;
    notas.assign(n, golpe{});
}

void tablero::set_golpe(int trastes, int cuadro_inicio, int cuadro_golpe)
{
    if (cargadas >= total)
        return;
    notas[cargadas] = golpe{Y_ENTRADA, false, trastes, cuadro_inicio, cuadro_golpe};
    ++cargadas;
}

void tablero::empezar() { tocar_midi(cancion, 0); }

void tablero::set_estado(int estado_) { estado = estado_; }

void tablero::procesar()
{
    if (mover_notas(notas, cuadro_actual, cuadro_escapado))
        escapo = true;
    procesar_colas();
}

int tablero::golpeo()
{
    return juzgar_rasgueo(notas, estado, cuadro_actual, cuadro_golpeado, trastes_de_colas());
}

int tablero::juzgar(golpe &nota, int sostenidos)
{
    return juzgar_nota(nota, estado, sostenidos, cuadro_actual, cuadro_golpeado);
}

void tablero::dibujar()
{
    // Screen column of each lane, and the highlight and note sprite of each.
    const int *columna = COLUMNA_DE_CARRIL;
    static const int brillo[3] = {TABLERO_BRILLO_1, TABLERO_BRILLO_2, TABLERO_BRILLO_3};
    const int *sprite_nota = SPRITE_DE_CARRIL;
    auto bitmap = [this](int item) { return static_cast<BITMAP *>(graficos[item].dat); };

    draw_sprite(buffer, bitmap(TABLERO_FONDO), x, y);
    draw_sprite(buffer, bitmap(TABLERO_FRANJA), x + columna[0], y_objetivo);
    // The held lanes, translucent through the blender that init set.
    for (int carril = 0; carril < 3; ++carril)
        if (estado & (1 << carril))
            draw_trans_sprite(buffer, bitmap(brillo[carril]), x + columna[carril], y_objetivo + 10);
    if (colas)
        dibujar_colas();
    for (const golpe &nota : notas) {
        if (!nota.activo)
            continue;
        for (int carril = 0; carril < 3; ++carril)
            if (!(nota.trastes & (1 << carril)))
                continue;
            else if (nota.marcas)
                dibujar_marca(nota, carril, columna[carril]);
            else
                draw_sprite(buffer, bitmap(sprite_nota[carril]), x + columna[carril],
                            y_dibujada(nota.y));
    }
}
