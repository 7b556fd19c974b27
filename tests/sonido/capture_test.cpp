// Listening by numbers: the music is played through Allegro's software
// synthesiser with data/patches.dat, and ALSA's file plugin captures what
// would have reached the speakers (16-bit unsigned stereo at 44100 Hz; its
// null slave runs faster than real time, so the levels are right and the
// timing is not). Each song and tune must be loud enough without clipping,
// and every part of it must be heard on its own.
#include "juego/tablero.h"
#include "lector_smf.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <fstream>
#include "allegro_prueba.h"
#include "musica_del_juego.h"

namespace {

const int BYTES_PER_SECOND = 44100 * 4;
const std::string CAPTURE = ::testing::TempDir() + "trastes-music-capture.raw";

struct levels {
    double seconds = 0;
    double rms = 0;             // of the whole capture, in 16-bit sample units
    double loudest_second = 0;  // RMS of the loudest second
    long clipped = 0;           // samples at either end of the range
};

long capture_size()
{
    struct stat info;
    return stat(CAPTURE.c_str(), &info) == 0 ? long(info.st_size) : 0;
}

levels measure(long from, long to)
{
    levels result;
    std::ifstream in(CAPTURE, std::ios::binary);
    in.seekg(from);
    std::vector<unsigned char> bytes(size_t(std::max(0L, to - from)));
    in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()) / 4 * 4);
    double total = 0, second = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int sample = (bytes[i] | (bytes[i + 1] << 8)) - 0x8000;
        result.clipped += sample <= -32767 || sample >= 32767;
        total += double(sample) * sample;
        second += double(sample) * sample;
        if ((i + 2) % BYTES_PER_SECOND == 0) {
            result.loudest_second =
                std::max(result.loudest_second, std::sqrt(second / (BYTES_PER_SECOND / 2)));
            second = 0;
        }
    }
    result.seconds = double(bytes.size()) / BYTES_PER_SECOND;
    if (!bytes.empty())
        result.rms = std::sqrt(total / double(bytes.size() / 2));
    return result;
}

// Plays `music` from beat `beat` for `milliseconds` of real time and
// measures what was captured meanwhile.
levels play(MIDI *music, int beat, int milliseconds)
{
    rest(200);  // let the silence before drain into the capture
    long from = capture_size();
    play_midi(music, 0);
    if (beat > 1)
        midi_seek(beat - 1);
    rest(milliseconds);
    stop_midi();
    long to = capture_size();
    return measure(from, to);
}

class capture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string conf = ::testing::TempDir() + "trastes-music-alsa.conf";
        std::ofstream(conf) << "pcm.!default { type file; slave.pcm \"null\"; file \"" << CAPTURE
                            << "\"; format \"raw\" }\n";
        setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);
        std::remove(CAPTURE.c_str());
        ready = allegro_de_prueba() == 0 && install_timer() == 0;
        if (!ready)
            return;
        static char config[] = "[sound]\npatches = " TRASTES_DATA_DIR "/patches.dat\n";
        override_config_data(config, int(sizeof config - 1));
        ready = install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr) == 0 &&
                digi_driver->id != DIGI_NONE;
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        std::remove(CAPTURE.c_str());
    }
    void SetUp() override { ASSERT_TRUE(ready) << "no sound to capture: " << allegro_error; }
    static bool ready;
};
bool capture::ready = false;

// Every song of the list, then the two menu tunes.
const std::vector<std::string> MUSIC = musica_del_juego();

TEST_F(capture, the_start_of_every_song_and_tune_is_loud_enough_and_never_clips)
{
    for (const std::string &musica : MUSIC) {
        const char *path = musica.c_str();
        SCOPED_TRACE(path);
        MIDI *music = load_midi(path);
        ASSERT_NE(music, nullptr);
        levels heard = play(music, 1, 3500);
        destroy_midi(music);
        std::printf("%-60s %5.1f s  RMS %6.0f  loudest second %6.0f  clipped %ld\n", path,
                    heard.seconds, heard.rms, heard.loudest_second, heard.clipped);
        ASSERT_GT(heard.seconds, 3.0) << "the capture did not run";
        EXPECT_GT(heard.rms, 1000.0);
        EXPECT_LT(heard.loudest_second, 16000.0);
        EXPECT_LT(double(heard.clipped), heard.seconds * 44100 * 2 * 0.0005);
    }
}

// Each part alone, from its first note: a part that a missing patch or a
// silent program leaves mute shows up here.
TEST_F(capture, every_part_is_heard_on_its_own)
{
    for (const std::string &musica : MUSIC) {
        const char *path = musica.c_str();
        smf_file file = smf_load(path);
        MIDI *music = load_midi(path);
        ASSERT_NE(music, nullptr);
        MIDI alone = *music;
        for (size_t part = 1; part < file.tracks.size(); ++part) {
            SCOPED_TRACE(std::string(path) + " track " + std::to_string(part));
            long first = -1;
            for (const smf_event &e : file.tracks[part])
                if ((e.status & 0xF0) == 0x90 && e.data2 > 0) {
                    first = e.tick;
                    break;
                }
            if (first < 0)
                continue;
            for (int t = 1; t < MIDI_TRACKS; ++t) {
                bool keep = t == int(part);
                alone.track[t].data = keep ? music->track[t].data : nullptr;
                alone.track[t].len = keep ? music->track[t].len : 0;
            }
            levels heard = play(&alone, 1 + int(first / file.division), 1500);
            std::printf("%-60s track %zu  RMS %6.0f\n", path, part, heard.rms);
            EXPECT_GT(heard.rms, 150.0);
        }
        destroy_midi(music);
    }
}

}  // namespace
