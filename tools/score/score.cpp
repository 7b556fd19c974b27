// The score compiler. A score declares parts (one MIDI channel and track
// each), blocks (a few bars of music for some of the parts) and the order in
// which the blocks are played; the result is a type-1 MIDI file with the
// tempo in track 0 and one track per part, in declaration order.
#include "score.h"

#include "sonido/reproductor_midi.h"
#include "tiempo/tiempo.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {

struct Part {
    std::string name;
    int channel = 0;   // 0-based MIDI channel; 9 is the drum channel
    int program = 0;   // 0-based General MIDI program
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    bool drums() const { return channel == 9; }
};

// One MIDI event at a tick of the part's track. `order` puts note-offs
// before controllers before note-ons at the same tick, so a repeated note
// is never cut by its own release.
struct Event {
    long tick;
    int order;
    std::vector<uint8_t> bytes;
};

// One line of a block, kept as text until the block is played.
struct BlockLine {
    int line_number;
    std::string part;
    std::vector<std::string> words;
};

struct Block {
    std::string name;
    int bars = 0;
    std::vector<BlockLine> lines;
};

// What a melodic part's words set for the notes after them.
struct State {
    int velocity = 90;  // note-on velocity
    int gate = 90;      // percent of its length a note sounds
    int length = 4;     // sixteenths
    int octave = 4;     // for pitches written without one
};

struct Failure {
    int line;
    std::string what;
};

[[noreturn]] void fail(int line, const std::string &what) { throw Failure{line, what}; }

int to_int(int line, const std::string &word, int low, int high, const std::string &what)
{
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (...) {
        used = 0;
    }
    if (used != word.size() || word.empty())
        fail(line, what + " must be a number, not \"" + word + "\"");
    if (value < low || value > high)
        fail(line,
             what + " must be between " + std::to_string(low) + " and " + std::to_string(high));
    return value;
}

// Drum names usable in a drum part, with their General MIDI keys.
const std::map<std::string, int> &drum_keys()
{
    static const std::map<std::string, int> keys = {
        {"kick", 36},   {"kick2", 35},  {"rim", 37},        {"snare", 38},  {"clap", 39},
        {"snare2", 40}, {"tom4", 41},   {"hat", 42},        {"tom3", 43},   {"pedal", 44},
        {"tom2", 45},   {"open", 46},   {"tom1", 47},       {"crash", 49},  {"ride", 51},
        {"china", 52},  {"bell", 53},   {"tambourine", 54}, {"splash", 55}, {"cowbell", 56},
        {"crash2", 57}, {"bongo", 60},  {"bongo2", 61},     {"conga", 62},  {"conga2", 63},
        {"conga3", 64}, {"shaker", 82}, {"triangle", 81},   {"claves", 75}, {"block", 76},
    };
    return keys;
}

// Parses a pitch such as "c4", "f#3", "bb" (B flat in the current octave).
// Middle C is c4 = 60. Updates `octave` when the pitch names one.
int parse_pitch(int line, const std::string &text, int &octave)
{
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.empty() || text[0] < 'a' || text[0] > 'g')
        fail(line, "\"" + text + "\" is not a note");
    int pitch = semitone[text[0] - 'a'];
    size_t i = 1;
    for (; i < text.size() && (text[i] == '#' || text[i] == 'b'); ++i)
        pitch += text[i] == '#' ? 1 : -1;
    if (i < text.size())
        octave = to_int(line, text.substr(i), -1, 9, "the octave of \"" + text + "\"");
    int key = pitch + 12 * (octave + 1);
    if (key < 0 || key > 127)
        fail(line, "\"" + text + "\" is outside the MIDI range");
    return key;
}

class Compiler {
public:
    explicit Compiler(const std::string &text) : text_(text) {}
    std::vector<uint8_t> run();

private:
    void read();
    void read_part(int line, std::istringstream &words);
    void play_block(const Block &block);
    void play_melody(const BlockLine &line, const Part &part, long start, int steps);
    void play_drums(const BlockLine &line, const Part &part, long start, int steps);
    void note(const Part &part, int key, int velocity, long on, long off);
    void keep_the_player_on_time();
    std::vector<uint8_t> write() const;

    const std::string &text_;
    std::string title_;
    int tempo_ = 0;
    ScoreTiming timing_{};
    std::vector<Part> parts_;
    std::map<std::string, Block> blocks_;
    std::vector<std::pair<int, std::string>> order_;  // (line, block) as played
    std::vector<std::vector<Event>> tracks_;          // one per part
    long end_ = 0;                                    // MIDI ticks
    std::map<const Part *, int> positions_;           // sixteenths into the block
    std::map<std::string, State> states_;
    State state_;
};

