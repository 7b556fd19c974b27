// The game in its own X server, driven by xdotool and watched by xwd
// (ventana.h).
#include "comun/big_endian.h"
#include "ventana.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef TRASTES_GAME
#error "TRASTES_GAME must name the built game"
#endif

namespace e2e {

void dormir(int milisegundos)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos));
}

namespace {

std::string leer_todo(FILE *f)
{
    std::string texto;
    char trozo[65536];
    size_t n;
    while ((n = fread(trozo, 1, sizeof trozo, f)) > 0)
        texto.append(trozo, n);
    return texto;
}

std::string ejecutar(const std::string &orden)
{
    FILE *f = popen(orden.c_str(), "r");
    if (!f)
        throw std::runtime_error("cannot run " + orden);
    std::string texto = leer_todo(f);
    pclose(f);
    return texto;
}

void orden(const std::string &texto)
{
    if (std::system(texto.c_str()) != 0)
        throw std::runtime_error("failed: " + texto);
}

uint32_t grande32(const std::string &b, size_t i)
{
    return big_endian(reinterpret_cast<const uint8_t *>(b.data()) + i, 4);
}

int desplazamiento(uint32_t mascara)
{
    int s = 0;
    while (mascara && !(mascara & 1)) {
        mascara >>= 1;
        ++s;
    }
    return s;
}

// An xwd dump: a big-endian header of 25 words, the window name, the colour
// map (12 bytes per entry), then the rows. Only the 32-bit TrueColor layout
// of a 24-bit Xvfb is read.
captura leer_xwd(const std::string &b)
{
    if (b.size() < 100)
        throw std::runtime_error("xwd gave no picture");
    auto campo = [&](int i) { return grande32(b, size_t(i) * 4); };
    const uint32_t cabecera = campo(0), ancho = campo(4), alto = campo(5);
    const uint32_t orden_bytes = campo(7), bits = campo(11), por_linea = campo(12);
    const uint32_t rojo = campo(14), verde = campo(15), azul = campo(16), colores = campo(19);
    if (bits != 32)
        throw std::runtime_error("xwd: only 32 bits per pixel are read");
    const size_t inicio = cabecera + size_t(colores) * 12;
    if (b.size() < inicio + size_t(por_linea) * alto)
        throw std::runtime_error("xwd: short picture");
    captura c;
    c.ancho = int(ancho);
    c.alto = int(alto);
    c.pixeles.resize(size_t(ancho) * alto);
    for (uint32_t y = 0; y < alto; ++y)
        for (uint32_t x = 0; x < ancho; ++x) {
            const size_t i = inicio + size_t(y) * por_linea + size_t(x) * 4;
            const uint32_t p = orden_bytes == 0
                                   ? uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 |
                                         uint32_t(uint8_t(b[i + 2])) << 16 |
                                         uint32_t(uint8_t(b[i + 3])) << 24
                                   : grande32(b, i);
            const uint32_t r = (p & rojo) >> desplazamiento(rojo),
                           g = (p & verde) >> desplazamiento(verde),
                           a = (p & azul) >> desplazamiento(azul);
            c.pixeles[size_t(y) * ancho + x] = r << 16 | g << 8 | a;
        }
    return c;
}

// The game's drawing surface is the only window of its size (640x480 at
// scale 1); the library puts it inside a window the size of the X screen.
std::string buscar_ventana(int escala = 1)
{
    std::istringstream arbol(ejecutar("xwininfo -root -tree 2>/dev/null"));
    const std::string tamano =
        " " + std::to_string(640 * escala) + "x" + std::to_string(480 * escala) + "+";
    std::string linea;
    while (std::getline(arbol, linea))
        if (linea.find(tamano) != std::string::npos) {
            std::istringstream campos(linea);
            std::string id;
            campos >> id;
            return id;
        }
    return {};
}

}  // namespace

std::vector<std::string> ventanas_de_primer_nivel()
{
    // xwininfo indents each level of the tree by three more spaces: the
    // root's children by five.
    std::istringstream arbol(ejecutar("xwininfo -root -tree 2>/dev/null"));
    std::vector<std::string> tamanos;
    for (std::string linea; std::getline(arbol, linea);) {
        if (linea.compare(0, 7, "     0x") != 0)
            continue;
        std::istringstream campos(linea.substr(linea.rfind(')') + 1));
        std::string tamano;
        campos >> tamano;
        tamanos.push_back(tamano.substr(0, tamano.find('+')));
    }
    return tamanos;
}

