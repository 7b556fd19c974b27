// The game as a player meets it, for the end-to-end tests: its own X server,
// the built program started in a scratch copy of the data tree, real key
// events through xdotool and screenshots through xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A 640x480 picture as 0xRRGGBB values, row by row.
struct captura {
    int ancho = 0, alto = 0;
    std::vector<uint32_t> pixeles;
    uint32_t en(int x, int y) const { return pixeles[size_t(y) * ancho + x]; }
};

// An Xvfb of its own at 1280x1024x24, so no other test takes its keyboard
// focus; DISPLAY points to it while the object lives.
class servidor_x {
public:
    servidor_x();
    ~servidor_x();
    servidor_x(const servidor_x &) = delete;
    servidor_x &operator=(const servidor_x &) = delete;

private:
    pid_t pid = -1;
};

// A fresh copy of the data tree in a directory of its own, without any
// "save.dat". Removed when the object goes.
class copia_de_datos {
public:
    explicit copia_de_datos(const std::string &origen);
    ~copia_de_datos();
    std::string ruta;
    std::string archivo(const char *nombre) const { return ruta + "/" + nombre; }
};

// The built game running in a working directory. With como_nadie it runs as
// the unprivileged user "nobody" (for a directory that root could write).
// argumentos are its command line; escala is the scale its window opens at,
// 640x480 times escala.
class juego {
public:
    juego(const std::string &directorio,
          bool como_nadie = false,
          const std::vector<std::string> &argumentos = {},
          int escala = 1);
    ~juego();  // kills a game that is still running
    juego(const juego &) = delete;
    juego &operator=(const juego &) = delete;

    // Holds the key (an xdotool name) for milisegundos, then lets it go.
    void tecla(const char *nombre, int milisegundos = 150);
    void pulsar(const char *nombre);  // keydown only
    void soltar(const char *nombre);  // keyup only

    captura tomar();  // a screenshot of the game's window, at its scale
    // With no window manager the keys go to the window under the pointer: a
    // game in a window of its own gets them once the pointer is moved there.
    void enfocar();

    // The game's sound goes to a file through ALSA's file plugin (16-bit
    // stereo, silence 0x8000), written faster than real time but at the true
    // levels. sonido() is how many bytes it holds now; pico(desde) is the
    // loudest sample written since byte desde, 0 when all was silence.
    size_t sonido() const;
    int pico(size_t desde) const;
    bool vivo();  // still running
    // Waits for the game to end; its exit status, or -1000 - signal, or
    // -2000 on time-out.
    int esperar_fin(int milisegundos);
    std::string salida() const;  // what it printed

private:
    pid_t pid = -1;
    std::string directorio;
    std::string ventana;  // X window id of the game's surface
    int estado = 0;
    bool terminado = false;
};

// Dumps a screenshot as a PPM next to the test's working directory, for a
// person to look at; returns its path.
std::string guardar(const captura &c, const std::string &nombre);

void dormir(int milisegundos);

// The sizes, as "WIDTHxHEIGHT", of the windows right under the X server's
// root, the top-level windows a window manager would frame.
std::vector<std::string> ventanas_de_primer_nivel();

}  // namespace e2e
