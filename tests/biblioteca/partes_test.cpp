// Which part of a song is charted when no setting names one, on songs built
// to tempt the picker the wrong way; and the chart command's refusal of a
// part that gives no chart, which it once reported as playable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "arreglo/parte.h"
#include "arreglo/smf.h"
#include "midi_de_prueba.h"

namespace {

cancion_midi leida(const std::vector<prueba::parte> &partes)
{
    cancion_midi c;
    std::string error;
    EXPECT_TRUE(leer_smf(prueba::midi(partes), c, error)) << error;
    return c;
}

struct caso_de_parte {
    const char *nombre;
    std::vector<prueba::parte> partes;  // tracks 1, 2, ... in this order
    int pista;                          // the track that must be charted
};

TEST(Partes, TheMelodyIsPickedOverWhatOnlyLooksBusier)
{
    const caso_de_parte casos[] = {
        {"busy drums on channel 10 and a plain tune",
         {{"", 10, 160, 8, 1, 40}, {"", 1, 40, 8, 2, 60}},
         2},
        {"a bass far below a voice and a tune in its range",
         {{"", 2, 60, 8, 1, 28}, {"", 3, 60, 8, 1, 62}},
         2},
        {"an accompaniment of the same shape and a track named Lead Vocal",
         {{"Strings", 4, 40, 8, 1, 60}, {"Lead Vocal", 5, 40, 8, 1, 60}},
         2},
        {"a short flourish and a tune through the whole song",
         {{"", 1, 40, 8, 1, 66}, {"", 2, 50, 8, 2, 64}},
         2},
    };
    for (const caso_de_parte &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const cancion_midi c = leida(caso.partes);
        const std::vector<parte_midi> partes = partes_por_melodia(c);
        ASSERT_FALSE(partes.empty());
        EXPECT_EQ(partes.front().pista, caso.pista);
        for (const parte_midi &p : partes)
            EXPECT_NE(p.canal, 10) << "the drums are never a melody";
        pauta d;
        const std::vector<nota_chart> chart = arreglar_cancion(c, d);
        EXPECT_EQ(d.pista, caso.pista) << "the chart is made of the picked part";
        EXPECT_GE(int(chart.size()), NOTAS_MINIMAS);
    }
}

TEST(Partes, APartTooThinForAChartGivesWayToTheNext)
{
    // The first part looks most like a melody, but has 8 notes: too few.
    const cancion_midi c = leida({{"Melody", 1, 8, 8, 6, 62}, {"", 2, 40, 8, 1, 52}});
    ASSERT_EQ(partes_por_melodia(c).front().pista, 1);
    pauta d;
    const std::vector<nota_chart> chart = arreglar_cancion(c, d);
    EXPECT_EQ(d.pista, 2);
    EXPECT_GE(int(chart.size()), NOTAS_MINIMAS);
    // A part the settings name is charted as it is, however thin.
    pauta nombrada;
    std::string error;
    ASSERT_TRUE(poner_ajuste(nombrada, "track", "1", error)) << error;
    EXPECT_EQ(arreglar_cancion(c, nombrada).size(), 8u);
}

// The chart command's status and what it said.
int correr(const std::string &orden, std::string &salida)
{
    salida.clear();
    FILE *p = popen((orden + " 2>&1").c_str(), "r");
    char linea[512];
    while (p && std::fgets(linea, sizeof linea, p))
        salida += linea;
    const int estado = p ? pclose(p) : -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(Partes, TheChartCommandFailsOnAPartThatGivesNoChart)
{
    char plantilla[] = "/tmp/trastes-partes-XXXXXX";
    ASSERT_NE(mkdtemp(plantilla), nullptr);
    const std::string dir = plantilla;
    prueba::escribir(dir + "/tambores.mid", prueba::midi({{"Drums", 10, 80, 8, 1, 36}}));
    prueba::escribir(dir + "/melodia.mid", prueba::midi({{"", 1, 40, 8, 1, 60}}));
    const std::string base = std::string(TRASTES_CHART) + " --data " + TRASTES_DATA_DIR + " ";
    std::string salida;
    // Named or picked, a part with no notes is a failure, and no chart is left.
    for (const char *parte : {"", "--track 1 --channel 1 "}) {
        SCOPED_TRACE(parte);
        EXPECT_EQ(correr(base + parte + dir + "/tambores.mid " + dir + "/t.dat", salida), 1)
            << salida;
        EXPECT_NE(salida.find("gives 0 notes"), std::string::npos) << salida;
        EXPECT_EQ(salida.find("playable"), std::string::npos) << salida;
        EXPECT_NE(access((dir + "/t.dat").c_str(), F_OK), 0);
    }
    // With no part named, the tune is found and charted.
    EXPECT_EQ(correr(base + dir + "/melodia.mid " + dir + "/m.dat", salida), 0) << salida;
    EXPECT_NE(salida.find("\nplayable"), std::string::npos) << salida;
    std::filesystem::remove_all(dir);
}

}  // namespace