void Compiler::read()
{
    std::istringstream lines(text_);
    std::string raw;
    int number = 0;
    Block *open = nullptr;
    while (std::getline(lines, raw)) {
        ++number;
        // A comment runs from a "#" that starts a word (f#4 is a note).
        std::string line = raw;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' &&
                (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
            continue;
        if (open) {
            if (first == "end") {
                open = nullptr;
                continue;
            }
            BlockLine entry{number, first, {}};
            for (std::string word; words >> word;)
                entry.words.push_back(word);
            open->lines.push_back(entry);
        } else if (first == "title") {
            std::getline(words >> std::ws, title_);
        } else if (first == "tempo") {
            std::string value;
            words >> value;
            tempo_ = to_int(number, value, 20, 300, "the tempo");
        } else if (first == "part") {
            read_part(number, words);
        } else if (first == "block") {
            std::string name, bars;
            words >> name >> bars;
            if (name.empty() || blocks_.count(name))
                fail(number, "a block needs a new name");
            Block &block = blocks_[name];
            block.name = name;
            block.bars = to_int(number, bars, 1, 999, "the bars of a block");
            open = &block;
        } else if (first == "play") {
            for (std::string name; words >> name;)
                order_.push_back({number, name});
        } else {
            fail(number, "unknown word \"" + first + "\"");
        }
    }
    if (open)
        fail(number, "block \"" + open->name + "\" has no end");
    if (tempo_ == 0)
        fail(number, "the score has no tempo");
    if (parts_.empty())
        fail(number, "the score has no parts");
    if (order_.empty())
        fail(number, "the score plays no blocks");
}

void Compiler::read_part(int line, std::istringstream &words)
{
    Part part;
    words >> part.name;
    if (part.name.empty())
        fail(line, "a part needs a name");
    for (const Part &other : parts_)
        if (other.name == part.name)
            fail(line, "part \"" + part.name + "\" is declared twice");
    bool has_channel = false;
    for (std::string key, value; words >> key >> value;) {
        if (key == "channel") {
            part.channel = to_int(line, value, 1, 16, "the channel") - 1;
            has_channel = true;
        } else if (key == "program") {
            part.program = to_int(line, value, 0, 127, "the program");
        } else if (key == "volume") {
            part.volume = to_int(line, value, 0, 127, "the volume");
        } else if (key == "pan") {
            part.pan = to_int(line, value, 0, 127, "the pan");
        } else {
            fail(line, "unknown part setting \"" + key + "\"");
        }
    }
    if (!has_channel)
        fail(line, "part \"" + part.name + "\" needs a channel");
    parts_.push_back(part);
}

void Compiler::note(const Part &part, int key, int velocity, long on, long off)
{
    size_t index = static_cast<size_t>(&part - parts_.data());
    uint8_t channel = static_cast<uint8_t>(part.channel);
    tracks_[index].push_back({on, 2, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}});
    tracks_[index].push_back({off, 0, {uint8_t(0x80 | channel), uint8_t(key), 0}});
}

// A melodic line: notes, chords and rests one after the other, each lasting
// a number of sixteenths; see the README for the words.
void Compiler::play_melody(const BlockLine &line, const Part &part, long start, int steps)
{
    int &position = positions_[&part];
    int n = line.line_number;
    // "word*N" stands for the word written N times.
    std::vector<std::string> words;
    for (const std::string &written : line.words) {
        size_t star = written.find('*');
        int times = star == std::string::npos
                        ? 1
                        : to_int(n, written.substr(star + 1), 1, 64, "a repeat count");
        words.insert(words.end(), size_t(times), written.substr(0, star));
    }
    for (const std::string &word : words) {
        if (word == "|") {
            if (position % SCORE_STEPS_PER_BAR != 0)
                fail(n,
                     "bar line " + std::to_string(position % SCORE_STEPS_PER_BAR) +
                         " sixteenths into a bar");
            continue;
        }
        if (word[0] == 'v' && word.size() > 1 &&
            std::isdigit(static_cast<unsigned char>(word[1]))) {
            state_.velocity = to_int(n, word.substr(1), 1, 127, "a velocity");
            continue;
        }
        if (word.rfind("gate", 0) == 0) {
            state_.gate = to_int(n, word.substr(4), 10, 100, "the gate");
            continue;
        }
        if (word.rfind("cc", 0) == 0) {
            size_t eq = word.find('=');
            if (eq == std::string::npos)
                fail(n, "a controller is written ccN=V");
            int number = to_int(n, word.substr(2, eq - 2), 0, 127, "the controller");
            int value = to_int(n, word.substr(eq + 1), 0, 127, "the controller value");
            size_t index = static_cast<size_t>(&part - parts_.data());
            tracks_[index].push_back(
                {start + long(position) * timing_.step(),
                 1,
                 {uint8_t(0xB0 | part.channel), uint8_t(number), uint8_t(value)}});
            continue;
        }
        std::string body = word;
        size_t colon = word.find(':');
        if (colon != std::string::npos) {
            body = word.substr(0, colon);
            state_.length = to_int(n, word.substr(colon + 1), 1, 256, "a length");
        }
        long on = start + long(position) * timing_.step();
        position += state_.length;
        if (position > steps)
            fail(n, "part \"" + part.name + "\" runs past the end of block");
        if (body == "r")
            continue;
        long off = on + std::max(1L, long(state_.length) * timing_.step() * state_.gate / 100);
        std::istringstream chord(body);
        for (std::string pitch; std::getline(chord, pitch, '+');)
            note(part, parse_pitch(n, pitch, state_.octave), state_.velocity, on, off);
    }
}

