// Real key events sent through the X server's test extension at moments a
// test chooses, the way xdotool sends them but without starting a program
// for each: a test that must press a key on a given tick cannot wait for
// one to start on a busy machine.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

class teclado_x {
public:
    teclado_x() : d(XOpenDisplay(nullptr)) {}
    ~teclado_x()
    {
        if (d)
            XCloseDisplay(d);
    }
    teclado_x(const teclado_x &) = delete;
    teclado_x &operator=(const teclado_x &) = delete;

    bool listo() const { return d != nullptr; }
    // With no window manager the keys go to the window under the pointer.
    void apuntar_a_la_ventana()
    {
        XTestFakeMotionEvent(d, -1, 320, 240, 0);
        XFlush(d);
    }
    void tecla(KeySym k, bool abajo)
    {
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), abajo, 0);
        XFlush(d);
    }
    void pulsar(KeySym k)
    {
        tecla(k, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        tecla(k, false);
    }

private:
    Display *d;
};
