// Every song and tune played whole, at the loudest master volume a player can
// set (255), must never clip: the loudest moments (a crash on a downbeat with
// the whole band) come minutes in, where a capture of the first seconds does
// not reach.
//
// The capture must keep the music's own timing, since how much of each note
// is still ringing when the next ones start decides the peaks. ALSA's file
// plugin writes into a FIFO that a thread here drains at a fixed pace, which
// holds the sound card to it; its null slave cannot keep up with more than
// about twice real time, so the pace is exactly twice real time and the
// song is played twice as fast (twice the MIDI divisions). Each sample then
// sounds against the same notes as when the game plays it, and the five
// files take half their length, about three and a half minutes.
#include "juego/tablero.h"
#include "lector_smf.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include "allegro_prueba.h"
#include "musica_del_juego.h"

namespace {

const int SPEED = 2;        // the capture runs this many times faster than real time
const int FRAME_BYTES = 4;  // 16-bit unsigned little-endian stereo
const int FRAMES_PER_SECOND = 44100;
const int LOUDEST_VOLUME = 255;  // the top of the game's volume gauge
// The FIFO the sound card writes into, in a folder of this run's own, so
// that two runs on one machine never share it.
std::string carpeta_de_corrida;
std::string fifo;

// What was heard of one file.
struct levels {
    long frames = 0;
    long clipped = 0;           // samples at an end of the range, or held at the loudest value
    int peak = 0;               // the largest distance from silence (0x8000)
    double loudest_second = 0;  // RMS of the loudest second, in 16-bit sample units
};

// Reads the FIFO at SPEED times real time and measures what it reads.
class listener {
public:
    void start()
    {
        thread_ = std::thread([this] { run(); });
    }
    void join() { thread_.join(); }
    // The levels heard since the last call.
    levels take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        levels heard = current_;
        current_ = levels();
        second_sum_ = 0;
        second_frames_ = 0;
        return heard;
    }

private:
    void run()
    {
        int fd = open(fifo.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        const auto start = std::chrono::steady_clock::now();
        const double bytes_per_second = double(FRAMES_PER_SECOND) * FRAME_BYTES * SPEED;
        long total = 0;
        unsigned char buffer[4096];
        for (;;) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (double(total) > elapsed * bytes_per_second + sizeof buffer) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            total += got;
            listen(buffer, size_t(got) / FRAME_BYTES * FRAME_BYTES);
        }
        close(fd);
    }
    void listen(const unsigned char *bytes, size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < size; i += 2) {
            const unsigned raw = unsigned(bytes[i] | (bytes[i + 1] << 8));
            const int sample = int(raw) - 0x8000;
            const int channel = int(i / 2 % 2);
            const int distance = std::abs(sample);
            // A sample held at the same value near the top is clipped too,
            // should the mixer stop short of the range's ends.
            current_.clipped +=
                raw == 0x0000 || raw == 0xFFFF || (distance >= 32600 && sample == last_[channel]);
            last_[channel] = sample;
            current_.peak = std::max(current_.peak, distance);
            second_sum_ += double(sample) * sample;
            if (channel == 1 && ++second_frames_ == FRAMES_PER_SECOND) {
                current_.loudest_second = std::max(
                    current_.loudest_second, std::sqrt(second_sum_ / (2.0 * FRAMES_PER_SECOND)));
                second_sum_ = 0;
                second_frames_ = 0;
            }
            current_.frames += channel;
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    levels current_;
    int last_[2] = {0, 0};
    double second_sum_ = 0;
    int second_frames_ = 0;
};

double length_in_seconds(const smf_file &file)
{
    return double(file.end_tick()) * double(file.tempo()) / file.division / 1e6;
}

// Every song of the list, then the two menu tunes.
const std::vector<std::string> MUSIC = musica_del_juego();

TEST(music_whole_song, every_song_and_tune_played_whole_at_the_loudest_volume_never_clips)
{
    char plantilla[] = "/tmp/trastes-music-whole-song-XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    carpeta_de_corrida = plantilla;
    fifo = carpeta_de_corrida + "/music.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    const std::string conf = carpeta_de_corrida + "/asound.conf";
    std::ofstream(conf) << "pcm.!default { type file; slave.pcm \"null\"; file \"" << fifo
                        << "\"; format \"raw\" }\n";
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf).c_str(), 1);

    ASSERT_EQ(allegro_de_prueba(), 0);
    ASSERT_EQ(install_timer(), 0);
    listener ears;
    ears.start();  // blocks in open() until the sound card opens the FIFO
    static char config[] = "[sound]\npatches = " TRASTES_DATA_DIR "/patches.dat\n";
    override_config_data(config, int(sizeof config - 1));
    const bool sound =
        install_sound(DIGI_AUTODETECT, MIDI_DIGMID, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    if (!sound) {
        int unblock = open(fifo.c_str(), O_WRONLY);  // lets the listener return
        close(unblock);
        ears.join();
        std::filesystem::remove_all(carpeta_de_corrida);
        FAIL() << "no sound to capture: " << allegro_error;
    }
    set_volume(LOUDEST_VOLUME, LOUDEST_VOLUME);

    for (const std::string &musica : MUSIC) {
        const char *path = musica.c_str();
        SCOPED_TRACE(path);
        const double seconds = length_in_seconds(smf_load(path));
        MIDI *music = load_midi(path);
        ASSERT_NE(music, nullptr);
        music->divisions *= SPEED;
        rest(300);
        ears.take();  // what came before is not this file's
        play_midi(music, 0);
        // Negative from -2 on: the end was played. A player that never gets
        // there fails after the file's own length and a margin.
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds / SPEED + 30);
        while (midi_pos >= -1 && std::chrono::steady_clock::now() < limit)
            rest(20);
        EXPECT_LT(midi_pos, -1) << "the music never ended";
        rest(300);  // the last notes' ring, and the FIFO drains
        stop_midi();
        levels heard = ears.take();
        destroy_midi(music);
        const double heard_seconds = double(heard.frames) / FRAMES_PER_SECOND;
        std::printf("%-60s %6.1f s of %6.1f  loudest second RMS %6.0f  peak %5d  clipped %ld\n",
                    path, heard_seconds, seconds, heard.loudest_second, heard.peak, heard.clipped);
        // Too short a capture would mean the card fell behind the pace, so
        // the notes overlapped in it as they never do in the game.
        EXPECT_NEAR(heard_seconds, seconds + 0.6, 0.05 * seconds + 1.0)
            << "the capture lost the music's timing";
        EXPECT_EQ(heard.clipped, 0);
    }
    remove_sound();
    ears.join();
    std::filesystem::remove_all(carpeta_de_corrida);
}

}  // namespace
