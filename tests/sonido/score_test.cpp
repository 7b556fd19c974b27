// The score compiler: what a small score turns into, and the mistakes it
// refuses with the line where they are.
#include "lector_smf.h"
#include "score.h"
#include "sonido/reproductor_midi.h"

#include <gtest/gtest.h>

namespace {

smf_file compile(const std::string &text)
{
    std::vector<uint8_t> smf;
    std::string error;
    EXPECT_TRUE(compilar_partitura(text, smf, error)) << error;
    return smf_parse(smf);
}

struct note_on {
    long tick;
    int channel, key, velocity;
    bool operator==(const note_on &o) const
    {
        return tick == o.tick && channel == o.channel && key == o.key && velocity == o.velocity;
    }
    friend void PrintTo(const note_on &n, std::ostream *out)
    {
        *out << "{tick " << n.tick << ", channel " << n.channel << ", key " << n.key
             << ", velocity " << n.velocity << "}";
    }
};

std::vector<note_on> notes_of(const std::vector<smf_event> &track)
{
    std::vector<note_on> found;
    for (const smf_event &e : track)
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
            found.push_back({e.tick, e.status & 0x0F, e.data1, e.data2});
    return found;
}

const std::string HEADER = "title Test\ntempo 150\n"
                           "part lead channel 1 program 29 volume 100 pan 30\n"
                           "part drums channel 10\n";

TEST(score, compiles_notes_chords_rests_repeats_and_drum_grids)
{
    smf_file file = compile(HEADER + "block a 1\n"
                                     "lead v100 c4:4 e4+g4 # a chord, then sharps\n"
                                     "lead f#4:2*2 r:4 |\n"
                                     "drums kick x...X...\n"
                                     "end\n"
                                     "play a*2\n");
    EXPECT_EQ(file.format, 1);
    const medida_de_tempo timing = medir_tempo(150);
    EXPECT_EQ(file.division, timing.division);
    EXPECT_EQ(file.tempo(), long(timing.microsegundos));
    ASSERT_EQ(file.tracks.size(), 3u);
    const long bar = 4 * timing.division, sixteenth = timing.semicorchea();
    std::vector<note_on> lead = notes_of(file.tracks[1]);
    std::vector<note_on> one_bar = {{0, 0, 60, 100},
                                    {4 * sixteenth, 0, 64, 100},
                                    {4 * sixteenth, 0, 67, 100},
                                    {8 * sixteenth, 0, 66, 100},
                                    {10 * sixteenth, 0, 66, 100}};
    ASSERT_EQ(lead.size(), 2 * one_bar.size());
    for (size_t i = 0; i < one_bar.size(); ++i) {
        EXPECT_EQ(lead[i], one_bar[i]) << i;
        note_on again = one_bar[i];
        again.tick += bar;
        EXPECT_EQ(lead[i + one_bar.size()], again) << i;
    }
    std::vector<note_on> drums = notes_of(file.tracks[2]);
    std::vector<note_on> hits;  // the grid of half a bar, repeated
    for (long semicorchea = 0; semicorchea < 32; semicorchea += 4)
        hits.push_back({semicorchea * sixteenth, 9, 36, semicorchea % 8 ? 120 : 96});
    // The player would strike the first one at full volume: it is scaled
    // by the drums' volume (100, the default) instead.
    hits[0].velocity = 75;
    EXPECT_EQ(drums, hits);
    EXPECT_EQ(file.end_tick(), 2 * bar);

    // The part's settings come first, at tick 0.
    const std::vector<smf_event> &track = file.tracks[1];
    auto at_zero = [&](int status, int data1, int data2) {
        for (const smf_event &e : track)
            if (e.tick == 0 && e.status == status && e.data1 == data1 &&
                (data2 < 0 || e.data2 == data2))
                return true;
        return false;
    };
    EXPECT_TRUE(at_zero(0xC0, 29, -1));
    EXPECT_TRUE(at_zero(0xB0, 7, 100));
    EXPECT_TRUE(at_zero(0xB0, 10, 30));
}

TEST(score, ends_each_note_before_a_repeat_of_it_starts)
{
    smf_file file = compile(HEADER + "block a 1\nlead gate100 a4:8 a4:8\nend\nplay a\n");
    long last_off = -1;
    for (const smf_event &e : file.tracks[1]) {
        if ((e.status & 0xF0) == 0x80)
            last_off = e.tick;
        if ((e.status & 0xF0) == 0x90 && e.tick == 8 * file.division / 4) {
            EXPECT_EQ(last_off, 8 * file.division / 4)
                << "the first a4 ends just before the second";
        }
    }
}

// The player counts a file tick as a whole number of its timer's units, and
// the clock a tick as 1193181 / 40 of them: at a tempo whose beat is a whole
// number of the clock's ticks, the file's beat is exactly that many, and
// the tempo written is at most a millisecond a beat longer than the score's.
TEST(score, writes_a_beat_the_player_plays_in_whole_ticks_of_the_clock)
{
    const struct {
        int bpm;
        bool whole;  // a beat is a whole number of the clock's ticks
    } tempos[] = {{60, true},  {100, true},  {120, true},  {150, true},
                  {300, true}, {112, false}, {124, false}, {90, false}};
    for (const auto &t : tempos) {
        SCOPED_TRACE(t.bpm);
        const medida_de_tempo timing = medir_tempo(t.bpm);
        EXPECT_EQ(timing.division % 4, 0) << "a sixteenth is a whole number of file ticks";
        EXPECT_NEAR(double(timing.microsegundos), 60e6 / t.bpm, 1000)
            << "a millisecond a beat at most";
        const long beat =
            unidades_por_tick_midi(timing.microsegundos, timing.division) * timing.division;
        if (t.whole) {
            EXPECT_EQ(beat, 2400 / t.bpm * unidades_del_periodo(40));
        } else {
            EXPECT_EQ(timing.division, 480);
            EXPECT_EQ(timing.microsegundos, uint32_t(60000000 / t.bpm));
        }
    }
}

// A note-off due less than the player's shortest period (25 ms) before the
// next sixteenth would have every note of it played late: it is moved onto
// that sixteenth. One further from it stays where its gate puts it.
TEST(score, ends_a_note_on_the_next_sixteenth_when_it_would_hold_the_player_back)
{
    const struct {
        const char *lead;
        int off_in_eighths_of_a_sixteenth;  // where the first note ends
    } cases[] = {
        {"c4:1 d4:1 r:14", 8},         // gate 90: 10 ms before d4, at 150 BPM
        {"gate50 c4:1 d4:1 r:14", 4},  // 50 ms before it
        {"c4:2 d4:1 r:13", 16},        // 20 ms before it
        {"c4:4 d4:1 r:11", 29},        // 40 ms before it: where gate 90 puts it
        {"c4:1 r:15", 7},              // nothing follows closely
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lead);
        smf_file file = compile(HEADER + "block a 1\nlead " + c.lead + "\nend\nplay a\n");
        const long eighth_of_a_step = file.division / 4 / 8;
        long first_off = -1;
        std::vector<long> ons;
        for (const smf_event &e : file.tracks[1]) {
            if ((e.status & 0xF0) == 0x80 && first_off < 0)
                first_off = e.tick;
            if ((e.status & 0xF0) == 0x90)
                ons.push_back(e.tick);
        }
        EXPECT_NEAR(double(first_off) / double(eighth_of_a_step), c.off_in_eighths_of_a_sixteenth,
                    0.5);
        EXPECT_EQ(ons.front(), 0) << "no note-on is moved";
    }
    // A drum rings until an eighth of a sixteenth before its next hit: that
    // is too close, so it rings up to the hit (the last one up to the end).
    smf_file file = compile(HEADER + "block a 1\ndrums kick x.x.x.x.x.x.x.x.\nend\nplay a\n");
    for (const smf_event &e : file.tracks[2])
        if ((e.status & 0xF0) == 0x80 && e.tick < 4 * file.division - file.division / 2) {
            EXPECT_EQ(e.tick % (file.division / 2), 0) << "at tick " << e.tick;
        }
}