// A drum line: one drum and a grid of sixteenths, repeated to fill the
// block. Each hit rings until the next hit of the same drum, a bar at most.
void Compiler::play_drums(const BlockLine &line, const Part &part, long start, int steps)
{
    int n = line.line_number;
    if (line.words.empty())
        fail(n, "a drum line is written: part drum grid");
    const std::string &drum = line.words[0];
    int key = 0;
    auto known = drum_keys().find(drum);
    if (known != drum_keys().end())
        key = known->second;
    else
        key = to_int(n, drum, 27, 87, "drum \"" + drum + "\"");
    std::string grid;
    for (size_t i = 1; i < line.words.size(); ++i)
        for (char c : line.words[i])
            if (c != '|')
                grid += c;
    if (grid.empty() || steps % static_cast<int>(grid.size()) != 0)
        fail(n,
             "a drum grid of " + std::to_string(grid.size()) + " sixteenths does not fill " +
                 std::to_string(steps));
    std::vector<std::pair<int, int>> hits;  // (step, velocity)
    for (int step = 0; step < steps; ++step) {
        char c = grid[static_cast<size_t>(step) % grid.size()];
        int velocity = c == 'X' ? 120 : c == 'x' ? 96 : c == 'o' ? 64 : 0;
        if (velocity == 0 && c != '.' && c != '-')
            fail(n, std::string("unknown drum mark '") + c + "'");
        if (velocity)
            hits.push_back({step, velocity});
    }
    for (size_t i = 0; i < hits.size(); ++i) {
        int next = i + 1 < hits.size() ? hits[i + 1].first : steps;
        int ring = std::min(next - hits[i].first, SCORE_STEPS_PER_BAR);
        long on = start + long(hits[i].first) * timing_.step();
        int velocity = hits[i].second;
        // Allegro's player applies a channel's volume to the notes already
        // sounding once the events of a moment are done, except on the drum
        // channel: drums struck at tick 0, with the volume, sound as if it
        // were full (128). Scaling them by the volume makes them sound as
        // written.
        if (on == 0)
            velocity = std::max(1, (velocity * part.volume + 64) / 128);
        note(part, key, velocity, on, on + long(ring) * timing_.step() - timing_.step() / 8);
    }
}

void Compiler::play_block(const Block &block)
{
    int steps = block.bars * SCORE_STEPS_PER_BAR;
    positions_.clear();
    std::map<std::string, bool> started;
    for (const BlockLine &line : block.lines) {
        auto part = std::find_if(
            parts_.begin(), parts_.end(), [&](const Part &p) { return p.name == line.part; });
        if (part == parts_.end())
            fail(line.line_number, "no part is called \"" + line.part + "\"");
        if (part->drums()) {
            play_drums(line, *part, end_, steps);
            continue;
        }
        // A part's velocity, gate, length and octave carry from one of its
        // lines to the next within a block, and start afresh in each block.
        if (!started[part->name]) {
            started[part->name] = true;
            states_[part->name] = State();
        }
        state_ = states_[part->name];
        play_melody(line, *part, end_, steps);
        states_[part->name] = state_;
    }
    for (const auto &[part, position] : positions_)
        if (position != steps)
            fail(block.lines.front().line_number,
                 "part \"" + part->name + "\" fills " + std::to_string(position) + " of the " +
                     std::to_string(steps) + " sixteenths of block \"" + block.name + "\"");
    end_ += long(steps) * timing_.step();
}

void put_number(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void put_variable(std::vector<uint8_t> &out, uint32_t value)
{
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count--)
        out.push_back(uint8_t(groups[count] | (count ? 0x80 : 0)));
}

