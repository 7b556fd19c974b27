// A game controller for the tests, as Linux presents one: a joystick device
// that answers the joystick ioctls (version, axes, buttons, name) and reads
// as a stream of `struct js_event`. It is a file of a FUSE file system that
// this object mounts in a directory of its own and serves from a thread of
// the test, so the library's own driver opens, asks and reads it exactly as
// it does /dev/input/js0. A FIFO or a pseudo-terminal will not do: they
// refuse the version ioctl, and the driver then takes no controller at all.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct fuse_session;

namespace prueba {

class mando_virtual {
public:
    // A controller of `ejes` axes and `botones` buttons at ruta(); mounting
    // needs /dev/fuse and the right to mount (root).
    mando_virtual(int ejes, int botones);
    // The file system stays until every open of the device is closed: let
    // the driver go first (remove_joystick).
    ~mando_virtual();
    mando_virtual(const mando_virtual &) = delete;
    mando_virtual &operator=(const mando_virtual &) = delete;

    bool montado() const { return sesion != nullptr; }
    std::string ruta() const { return directorio + "/js0"; }

    // Queues the events a real device sends when a button changes or an
    // axis moves (value -32767..32767).
    void boton(int numero, bool sostenido);
    void eje(int numero, int valor);

    // Events queued and not yet read by the driver.
    size_t pendientes();

    // For the file system's callbacks.
    int ejes, botones;
    std::mutex cerrojo;
    // The kernel's `struct js_event`, whose header cannot be included beside
    // the library's: both define KEY_ names, with other values.
    struct evento {
        uint32_t tiempo;
        int16_t valor;
        uint8_t tipo, numero;
    };
    std::deque<evento> cola;

private:
    std::string directorio;
    fuse_session *sesion = nullptr;
    std::thread servidor;
    void encolar(unsigned char tipo, int numero, int valor);
};

}  // namespace prueba
