// The song table and the cue tables the game compiles, read against the
// manifest and the song folders they are made from: the list, its order, the
// titles, the files and every cue, and the generated source's own lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comun/globales.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "juego/video.h"

namespace {

const std::string CANCIONES_DIR = TRASTES_SOURCE_DIR "/assets/songs/";

// The words of each line of a file, without its comments and empty lines.
std::vector<std::vector<std::string>> lineas(const std::string &ruta)
{
    // A missing file fails the check here but is read as no lines, so the callers go on with an
    // empty list.
    std::ifstream archivo(ruta);
    EXPECT_TRUE(archivo) << ruta;
    std::vector<std::vector<std::string>> todas;
    for (std::string linea; std::getline(archivo, linea);) {
        // Everything from the first '#' on is dropped; a line with no '#' gets find's npos, which
        // makes substr keep the whole line.
        std::istringstream palabras(linea.substr(0, linea.find('#')));
        std::vector<std::string> l;
        for (std::string p; palabras >> p;)
            l.push_back(p);
        if (!l.empty())
            todas.push_back(l);
    }
    return todas;
}

std::vector<std::string> manifiesto()
{
    std::vector<std::string> nombres;
    for (const auto &l : lineas(CANCIONES_DIR + "manifest")) {
        EXPECT_EQ(l.size(), 1u) << "a manifest line names one folder";
        // at(0) never fails here, since lineas drops lines without words.
        nombres.push_back(l.at(0));
    }
    return nombres;
}

// Only the first line of the folder's title file counts; a missing file gives an empty title.
std::string titulo(const std::string &nombre)
{
    std::ifstream archivo(CANCIONES_DIR + nombre + "/title");
    std::string t;
    std::getline(archivo, t);
    return t;
}

// One cue as a folder or the compiled table gives it; the equality and printing let EXPECT_EQ
// compare whole vectors and show which cue differs.
struct senal {
    int cuadro;
    std::string archivo;
    int bucle;
    bool operator==(const senal &o) const
    {
        return cuadro == o.cuadro && archivo == o.archivo && bucle == o.bucle;
    }
};

std::ostream &operator<<(std::ostream &o, const senal &s)
{
    return o << s.cuadro << " " << s.archivo << " " << s.bucle;
}

std::vector<senal> senales_de_carpeta(const std::string &nombre)
{
    std::vector<senal> senales;
    for (const auto &l : lineas(CANCIONES_DIR + nombre + "/cues")) {
        EXPECT_EQ(l.size(), 3u);
        const std::string &b = l.at(2);
        // A line "120 intro.bmp keep" becomes {120, "intro.bmp", MANTENER}; any other third word
        // must be a number for stoi.
        senales.push_back({std::stoi(l.at(0)), l.at(1), b == "keep" ? MANTENER : std::stoi(b)});
    }
    return senales;
}

std::vector<senal> senales_compiladas(int indice)
{
    std::vector<senal> senales;
    const tabla_de_senales &tabla = SENALES[indice];
    // Only the first cuantas entries of the song's table are read.
    for (int i = 0; i < tabla.cuantas; ++i)
        senales.push_back(
            {tabla.senales[i].cuadro, tabla.senales[i].archivo, tabla.senales[i].bucle});
    return senales;
}

TEST(Manifiesto, TheSongListIsTheManifestsSongsInItsOrder)
{
    const std::vector<std::string> lista = manifiesto();
    // ASSERT, not EXPECT: the loop indexes lista by the compiled count and must not run past it.
    ASSERT_EQ(CANCIONES_EN_LISTA, int(lista.size()));
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        const std::string &n = lista[i];
        EXPECT_EQ(CANCIONES[i].nombre, n) << "song " << i;
        EXPECT_EQ(CANCIONES[i].chart, "songs/" + n + ".dat");
        EXPECT_EQ(CANCIONES[i].musica, "songs/" + n + ".mid");
        EXPECT_EQ(nombres[i], titulo(n));
        EXPECT_TRUE(habilitado[i]) << n;
    }
}

TEST(Manifiesto, EachSongsCueTableIsItsFoldersCues)
{
    const std::vector<std::string> lista = manifiesto();
    ASSERT_EQ(CANCIONES_EN_LISTA, int(lista.size()));
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i) {
        const std::vector<senal> carpeta = senales_de_carpeta(lista[i]);
        EXPECT_FALSE(carpeta.empty()) << lista[i];
        EXPECT_EQ(senales_compiladas(i), carpeta) << lista[i];
    }
}

// Whoever reads the generated source finds each song under its name, then
// its cues one to a line, in the order of its folder.
TEST(Manifiesto, TheGeneratedSourceShowsEachSongByNameAndACueALine)
{
    std::ifstream fuente(TRASTES_GENERADO "/canciones.cpp");
    ASSERT_TRUE(fuente);
    std::vector<std::string> texto;
    for (std::string l; std::getline(fuente, l);)
        texto.push_back(l);
    const std::vector<std::string> lista = manifiesto();
    size_t linea = 0;
    for (size_t i = 0; i < lista.size(); ++i) {
        const std::string cabecera =
            "// Song " + std::to_string(i) + ", " + lista[i] + ": \"" + titulo(lista[i]) + "\".";
        // The search goes on from where the last song's table ended, so songs found out of
        // manifest order are reported missing.
        while (linea < texto.size() && texto[linea] != cabecera)
            ++linea;
        ASSERT_LT(linea, texto.size()) << "no line " << cabecera;
        // From the song's comment line, the cue rows start three lines further down.
        linea += 3;  // the table's declaration and its column heads
        for (const senal &s : senales_de_carpeta(lista[i])) {
            ASSERT_LT(linea, texto.size());
            std::istringstream fila(texto[linea++]);
            char llave, coma;
            senal leida;
            std::string archivo, bucle;
            // A row such as {120, "intro.bmp", MANTENER}, reads '{', 120, ',', then "intro.bmp",
            // with its comma and MANTENER}, with its closing brace, as two whitespace-separated
            // words.
            fila >> llave >> leida.cuadro >> coma >> archivo >> bucle;
            EXPECT_EQ(archivo, "\"" + s.archivo + "\",");
            EXPECT_EQ(bucle, (s.bucle == MANTENER ? "MANTENER" : std::to_string(s.bucle)) + "},");
            EXPECT_EQ(leida.cuadro, s.cuadro);
        }
        // at() fails the test with an exception, rather than reading past the text, when the file
        // ends right after the last cue.
        EXPECT_EQ(texto.at(linea), "};") << lista[i] << ": one line per cue, and no more";
    }
}

}  // namespace
