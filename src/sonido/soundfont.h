// The SoundFont the synthesiser plays with: which file, and whether it is one.
//
// A SoundFont is a player's file like any other, and FluidSynth trusts what
// it reads: so a file is looked at first, cheaply (its chunks' headers, not
// its samples), and refused with the reason when it is not a whole RIFF
// `sfbk` file with its three lists and the preset data's nine tables, or is
// larger than the game will hold in memory.
#pragma once

#include <cstdint>
#include <string>

// The largest SoundFont the game loads: the whole file is held in memory.
constexpr int64_t SOUNDFONT_MAXIMO = int64_t(512) << 20;

// Where Debian puts the General MIDI SoundFonts, the fuller one first.
constexpr const char *SOUNDFONT_FLUIDR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr const char *SOUNDFONT_TIMGM6MB = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// True when ruta holds a SoundFont the synthesiser may be given; otherwise
// false, with the reason (the path first) in error.
bool revisar_soundfont(const std::string &ruta, std::string &error);

// The SoundFont to play with: the settings file's `[sound] soundfont`, when
// given, else FluidR3 when installed, else TimGM6mb; empty when there is
// none, with the reason in error.
std::string elegir_soundfont(std::string &error);
