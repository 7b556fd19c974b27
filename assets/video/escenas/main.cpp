// escenas: renders one background animation from its description into an
// FLC file, and on request writes some of its frames as PPM stills to look at.
//   escenas DESCRIPTION OUTPUT.fli [--stills FOLDER FRAME...]
//   escenas DESCRIPTION --check-loop
// The second form checks that a looping animation continues seamlessly:
// the frame after its last, drawn by its scene, is its first frame again
// (pixels and palette), so the game's jump from the last frame back to the
// first is just one more ordinary step.
#include "escenas.h"
#include "flc.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

bool write_still(const std::string &path, const lienzo &frame, const flc::palette &colors)
{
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

struct drawing {
    lienzo frame;
    flc::palette colors;
};

drawing draw(const animacion &a, escena scene, int f)
{
    drawing d{lienzo(a.width, a.height), a.colors};
    scene(a, f - f % a.hold, d.frame, d.colors);
    d.colors[0] = {0, 0, 0};
    return d;
}

int check_loop(const animacion &a, escena scene)
{
    if (!a.loop) {
        std::fprintf(stderr, "%s: not a looping animation\n", a.source.c_str());
        return 1;
    }
    drawing first = draw(a, scene, 0), after = draw(a, scene, a.frames);
    if (first.frame.px != after.frame.px || first.colors != after.colors) {
        std::fprintf(stderr, "%s: frame %d is not frame 0 again: the loop jumps\n",
                     a.source.c_str(), a.frames);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s DESCRIPTION OUTPUT.fli [--stills FOLDER FRAME...]\n       %s "
                     "DESCRIPTION --check-loop\n",
                     argv[0], argv[0]);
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
    if (std::string(argv[2]) == "--check-loop")
        return check_loop(a, found->second);
    std::string stills;
    std::set<int> wanted;
    if (argc > 4 && std::string(argv[3]) == "--stills") {
        stills = argv[4];
        for (int i = 5; i < argc; ++i)
            wanted.insert(std::atoi(argv[i]));
    }
    flc::encoder out(a.width, a.height);
    for (int f = 0; f < a.frames; ++f) {
        drawing d = draw(a, found->second, f);
        out.add_frame(d.frame.px, d.colors);
        if (wanted.count(f)) {
            char name[64];
            std::snprintf(name, sizeof name, "/frame%03d.ppm", f);
            if (!write_still(stills + name, d.frame, d.colors))
                std::fprintf(stderr, "cannot write %s%s\n", stills.c_str(), name);
        }
    }
    if (!out.write(argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
