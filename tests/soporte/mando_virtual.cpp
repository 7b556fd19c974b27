// The test's joystick device (mando_virtual.h), a FUSE low-level file system
// of one directory and one file.
#include "mando_virtual.h"

// FUSE_USE_VERSION has to be set before fuse_lowlevel.h is included, because the header picks its
// API, including the callback signatures used below, from it.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace prueba {

namespace {

// encolar fills evento and leer sends it as raw bytes, which the driver reads as js_event; these
// checks stop the build if the size or any field offset differs.
static_assert(sizeof(mando_virtual::evento) == sizeof(js_event) &&
                  offsetof(mando_virtual::evento, valor) == offsetof(js_event, value) &&
                  offsetof(mando_virtual::evento, tipo) == offsetof(js_event, type) &&
                  offsetof(mando_virtual::evento, numero) == offsetof(js_event, number),
              "evento is laid out as js_event");

// FUSE_ROOT_ID is the mount's root; the device takes the next inode, and getattr and lookup know
// only these two.
constexpr fuse_ino_t RAIZ = FUSE_ROOT_ID, DISPOSITIVO = 2;
constexpr const char *NOMBRE = "js0";
constexpr const char NOMBRE_DEL_MANDO[] = "Tres Trastes test controller";
// The version of the kernel's joystick interface the driver asks for.
constexpr __u32 VERSION_JOYDEV = 0x020100;

// The constructor passes this as the session's user data, so every callback reaches the same
// object here.
mando_virtual &mando(fuse_req_t req)
{
    return *static_cast<mando_virtual *>(fuse_req_userdata(req));
}

struct stat atributos(fuse_ino_t ino)
{
    struct stat st {};
    st.st_ino = ino;
    // The root is a searchable directory with the usual two links; the device is a read-only
    // regular file.
    st.st_mode = ino == RAIZ ? S_IFDIR | 0755 : S_IFREG | 0444;
    st.st_nlink = ino == RAIZ ? 2 : 1;
    return st;
}

void getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info *)
{
    if (ino != RAIZ && ino != DISPOSITIVO) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    const struct stat st = atributos(ino);
    // A timeout of 0 keeps the kernel from caching attributes, so it asks again each time.
    fuse_reply_attr(req, &st, 0);
}

void lookup(fuse_req_t req, fuse_ino_t padre, const char *nombre)
{
    // Only the name js0 directly in the root resolves.
    if (padre != RAIZ || std::strcmp(nombre, NOMBRE) != 0) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    fuse_entry_param e{};
    e.ino = DISPOSITIVO;
    e.attr = atributos(DISPOSITIVO);
    // The entry timeouts stay 0 from value-initialisation, so lookups are not cached either.
    fuse_reply_entry(req, &e);
}

// A device, not a file: no page cache, no seeking.
void abrir(fuse_req_t req, fuse_ino_t, fuse_file_info *fi)
{
    fi->direct_io = 1;
    fi->nonseekable = 1;
    fuse_reply_open(req, fi);
}

// As the kernel's joystick device opened without blocking: whole events, or
// EAGAIN when none is waiting.
void leer(fuse_req_t req, fuse_ino_t, size_t tamano, off_t, fuse_file_info *)
{
    mando_virtual &m = mando(req);
    std::vector<mando_virtual::evento> salida;
    {
        // The lock is held only while events move out of the queue, so the reply is sent unlocked.
        std::lock_guard<std::mutex> l(m.cerrojo);
        // Only whole events are taken: a 20-byte read of 8-byte events gets 2 (16 bytes) and
        // leaves the third queued; a read under 8 bytes gets none and so EAGAIN.
        while (!m.cola.empty() && (salida.size() + 1) * sizeof(js_event) <= tamano) {
            salida.push_back(m.cola.front());
            m.cola.pop_front();
        }
    }
    if (salida.empty())
        fuse_reply_err(req, EAGAIN);
    else
        fuse_reply_buf(req, reinterpret_cast<const char *>(salida.data()),
                       salida.size() * sizeof(js_event));
}

