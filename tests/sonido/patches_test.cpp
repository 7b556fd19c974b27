// The instrument set: the Timidity-to-Gravis rewrite of the patch list, and
// data/patches.dat holding every instrument and drum the music plays.
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "lector_smf.h"
#include "musica_del_juego.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <map>
#include <set>
#include <sstream>

namespace {

// Every song of the list, then the two menu tunes.
const std::vector<std::string> MUSIC = musica_del_juego();

std::string run(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(patch_list, is_rewritten_with_programs_from_1_and_drums_in_a_multipatch)
{
    std::string cfg =
        run("sh " TRASTES_SOURCE_DIR "/assets/patches/freepats-to-gravis.sh " TRASTES_SOURCE_DIR
            "/tests/sonido/fixtures/timidity.cfg");
    EXPECT_EQ(cfg, "1 Tone_000/000_Acoustic_Grand_Piano.pat\n"
                   "30 Tone_000/029_Overdriven_Guitar.pat\n"
                   "129 begin_multipatch\n"
                   "35 Drum_000/035_Kick_1.pat\n"
                   "38 Drum_000/038_Snare_1.pat\n"
                   "end_multipatch\n");
}

// What patches.dat holds: the patch list it was made from and the patches.
struct patch_set {
    std::map<int, std::string> programs;  // 0-based program -> file
    std::map<int, std::string> drums;     // key -> file
    std::set<std::string> patches;        // names of the PAT objects
};

patch_set read_patch_set(const char *path)
{
    patch_set set;
    DATAFILE *data = load_datafile(path);
    if (!data)
        return set;
    for (DATAFILE *item = data; item->type != DAT_END; ++item) {
        std::string name = get_datafile_property(item, DAT_ID('N', 'A', 'M', 'E'));
        if (name == "default_cfg") {
            std::istringstream lines(
                std::string(static_cast<const char *>(item->dat), size_t(item->size)));
            bool in_drums = false;
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string number, file;
                words >> number >> file;
                if (file == "begin_multipatch")
                    in_drums = true;
                else if (number == "end_multipatch")
                    in_drums = false;
                else if (!file.empty() && in_drums)
                    set.drums[std::atoi(number.c_str())] = file;
                else if (!file.empty())
                    set.programs[std::atoi(number.c_str()) - 1] = file;
            }
        } else if (item->type == DAT_ID('P', 'A', 'T', ' ')) {
            set.patches.insert(name);
        }
    }
    unload_datafile(data);
    return set;
}

class patches : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install_allegro(SYSTEM_NONE, &errno, atexit); }
};

TEST_F(patches, hold_every_instrument_and_drum_the_music_plays)
{
    patch_set set = read_patch_set(TRASTES_DATA_DIR "/patches.dat");
    ASSERT_FALSE(set.programs.empty()) << "no patch list in patches.dat";
    ASSERT_FALSE(set.drums.empty());
    for (const std::string &musica : MUSIC) {
        const char *path = musica.c_str();
        SCOPED_TRACE(path);
        smf_file file = smf_load(path);
        for (const auto &track : file.tracks)
            for (const smf_event &e : track) {
                int kind = e.status & 0xF0, channel = e.status & 0x0F;
                if (kind == 0xC0 && channel != 9) {
                    ASSERT_TRUE(set.programs.count(e.data1))
                        << "freepats has no program " << e.data1;
                    EXPECT_TRUE(set.patches.count(set.programs[e.data1])) << set.programs[e.data1];
                } else if (kind == 0x90 && channel == 9 && e.data2 > 0) {
                    ASSERT_TRUE(set.drums.count(e.data1)) << "freepats has no drum " << e.data1;
                    EXPECT_TRUE(set.patches.count(set.drums[e.data1])) << set.drums[e.data1];
                }
            }
    }
}

