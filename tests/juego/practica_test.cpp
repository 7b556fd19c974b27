// Practice at a slower speed: the tune's tempo scaled as the library itself
// reads it back (its length), with or without a tempo event of its own and
// refused whole when a track is damaged; and a practice played through the
// real loop sets no best and says its speed on the results.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preferencias/mejores.h"
#include "preferencias/preferencias.h"
#include "datos/letras.h"
#include "fixtures.h"
#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/practica.h"
#include "juego/practica_desde.h"
#include "replay.h"
#include "texto_en_pantalla.h"

namespace {

const std::string CARPETA = TRASTES_SOURCE_DIR "/tests/juego/replays/";

// The tune of bytes as the library loads it, scaled to porcentaje; its
// length in whole seconds, or -1 when the scaling refused it.
int segundos_a(const fixture::bytes &bytes, int porcentaje, bool *escalado = nullptr)
{
    const char *ruta = "practica.mid";
    fixture::escribir(ruta, bytes);
    MIDI *musica = load_midi(ruta);
    std::remove(ruta);
    if (!musica)
        return -2;
    const bool bien = escalar_tempo(musica, porcentaje);
    if (escalado)
        *escalado = bien;
    const int segundos = get_midi_length(musica);
    destroy_midi(musica);
    return segundos;
}

// A type-0 tune of `beats` beats with no tempo event: at the library's
// default of 120 beats a minute.
fixture::bytes sin_tempo(int beats)
{
    fixture::bytes pista = {0x00, 0xC0, 0x00};
    for (int i = 0; i < beats; ++i)
        pista.insert(pista.end(), {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
    pista.insert(pista.end(), {0x00, 0xFF, 0x2F, 0x00});
    fixture::bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    fixture::put32(b, uint32_t(pista.size()));
    b.insert(b.end(), pista.begin(), pista.end());
    return b;
}

TEST(Practica, TheTunesTempoIsScaledWithOrWithoutATempoEventOfItsOwn)
{
    // 40 beats at 120 a minute: 20 s at full speed, which the library
    // rounds down to whole seconds.
    for (const int porcentaje : {100, 90, 80, 70, 60, 50}) {
        SCOPED_TRACE(porcentaje);
        const double segundos = 20.0 * PRACTICA_PLENA / porcentaje;
        EXPECT_NEAR(segundos_a(fixture::smf(40), porcentaje), segundos, 1.0);
        EXPECT_NEAR(segundos_a(sin_tempo(40), porcentaje), segundos, 1.0);
    }
}

TEST(Practica, ADamagedTrackLeavesTheTuneAsItWas)
{
    // The tempo, then a meta event whose length runs past the track's end;
    // and a track that ends inside a delta time. The library's reader is
    // not given them: the game's own check turns such files away first.
    const fixture::bytes pistas[] = {
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x01, 0x7F, 'a'},
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x81},
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x45, 0x00},
    };
    for (const fixture::bytes &pista : pistas) {
        MIDI musica{};
        musica.divisions = 96;
        musica.track[0].len = int(pista.size());
        musica.track[0].data = static_cast<unsigned char *>(std::malloc(pista.size()));
        std::memcpy(musica.track[0].data, pista.data(), pista.size());
        EXPECT_FALSE(escalar_tempo(&musica, 50));
        EXPECT_EQ(fixture::bytes(musica.track[0].data, musica.track[0].data + musica.track[0].len),
                  pista)
            << "the tune was changed";
        std::free(musica.track[0].data);
    }
}

TEST(Practica, APracticeSetsNoBestAndTheResultsSayItsSpeed)
{
    replay::correr(replay::leer(CARPETA + "escape_before_beat.txt"));
    std::remove(ARCHIVO_PREFERENCIAS);
    olvidar_mejores();
    velocidad_de_practica = 70;
    replay::entrada e = replay::leer(CARPETA + "cool_good_wrong.txt");
    const replay::salida s = replay::correr(e);
    velocidad_de_practica = PRACTICA_PLENA;
    EXPECT_EQ(s.log.back().rfind("fin resultados", 0), 0u) << s.log.back();
    EXPECT_EQ(preferencia_entera("mejores", CANCIONES[0].nombre, SIN_MEJOR, 0, PRECISION_MAXIMA),
              SIN_MEJOR);
    const int oro = makecol(255, 201, 60);
    EXPECT_TRUE(muestra_texto(buffer, "Practice 70 %", letra_titulo(), oro, LOGROS_Y));
    EXPECT_FALSE(muestra_texto(buffer, "New best!", letra_titulo(), oro, LOGROS_Y));
    // At full speed the same play sets its best.
    replay::correr(e);
    EXPECT_EQ(preferencia_entera("mejores", CANCIONES[0].nombre, SIN_MEJOR, 0, PRECISION_MAXIMA),
              750);
}

TEST(Practica, F6AndF7ChooseWhereAPracticeStartsAndThePracticeLineSaysSo)
{
    // A built-in song has no sections: F6 comes back to its start at once
    // and the line stays away; F7 asks for a loop, which the line says has
    // no section to loop yet; a second F7 takes it back.
    auto pulsar = [](int tecla) {
        key[tecla] = 1;
        const bool cambio = cambiar_desde(0);
        key[tecla] = 0;
        cambiar_desde(0);
        return cambio;
    };
    ASSERT_TRUE(secciones_de_cancion(0).empty());
    EXPECT_EQ(linea_de_practica(), "");
    EXPECT_TRUE(pulsar(KEY_F6));
    EXPECT_EQ(seccion_de_practica, -1);
    EXPECT_EQ(linea_de_practica(), "");
    EXPECT_FALSE(practica_elegida(0));
    EXPECT_TRUE(pulsar(KEY_F7));
    EXPECT_EQ(linea_de_practica(), "Practice at 100 % (F5), from the start (F6), a section loops (F7)");
    EXPECT_FALSE(practica_elegida(0)) << "a loop with no section plays the song as a song";
    velocidad_de_practica = 70;
    EXPECT_TRUE(practica_elegida(0));
    EXPECT_TRUE(pulsar(KEY_F7));
    EXPECT_EQ(linea_de_practica(), "Practice at 70 % (F5)");
    velocidad_de_practica = PRACTICA_PLENA;
    EXPECT_FALSE(cambiar_desde(0)) << "no key, no change";
}

}  // namespace
