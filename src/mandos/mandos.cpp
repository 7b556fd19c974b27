// Keyboard bindings and controllers (mandos.h).
#include "mandos/mandos.h"

#include <allegro.h>

#include <array>
#include <cctype>
#include <sstream>
#include <vector>

#include "preferencias/preferencias.h"

namespace {

// The library's key names, those of its KEY_ constants without the prefix.
struct nombre_de_tecla {
    const char *nombre;
    int codigo;
};
#define TECLA(n)                                                                                   \
    {                                                                                              \
#n, KEY_##n                                                                                \
    }
constexpr nombre_de_tecla NOMBRES[] = {
    TECLA(A),          TECLA(B),        TECLA(C),          TECLA(D),         TECLA(E),
    TECLA(F),          TECLA(G),        TECLA(H),          TECLA(I),         TECLA(J),
    TECLA(K),          TECLA(L),        TECLA(M),          TECLA(N),         TECLA(O),
    TECLA(P),          TECLA(Q),        TECLA(R),          TECLA(S),         TECLA(T),
    TECLA(U),          TECLA(V),        TECLA(W),          TECLA(X),         TECLA(Y),
    TECLA(Z),          TECLA(0),        TECLA(1),          TECLA(2),         TECLA(3),
    TECLA(4),          TECLA(5),        TECLA(6),          TECLA(7),         TECLA(8),
    TECLA(9),          TECLA(0_PAD),    TECLA(1_PAD),      TECLA(2_PAD),     TECLA(3_PAD),
    TECLA(4_PAD),      TECLA(5_PAD),    TECLA(6_PAD),      TECLA(7_PAD),     TECLA(8_PAD),
    TECLA(9_PAD),      TECLA(F1),       TECLA(F2),         TECLA(F3),        TECLA(F4),
    TECLA(F5),         TECLA(F6),       TECLA(F7),         TECLA(F8),        TECLA(F9),
    TECLA(F10),        TECLA(F11),      TECLA(F12),        TECLA(ESC),       TECLA(TILDE),
    TECLA(MINUS),      TECLA(EQUALS),   TECLA(BACKSPACE),  TECLA(TAB),       TECLA(OPENBRACE),
    TECLA(CLOSEBRACE), TECLA(ENTER),    TECLA(COLON),      TECLA(QUOTE),     TECLA(BACKSLASH),
    TECLA(BACKSLASH2), TECLA(COMMA),    TECLA(STOP),       TECLA(SLASH),     TECLA(SPACE),
    TECLA(INSERT),     TECLA(DEL),      TECLA(HOME),       TECLA(END),       TECLA(PGUP),
    TECLA(PGDN),       TECLA(LEFT),     TECLA(RIGHT),      TECLA(UP),        TECLA(DOWN),
    TECLA(SLASH_PAD),  TECLA(ASTERISK), TECLA(MINUS_PAD),  TECLA(PLUS_PAD),  TECLA(DEL_PAD),
    TECLA(ENTER_PAD),  TECLA(PRTSCR),   TECLA(PAUSE),      TECLA(ABNT_C1),   TECLA(YEN),
    TECLA(KANA),       TECLA(CONVERT),  TECLA(NOCONVERT),  TECLA(AT),        TECLA(CIRCUMFLEX),
    TECLA(COLON2),     TECLA(KANJI),    TECLA(EQUALS_PAD), TECLA(BACKQUOTE), TECLA(SEMICOLON),
    TECLA(COMMAND),    TECLA(LSHIFT),   TECLA(RSHIFT),     TECLA(LCONTROL),  TECLA(RCONTROL),
    TECLA(ALT),        TECLA(ALTGR),    TECLA(LWIN),       TECLA(RWIN),      TECLA(MENU),
    TECLA(SCRLOCK),    TECLA(NUMLOCK),  TECLA(CAPSLOCK),
};
#undef TECLA

// The controls a player may bind, by their entry in [keys], with the game's
// own keys. Several keys may share one control, separated by spaces.
struct ligadura {
    control mando;
    const char *entrada;
    const char *por_defecto;
};
constexpr ligadura LIGADURAS[] = {
    {TRASTE_1, "fret1", "Q"},        {TRASTE_2, "fret2", "W"},    {TRASTE_3, "fret3", "E"},
    {RASGUEO, "strum", "BACKSPACE"}, {PAUSA, "pause", "P PAUSE"}, {ESCAPE, "escape", "ESC"},
    {OTRA_VEZ, "restart", "R"},
};

// The keys in force for each control; the arrows, Enter and the song list's
// page and difficulty keys are fixed.
std::array<std::vector<int>, CONTROLES> teclas = {{
    {KEY_Q},
    {KEY_W},
    {KEY_E},
    {KEY_BACKSPACE},
    {KEY_P, KEY_PAUSE},
    {KEY_ESC},
    {KEY_R},
    {KEY_UP},
    {KEY_DOWN},
    {KEY_LEFT},
    {KEY_RIGHT},
    {KEY_ENTER},
    {KEY_PGUP},
    {KEY_PGDN},
    {KEY_HOME},
    {KEY_END},
    {KEY_TAB},
    {KEY_1},
    {KEY_2},
    {KEY_3},
    {KEY_4},
}};
std::array<std::string, CONTROLES> nombres;

// The codes of every name in the text, or nothing when one is not a key.
std::vector<int> teclas_de(const std::string &texto)
{
    std::istringstream partes(texto);
    std::vector<int> codigos;
    for (std::string nombre; partes >> nombre;) {
        const int codigo = tecla_de_nombre(nombre);
        if (codigo == 0)
            return {};
        codigos.push_back(codigo);
    }
    return codigos;
}

// Buttons of a controller, numbered as the system's joystick device numbers
// them. The defaults are the layout Linux gives both Xbox-style gamepads and
// the guitar controllers made after them: A, B and Y are the green, red and
// yellow frets, RB is a strum button for a gamepad, Back and Start sit in the
// middle. On such a pad the seventh and eighth axes are the D-pad (a guitar's
// strum bar), which the library makes its fourth stick.
struct boton {
    control mando;
    const char *entrada;
    int por_defecto;
};
constexpr boton BOTONES[] = {
    {TRASTE_1, "fret1", 0}, {TRASTE_2, "fret2", 1}, {TRASTE_3, "fret3", 3}, {RASGUEO, "strum", 5},
    {ACEPTAR, "start", 7},  {PAUSA, "start", 7},    {ESCAPE, "back", 6},
};
constexpr int STICK_CRUCETA = 3;
std::array<int, std::size(BOTONES)> botones;

// What the controllers held at the last sample.
std::array<bool, CONTROLES> en_mando{};

// The first stick is a simple pad's D-pad or a gamepad's left stick; both
// move through the menus. The strum bar is the D-pad's up and down.
void leer_cruceta(const JOYSTICK_INFO &mando)
{
    for (int stick : {0, STICK_CRUCETA}) {
        if (stick >= mando.num_sticks || mando.stick[stick].num_axis < 2)
            continue;
        const JOYSTICK_AXIS_INFO *ejes = mando.stick[stick].axis;
        en_mando[IZQUIERDA] = en_mando[IZQUIERDA] || ejes[0].d1;
        en_mando[DERECHA] = en_mando[DERECHA] || ejes[0].d2;
        en_mando[ARRIBA] = en_mando[ARRIBA] || ejes[1].d1;
        en_mando[ABAJO] = en_mando[ABAJO] || ejes[1].d2;
        en_mando[RASGUEO] = en_mando[RASGUEO] || ejes[1].d1 || ejes[1].d2;
    }
}

}  // namespace