void put_track(std::vector<uint8_t> &out, std::vector<Event> events, long end)
{
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    long now = 0;
    for (const Event &event : events) {
        put_variable(body, uint32_t(event.tick - now));
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        now = event.tick;
    }
    put_variable(body, uint32_t(end - now));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put_number(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

Event text_event(uint8_t type, const std::string &text)
{
    Event event{0, 1, {0xFF, type}};
    put_variable(event.bytes, uint32_t(text.size()));
    event.bytes.insert(event.bytes.end(), text.begin(), text.end());
    return event;
}

std::vector<uint8_t> Compiler::write() const
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    put_number(out, uint32_t(parts_.size() + 1), 2);
    put_number(out, uint32_t(timing_.division), 2);

    uint32_t microseconds = timing_.microseconds;
    std::vector<Event> conductor = {
        text_event(0x03, title_),
        {0,
         1,
         {0xFF,
          0x51,
          0x03,
          uint8_t(microseconds >> 16),
          uint8_t(microseconds >> 8),
          uint8_t(microseconds)}},
        {0, 1, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
    };
    put_track(out, conductor, end_);
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part &part = parts_[i];
        uint8_t channel = uint8_t(part.channel);
        // Program, volume and pan at tick 0, before any note, so that the
        // music sounds right from its first event.
        std::vector<Event> events = {
            text_event(0x03, part.name),
            {0, 1, {uint8_t(0xC0 | channel), uint8_t(part.program)}},
            {0, 1, {uint8_t(0xB0 | channel), 7, uint8_t(part.volume)}},
            {0, 1, {uint8_t(0xB0 | channel), 10, uint8_t(part.pan)}},
        };
        events.insert(events.end(), tracks_[i].begin(), tracks_[i].end());
        put_track(out, events, end_);
    }
    return out;
}

std::vector<uint8_t> Compiler::run()
{
    read();
    timing_ = score_timing(tempo_);
    tracks_.assign(parts_.size(), {});
    for (const auto &[line, name] : order_) {
        std::string base = name;
        int times = 1;
        size_t star = name.find('*');
        if (star != std::string::npos) {
            base = name.substr(0, star);
            times = to_int(line, name.substr(star + 1), 1, 99, "a repeat count");
        }
        auto block = blocks_.find(base);
        if (block == blocks_.end())
            fail(line, "no block is called \"" + base + "\"");
        for (int i = 0; i < times; ++i)
            play_block(block->second);
    }
    keep_the_player_on_time();
    return write();
}

// The player plays a moment of the file (the events of all tracks due at
// one tick), then sleeps until the next, but never less than its shortest
// period: a note-off due a few milliseconds before the next sixteenth (a
// gated note, a drum's ring) would have every note of that sixteenth played
// late, the lead's included, by what the period has left. Such note-offs are
// moved onto the moment they would delay: the note rings a few
// milliseconds longer, and every note starts when it is due.
void Compiler::keep_the_player_on_time()
{
    const long units = unidades_por_tick_midi(timing_.microseconds, timing_.division);
    if (units <= 0)
        return;
    auto note_off = [](const Event &e) { return e.order == 0; };
    for (;;) {
        std::map<long, bool> moments;  // tick: holds an event other than a note-off
        for (const std::vector<Event> &track : tracks_)
            for (const Event &e : track)
                moments[e.tick] = moments[e.tick] || !note_off(e);
        long previous_call = 0;
        auto previous = moments.end();
        long late = -1, early = -1;
        for (auto m = moments.begin(); m != moments.end(); previous = m++) {
            const long due = m->first * units;
            const long call = previous == moments.end()
                                  ? due
                                  : std::max(due, previous_call + PERIODO_MINIMO_DEL_REPRODUCTOR);
            if (call > due && m->second && previous != moments.end() && !previous->second) {
                early = previous->first;
                late = m->first;
                break;
            }
            previous_call = call;
        }
        if (late < 0)
            return;
        for (std::vector<Event> &track : tracks_)
            for (Event &e : track)
                if (e.tick == early && note_off(e))
                    e.tick = late;
    }
}

}  // namespace

ScoreTiming score_timing(int bpm)
{
    const int ticks_per_beat = TICKS_POR_SEGUNDO * 60 / bpm;
    if (bpm > 0 && ticks_per_beat * bpm == TICKS_POR_SEGUNDO * 60) {
        const long beat = ticks_per_beat * unidades_del_periodo(TICKS_POR_SEGUNDO);
        // The player reads whole milliseconds of a tempo, and at most 5000
        // ticks a beat keeps every file tick longer than the game accepts.
        const long shortest = beat / (UNIDADES_POR_SEGUNDO / 1000);
        for (long ms = shortest; ms <= shortest + 2; ++ms)
            for (int division = 480; division <= 5000 && division <= ms * 10; division += 4)
                if (beat % division == 0 &&
                    unidades_por_tick_midi(uint32_t(ms * 1000), division) * division == beat)
                    return {division, uint32_t(ms * 1000)};
    }
    return {480, uint32_t(60000000 / bpm)};
}

bool compile_score(const std::string &text, std::vector<uint8_t> &smf, std::string &error)
{
    try {
        smf = Compiler(text).run();
        return true;
    } catch (const Failure &failure) {
        error = "line " + std::to_string(failure.line) + ": " + failure.what;
        return false;
    }
}
