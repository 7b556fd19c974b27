// Reading Standard MIDI Files: byte fixtures for running status, tempo
// changes, type 0 against type 1, note-on of velocity 0, and damaged files.
#include "arreglo/smf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

bytes cabecera(int formato, int pistas, int division)
{
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            uint8_t(formato),
            0,
            uint8_t(pistas),
            uint8_t(division >> 8),
            uint8_t(division)};
}

// A track chunk around the given event bytes (delta times included).
bytes pista(const bytes &eventos)
{
    const size_t n = eventos.size();
    bytes b = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    for (uint8_t e : eventos)  // a loop, not insert: GCC 12 warns wrongly on that
        b.push_back(e);
    return b;
}

bytes unir(std::initializer_list<bytes> partes)
{
    bytes b;
    for (const bytes &p : partes)
        for (uint8_t e : p)
            b.push_back(e);
    return b;
}

// The library's MIDI player times each file tick in whole units of its
// 1,193,181 Hz timer: 1193181 / 2 / division of them until the first tempo
// event, (tempo / 1000) * 1193 / division after one, both truncated. The
// charts follow the music as it plays, so the reader counts the same way.
double unidades(long n) { return double(n) / 1193181; }

cancion_midi leer(const bytes &b)
{
    cancion_midi c;
    std::string error;
    EXPECT_TRUE(leer_smf(b, c, error)) << error;
    return c;
}

TEST(ChartsSmf, RunningStatusAndVelocityZeroEndNotes)
{
    // 96 ticks a quarter note, no tempo event: 120 BPM, so 96 ticks are half
    // a second, 96 x 6214 timer units as the player counts them.
    const cancion_midi c = leer(unir(
        {cabecera(0, 1, 96),
         pista({
             0x00, 0x90, 60,   100,             // C4 on
             0x60, 62,   90,                    // D4 on, running status
             0x60, 60,   0,                     // C4 on with velocity 0: C4 ends
             0x00, 0xFF, 0x01, 2,    'h', 'i',  // a text event between running-status events
             0x00, 62,   0,              // D4 ends, running status kept across the meta event
             0x81, 0x40, 0x80, 64,   0,  // a two-byte delta (192) and a note-off of a key never on
             0x00, 0xFF, 0x2F, 0x00,
         })}));
    ASSERT_EQ(c.notas.size(), 2u);  // velocity 0 is no onset
    EXPECT_EQ(c.notas[0].altura, 60);
    EXPECT_EQ(c.notas[0].tick, 0);
    EXPECT_DOUBLE_EQ(c.notas[0].duracion, unidades(192 * 6214));
    EXPECT_EQ(c.notas[1].altura, 62);
    EXPECT_EQ(c.notas[1].velocidad, 90);
    EXPECT_DOUBLE_EQ(c.notas[1].segundos, unidades(96 * 6214));
    EXPECT_DOUBLE_EQ(c.notas[1].duracion, unidades(96 * 6214));
    EXPECT_DOUBLE_EQ(c.duracion, unidades(384 * 6214));
}

TEST(ChartsSmf, TempoChangesShiftLaterNotes)
{
    const bytes tempos = pista({
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000 us a quarter: 120 BPM
        0x81, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // at 192 (1 s): 60 BPM
        0x00, 0xFF, 0x2F, 0x00,
    });
    const bytes notas = pista({
        0x00, 0xC0, 29,                                 // program change: one data byte
        0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 64,  // tick 192
        0x00, 0x90, 62, 100,                            // 1.0 s
        0x60, 0x90, 64, 100,  // tick 288: one quarter at 60 BPM later, 2.0 s
        0x00, 0xD0, 40,       // channel pressure: one data byte
        0x60, 0x80, 62, 0,   0x00, 0x80, 64,   0,  0x00, 0xFF, 0x2F, 0x00,
    });
    const cancion_midi c = leer(unir({cabecera(1, 2, 96), tempos, notas}));
    ASSERT_EQ(c.notas.size(), 3u);
    // 6213 timer units a tick at 120 BPM, 12427 at 60 BPM: the first second
    // of the tempo map plays in 0.99976 s.
    EXPECT_DOUBLE_EQ(c.notas[0].segundos, 0.0);
    EXPECT_DOUBLE_EQ(c.notas[1].segundos, unidades(192 * 6213));
    EXPECT_DOUBLE_EQ(c.notas[2].segundos, unidades(192 * 6213 + 96 * 12427));
    EXPECT_DOUBLE_EQ(c.notas[1].duracion, unidades(192 * 12427));
    EXPECT_DOUBLE_EQ(c.duracion, unidades(192 * 6213 + 192 * 12427));
    EXPECT_LT(c.notas[1].segundos, 1.0 - 2e-4);
    EXPECT_EQ(c.notas[2].pista, 1);
}