int tecla_de_nombre(const std::string &nombre)
{
    std::string mayusculas;
    for (char c : nombre)
        mayusculas += char(std::toupper(static_cast<unsigned char>(c)));
    if (mayusculas.rfind("KEY_", 0) == 0)
        mayusculas.erase(0, 4);
    for (const nombre_de_tecla &t : NOMBRES)
        if (mayusculas == t.nombre)
            return t.codigo;
    return 0;
}

void instalar_mandos()
{
    for (const ligadura &l : LIGADURAS) {
        const std::string texto = preferencia_texto("keys", l.entrada, l.por_defecto);
        teclas[l.mando] = teclas_de(texto);
        nombres[l.mando] = texto;
        if (teclas[l.mando].empty()) {
            teclas[l.mando] = teclas_de(l.por_defecto);
            nombres[l.mando] = l.por_defecto;
        }
    }
    for (size_t i = 0; i < std::size(BOTONES); ++i)
        botones[i] = preferencia_entera("controller", BOTONES[i].entrada, BOTONES[i].por_defecto, 0,
                                        MAX_JOYSTICK_BUTTONS - 1);
    remove_joystick();
    install_joystick(JOY_TYPE_AUTODETECT);
    en_mando.fill(false);
}

void leer_mandos()
{
    en_mando.fill(false);
    if (num_joysticks == 0)
        return;
    poll_joystick();
    for (int n = 0; n < num_joysticks; ++n) {
        const JOYSTICK_INFO &mando = joy[n];
        for (size_t i = 0; i < std::size(BOTONES); ++i)
            if (botones[i] < mando.num_buttons && mando.button[botones[i]].b)
                en_mando[BOTONES[i].mando] = true;
        leer_cruceta(mando);
    }
}

bool sostenido(control c)
{
    for (int codigo : teclas[c])
        if (key[codigo])
            return true;
    return en_mando[c];
}

const std::vector<int> &teclas_del_control(control c) { return teclas[c]; }

std::string nombre_de_teclas(control c) { return nombres[c]; }

bool teclas_propias(control c)
{
    for (const ligadura &l : LIGADURAS)
        if (l.mando == c)
            return teclas[c] != teclas_de(l.por_defecto);
    return false;
}
