// The play tests' real Allegro and fixture data tree (escenario.h).
#include "escenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "allegro_prueba.h"
#include "comun/globales.h"
#include "datos/revision_fli.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "reloj/tiempo.h"

namespace escenario {

// Filled by the index's names, so that each picture stays with its item
// wherever the index puts it.
const std::array<rgb, TABLERO_ITEMS> COLOR_TABLERO = [] {
    std::array<rgb, TABLERO_ITEMS> c{};
    c[TABLERO_FONDO] = {30, 30, 90};
    c[TABLERO_BRILLO_1] = {250, 250, 50};
    c[TABLERO_BRILLO_2] = {50, 250, 250};
    c[TABLERO_BRILLO_3] = {250, 50, 200};
    c[TABLERO_FRANJA] = {200, 120, 0};
    c[TABLERO_NOTA_1] = {220, 20, 20};
    c[TABLERO_NOTA_2] = {20, 220, 20};
    c[TABLERO_NOTA_3] = {20, 20, 220};
    return c;
}();
// Sizes follow the same index as the colours, so item i of a datafile gets COLOR_*[i] and
// TAMANO_*[i] together.
const std::array<tamano, TABLERO_ITEMS> TAMANO_TABLERO = [] {
    std::array<tamano, TABLERO_ITEMS> t{};
    t[TABLERO_FONDO] = {158, 480};
    t[TABLERO_BRILLO_1] = t[TABLERO_BRILLO_2] = t[TABLERO_BRILLO_3] = {30, 20};
    t[TABLERO_FRANJA] = {144, 20};
    t[TABLERO_NOTA_1] = t[TABLERO_NOTA_2] = t[TABLERO_NOTA_3] = {30, 10};
    return t;
}();
const std::array<rgb, BARRA_ITEMS> COLOR_BARRA = [] {
    std::array<rgb, BARRA_ITEMS> c{};
    c[BARRA_MARCO] = {100, 100, 100};
    c[BARRA_UNIDAD] = {0, 200, 255};
    c[BARRA_RESULTADOS] = {250, 250, 200};
    c[BARRA_GAME_OVER] = {150, 0, 0};
    return c;
}();
const std::array<tamano, BARRA_ITEMS> TAMANO_BARRA = [] {
    std::array<tamano, BARRA_ITEMS> t{};
    t[BARRA_MARCO] = {122, 12};
    t[BARRA_UNIDAD] = {2, 10};
    t[BARRA_RESULTADOS] = {376, 480};
    t[BARRA_GAME_OVER] = {400, 280};
    return t;
}();

// makecol packs for the current colour depth, so the result matches buffer pixels only after
// iniciar_allegro has set 32 bits.
int color(const rgb &c) { return makecol(c.r, c.g, c.b); }

namespace {

// Appends the lowest bytes bytes of v, least significant first: v = 0xF1FA with bytes 2 appends FA
// then F1.
void escribir_le(std::vector<unsigned char> &b, unsigned v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back((unsigned char)(v >> (8 * i) & 0xff));
}

// Appends v as a MIDI variable-length quantity: 7-bit groups, most significant first, every group
// but the last with its top bit set. For 200 the groups are 72 and 1, written 0x81 0x48; a 32-bit
// value needs at most five groups.
void cantidad_variable(std::vector<unsigned char> &b, unsigned v)
{
    unsigned char grupos[5];
    int n = 0;
    do {
        grupos[n++] = (unsigned char)(v & 0x7f);
        v >>= 7;
    } while (v);
    while (n--)
        b.push_back((unsigned char)(grupos[n] | (n ? 0x80 : 0)));
}

void escribir_bytes(const std::string &ruta, const std::vector<unsigned char> &b)
{
    std::ofstream f(ruta, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

// The palette value written for index i, channel c: multiples of 4, so the
// library's 6-bit palette keeps them exactly.
int valor_paleta(int i, int c)
{
    // For i = 4 the values are 12, 43 and 44, written as 48, 172 and 176; each is at most 63, so
    // four times it still fits a byte.
    const int v[3] = {(i * 3) % 64, 63 - (i * 5) % 64, (i * 11) % 64};
    return v[c] * 4;
}

void escribir_video(const std::string &ruta, int n)
{
    // The 128-byte header starts as zeros and is filled last, because its first field is the size
    // of the whole file.
    std::vector<unsigned char> b(128, 0);
    std::vector<size_t> inicios;
    for (int f = 0; f < FRAMES_VIDEO; ++f) {
        inicios.push_back(b.size());
        std::vector<unsigned char> trozos;
        int cuantos = 0;
        if (f == 0) {  // COLOR_256: one packet of all 256 colours
            // 778 bytes: 6 of chunk header, 2 of packet count, the packet's two zero bytes, then
            // 768 palette bytes.
            escribir_le(trozos, 6 + 2 + 2 + 768, 4);
            escribir_le(trozos, 4, 2);
            escribir_le(trozos, 1, 2);
            trozos.push_back(0);
            trozos.push_back(0);
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c)
                    trozos.push_back((unsigned char)valor_paleta(i, c));
            ++cuantos;
        }
        // COPY: the raw pixels, an even count.
        escribir_le(trozos, 6 + ANCHO_VIDEO * ALTO_VIDEO, 4);
        escribir_le(trozos, 16, 2);
        // Every pixel of frame f holds the one index indice_video(n, f), which frame_abierto reads
        // back from pixel (0, 0).
        trozos.insert(trozos.end(), ANCHO_VIDEO * ALTO_VIDEO, (unsigned char)indice_video(n, f));
        ++cuantos;
        // The frame header is 16 bytes: size, frame tag, chunk count and 8 zero bytes. Frame 0
        // totals 16 + 778 + 198 = 992 bytes, each later one 16 + 198 = 214.
        escribir_le(b, unsigned(16 + trozos.size()), 4);
        escribir_le(b, 0xF1FA, 2);
        escribir_le(b, cuantos, 2);
        b.insert(b.end(), 8, 0);
        b.insert(b.end(), trozos.begin(), trozos.end());
    }
    std::vector<unsigned char> h;
    escribir_le(h, unsigned(b.size()), 4);
    escribir_le(h, 0xAF12, 2);
    escribir_le(h, FRAMES_VIDEO, 2);
    escribir_le(h, ANCHO_VIDEO, 2);
    escribir_le(h, ALTO_VIDEO, 2);
    escribir_le(h, 8, 2);
    escribir_le(h, 3, 2);
    escribir_le(h, 25, 4);
    std::copy(h.begin(), h.end(), b.begin());
    // Offsets of the first two frames go at header bytes 80 and 84, little-endian: 128 and 128 +
    // 992 = 1120; this needs FRAMES_VIDEO of at least 2.
    for (int i = 0; i < 4; ++i) {
        b[80 + i] = (unsigned char)(inicios[0] >> (8 * i));
        b[84 + i] = (unsigned char)(inicios[1] >> (8 * i));
    }
    escribir_bytes(ruta, b);
}

void escribir_datafile(const std::string &dir,
                       const char *nombre,
                       int cuantos,
                       const rgb *colores,
                       const tamano *tamanos)
{
    std::string lista;
    for (int i = 0; i < cuantos; ++i) {
        BITMAP *bmp = create_bitmap(tamanos[i].ancho, tamanos[i].alto);
        clear_to_color(bmp, color(colores[i]));
        // Files are listed in index order, so the dat command receives picture i in position i.
        const std::string archivo = dir + "/" + nombre + std::to_string(i) + ".bmp";
        save_bmp(archivo.c_str(), bmp, nullptr);
        destroy_bitmap(bmp);
        lista += " " + archivo;
    }
    const std::string orden = "dat -a -t BMP -bpp 24 -c0 -n0 -s1 " + dir + "/gfx/" + nombre +
                              ".dat" + lista + " >/dev/null";
    // A non-zero exit of dat fails the test and prints the command.
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

// Empty until preparar first builds the tree; afterwards it names that tree for the rest of the
// program and tells TearDown there is a folder to remove.
std::string carpeta;

}  // namespace

void escribir_midi(const std::string &ruta, int beats)
{
    // The division fits the header's last byte, the only one written for it.
    const int division = 96;
    std::vector<unsigned char> pista;
    if (beats == 0) {
        // With no beats the track holds one delta of 0x0FFFFFFF ticks, the largest variable-length
        // value, before its end event.
        cantidad_variable(pista, 0x0FFFFFFF);
    } else {
        pista.insert(pista.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00});
        for (int i = 0; i < beats; ++i) {
            // Each note sounds 48 ticks and the next begins 48 ticks after its off, so onsets are
            // 96 ticks, one beat, apart; the first starts at tick 0.
            cantidad_variable(pista, i == 0 ? 0 : division / 2);
            pista.insert(pista.end(), {0x90, 0x3C, 0x64});
            cantidad_variable(pista, division / 2);
            pista.insert(pista.end(), {0x80, 0x3C, 0x00});
        }
        cantidad_variable(pista, 0);
    }
    pista.insert(pista.end(), {0xFF, 0x2F, 0x00});
    std::vector<unsigned char> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, division};
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    for (int i = 3; i >= 0; --i)
        b.push_back((unsigned char)(pista.size() >> (8 * i)));
    b.insert(b.end(), pista.begin(), pista.end());
    escribir_bytes(ruta, b);
}

// Index 0 is never used: n = 2, f = 1 gives 1 + 6 + 1 = 8, and the 28 animations reach at most 1 +
// 81 + 2 = 84.
int indice_video(int n, int f) { return 1 + n * FRAMES_VIDEO + f; }

rgb color_video(int n, int f)
{
    const int i = indice_video(n, f);
    // The written 6-bit values go through the library's _rgb_scale_6 table to get the 8-bit
    // channels.
    return {_rgb_scale_6[valor_paleta(i, 0) / 4], _rgb_scale_6[valor_paleta(i, 1) / 4],
            _rgb_scale_6[valor_paleta(i, 2) / 4]};
}

void frame_abierto(int &n, int &f)
{
    n = f = -1;
    if (!fli_bitmap)
        return;
    // Subtracting 1 undoes indice_video's offset: index 8 gives i = 7, so n = 2 and f = 1.
    const int i = getpixel(fli_bitmap, 0, 0) - 1;
    n = i / FRAMES_VIDEO;
    f = i % FRAMES_VIDEO;
}

std::string preparar(const std::vector<nota_chart> &chart, int beats_de_musica)
{
    // Pictures, the lettering link and animations are built only on the first call; later calls
    // only rewrite the song's files.
    if (carpeta.empty()) {
        char plantilla[] = "/tmp/trastes-play-XXXXXX";
        carpeta = mkdtemp(plantilla);
        for (const char *sub : {"/gfx", "/songs", "/video"})
            mkdir((carpeta + sub).c_str(), 0755);
        escribir_datafile(carpeta, "tablero", TABLERO_ITEMS, COLOR_TABLERO.data(),
                          TAMANO_TABLERO.data());
        escribir_datafile(carpeta, "barra", BARRA_ITEMS, COLOR_BARRA.data(), TAMANO_BARRA.data());
        EXPECT_EQ(
            symlink(TRASTES_DATA_DIR "/gfx/letras.dat", (carpeta + "/gfx/letras.dat").c_str()), 0);
        for (int n = 0; n < 28; ++n) {
            char nombre[32];
            std::snprintf(nombre, sizeof nombre, "/video/fli%02d.fli", n);
            escribir_video(carpeta + nombre, n);
        }
    }
    std::string error;
    // Chart and MIDI go where song 0's table entry names them, replacing any earlier call's.
    EXPECT_TRUE(escribir_chart(carpeta + "/" + CANCIONES[0].chart, chart, error)) << error;
    escribir_midi(carpeta + "/" + CANCIONES[0].musica, beats_de_musica);
    EXPECT_EQ(chdir(carpeta.c_str()), 0);
    return carpeta;
}

void iniciar_allegro()
{
    // ASSERT_EQ returns from this function at once, so no mode is set without a display.
    ASSERT_EQ(allegro_de_prueba(), 0) << "the play tests need an X display";
    // Set before set_gfx_mode for a 32-bit screen, and before any call to color.
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0), 0) << allegro_error;
    buffer = create_bitmap(640, 480);
    install_timer();
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    set_trans_blender(255, 255, 255, 128);
}

