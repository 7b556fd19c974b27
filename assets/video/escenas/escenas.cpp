/*
 * Maps each scene name to its drawing function, so the name from a description's scene line can be
 * looked up here. The table is built on the first call, and every later call returns that same
 * map.
 */
#include "escenas.h"

const std::map<std::string, escena> &escenas()
{
    static const std::map<std::string, escena> all = {
        {"equalizer", equalizer},
        {"burst", burst},
        {"sparks", sparks},
        {"waves", waves},
        {"tunnel", tunnel},
        {"stage", stage},
        {"lasers", lasers},
        {"warp", warp},
        {"plasma", plasma},
        {"spiral", spiral},
        {"fireworks", fireworks},
        {"kaleidoscope", kaleidoscope},
        {"fire", fire},
        {"stairs", stairs},
        {"door", door},
        {"doorway", doorway},
        {"runes", runes},
        {"flight", flight},
        {"dive", dive},
        {"flock", flock},
        {"feathers", feathers},
        {"sunrise", sunrise},
        {"sea", sea},
        {"wings", wings},
    };
    return all;
}
