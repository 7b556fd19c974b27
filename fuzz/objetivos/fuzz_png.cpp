// A song's label: the bytes are a label.png as a player's folder would bring
// it. Whatever the check passes is decoded by the library's PNG addon, as
// the song list decodes it, in this process: a picture the check lets
// through and the decoder mishandles (or one that makes it allocate far more
// than a label needs) ends the run as a crash.
#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdlib>

#include "datos/revision_png.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory bitmaps and the decoder need no display.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        std::abort();
    set_color_depth(32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t largo)
{
    if (!revisar_png(datos, largo).empty())
        return 0;
    if (BITMAP *b = load_memory_png(datos, int(largo), nullptr))
        destroy_bitmap(b);
    return 0;
}
