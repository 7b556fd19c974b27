// The promises the songs and menu tunes make to the rest of the game: tempo,
// where the lead is, how long each song lasts, and that the lead can be
// strummed.
#include "lector_smf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "carpeta_de_cancion.h"
#include "comun/segundos.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "sonido/reproductor_midi.h"

namespace {

struct song_case {
    std::string file;  // in data/songs/
    int bpm;           // the tempo its score asks for
    int last_cue;      // game ticks of the song's last animation cue
    int grade;         // its chart's difficulty: 0 gentle, 1 medium, 2 demanding
};

void PrintTo(const song_case &s, std::ostream *o) { *o << s.file; }

// Every song of the list, with the last cue of its table.
const std::vector<song_case> SONGS = [] {
    std::vector<song_case> songs;
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        const tabla_de_senales &cues = SENALES[i];
        const std::string name = CANCIONES[i].nombre;
        const std::string tempo = ajuste_de_cancion(name, "score", "tempo");
        songs.push_back({name + ".mid", tempo.empty() ? 0 : std::stoi(tempo),
                         cues.senales[cues.cuantas - 1].cuadro, grado_de_dificultad(name)});
    }
    return songs;
}();

smf_file load_song(const std::string &name)
{
    return smf_load(std::string(TRASTES_DATA_DIR "/songs/") + name);
}

// The player's timer units for one file tick, at the file's one tempo.
long units_per_tick(const smf_file &file)
{
    return unidades_por_tick_midi(uint32_t(file.tempo()), file.division);
}

// When the player plays a file tick, in ticks of the game's clock, which
// counts by the same timer.
double game_ticks(const smf_file &file, long midi_tick)
{
    return double(midi_tick * units_per_tick(file)) /
           double(unidades_del_periodo(TICKS_POR_SEGUNDO));
}

// The file ticks of the note-ons the player plays late: it plays a moment
// (every event due at one tick, of all tracks), then sleeps to the next
// one, but never less than its shortest period.
std::vector<long> late_note_ons(const smf_file &file)
{
    std::map<long, bool> moments;  // tick: a note starts there
    for (const auto &track : file.tracks)
        for (const smf_event &e : track)
            moments[e.tick] = moments[e.tick] || ((e.status & 0xF0) == 0x90 && e.data2 > 0);
    std::vector<long> late;
    long call = -PERIODO_MINIMO_DEL_REPRODUCTOR;
    for (const auto &[tick, starts] : moments) {
        const long due = tick * units_per_tick(file);
        call = std::max(due, call + PERIODO_MINIMO_DEL_REPRODUCTOR);
        if (starts && call > due)
            late.push_back(tick);
    }
    return late;
}

// Onsets of a track's notes (MIDI ticks) and how many notes start at each.
std::map<long, int> onsets(const std::vector<smf_event> &track)
{
    std::map<long, int> found;
    for (const smf_event &e : track)
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
            ++found[e.tick];
    return found;
}

class song : public ::testing::TestWithParam<song_case> {};

TEST_P(song, has_one_constant_tempo_and_the_lead_alone_on_channel_1_track_1)
{
    smf_file file = load_song(GetParam().file);
    EXPECT_EQ(file.format, 1);
    ASSERT_GT(GetParam().bpm, 0) << "no tempo line in the score";
    // Each beat lasts exactly the clock's ticks of a beat at the score's
    // tempo, as the player counts it, so the music never drifts from the
    // clock.
    EXPECT_EQ(units_per_tick(file) * file.division,
              TICKS_POR_SEGUNDO * 60 / GetParam().bpm * unidades_del_periodo(TICKS_POR_SEGUNDO));
    int tempo_events = 0;
    for (const auto &track : file.tracks)
        for (const smf_event &e : track)
            if (e.status == 0xFF && e.data1 == 0x51)
                ++tempo_events;
    EXPECT_EQ(tempo_events, 1);

    ASSERT_GE(file.tracks.size(), 5u) << "lead, bass, harmony and drums";
    std::set<int> lead_channels;
    for (const smf_event &e : file.tracks[1])
        if (e.status < 0xF0)
            lead_channels.insert(e.status & 0x0F);
    EXPECT_EQ(lead_channels, std::set<int>{0});
    for (size_t t = 2; t < file.tracks.size(); ++t)
        for (const smf_event &e : file.tracks[t])
            ASSERT_FALSE(e.status < 0xF0 && (e.status & 0x0F) == 0)
                << "track " << t << " plays on the lead's channel";
}

TEST_P(song, sets_every_channel_up_at_tick_0_and_uses_drums)
{
    smf_file file = load_song(GetParam().file);
    bool drums = false;
    for (size_t t = 1; t < file.tracks.size(); ++t) {
        bool program = false, volume = false;
        for (const smf_event &e : file.tracks[t]) {
            if (e.tick != 0)
                break;
            program |= (e.status & 0xF0) == 0xC0;
            volume |= (e.status & 0xF0) == 0xB0 && e.data1 == 7;
        }
        EXPECT_TRUE(program && volume) << "track " << t;
        for (const smf_event &e : file.tracks[t])
            drums |= (e.status & 0xF0) == 0x90 && (e.status & 0x0F) == 9;
    }
    EXPECT_TRUE(drums);
}