struct mistake {
    const char *body;
    int line;
    const char *says;
};

TEST(score, refuses_mistakes_and_names_their_line)
{
    const mistake mistakes[] = {
        {"block a 1\nlead c4:4 | c4:12\nend\nplay a\n", 6, "bar line"},
        {"block a 1\nlead c4:16 d4\nend\nplay a\n", 6, "runs past the end"},
        {"block a 1\nlead c4:8\nend\nplay a\n", 6, "fills 8 of the 16"},
        {"block a 1\nbass c4:16\nend\nplay a\n", 6, "no part is called \"bass\""},
        {"block a 1\ndrums kick x..\nend\nplay a\n", 6, "does not fill"},
        {"block a 1\ndrums kick x..z\nend\nplay a\n", 6, "unknown drum mark"},
        {"block a 1\ndrums cymbal x...\nend\nplay a\n", 6, "drum \"cymbal\""},
        {"block a 1\nlead h4:16\nend\nplay a\n", 6, "is not a note"},
        {"block a 1\nlead c11:16\nend\nplay a\n", 6, "octave"},
        {"block a 1\nlead v200 c4:16\nend\nplay a\n", 6, "velocity"},
        {"block a 1\nlead c4:16\nend\nplay b\n", 8, "no block is called \"b\""},
        {"block a 1\nlead c4:16\n", 6, "has no end"},
        {"block a 1\nlead r:16\nend\n", 7, "plays no blocks"},
        {"part bass program 3\n", 5, "needs a channel"},
        {"melody c4\n", 5, "unknown word"},
    };
    for (const mistake &m : mistakes) {
        SCOPED_TRACE(m.body);
        std::vector<uint8_t> smf;
        std::string error;
        EXPECT_FALSE(compilar_partitura(HEADER + m.body, smf, error));
        EXPECT_EQ(error.rfind("line " + std::to_string(m.line) + ":", 0), 0u) << error;
        EXPECT_NE(error.find(m.says), std::string::npos) << error;
    }
}

}  // namespace
