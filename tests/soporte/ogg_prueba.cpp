// Writing the tests' Ogg Vorbis files (ogg_prueba.h).
#include "ogg_prueba.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void escribir_paginas(ogg_stream_state &os, FILE *f, bool todas)
{
    ogg_page pagina;
    // pageout emits only full pages; flush forces out whatever is buffered, so the headers get
    // pages of their own before any audio, and nothing is left behind at the end.
    while (todas ? ogg_stream_flush(&os, &pagina) : ogg_stream_pageout(&os, &pagina)) {
        std::fwrite(pagina.header, 1, size_t(pagina.header_len), f);
        std::fwrite(pagina.body, 1, size_t(pagina.body_len), f);
    }
}

}  // namespace

bool escribir_ogg(const std::string &ruta,
                  long frames,
                  const std::vector<tono> &tonos,
                  int frecuencia,
                  int canales)
{
    FILE *f = std::fopen(ruta.c_str(), "wb");
    if (!f)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bit rate at quality 0.4; its result is not checked.
    vorbis_encode_init_vbr(&vi, canales, frecuencia, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Serial number 1 for the file's only logical stream.
    ogg_stream_init(&os, 1);
    ogg_packet cabecera, comentario, libro;
    vorbis_analysis_headerout(&vd, &vc, &cabecera, &comentario, &libro);
    ogg_stream_packetin(&os, &cabecera);
    ogg_stream_packetin(&os, &comentario);
    ogg_stream_packetin(&os, &libro);
    escribir_paginas(os, f, true);

    constexpr long BLOQUE = 1024;
    for (long desde = 0;; desde += BLOQUE) {
        // The last block is short, then n drops to 0: 2500 frames give blocks of 1024, 1024 and
        // 452, then 0.
        const long n = std::max(0L, std::min(BLOQUE, frames - desde));
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) {
                double v = 0;
                for (const tono &t : tonos) {
                    // Each tone is timed from its own first frame; overlapping tones add up, with
                    // no clipping.
                    const long d = desde + i - t.desde;
                    if (d >= 0 && d < t.frames)
                        v += t.amplitud * std::sin(2 * M_PI * t.hercios * double(d) / frecuencia);
                }
                for (int c = 0; c < canales; ++c)
                    buffer[c][i] = float(v);
            }
        }
        vorbis_analysis_wrote(&vd, int(n));  // 0: the end
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet paquete;
            while (vorbis_bitrate_flushpacket(&vd, &paquete)) {
                ogg_stream_packetin(&os, &paquete);
                escribir_paginas(os, f, false);
            }
        }
        // The loop stops only after the end has been signalled and the encoder's last blocks have
        // been drained.
        if (n <= 0)
            break;
    }
    escribir_paginas(os, f, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose's result also catches buffered writes that failed.
    return std::fclose(f) == 0;
}
