// A song's label (etiqueta.h).
#include "datos/etiqueta.h"

#include <loadpng.h>

#include <algorithm>
#include <vector>

#include "datos/notas_chart.h"
#include "datos/revision_png.h"

namespace {

struct hecha {
    std::string ruta;
    int ancho = 0, alto = 0;
    BITMAP *imagen = nullptr;
    std::string motivo;
};
// The list's small one and the play field's large one, kept for the whole
// run: the table is never destroyed, so that at exit its pictures are still
// held, not lost with it (the library may be gone by then to free them).
std::vector<hecha> &hechas = *new std::vector<hecha>;

// Each pixel of the smaller picture is the mean of the pixels it covers, so
// that a label made several times smaller keeps its lines instead of
// dropping most of them.
BITMAP *reducida(BITMAP *fuente, int ancho, int alto)
{
    BITMAP *destino = create_bitmap(ancho, alto);
    if (!destino)
        return nullptr;
    for (int y = 0; y < alto; ++y) {
        const int y0 = y * fuente->h / alto, y1 = std::max(y0 + 1, (y + 1) * fuente->h / alto);
        for (int x = 0; x < ancho; ++x) {
            const int x0 = x * fuente->w / ancho,
                      x1 = std::max(x0 + 1, (x + 1) * fuente->w / ancho);
            long r = 0, g = 0, b = 0;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const int c = getpixel(fuente, u, v);
                    r += getr(c);
                    g += getg(c);
                    b += getb(c);
                }
            const long n = long(y1 - y0) * (x1 - x0);
            putpixel(destino, x, y, makecol(int(r / n), int(g / n), int(b / n)));
        }
    }
    return destino;
}

BITMAP *hacer(const std::string &ruta, int caja_ancho, int caja_alto, std::string &motivo)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!leer_bytes(ruta, PNG_BYTES_MAXIMO, bytes, error)) {
        motivo = error;
        return nullptr;
    }
    motivo = revisar_png(bytes.data(), bytes.size());
    if (!motivo.empty())
        return nullptr;
    // Decoded at the screen's depth: the library converts what it loads.
    BITMAP *leida = load_memory_png(bytes.data(), int(bytes.size()), nullptr);
    if (!leida) {
        motivo = "it cannot be decoded";
        return nullptr;
    }
    BITMAP *fuente = leida;
    if (bitmap_color_depth(leida) != get_color_depth()) {
        fuente = create_bitmap(leida->w, leida->h);
        blit(leida, fuente, 0, 0, 0, 0, leida->w, leida->h);
        destroy_bitmap(leida);
    }
    // The side that fills its side of the box first sets the scale.
    int ancho = caja_ancho, alto = fuente->h * caja_ancho / fuente->w;
    if (alto > caja_alto) {
        alto = caja_alto;
        ancho = fuente->w * caja_alto / fuente->h;
    }
    ancho = std::max(1, ancho);
    alto = std::max(1, alto);
    BITMAP *hecho = reducida(fuente, ancho, alto);
    destroy_bitmap(fuente);
    if (!hecho)
        motivo = "there is no memory for it";
    return hecho;
}

}  // namespace

BITMAP *etiqueta(const std::string &ruta, int ancho, int alto, std::string &motivo)
{
    auto h = std::find_if(hechas.begin(), hechas.end(),
                          [&](const hecha &x) { return x.ancho == ancho && x.alto == alto; });
    if (h == hechas.end())
        h = hechas.insert(hechas.end(), hecha{"", ancho, alto, nullptr, ""});
    else if (h->ruta == ruta) {
        motivo = h->motivo;
        return h->imagen;
    }
    if (h->imagen)
        destroy_bitmap(h->imagen);
    h->ruta = ruta;
    h->imagen = hacer(ruta, ancho, alto, h->motivo);
    motivo = h->motivo;
    return h->imagen;
}
