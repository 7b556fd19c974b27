// The game's controls, answered from the keyboard and from every attached
// controller together: either can play, and no controller means the keyboard
// alone. The play keys come from the [keys] section of the
// preferences file, with the game's own keys as defaults; controllers
// are read through the library's joystick driver with the mapping of the
// [controller] section.
#pragma once

#include <string>
#include <vector>

enum control {
    // Bound by the player in [keys].
    TRASTE_1,  // fret of lane 1
    TRASTE_2,  // fret of lane 2
    TRASTE_3,  // fret of lane 3
    RASGUEO,   // the strum
    PAUSA,     // pause the song
    ESCAPE,    // leave a song, go back from a menu
    OTRA_VEZ,  // the same song again from its start, on the pause and end screens
    // Always the arrows and Enter on the keyboard.
    ARRIBA,
    ABAJO,
    IZQUIERDA,
    DERECHA,
    ACEPTAR,
    // Always these keys, on the song list.
    PAGINA_ARRIBA,  // Page Up
    PAGINA_ABAJO,   // Page Down
    INICIO,         // Home
    FIN,            // End
    // Five-fret songs' difficulty, on the song list: the next harder (Tab),
    // and each by its number (1 Easy .. 4 Expert), in this order.
    SIGUIENTE_DIFICULTAD,
    DIFICULTAD_FACIL,
    DIFICULTAD_MEDIA,
    DIFICULTAD_DIFICIL,
    DIFICULTAD_EXPERTA,
    CONTROLES
};

// Reads the bindings from the preferences file and starts the joystick driver.
// Called once at start-up, after the keyboard; calling it again reads the
// file and the controllers afresh.
void instalar_mandos();

// Samples the controllers: once per logic step of a song, once per menu
// pass, and on every poll of a wait. The keyboard needs no sampling.
void leer_mandos();

// The control is held: one of its keys is down now, or a controller held it
// at the last leer_mandos.
bool sostenido(control c);

// The key codes that answer for the control now.
const std::vector<int> &teclas_del_control(control c);

// The keys bound to the control, as they are written in the preferences file
// ("SPACE"), and whether the player bound other keys than the game's own.
std::string nombre_de_teclas(control c);
bool teclas_propias(control c);

// The key code of one of the library's key names ("BACKSPACE", "space",
// "KEY_SPACE"), 0 when there is none of that name.
int tecla_de_nombre(const std::string &nombre);
