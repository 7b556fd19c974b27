// The check every MIDI passes before the library loads or plays it: each way
// a tune can lead the library's player out of its tracks is refused, with a
// sentence saying where; every tune the game ships passes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "datos/revision_midi.h"
#include "datos/tabla_de_canciones.h"
#include "fixtures.h"
#include "juego/tablero.h"

namespace {

using fixture::bytes;

// A type-0 file of one track, with the header's division.
bytes smf_de(const bytes &pista, unsigned division = 96)
{
    // Header chunk "MThd" with length 6, format 0 and one track; the Standard MIDI File keeps
    // these numbers big-endian, so byte 7 is the length's low byte, byte 9 the format's and byte
    // 11 the track count's.
    bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    // The division takes bytes 12 and 13, then the track chunk follows with its name at 14 and its
    // length at 18 to 21.
    fixture::put16(b, division);
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    fixture::put32(b, uint32_t(pista.size()));
    b.insert(b.end(), pista.begin(), pista.end());
    return b;
}

// An empty string means the file passes; otherwise it is the whole sentence of refusal.
std::string revisar(const bytes &b) { return revisar_midi(b.data(), b.size()); }

// A delta of 0, then the meta event 0x2F of length 0: the end of a track.
const bytes FIN = {0x00, 0xFF, 0x2F, 0x00};

bytes con_fin(bytes pista)
{
    pista.insert(pista.end(), FIN.begin(), FIN.end());
    return pista;
}

TEST(RevisionMidi, SoundFilesPass)
{
    EXPECT_EQ(revisar(fixture::smf(4)), "");
    // Running status, a system-exclusive message, a text event, and bytes
    // after the end of the track, which the library never reads.
    bytes pista =
        con_fin({0x00, 0x99, 36,   100,  0x10, 38,  90,   0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,
                 0x00, 0xFF, 0x01, 0x02, 'h',  'i', 0x00, 0xC9, 0x05, 0x00, 0xE0, 0x00, 0x40});
    // Counted inside the track's length but after the end-of-track event, so it must not cause a
    // refusal.
    pista.push_back(0xAB);
    EXPECT_EQ(revisar(smf_de(pista)), "");
    // GTEST_SKIP leaves the test at the first missing tune, so in a partly built tree the
    // remaining tunes are not checked.
    for (const archivos_de_cancion &cancion : CANCIONES) {
        const bytes real = fixture::leer(std::string(TRASTES_DATA_DIR) + "/" + cancion.musica);
        if (real.empty())
            GTEST_SKIP() << "the data tree is not built";
        EXPECT_EQ(revisar(real), "") << cancion.musica;
    }
}

TEST(RevisionMidi, EachFaultIsRefusedWithWhereItLies)
{
    bytes dos_pistas_anunciadas = smf_de(con_fin({}));
    // One track chunk follows while the header now announces two.
    dos_pistas_anunciadas[11] = 2;
    bytes cabecera_larga = smf_de(con_fin({}));
    // The header length goes from 6 to 7 while its chunk still holds 6 bytes.
    cabecera_larga[7] = 7;
    bytes tipo_2 = smf_de(con_fin({}));
    tipo_2[9] = 2;
    bytes pista_larga = smf_de(con_fin({}));
    // With the end-of-track alone the length is 4; 0x40 makes it 64 while only 4 bytes follow.
    pista_larga[21] = 0x40;  // the track's length, past the end of the file

    // Byte positions in the expected sentences count from 0 at the first byte of track data: in
    // {0x00, 0x99, 0xFF, 100} the delta is byte 0, the status byte 1 and the bad key byte 2.
    const struct {
        const char *caso;
        bytes archivo;
        const char *motivo;
    } casos[] = {
        {"not MIDI",
         {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "it is not a Standard MIDI File."},
        {"header of 7", cabecera_larga, "its header is 7 bytes long instead of 6."},
        {"type 2", tipo_2, "it is a MIDI file of type 2; the game plays types 0 and 1."},
        {"a track missing", dos_pistas_anunciadas, "track 2 is missing."},
        {"track past the file", pista_larga, "track 1 runs past the end of the file."},
        {"division 0", smf_de(con_fin({}), 0),
         "its division of 0 ticks a beat is not one the game plays."},
        {"SMPTE division", smf_de(con_fin({}), 0xE728),
         "its division of 59176 ticks a beat is not one the game plays."},
        {"division too fine", smf_de(con_fin({}), 6000),
         "its division of 6000 ticks a beat makes ticks shorter than 100 microseconds."},
        {"a drum key of 0xFF", smf_de(con_fin({0x00, 0x99, 0xFF, 100})),
         "track 1, byte 2: a channel message carries the data byte 0xFF; data bytes are below "
         "0x80."},
        {"a velocity of 0x80", smf_de(con_fin({0x00, 0x90, 60, 0x80})),
         "track 1, byte 3: a channel message carries the data byte 0x80; data bytes are below "
         "0x80."},
        {"a program of 0x90", smf_de(con_fin({0x00, 0xC0, 0x90})),
         "track 1, byte 2: a channel message carries the data byte 0x90; data bytes are below "
         "0x80."},
        {"running status first", smf_de(con_fin({0x00, 60, 100})),
         "track 1, byte 1: a running status comes before any status byte."},
        {"note cut by the track's end", smf_de({0x00, 0x90, 60}),
         "track 1, byte 2: a channel message runs past the track."},
        {"no end of track", smf_de({0x00, 0x90, 60, 100}),
         "track 1, byte 4: the track ends without its end-of-track event."},
        {"an empty track", smf_de({}),
         "track 1, byte 0: the track ends without its end-of-track event."},
        {"delta of five bytes", smf_de(con_fin({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100})),
         "track 1, byte 4: a delta time runs past the track or is longer than four bytes."},
        {"sysex past the track", smf_de(con_fin({0x00, 0xF0, 0x7F})),
         "track 1, byte 3: a system-exclusive message runs past the track."},
        {"meta past the track", smf_de(con_fin({0x00, 0xFF, 0x01, 0x7F})),
         "track 1, byte 4: a meta event runs past the track."},
        {"meta length of five bytes",
         smf_de(con_fin({0x00, 0xFF, 0x01, 0x8F, 0x8F, 0x8F, 0x8F, 0x0F})),
         "track 1, byte 7: a meta event runs past the track."},
        {"tempo of two bytes", smf_de(con_fin({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})),
         "track 1, byte 4: a tempo event holds 2 bytes instead of 3."},
        {"tempo of 0", smf_de(con_fin({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00})),
         "track 1, byte 4: a tempo of 0 microseconds a beat makes ticks shorter than 100 "
         "microseconds."},
        {"a system status", smf_de(con_fin({0x00, 0xF2, 0x10, 0x10})),
         "track 1, byte 2: the status byte 0xF2 has no place in a MIDI file."},
    };
    // Sentences are compared whole, so a change of wording in revisar_midi shows here.
    for (const auto &c : casos)
        EXPECT_EQ(revisar(c.archivo), c.motivo) << c.caso;
}

// Random bytes under correct track lengths, as a damaged tune brings them:
// whatever passes is made of whole events ending in an end-of-track, so the
// walk through every cut and every random track never leaves the bytes.
TEST(RevisionMidi, RandomTracksUnderCorrectLengthsAreRefused)
{
    // A fixed seed gives the same 2000 tracks on every run, so a failure can be repeated.
    std::mt19937 azar(9);
    int refusadas = 0;
    for (int i = 0; i < 2000; ++i) {
        // Between 1 and 64 random bytes, with the chunk length always matching them.
        bytes pista(1 + azar() % 64);
        for (uint8_t &b : pista)
            b = uint8_t(azar());
        refusadas += !revisar(smf_de(pista)).empty();
    }
    // Up to 9 of the 2000 may pass; any that does has to be whole events ending in end-of-track.
    EXPECT_GT(refusadas, 1990);
    const bytes bueno = fixture::smf(3);
    // Every cut, from 0 bytes up to one short of the whole file, must be refused: the header, the
    // chunk length or the last event is left incomplete.
    for (size_t largo = 0; largo < bueno.size(); ++largo)
        EXPECT_NE(revisar(bytes(bueno.begin(), bueno.begin() + largo)), "") << "cut at " << largo;
}

// The tunes inside datafiles: a division, then 32 tracks, unused ones empty.
bytes tune_de(const std::vector<bytes> &pistas, unsigned division = 96)
{
    // No MThd header here: the tune is the 2-byte division, then PISTAS_MIDI tracks, each a 32-bit
    // length followed by its bytes.
    bytes b;
    fixture::put16(b, division);
    for (int i = 0; i < PISTAS_MIDI; ++i) {
        const bytes vacia;
        // Tracks past the list given get a length of 0 and no bytes.
        const bytes &p = i < int(pistas.size()) ? pistas[i] : vacia;
        fixture::put32(b, uint32_t(p.size()));
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

TEST(RevisionMidi, DatafileTunesAreWalkedTrackByTrack)
{
    auto revisar_tune = [](const bytes &b) { return revisar_midi_datafile(b.data(), b.size()); };
    const fixture::objeto bueno = fixture::midi();
    EXPECT_EQ(revisar_tune(bueno.datos), "");
    // Unlike the Standard MIDI File, where an empty track is refused, an empty track here is an
    // unused one and passes.
    EXPECT_EQ(revisar_tune(tune_de({con_fin({0x00, 0x90, 60, 100}), {}, con_fin({})})), "");
    // The fault is in the second track, so the sentence says track 2 and counts bytes from that
    // track's start.
    EXPECT_EQ(revisar_tune(tune_de({con_fin({}), con_fin({0x00, 0x90, 60, 0xFF})})),
              "track 2, byte 3: a channel message carries the data byte 0xFF; data bytes are below "
              "0x80.");
    EXPECT_EQ(revisar_tune(tune_de({{0x00, 0x90, 60, 100}})),
              "track 1, byte 4: the track ends without its end-of-track event.");
    EXPECT_EQ(revisar_tune(tune_de({con_fin({})}, 0)),
              "its division of 0 ticks a beat is not one the game plays.");
    bytes sobra = tune_de({con_fin({})});
    // A single byte after the 32nd track is enough to be refused.
    sobra.push_back(0);
    EXPECT_EQ(revisar_tune(sobra), "bytes follow its last track.");
    bytes corta = tune_de({con_fin({})});
    // Dropping 2 bytes cuts the last empty track's 4-byte length, so track 32 cannot be read.
    corta.resize(corta.size() - 2);
    EXPECT_EQ(revisar_tune(corta), "track 32 is missing.");
}

}  // namespace