void ioctl(fuse_req_t req,
           fuse_ino_t,
           int orden,
           void *,
           fuse_file_info *,
           unsigned,
           const void *,
           size_t,
           size_t tamano_salida)
{
    mando_virtual &m = mando(req);
    // The joystick request codes set the top bit, so as an int they are negative; comparing as
    // unsigned makes them match the macros.
    const unsigned cmd = unsigned(orden);
    if (cmd == JSIOCGVERSION) {
        fuse_reply_ioctl(req, 0, &VERSION_JOYDEV, sizeof VERSION_JOYDEV);
    } else if (cmd == JSIOCGAXES) {
        const __u8 n = __u8(m.ejes);
        fuse_reply_ioctl(req, 0, &n, 1);
    } else if (cmd == JSIOCGBUTTONS) {
        const __u8 n = __u8(m.botones);
        fuse_reply_ioctl(req, 0, &n, 1);
    } else if (_IOC_TYPE(cmd) == 'j' && _IOC_NR(cmd) == _IOC_NR(JSIOCGNAME(0))) {
        // The name is clipped to the caller's buffer, its terminating null counted; the result is
        // the number of bytes copied.
        const size_t n = std::min(tamano_salida, sizeof NOMBRE_DEL_MANDO);
        fuse_reply_ioctl(req, int(n), NOMBRE_DEL_MANDO, n);
    } else {
        fuse_reply_err(req, EINVAL);
    }
}

}  // namespace

mando_virtual::mando_virtual(int ejes_, int botones_) : ejes(ejes_), botones(botones_)
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array.
    char plantilla[] = "/tmp/tres-trastes-mando-XXXXXX";
    if (const char *tmp = std::getenv("TEST_TMPDIR")) {
        directorio = std::string(tmp) + "/mando-XXXXXX";
        // The TEST_TMPDIR template is copied into a null-terminated mutable buffer for mkdtemp.
        std::vector<char> ruta(directorio.begin(), directorio.end());
        ruta.push_back('\0');
        directorio = mkdtemp(ruta.data()) ? ruta.data() : "";
    } else {
        directorio = mkdtemp(plantilla) ? plantilla : "";
    }
    // With no directory nothing is mounted: sesion stays null, montado() is false and the
    // destructor skips the session.
    if (directorio.empty())
        return;

    fuse_lowlevel_ops operaciones{};
    operaciones.getattr = getattr;
    operaciones.lookup = lookup;
    operaciones.open = abrir;
    operaciones.read = leer;
    operaciones.ioctl = ioctl;
    // allow_other: the game under test may run as another user.
    const char *argumentos[] = {"mando_virtual", "-o", "allow_other", nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, const_cast<char **>(argumentos));
    // this becomes the user data that mando() reads back in each callback.
    sesion = fuse_session_new(&args, &operaciones, sizeof operaciones, this);
    // The session's parser copies the arguments into storage of its own, which
    // is the caller's to free.
    fuse_opt_free_args(&args);
    // A failed mount leaves sesion null; the directory stays and the destructor removes it.
    if (sesion && fuse_session_mount(sesion, directorio.c_str()) != 0) {
        fuse_session_destroy(sesion);
        sesion = nullptr;
    }
    if (sesion)
        servidor = std::thread([this] { fuse_session_loop(sesion); });
}

mando_virtual::~mando_virtual()
{
    if (sesion) {
        fuse_session_exit(sesion);
        // Unmounting wakes the loop, which then sees it should end.
        fuse_session_unmount(sesion);
        // The join comes before destroy, so the loop is finished with the session before it is
        // freed.
        servidor.join();
        fuse_session_destroy(sesion);
    }
    if (!directorio.empty())
        rmdir(directorio.c_str());
}

void mando_virtual::encolar(unsigned char tipo, int numero, int valor)
{
    evento e{};
    e.tipo = tipo;
    // numero is cut to 8 bits and valor to 16, so callers keep to the ranges given in the header.
    e.numero = uint8_t(numero);
    e.valor = int16_t(valor);
    std::lock_guard<std::mutex> l(cerrojo);
    cola.push_back(e);
}

void mando_virtual::boton(int numero, bool sostenido)
{
    encolar(JS_EVENT_BUTTON, numero, sostenido);
}
void mando_virtual::eje(int numero, int valor) { encolar(JS_EVENT_AXIS, numero, valor); }

size_t mando_virtual::pendientes()
{
    // The server thread pops from cola at the same time, so the size is read under the lock.
    std::lock_guard<std::mutex> l(cerrojo);
    return cola.size();
}

}  // namespace prueba