TEST(ChartsSmf, TypeZeroAndTypeOneGiveTheSameParts)
{
    // Channel 1 plays C4 then E4, channel 2 plays C3, once in one track...
    const cancion_midi cero =
        leer(unir({cabecera(0, 1, 480),
                   pista({
                       0x00, 0xFF, 0x03, 4,    'l',  'e',  'a', 'd', 0x00, 0x90, 60,   100,  0x00,
                       0x91, 48,   100,  0x83, 0x60, 0x80, 60,  0,   0x00, 0x90, 64,   100,  0x83,
                       0x60, 0x80, 64,   0,    0x00, 0x81, 48,  0,   0x00, 0xFF, 0x2F, 0x00,
                   })}));
    // ... and once in a tempo track and a track per channel.
    const cancion_midi uno = leer(unir({
        cabecera(1, 3, 480),
        pista({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}),
        pista({0x00, 0x90, 60,   100,  0x83, 0x60, 0x80, 60,   0,    0x00, 0x90,
               64,   100,  0x83, 0x60, 0x80, 64,   0,    0x00, 0xFF, 0x2F, 0x00}),
        pista({0x00, 0x91, 48, 100, 0x87, 0x40, 0x81, 48, 0, 0x00, 0xFF, 0x2F, 0x00}),
    }));
    EXPECT_EQ(cero.formato, 0);
    EXPECT_EQ(uno.formato, 1);
    EXPECT_EQ(cero.nombres_de_pista.at(0), "lead");
    ASSERT_EQ(cero.notas.size(), 3u);
    ASSERT_EQ(uno.notas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cero.notas[i].canal, uno.notas[i].canal);
        EXPECT_EQ(cero.notas[i].altura, uno.notas[i].altura);
        EXPECT_DOUBLE_EQ(cero.notas[i].segundos, uno.notas[i].segundos);
        EXPECT_DOUBLE_EQ(cero.notas[i].duracion, uno.notas[i].duracion);
    }
    EXPECT_DOUBLE_EQ(uno.notas[2].segundos, unidades(480 * 1242));
    EXPECT_EQ(uno.notas[2].pista, 1);  // E4, channel 1, in track 1
    EXPECT_EQ(uno.notas[1].pista, 2);  // C3, channel 2, in track 2
}

TEST(ChartsSmf, TheClockStartsWithTheFirstEvent)
{
    // Nothing at tick 0: the player's clock starts with the first event, at
    // tick 96, so that note is at 0 s.
    const cancion_midi c = leer(unir({cabecera(0, 1, 96), pista({
                                                              0x60,
                                                              0x90,
                                                              60,
                                                              100,
                                                              0x60,
                                                              0x90,
                                                              60,
                                                              0,
                                                              0x00,
                                                              0xFF,
                                                              0x2F,
                                                              0x00,
                                                          })}));
    ASSERT_EQ(c.notas.size(), 1u);
    EXPECT_DOUBLE_EQ(c.notas[0].segundos, 0.0);
}

TEST(ChartsSmf, DamagedFilesAreRefused)
{
    const bytes bien = pista({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00});
    const struct {
        const char *caso;
        bytes archivo;
    } casos[] = {
        {"no header", unir({bien})},
        {"type 2", unir({cabecera(2, 1, 96), bien})},
        {"a missing track", unir({cabecera(1, 2, 96), bien})},
        {"a chunk longer than the file",
         unir({cabecera(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0}})},
        {"no end of track", unir({cabecera(0, 1, 96), pista({0x00, 0x90, 60, 100})})},
        {"a data byte with no status",
         unir({cabecera(0, 1, 96), pista({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})})},
        {"a cut meta event", unir({cabecera(0, 1, 96), pista({0x00, 0xFF, 0x03, 9, 'a'})})},
        {"SMPTE time of no ticks a frame", unir({cabecera(0, 1, 0xE700), bien})},
        {"SMPTE time of one frame a second and no ticks", unir({cabecera(0, 1, 0xFF00), bien})},
    };
    for (const auto &c : casos) {
        cancion_midi cancion;
        std::string error;
        EXPECT_FALSE(leer_smf(c.archivo, cancion, error)) << c.caso;
        EXPECT_FALSE(error.empty()) << c.caso;
    }
}

}  // namespace