servidor_x::servidor_x()
{
    int tubo[2];
    if (pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        dup2(nulo, 2);
        const std::string fd = std::to_string(tubo[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    FILE *f = fdopen(tubo[0], "r");
    int numero = -1;
    const bool leido = f && std::fscanf(f, "%d", &numero) == 1;
    if (f)
        std::fclose(f);
    if (!leido)
        throw std::runtime_error("Xvfb did not start");
    setenv("DISPLAY", (":" + std::to_string(numero)).c_str(), 1);
}

servidor_x::~servidor_x()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    unsetenv("DISPLAY");
}

copia_de_datos::copia_de_datos(const std::string &origen)
{
    char plantilla[] = "/tmp/trastes-partida-XXXXXX";
    if (!mkdtemp(plantilla))
        throw std::runtime_error("mkdtemp");
    ruta = std::string(plantilla) + "/data";
    // Only what the build made: a player's files left in the data tree by an
    // earlier run (the volume, bests stored by a real-time test) are not copied.
    orden("cp -r '" + origen + "' '" + ruta + "' && rm -rf '" + ruta + "/save.dat' '" + ruta +
          "'/tres-trastes.cfg*");
    // "nobody" must be able to walk in when a test runs the game as that user.
    orden("chmod 755 '" + std::string(plantilla) + "'");
}

copia_de_datos::~copia_de_datos()
{
    const std::string padre = ruta.substr(0, ruta.rfind('/'));
    std::system(("chmod -R u+w '" + padre + "'; rm -rf '" + padre + "'").c_str());
}

juego::juego(const std::string &directorio_,
             bool como_nadie,
             const std::vector<std::string> &argumentos,
             int escala)
    : directorio(directorio_)
{
    if (!buscar_ventana(escala).empty())
        throw std::runtime_error("another window of the game's size is already open");
    // The capture file is made here, writable by anyone, so a game run as
    // "nobody" can fill it.
    const std::string conf = directorio + "/../captura.conf";
    std::ofstream(conf) << "pcm.!default { type file; slave.pcm \"null\"; file \"" << directorio
                        << "/../sonido.raw\"; format \"raw\" }\n";
    std::ofstream(directorio + "/../sonido.raw");
    chmod((directorio + "/../sonido.raw").c_str(), 0666);
    pid = fork();
    if (pid == 0) {
        const int log =
            open((directorio + "/../salida.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(log, 1);
        dup2(log, 2);
        if (chdir(directorio.c_str()) != 0)
            _exit(126);
        if (como_nadie) {
            const passwd *nadie = getpwnam("nobody");
            if (!nadie || setgid(nadie->pw_gid) != 0 || setuid(nadie->pw_uid) != 0)
                _exit(125);
            setenv("HOME", "/nonexistent", 1);
        }
        // No message box: a failure the test did not expect prints its text
        // and ends the game instead of waiting for a click.
        setenv("PATH", "/nonexistent", 1);
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        std::vector<char *> linea = {const_cast<char *>(TRASTES_GAME)};
        for (const std::string &a : argumentos)
            linea.push_back(const_cast<char *>(a.c_str()));
        linea.push_back(nullptr);
        execv(TRASTES_GAME, linea.data());
        _exit(127);
    }
    for (int i = 0; i < 200 && ventana.empty(); ++i) {
        if (!vivo())
            throw std::runtime_error("the game ended at start-up: " + salida());
        dormir(50);
        ventana = buscar_ventana(escala);
    }
    if (ventana.empty())
        throw std::runtime_error("the game opened no window of " + std::to_string(640 * escala) +
                                 "x" + std::to_string(480 * escala));
}

juego::~juego()
{
    if (vivo()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void juego::pulsar(const char *nombre) { orden(std::string("xdotool keydown ") + nombre); }
void juego::soltar(const char *nombre) { orden(std::string("xdotool keyup ") + nombre); }

// One xdotool for both events, so that a short press lasts what was asked
// and not that plus the start of a second program.
void juego::tecla(const char *nombre, int milisegundos)
{
    char orden_entera[128];
    std::snprintf(orden_entera, sizeof orden_entera, "xdotool keydown %s sleep %.3f keyup %s",
                  nombre, milisegundos / 1000.0, nombre);
    orden(orden_entera);
}

void juego::enfocar() { orden("xdotool mousemove --window " + ventana + " 320 240"); }

captura juego::tomar() { return leer_xwd(ejecutar("xwd -silent -id " + ventana + " 2>/dev/null")); }

size_t juego::sonido() const
{
    struct stat info;
    return stat((directorio + "/../sonido.raw").c_str(), &info) == 0 ? size_t(info.st_size) : 0;
}

int juego::pico(size_t desde) const
{
    std::ifstream f(directorio + "/../sonido.raw", std::ios::binary);
    f.seekg(std::streamoff(desde / 4 * 4));
    int mayor = 0;
    unsigned char muestra[2];
    while (f.read(reinterpret_cast<char *>(muestra), 2)) {
        const int a = std::abs((muestra[0] | muestra[1] << 8) - 0x8000);
        if (a > mayor)
            mayor = a;
    }
    return mayor;
}

bool juego::vivo()
{
    if (terminado)
        return false;
    int s = 0;
    if (waitpid(pid, &s, WNOHANG) == pid) {
        terminado = true;
        estado = WIFEXITED(s) ? WEXITSTATUS(s) : -1000 - WTERMSIG(s);
        return false;
    }
    return true;
}

int juego::esperar_fin(int milisegundos)
{
    for (int t = 0; t < milisegundos; t += 20) {
        if (!vivo())
            return estado;
        dormir(20);
    }
    return vivo() ? -2000 : estado;
}

std::string juego::salida() const
{
    std::ifstream f(directorio + "/../salida.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string guardar(const captura &c, const std::string &nombre)
{
    const std::string ruta = "/tmp/" + nombre + ".ppm";
    std::ofstream f(ruta, std::ios::binary);
    f << "P6\n" << c.ancho << " " << c.alto << "\n255\n";
    for (uint32_t p : c.pixeles) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        f.write(rgb, 3);
    }
    return ruta;
}

}  // namespace e2e