// How soon each sample of a Gravis patch that plays a key between `low` and
// `high` (MIDI keys) reaches a quarter of its loudest, in milliseconds: a
// recorded instrument's own attack, which the synthesiser plays as it is.
std::vector<double> attacks_of(const DATAFILE *patch, int low, int high)
{
    const auto *b = static_cast<const uint8_t *>(patch->dat);
    const size_t size = size_t(patch->size);
    auto word = [b](size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; };
    auto dword = [&word](size_t at) { return word(at) | word(at + 2) << 16; };
    auto hertz = [](int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); };
    std::vector<double> attacks;
    constexpr size_t HEADERS = 129 + 63 + 47, SAMPLE_HEADER = 96;
    if (size < HEADERS)
        return attacks;
    size_t at = HEADERS;
    for (int n = b[129 + 63 + 6]; n > 0 && at + SAMPLE_HEADER <= size; --n) {
        const size_t length = dword(at + 8), rate = word(at + 20);
        const double from = dword(at + 22) / 1000.0, to = dword(at + 26) / 1000.0;
        const bool wide = b[at + 55] & 1;
        const size_t data = at + SAMPLE_HEADER;
        at = data + length;
        if (at > size || rate == 0 || to < hertz(low) || from > hertz(high))
            continue;
        std::vector<double> level;  // RMS of each 2 ms
        const size_t window = rate / 500, frames = length / (wide ? 2 : 1);
        for (size_t f = 0; f + window <= frames && level.size() < 100; f += window) {
            double sum = 0;
            for (size_t i = f; i < f + window; ++i) {
                const double v =
                    wide ? double(int16_t(word(data + 2 * i))) : double(int8_t(b[data + i]));
                sum += v * v;
            }
            level.push_back(std::sqrt(sum / double(window)));
        }
        if (level.empty())
            continue;
        const double loudest = *std::max_element(level.begin(), level.end());
        const auto quarter = std::find_if(level.begin(), level.end(),
                                          [loudest](double l) { return l >= loudest / 4; });
        attacks.push_back(2.0 * double(quarter - level.begin()));
    }
    return attacks;
}

// The lead is what the player strikes with: its instrument speaks at once
// on every note it plays. A flute's low notes swell for some 50 ms before
// they are heard, two ticks after the note is due, so that a player who
// strikes as they hear it is judged late.
TEST_F(patches, give_the_lead_an_instrument_that_speaks_at_once)
{
    DATAFILE *data = load_datafile(TRASTES_DATA_DIR "/patches.dat");
    ASSERT_NE(data, nullptr);
    const patch_set set = read_patch_set(TRASTES_DATA_DIR "/patches.dat");
    for (const archivos_de_cancion &cancion : CANCIONES) {
        SCOPED_TRACE(cancion.nombre);
        const smf_file file = smf_load(std::string(TRASTES_DATA_DIR "/") + cancion.musica);
        ASSERT_GE(file.tracks.size(), 2u);
        int program = -1, low = 127, high = 0;
        for (const smf_event &e : file.tracks[1]) {
            if ((e.status & 0xF0) == 0xC0 && program < 0)
                program = e.data1;
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0) {
                low = std::min(low, e.data1);
                high = std::max(high, e.data1);
            }
        }
        ASSERT_TRUE(set.programs.count(program)) << "program " << program;
        const DATAFILE *patch = nullptr;
        for (const DATAFILE *item = data; item->type != DAT_END; ++item)
            if (item->type == DAT_ID('P', 'A', 'T', ' ') &&
                set.programs.at(program) == get_datafile_property(item, DAT_ID('N', 'A', 'M', 'E')))
                patch = item;
        ASSERT_NE(patch, nullptr) << set.programs.at(program);
        const std::vector<double> attacks = attacks_of(patch, low, high);
        ASSERT_FALSE(attacks.empty()) << "no sample plays the lead's keys";
        for (double ms : attacks)
            EXPECT_LE(ms, 12.0) << set.programs.at(program) << " takes " << ms << " ms to be heard";
    }
    unload_datafile(data);
}

// A second pack of the same music gives the same bytes: patches.dat is
// reproducible.
TEST_F(patches, are_packed_the_same_way_every_time)
{
    std::string again = ::testing::TempDir() + "patches-again.dat";
    std::string command = "cd " PATCH_LIST_DIR " && pat2dat -o -c " + again + " default.cfg";
    for (const std::string &path : MUSIC)
        command += std::string(" ") + path;
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0);
    EXPECT_EQ(run("cmp " + again + " " TRASTES_DATA_DIR "/patches.dat && echo same"), "same\n");
    std::remove(again.c_str());
}

}  // namespace
