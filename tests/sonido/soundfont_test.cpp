// A player's SoundFont is outside input: the check before FluidSynth reads
// it passes Debian's General MIDI SoundFont and a smallest whole one, and
// refuses every damaged file with its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sonido/soundfont.h"

namespace {

using bytes = std::vector<uint8_t>;

void poner32(bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

bytes trozo(const char *id, const bytes &datos)
{
    bytes b(id, id + 4);
    poner32(b, uint32_t(datos.size()));
    b.insert(b.end(), datos.begin(), datos.end());
    if (datos.size() % 2)
        b.push_back(0);
    return b;
}

bytes lista(const char *tipo, const std::vector<bytes> &trozos)
{
    bytes d(tipo, tipo + 4);
    for (const bytes &t : trozos)
        d.insert(d.end(), t.begin(), t.end());
    return trozo("LIST", d);
}

// The smallest whole SoundFont: a version, no samples, and each preset
// table's terminal record alone; `pdta` may be given instead of the real one.
bytes soundfont(const std::vector<bytes> *pdta = nullptr)
{
    const std::vector<bytes> tablas = {
        trozo("phdr", bytes(38)), trozo("pbag", bytes(4)),  trozo("pmod", bytes(10)),
        trozo("pgen", bytes(4)),  trozo("inst", bytes(22)), trozo("ibag", bytes(4)),
        trozo("imod", bytes(10)), trozo("igen", bytes(4)),  trozo("shdr", bytes(46))};
    bytes cuerpo = {'s', 'f', 'b', 'k'};
    for (const bytes &l : {lista("INFO", {trozo("ifil", {2, 0, 1, 0})}),
                           lista("sdta", {trozo("smpl", {})}), lista("pdta", pdta ? *pdta : tablas)})
        cuerpo.insert(cuerpo.end(), l.begin(), l.end());
    return trozo("RIFF", cuerpo);
}

std::string escribir(const std::string &nombre, const bytes &b)
{
    const std::string ruta = ::testing::TempDir() + "soundfont_" + nombre;
    std::ofstream(ruta, std::ios::binary).write(reinterpret_cast<const char *>(b.data()),
                                               std::streamsize(b.size()));
    return ruta;
}

TEST(SoundFont, AWholeOneIsTaken)
{
    std::string error;
    EXPECT_TRUE(revisar_soundfont(escribir("entero.sf2", soundfont()), error)) << error;
    for (const char *debian : {SOUNDFONT_TIMGM6MB, SOUNDFONT_FLUIDR3}) {
        if (std::filesystem::exists(debian)) {
            EXPECT_TRUE(revisar_soundfont(debian, error)) << error;
        }
    }
}

TEST(SoundFont, DamagedOnesAreRefusedWithTheirReason)
{
    const bytes bueno = soundfont();
    bytes otra_forma = bueno;
    otra_forma[8] = 'W';  // RIFF WAVE, say
    bytes largo_mentido = bueno;
    largo_mentido[4] += 2;  // the RIFF claims more than the file holds
    bytes tabla_rota = bueno;
    // The last table's length, a record and a byte: shdr now runs past its list.
    tabla_rota[tabla_rota.size() - 46 - 4] = 47;
    const std::vector<bytes> sin_shdr = {
        trozo("phdr", bytes(38)), trozo("pbag", bytes(4)),  trozo("pmod", bytes(10)),
        trozo("pgen", bytes(4)),  trozo("inst", bytes(22)), trozo("ibag", bytes(4)),
        trozo("imod", bytes(10)), trozo("igen", bytes(4))};
    const std::vector<bytes> registro_partido = {
        trozo("phdr", bytes(37)), trozo("pbag", bytes(4)),  trozo("pmod", bytes(10)),
        trozo("pgen", bytes(4)),  trozo("inst", bytes(22)), trozo("ibag", bytes(4)),
        trozo("imod", bytes(10)), trozo("igen", bytes(4)),  trozo("shdr", bytes(46))};
    const struct {
        const char *nombre;
        bytes datos;
        const char *motivo;
    } casos[] = {
        {"vacio", {}, "not a SoundFont"},
        {"wave", otra_forma, "not a SoundFont"},
        {"cortado", bytes(bueno.begin(), bueno.end() - 40), "truncated"},
        {"cabecera", bytes(bueno.begin(), bueno.begin() + 10), "not a SoundFont"},
        {"mentido", largo_mentido, "truncated"},
        {"tabla_rota", tabla_rota, "runs past"},
        {"sin_shdr", soundfont(&sin_shdr), "lacks tables"},
        {"partido", soundfont(&registro_partido), "whole number of records"},
        {"sin_listas", trozo("RIFF", {'s', 'f', 'b', 'k'}), "lacks its INFO"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = escribir(c.nombre, c.datos);
        std::string error;
        EXPECT_FALSE(revisar_soundfont(ruta, error));
        EXPECT_EQ(error.rfind(ruta, 0), 0u) << error;
        EXPECT_NE(error.find(c.motivo), std::string::npos) << error;
    }
}

TEST(SoundFont, WhatIsNoFileOrTooLargeIsRefused)
{
    std::string error;
    EXPECT_FALSE(revisar_soundfont(::testing::TempDir() + "no_existe.sf2", error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    EXPECT_FALSE(revisar_soundfont(::testing::TempDir(), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // A sparse file: the size is the file system's, no disk is used.
    const std::string enorme = escribir("enorme.sf2", soundfont());
    ASSERT_EQ(truncate(enorme.c_str(), off_t(SOUNDFONT_MAXIMO + 1)), 0);
    EXPECT_FALSE(revisar_soundfont(enorme, error));
    EXPECT_NE(error.find("MiB"), std::string::npos) << error;
}

}  // namespace
