// What a program costs a player before and after its first frame: the time
// from exec to the first drawn frame in its window, the resident memory and
// the processor time while it sits idle at its menu. Run under an X server
// of its own, with the program's working directory as the current one:
//   tres-trastes-arranque [--veces N] [--reposo S] -- PROGRAM [ARGS...]
// The first frame is the first picture of the program's new top-level
// window that is not all one colour; the window is grabbed every 2 ms, so
// the figure is at most that late.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using reloj_de_pared = std::chrono::steady_clock;

std::set<Window> ventanas(Display *x)
{
    Window raiz, padre, *hijos = nullptr;
    unsigned n = 0;
    std::set<Window> r;
    if (XQueryTree(x, DefaultRootWindow(x), &raiz, &padre, &hijos, &n)) {
        r.insert(hijos, hijos + n);
        XFree(hijos);
    }
    return r;
}

// A mapped window of at least 320x240 drawn in more than one colour. Its
// part on the screen is taken from the root window: a window that reaches
// past the screen's edge cannot be grabbed itself.
bool dibujada(Display *x, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable || a.width < 320 ||
        a.height < 240)
        return false;
    const Window raiz = DefaultRootWindow(x);
    int rx = 0, ry = 0;
    Window hijo;
    XTranslateCoordinates(x, w, raiz, 0, 0, &rx, &ry, &hijo);
    const int x0 = std::max(rx, 0), y0 = std::max(ry, 0);
    const int x1 = std::min(rx + a.width, DisplayWidth(x, DefaultScreen(x)));
    const int y1 = std::min(ry + a.height, DisplayHeight(x, DefaultScreen(x)));
    if (x1 - x0 < 16 || y1 - y0 < 16)
        return false;
    XImage *img =
        XGetImage(x, raiz, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
    if (!img)
        return false;
    const unsigned long primero = XGetPixel(img, 0, 0);
    bool varia = false;
    for (int y = 0; y < y1 - y0 && !varia; y += 4)
        for (int xx = 0; xx < x1 - x0 && !varia; xx += 4)
            varia = XGetPixel(img, xx, y) != primero;
    XDestroyImage(img);
    return varia;
}

// A window may go away or change between two requests: its errors are not ours.
int sin_errores(Display *, XErrorEvent *) { return 0; }

double procesador(pid_t pid)  // seconds of user and system time so far
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    std::getline(f, linea);
    const size_t cierre = linea.rfind(')');
    std::vector<std::string> campos;
    size_t i = cierre + 2;
    while (i < linea.size()) {
        const size_t fin = linea.find(' ', i);
        campos.push_back(linea.substr(i, fin - i));
        if (fin == std::string::npos)
            break;
        i = fin + 1;
    }
    // Fields 14 and 15 of the line, counted from the state field (3).
    return (std::stod(campos[11]) + std::stod(campos[12])) / double(sysconf(_SC_CLK_TCK));
}

long residente_kb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::atol(linea.c_str() + 6);
    return -1;
}

struct medida {
    double arranque = -1;  // seconds from exec to the first frame
    double reposo = -1;    // share of one core while idle
    long memoria = -1;     // kB resident while idle
};

medida medir(Display *x, char **orden, double reposo)
{
    const std::set<Window> antes = ventanas(x);
    medida m;
    const reloj_de_pared::time_point t0 = reloj_de_pared::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(orden[0], orden);
        _exit(127);
    }
    while (reloj_de_pared::now() - t0 < std::chrono::seconds(60) && m.arranque < 0) {
        for (Window w : ventanas(x)) {
            if (antes.count(w))
                continue;
            // Window managers are absent: the program's window is a child of
            // the root, or one level below it.
            std::vector<Window> candidatas{w};
            Window raiz, padre, *hijos = nullptr;
            unsigned n = 0;
            if (XQueryTree(x, w, &raiz, &padre, &hijos, &n)) {
                candidatas.insert(candidatas.end(), hijos, hijos + n);
                XFree(hijos);
            }
            for (Window c : candidatas)
                if (m.arranque < 0 && dibujada(x, c))
                    m.arranque = std::chrono::duration<double>(reloj_de_pared::now() - t0).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m.arranque >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // the menu settles
        const double antes_cpu = procesador(pid);
        const reloj_de_pared::time_point t1 = reloj_de_pared::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(reposo));
        m.reposo = (procesador(pid) - antes_cpu) /
                   std::chrono::duration<double>(reloj_de_pared::now() - t1).count();
        m.memoria = residente_kb(pid);
    }
    // Asked to end, then made to if it has not within five seconds.
    kill(pid, SIGTERM);
    int estado;
    for (int i = 0; i < 50 && waitpid(pid, &estado, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &estado, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
    }
    return m;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    int veces = 5;
    double reposo = 10;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--veces") && i + 1 < argc)
            veces = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--reposo") && i + 1 < argc)
            reposo = std::atof(argv[++i]);
    }
    if (i + 1 >= argc) {
        std::fprintf(
            stderr, "usage: tres-trastes-arranque [--veces N] [--reposo S] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "tres-trastes-arranque: no X display\n");
        return 2;
    }
    XSetErrorHandler(sin_errores);
    std::vector<double> arranques, reposos, memorias;
    for (int v = 0; v < veces; ++v) {
        const medida m = medir(x, argv + i + 1, reposo);
        std::printf("run %d: first frame %.3f s, idle %.2f %% of a core, resident %.1f MB\n", v + 1,
                    m.arranque, 100 * m.reposo, m.memoria / 1024.0);
        std::fflush(stdout);
        if (m.arranque < 0)
            return 1;
        arranques.push_back(m.arranque);
        reposos.push_back(m.reposo);
        memorias.push_back(double(m.memoria));
    }
    std::printf("median of %d: first frame %.3f s, idle %.2f %% of a core, resident %.1f MB\n",
                veces, mediana(arranques), 100 * mediana(reposos), mediana(memorias) / 1024.0);
    XCloseDisplay(x);
    return 0;
}