TEST_P(song, outlasts_its_last_cue_and_ends_after_its_last_note)
{
    smf_file file = load_song(GetParam().file);
    double end = game_ticks(file, file.end_tick());
    EXPECT_GT(end, GetParam().last_cue + 8 * TICKS_POR_SEGUNDO) << "room for the last animation";
    EXPECT_LT(end, GetParam().last_cue + 20 * TICKS_POR_SEGUNDO) << "no long silence at the end";

    long last_sound = 0;
    for (const auto &track : file.tracks) {
        std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> notes on
        for (const smf_event &e : track) {
            int kind = e.status & 0xF0;
            std::pair<int, int> key{e.status & 0x0F, e.data1};
            if (kind == 0x90 && e.data2 > 0)
                ++sounding[key];
            else if (kind == 0x80 || kind == 0x90)
                --sounding[key];
            if (kind == 0x80 || kind == 0x90)
                last_sound = std::max(last_sound, e.tick);
        }
        for (const auto &[key, count] : sounding)
            EXPECT_EQ(count, 0) << "key " << key.second << " left sounding";
        if (!track.empty()) {
            EXPECT_EQ(track.back().tick, file.end_tick()) << "every track ends with the song";
        }
    }
    EXPECT_GT(game_ticks(file, last_sound), GetParam().last_cue)
        << "the music plays up to its last cue";
}

TEST_P(song, lead_enters_after_about_four_seconds_and_can_be_strummed)
{
    smf_file file = load_song(GetParam().file);
    std::map<long, int> lead = onsets(file.tracks[1]);
    ASSERT_FALSE(lead.empty());
    double first = game_ticks(file, lead.begin()->first);
    EXPECT_GE(first, 3.5 * TICKS_POR_SEGUNDO);
    EXPECT_LE(first, 6.0 * TICKS_POR_SEGUNDO);

    int chords = 0;
    double previous = -100;
    for (const auto &[tick, notes] : lead) {
        double now = game_ticks(file, tick);
        EXPECT_DOUBLE_EQ(now, std::round(now)) << "every onset falls on a whole game tick";
        EXPECT_GE(now - previous, 4.0) << "onset at game tick " << now;
        EXPECT_LE(notes, 3) << "a chord of more than three notes at game tick " << now;
        chords += notes > 1;
        previous = now;
    }
    EXPECT_GT(chords, 0) << "the lead has some chords";
    EXPECT_LT(chords * 5, int(lead.size())) << "the lead is mostly single notes";
}

// No note of any part, the lead's included, waits for the player: a note-off
// just before a moment would make every note of it late.
TEST_P(song, has_every_note_played_when_it_is_due)
{
    EXPECT_EQ(late_note_ons(load_song(GetParam().file)), std::vector<long>{});
}

INSTANTIATE_TEST_SUITE_P(music, song, ::testing::ValuesIn(SONGS), [](const auto &info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

// The songs charted gentle have fewer lead notes to strum per second than
// the medium ones, and those fewer than the demanding ones; the gentle
// ones' notes come no closer than eighth notes, the demanding ones' as
// close as sixteenths: the music itself, not only its chart, sets the
// difficulty.
TEST(songs, difficulty_rises_with_the_notes_of_the_lead)
{
    struct lead_pace {
        std::string file;
        int grade;
        double rate, closest;  // notes a second; game ticks
    };
    std::vector<lead_pace> paces;
    std::set<int> grades;
    for (const song_case &s : SONGS) {
        ASSERT_GE(s.grade, 0) << s.file << "'s chart names none of the three difficulties";
        grades.insert(s.grade);
        smf_file file = load_song(s.file);
        std::map<long, int> lead = onsets(file.tracks[1]);
        double seconds =
            (game_ticks(file, lead.rbegin()->first) - game_ticks(file, lead.begin()->first)) /
            TICKS_POR_SEGUNDO;
        double closest = 1e9;
        for (auto a = lead.begin(), b = std::next(a); b != lead.end(); ++a, ++b)
            closest = std::min(closest, game_ticks(file, b->first) - game_ticks(file, a->first));
        paces.push_back({s.file, s.grade, double(lead.size()) / seconds, closest});
    }
    EXPECT_EQ(grades.size(), 3u) << "the list offers a gentle, a medium and a demanding song";
    for (const lead_pace &a : paces) {
        SCOPED_TRACE(a.file);
        for (const lead_pace &b : paces)
            if (a.grade < b.grade) {
                EXPECT_LT(a.rate, b.rate) << "against " << b.file;
            }
        if (a.grade == 0) {
            EXPECT_GE(a.closest, 12) << "nothing faster than an eighth note in a gentle song";
        }
        if (a.grade == 2) {
            EXPECT_EQ(a.closest, 4) << "sixteenth-note runs in a demanding song";
        }
    }
}

// The menu tunes loop, so they end on a bar line and are short.
TEST(menu_tunes, are_short_and_end_on_a_bar_line)
{
    for (const char *path : {MENU_TUNE_PRUEBA, MENU_TUNE_BONUS}) {
        SCOPED_TRACE(path);
        smf_file file = smf_load(path);
        ASSERT_GT(file.tempo(), 0);
        double seconds = double(file.end_tick()) * double(file.tempo()) / 1e6 / file.division;
        EXPECT_GE(seconds, 4.0);
        EXPECT_LE(seconds, 30.0);
        EXPECT_EQ(file.end_tick() % (4 * file.division), 0);
        EXPECT_FALSE(onsets(file.tracks[1]).empty());
        EXPECT_EQ(onsets(file.tracks[1]).begin()->first, 0) << "the tune starts at once";
        EXPECT_EQ(late_note_ons(file), std::vector<long>{});
    }
}

}  // namespace
