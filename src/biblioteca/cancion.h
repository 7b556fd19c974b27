// One song of the library: a built-in song of the manifest, or one a player
// brought. Everything a song's play needs flows from here: its files, its
// title, its cues and the key its best is kept under.
#pragma once

#include <string>
#include <vector>

#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"

// The kinds of song the scan knows, each with its recogniser (formatos.h).
enum tipo_de_cancion {
    CANCION_DEL_JUEGO,  // one of the manifest's, compiled into the game
    CANCION_MIDI,       // a Standard MIDI file, alone or in a folder with a song.ini
    CANCION_FOF,        // a five-fret song folder: song.ini, notes.mid and its own recordings
};

// The longest title the built-in song list shows: 49 characters of the library's font.
constexpr int TITULO_MAXIMO = 49;
// The most characters a title, an artist or a group's name of a player's
// file keeps: more than any screen shows, few enough to measure at once.
constexpr int TEXTO_MAXIMO = 200;

// One difficulty of a song that charts several (a five-fret song's Easy to
// Expert): what its play needs, and the key of its best.
struct nivel_de_cancion {
    int dificultad = 0;  // 0 Easy .. 3 Expert (dificultad.h)
    std::string chart;
    int notas = 0;
    double por_segundo = 0;
    double segundos = 0;  // its last note's time
    std::string clave;    // "song-<hash of notes.mid>-easy"
    int colas = 0;        // notes with a tail
    int hopos = 0;        // notes marked HOPO or tap
};

struct cancion {
    tipo_de_cancion tipo = CANCION_DEL_JUEGO;
    std::string titulo;   // song.ini's name, else its file's made readable (titulo.h)
    std::string artista;  // "" when unknown
    std::string lugar;    // where it was found, as the player wrote the folder
    std::string grupo;    // the name its folders' library.ini gives the group, "" when none
    std::string musica;   // the MIDI file the board plays
    std::string chart;    // the chart the board loads
    // A song's own recordings, mixed, in place of a MIDI file (empty for a
    // MIDI song); the lead among them, silenced on a miss (-1: none); the
    // tick each beat of its tempo map is heard, for the beat light.
    std::vector<std::string> grabaciones;
    int principal = -1;
    std::vector<int> cuadros_de_beat;
    // The entry of its best in [mejores]: a built-in song's folder name, or
    // for a song of one's own "song-" and the hash of its music's bytes, so
    // that renaming or moving the file keeps the best.
    std::string clave;
    std::vector<senal_video> senales;  // its animations' cues, by tick
    std::string etiqueta;              // a five-fret folder's label.png, "" when it brings none
    bool habilitada = true;            // may be started from the song list
    std::string motivo;                // why not, when it may not
    int notas = 0;                     // notes of its chart
    double segundos = 0;               // length of its music
    double por_segundo = 0;            // the chart's notes per second, first note to last
    std::string nivel;                 // its difficulty preset's name, "" when none was named,
                                       // or the difficulties it charts ("Easy, Hard")
    // Those difficulties, easiest first, and which of them chart, notas,
    // por_segundo, segundos and clave above are now (dificultad.h); empty
    // for a song of one chart.
    std::vector<nivel_de_cancion> niveles;
    int jugado = -1;
    double vista_previa = 0;           // seconds into the music where its preview starts
    double tempo = 0;                  // its music's beats per minute, on average
    int colas = 0;                     // notes of its chart with a tail
    int hopos = 0;                     // notes of its chart marked HOPO or tap
};

// The notes with a tail and those marked HOPO or tap, of a chart.
void contar_colas_y_hopos(const std::vector<nota_chart> &notas, int &colas, int &hopos);
