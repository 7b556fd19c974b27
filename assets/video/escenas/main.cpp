// escenas: renders one background animation from its description into an
// FLC file, and on request writes some of its frames as PPM stills to look at.
//   escenas DESCRIPTION OUTPUT.fli [--stills FOLDER FRAME...]
#include "escenas.h"
#include "flc.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

bool write_still(const std::string &path, const lienzo &frame, const flc::palette &colors) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", frame.w, frame.h);
    for (uint8_t i : frame.px) {
        const flc::color &c = colors[i];
        std::fputc(c.r, f);
        std::fputc(c.g, f);
        std::fputc(c.b, f);
    }
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT.fli [--stills FOLDER FRAME...]\n", argv[0]);
        return 2;
    }
    animacion a;
    if (!read_animacion(argv[1], a))
        return 1;
    auto found = escenas().find(a.scene);
    if (found == escenas().end()) {
        std::fprintf(stderr, "%s: no scene called '%s'\n", argv[1], a.scene.c_str());
        return 1;
    }
    std::string stills;
    std::set<int> wanted;
    if (argc > 4 && std::string(argv[3]) == "--stills") {
        stills = argv[4];
        for (int i = 5; i < argc; ++i)
            wanted.insert(std::atoi(argv[i]));
    }
    flc::encoder out(a.width, a.height);
    for (int f = 0; f < a.frames; ++f) {
        lienzo frame(a.width, a.height);
        flc::palette colors = a.colors;
        found->second(a, f - f % a.hold, frame, colors);
        colors[0] = {0, 0, 0};
        out.add_frame(frame.px, colors);
        if (wanted.count(f)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame%03d.ppm", f);
            if (!write_still(stills + name, frame, colors))
                std::fprintf(stderr, "cannot write %s%s\n", stills.c_str(), name);
        }
    }
    if (!out.write(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