void ser_la_musica()
{
    stop_midi();
    olvidar_pasos_debidos();
    cuadro_actual = 0;
    midi_pos = 0;
}

rgb pixel(int x, int y)
{
    const int c = getpixel(buffer, x, y);
    return {getr(c), getg(c), getb(c)};
}

bool igual(const rgb &a, const rgb &b, int tolerancia)
{
    // Each channel may differ by up to tolerancia: with 2, (10, 10, 10) matches (12, 9, 10) but
    // not (13, 10, 10).
    return std::abs(a.r - b.r) <= tolerancia && std::abs(a.g - b.g) <= tolerancia &&
           std::abs(a.b - b.b) <= tolerancia;
}

caja buscar(int c)
{
    // The box starts inverted, past the screen on both ends, so the first match sets all four
    // edges; vacio turns false only on a match.
    caja k{640, 480, -1, -1, true};
    for (int y = 0; y < buffer->h; ++y)
        for (int x = 0; x < buffer->w; ++x)
            if (getpixel(buffer, x, y) == c) {
                k = {std::min(k.x0, x), std::min(k.y0, y), std::max(k.x1, x), std::max(k.y1, y),
                     false};
            }
    return k;
}

namespace {
struct entorno : ::testing::Environment {
    // GoogleTest runs SetUp once before all tests, so every test shares one Allegro.
    void SetUp() override { iniciar_allegro(); }
    void TearDown() override
    {
        if (carpeta.empty())
            return;
        // The animation is closed and the working directory left before the folder is deleted.
        cerrar_fli();
        EXPECT_EQ(chdir("/"), 0);
        EXPECT_EQ(std::system(("rm -rf " + carpeta).c_str()), 0);
    }
};
// Registered during static initialisation; GoogleTest takes ownership of the environment.
const auto *registrado = ::testing::AddGlobalTestEnvironment(new entorno);
}  // namespace

}  // namespace escenario
