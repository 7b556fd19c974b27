// The song library on real files: the layouts a player's songs come in, every
// kind of bad file a player can bring, the cache that spares a second start
// its charting, and the key that keeps a best when a file moves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "arreglo/validador.h"
#include "biblioteca/biblioteca.h"
#include "biblioteca/dificultad.h"
#include "biblioteca/formatos.h"
#include "biblioteca/mejores_por_cancion.h"
#include "carpeta_del_juego.h"
#include "comun/globales.h"
#include "datos/notas_chart.h"
#include "datos/tabla_de_canciones.h"
#include "juego/tablero.h"
#include "midi_de_prueba.h"
#include "ogg_prueba.h"
#include "preferencias/mejores.h"

namespace fs = std::filesystem;

namespace {

// A part a player can strum: one note a beat for 40 beats, 20 s at 120 BPM,
// from 4 s on (a note due before 3.4 s cannot rise the whole board, and is
// left out).
const prueba::parte MELODIA{"", 1, 40, 8, 1, 60};

class Biblioteca : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(juego.lista);
        std::string error;
        ASSERT_TRUE(preparar_validador(juego.ruta, error)) << error;
        canciones = juego.ruta + "/mis canciones";
        fs::create_directory(canciones);
        std::ofstream("tres-trastes.cfg") << "[library]\nfolder1 = " << canciones << "\n";
        olvidar_mejores();
    }
    void TearDown() override
    {
        // The built-in songs alone again, for the next test.
        std::ofstream("tres-trastes.cfg") << "";
        cargar_biblioteca("/nonexistent");
    }

    carga_de_biblioteca cargar() { return cargar_biblioteca("/nonexistent"); }

    // The song found at lugar, or null.
    static const cancion *hallada(const std::string &lugar)
    {
        for (const cancion &s : biblioteca)
            if (s.lugar == lugar)
                return &s;
        return nullptr;
    }
    // The reason given for the refused file, "" when it was not refused.
    static std::string rehusado(const std::string &archivo)
    {
        for (const rechazo &r : rechazados)
            if (r.archivo == archivo)
                return r.motivo;
        return "";
    }

    carpeta_del_juego juego;
    std::string canciones;
};

TEST_F(Biblioteca, TheLayoutsOfAPlayersSongsComeAfterTheBuiltInOnesInTheirFoldersOrder)
{
    prueba::escribir(canciones + "/solo.mid", prueba::midi({MELODIA}, "Alone Tune"));
    // A bass on track 1 from beat 8, the melody on track 2 from beat 16: the
    // song.ini names the bass, which the game would not have picked.
    fs::create_directory(canciones + "/con ini");
    prueba::escribir(canciones + "/con ini/tema.mid",
                     prueba::midi({{"", 1, 40, 8, 2, 36}, {"Lead", 2, 40, 16, 1, 64}}));
    std::ofstream(canciones + "/con ini/song.ini")
        << "[song]\nname = Named Part\nartist = Someone\ntrack = 1\nchannel = 1\n";
    // A chart of its own, of three notes: charted from the music it would have forty.
    fs::create_directory(canciones + "/con chart");
    prueba::escribir(canciones + "/con chart/propio.mid", prueba::midi({MELODIA}));
    std::vector<nota_chart> propio;
    for (int i = 0; i < 20; ++i)
        propio.push_back({1 << (i % 3), 200 + 20 * i, 337 + 20 * i});
    std::string error;
    ASSERT_TRUE(escribir_chart(canciones + "/con chart/propio.dat", propio, error)) << error;
    std::ofstream(canciones + "/roto.mid") << "this is no MIDI file\n";

    const carga_de_biblioteca carga = cargar();
    EXPECT_EQ(carga.encontradas, 4);
    ASSERT_EQ(biblioteca.size(), size_t(CANCIONES_EN_LISTA + 4));
    for (int i = 0; i < CANCIONES_EN_LISTA; ++i)
        EXPECT_EQ(biblioteca[size_t(i)].clave, CANCIONES[i].nombre) << "built-in songs first";
    // The folder's own files by name, then its folders by name.
    const std::string orden[] = {canciones + "/roto.mid", canciones + "/solo.mid",
                                 canciones + "/con chart/propio.mid", canciones + "/con ini"};
    for (size_t i = 0; i < std::size(orden); ++i)
        EXPECT_EQ(biblioteca[CANCIONES_EN_LISTA + i].lugar, orden[i]);
    ASSERT_EQ(nombres.size(), biblioteca.size());
    ASSERT_EQ(habilitado.size(), biblioteca.size());

    const cancion *roto = hallada(canciones + "/roto.mid");
    EXPECT_FALSE(roto->habilitada);
    EXPECT_NE(roto->motivo.find("not a MIDI file"), std::string::npos) << roto->motivo;
    EXPECT_FALSE(habilitado[CANCIONES_EN_LISTA]);

    const cancion *solo = hallada(canciones + "/solo.mid");
    EXPECT_TRUE(solo->habilitada) << solo->motivo;
    EXPECT_EQ(solo->titulo, "Solo") << "its file's name, not its first track's";
    EXPECT_EQ(std::string(nombres[CANCIONES_EN_LISTA + 1]), "Solo");
    EXPECT_EQ(solo->notas, 40);
    EXPECT_NEAR(solo->segundos, 23.75, 0.3);
    EXPECT_EQ(solo->clave.rfind("song-", 0), 0u);
    EXPECT_FALSE(solo->senales.empty());

    const cancion *con_ini = hallada(canciones + "/con ini");
    ASSERT_TRUE(con_ini->habilitada) << con_ini->motivo;
    EXPECT_EQ(con_ini->titulo, "Named Part");
    EXPECT_EQ(con_ini->artista, "Someone");
    std::vector<nota_chart> hecho;
    ASSERT_TRUE(leer_chart(con_ini->chart, hecho, error)) << error;
    // The bass's first note, at beat 8 (4 s): the melody's would be at 8 s.
    EXPECT_NEAR(hecho.front().cuadro_golpe, 4 * 40 + 1, 1);

    const cancion *con_chart = hallada(canciones + "/con chart/propio.mid");
    ASSERT_TRUE(con_chart->habilitada) << con_chart->motivo;
    ASSERT_TRUE(leer_chart(con_chart->chart, hecho, error)) << error;
    EXPECT_EQ(hecho, propio) << "its own chart, not one the game made";
}

// Each file a player might bring that the game cannot use: refused in the
// walk, or found and greyed, always with its reason; the good song beside
// them is still there.
struct caso_malo {
    const char *nombre;
    std::function<void(const std::string &carpeta)> hacer;
    std::string archivo;  // refused in the walk (relative to the folder), or ""
    std::string lugar;    // found and greyed (relative), or ""
    const char *motivo;   // words of the reason
};

TEST_F(Biblioteca, EveryBadFileIsRefusedOrGreyedWithItsReasonAndTheRestStillLoads)
{
    const auto midi_bueno = prueba::midi({MELODIA});
    const caso_malo casos[] = {
        {"over 16 MB",
         [](const std::string &c) {
             std::ofstream(c + "/grande.mid");
             fs::resize_file(c + "/grande.mid", 17 << 20);
         },
         "", "/grande.mid", "over 16 MB"},
        {"a newline in its name",
         [&](const std::string &c) { prueba::escribir(c + "/dos\nlineas.mid", midi_bueno); },
         "/dos\\x0Alineas.mid", "", "control character"},
        {"a name that is no UTF-8",
         [&](const std::string &c) { prueba::escribir(c + "/\xff\xfe.mid", midi_bueno); },
         "/\\xFF\\xFE.mid", "", "not valid UTF-8"},
        {"a circle of links",
         [](const std::string &c) {
             fs::create_directory(c + "/vuelta");
             fs::create_directory_symlink(c, c + "/vuelta/atras");
         },
         "/vuelta/atras", "", "read already"},
        {"a song.ini of garbage",
         [&](const std::string &c) {
             fs::create_directory(c + "/basura");
             prueba::escribir(c + "/basura/x.mid", midi_bueno);
             std::ofstream(c + "/basura/song.ini", std::ios::binary)
                 << std::string("\x01\x02[song]\0name=\xff", 14);
         },
         "", "/basura", "not a text file"},
        {"a song.ini with a bad value",
         [&](const std::string &c) {
             fs::create_directory(c + "/mal_valor");
             prueba::escribir(c + "/mal_valor/x.mid", midi_bueno);
             std::ofstream(c + "/mal_valor/song.ini") << "[song]\ntrack = banana\n";
         },
         "", "/mal_valor", "bad value"},
        {"a chart that does not match its song",
         [&](const std::string &c) {
             prueba::escribir(c + "/ajeno.mid", midi_bueno);
             std::vector<nota_chart> largo;
             for (int i = 0; i < 20; ++i)
                 largo.push_back({1, 2000 + 40 * i, 2137 + 40 * i});  // 53 s on, in a 24 s song
             std::string error;
             escribir_chart(c + "/ajeno.dat", largo, error);
         },
         "", "/ajeno.mid", "does not match"},
        {"a part of drums alone",
         [](const std::string &c) {
             prueba::escribir(c + "/tambores.mid", prueba::midi({{"Drums", 10, 80, 4, 1, 36}}));
         },
         "", "/tambores.mid", "only 0 notes"},
        {"too few notes to play",
         [](const std::string &c) {
             prueba::escribir(c + "/corta.mid", prueba::midi({{"", 1, 6, 8, 1, 60}}));
         },
         "", "/corta.mid", "only 6 notes"},
        {"a folder of 100,000 entries",
         [](const std::string &c) {
             fs::create_directory(c + "/enorme");
             for (int i = 0; i < 100000; ++i)
                 std::ofstream(c + "/enorme/" + std::to_string(i));
         },
         "/enorme", "", "more than 20000 entries"},
    };
    prueba::escribir(canciones + "/buena.mid", midi_bueno);
    for (const caso_malo &caso : casos)
        caso.hacer(canciones);
    cargar();
    const cancion *buena = hallada(canciones + "/buena.mid");
    ASSERT_NE(buena, nullptr);
    EXPECT_TRUE(buena->habilitada) << buena->motivo;
    for (const caso_malo &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::string motivo;
        if (!caso.archivo.empty()) {
            motivo = rehusado(canciones + caso.archivo);
        } else {
            const cancion *s = hallada(canciones + caso.lugar);
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->habilitada);
            motivo = s->motivo;
        }
        EXPECT_NE(motivo.find(caso.motivo), std::string::npos) << "reason: \"" << motivo << "\"";
    }
}

TEST_F(Biblioteca, ASecondStartChartsNothingAndAChangedFileIsChartedAgain)
{
    prueba::escribir(canciones + "/una.mid", prueba::midi({MELODIA}));
    prueba::escribir(canciones + "/otra.mid", prueba::midi({{"", 1, 30, 8, 1, 62}}));
    EXPECT_EQ(cargar().charteadas, 2);
    const std::string chart = hallada(canciones + "/una.mid")->chart;
    const auto hecho = fs::last_write_time(chart);
    const auto indice = fs::last_write_time("cache/songs.txt");

    const carga_de_biblioteca segunda = cargar();
    EXPECT_EQ(segunda.encontradas, 2);
    EXPECT_EQ(segunda.charteadas, 0);
    EXPECT_EQ(fs::last_write_time(chart), hecho) << "the chart was not written again";
    EXPECT_EQ(fs::last_write_time("cache/songs.txt"), indice) << "nor the index";
    EXPECT_TRUE(hallada(canciones + "/una.mid")->habilitada);
    EXPECT_EQ(hallada(canciones + "/una.mid")->notas, 40) << "what was learnt is kept";

    // Other music in the same file: charted again, and only that song.
    prueba::escribir(canciones + "/una.mid", prueba::midi({{"", 1, 24, 8, 1, 60}}));
    const carga_de_biblioteca tercera = cargar();
    EXPECT_EQ(tercera.charteadas, 1);
    EXPECT_EQ(hallada(canciones + "/una.mid")->notas, 24);
}

TEST_F(Biblioteca, AStartOutOfChartingTimeLeavesTheNewSongsGreyForTheNext)
{
    prueba::escribir(canciones + "/una.mid", prueba::midi({MELODIA}));
    prueba::escribir(canciones + "/otra.mid", prueba::midi({{"", 1, 30, 8, 1, 62}}));
    const carga_de_biblioteca sin_tiempo = cargar_biblioteca("/nonexistent", 0);
    EXPECT_EQ(sin_tiempo.encontradas, 2);
    EXPECT_EQ(sin_tiempo.charteadas, 0);
    for (const char *nombre : {"/una.mid", "/otra.mid"}) {
        const cancion *s = hallada(canciones + nombre);
        ASSERT_NE(s, nullptr) << nombre;
        EXPECT_FALSE(s->habilitada);
        EXPECT_NE(s->motivo.find("next start"), std::string::npos) << s->motivo;
    }
    const carga_de_biblioteca siguiente = cargar();
    EXPECT_EQ(siguiente.charteadas, 2) << "what waited is charted now";
    EXPECT_TRUE(hallada(canciones + "/una.mid")->habilitada);
}

TEST_F(Biblioteca, ABestStaysWithItsSongWhenTheFileIsRenamedAndMoved)
{
    prueba::escribir(canciones + "/antes.mid", prueba::midi({MELODIA}));
    cargar();
    const int indice = int(hallada(canciones + "/antes.mid") - biblioteca.data());
    ASSERT_TRUE(registrar_precision(indice, 875));
    const std::string clave = biblioteca[size_t(indice)].clave;

    fs::create_directory(canciones + "/otro sitio");
    fs::rename(canciones + "/antes.mid", canciones + "/otro sitio/despues.mid");
    olvidar_mejores();
    cargar();
    const cancion *movida = hallada(canciones + "/otro sitio/despues.mid");
    ASSERT_NE(movida, nullptr);
    EXPECT_EQ(movida->clave, clave);
    EXPECT_EQ(mejor_precision(int(movida - biblioteca.data())), 875);
    std::ifstream archivo("tres-trastes.cfg");
    const std::string texto((std::istreambuf_iterator<char>(archivo)), {});
    EXPECT_NE(texto.find(clave + " = 875"), std::string::npos) << texto;
}

}  // namespace

// A five-fret song folder of the test's own making: its song.ini, notes.mid
// and recordings as given ("" leaves a file out).
void carpeta_de_cinco(const std::string &carpeta,
                      const std::string &ini,
                      const std::vector<uint8_t> &notas,
                      const std::string &audio)
{
    fs::create_directories(carpeta);
    std::ofstream(carpeta + "/song.ini") << ini;
    prueba::escribir(carpeta + "/notes.mid", notas);
    if (audio == "tone")
        ASSERT_TRUE(escribir_ogg(carpeta + "/song.ogg", 44100, {{0, 4410, 440, 0.5}}));
    else if (!audio.empty())
        std::ofstream(carpeta + "/song.ogg") << audio;
}

TEST_F(Biblioteca, AFiveFretFolderIsListedUnderItsGroupWithItsDifficultiesOrRefusedWithItsReason)
{
    // Easy's green, yellow and orange climbing a beat apart: 24 gems of 40 notes.
    const std::vector<uint8_t> guitarra = prueba::midi({{"PART GUITAR", 1, 40, 8, 1, 60}});
    std::ofstream(canciones + "/library.ini") << "[library]\nname = Test Pack\n";
    struct caso {
        const char *carpeta;
        std::string ini;
        std::vector<uint8_t> notas;
        std::string audio;
        const char *motivo;  // what the reason says; "" for the sound folder
    };
    const std::vector<caso> casos = {
        {"sound", "[song]\nname = Tres Tonos\nartist = Nadie\ndelay = -20\n", guitarra, "tone", ""},
        {"no gems", "[song]\nname = Grave\n", prueba::midi({{"PART GUITAR", 1, 40, 8, 1, 36}}),
         "tone", "no difficulty"},
        {"garbage ini", std::string("[song]\nname = \x01\x02\0x", 17), guitarra, "tone",
         "song.ini is not a text file"},
        {"bad delay", "[song]\ndelay = soon\n", guitarra, "tone", "delay = soon"},
        {"garbage ogg", "[song]\nname = Ruido\n", guitarra, "OggS but nothing after",
         "its song.ogg: not an Ogg Vorbis file"},
        {"hostile midi", "[song]\n", std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6}, "tone",
         ""},
        // Its gems are no music: never played through the synthesiser as a MIDI song.
        {"no recording", "[song]\nname = Muda\n", guitarra, "",
         "no song.ogg, guitar.ogg or rhythm.ogg"},
    };
    for (const caso &c : casos)
        carpeta_de_cinco(canciones + "/" + c.carpeta, c.ini, c.notas, c.audio);
    cargar();
    for (const caso &c : casos) {
        SCOPED_TRACE(c.carpeta);
        const cancion *s = hallada(canciones + "/" + c.carpeta);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->tipo, CANCION_FOF);
        EXPECT_EQ(s->grupo, "Test Pack");
        EXPECT_EQ(s->habilitada, std::string(c.carpeta) == "sound") << s->motivo;
        if (std::string(c.carpeta) == "sound") {
            EXPECT_EQ(s->titulo, "Tres Tonos");
            EXPECT_EQ(s->artista, "Nadie");
            EXPECT_EQ(s->nivel, "Easy");
            EXPECT_EQ(s->notas, 24);
            EXPECT_EQ(s->clave.rfind("song-", 0), 0u);
            EXPECT_EQ(s->clave.substr(s->clave.size() - 5), "-easy");
            ASSERT_EQ(s->grabaciones.size(), 1u);
            EXPECT_EQ(s->principal, -1);
            // The chart played is Easy's: green, yellow, orange climbing (orange
            // takes the top lane by moving the window), then green again.
            std::vector<nota_chart> notas;
            std::string error;
            ASSERT_TRUE(leer_chart(s->chart, notas, error)) << error;
            ASSERT_EQ(notas.size(), 24u);
            EXPECT_EQ(notas[0].trastes, 1);
            EXPECT_EQ(notas[1].trastes, 4);
            EXPECT_EQ(notas[2].trastes, 4);
            EXPECT_EQ(notas[3].trastes, 1);
        } else if (std::string(c.carpeta) == "hostile midi") {
            EXPECT_FALSE(s->motivo.empty());
        } else {
            EXPECT_NE(s->motivo.find(c.motivo), std::string::npos) << s->motivo;
        }
    }
    // The group renamed: the next start names it anew.
    std::ofstream(canciones + "/library.ini") << "[library]\nname = Renamed Pack\n";
    cargar();
    EXPECT_EQ(hallada(canciones + "/sound")->grupo, "Renamed Pack");
}

// With no digital sound the game greys the songs of their own recordings,
// with the reason the song list shows; a MIDI song still plays.
TEST_F(Biblioteca, WithoutDigitalSoundASongOfItsOwnRecordingsIsGreyWithTheReason)
{
    carpeta_de_cinco(canciones + "/sound", "[song]\nname = Tono\n",
                     prueba::midi({{"PART GUITAR", 1, 40, 8, 1, 60}}), "tone");
    prueba::escribir(canciones + "/tune.mid", prueba::midi({MELODIA}));
    cargar();
    rehusar_grabaciones("no sound device found");
    const cancion *grabada = hallada(canciones + "/sound"), *midi = hallada(canciones + "/tune.mid");
    ASSERT_NE(grabada, nullptr);
    ASSERT_NE(midi, nullptr);
    EXPECT_FALSE(grabada->habilitada);
    EXPECT_EQ(grabada->motivo, "no sound device found");
    EXPECT_FALSE(habilitado[size_t(grabada - biblioteca.data())]);
    EXPECT_TRUE(midi->habilitada) << midi->motivo;
    EXPECT_TRUE(habilitado[size_t(midi - biblioteca.data())]);
}

// A song.ini with nothing to play beside it is refused with its reason, not
// passed over; one beside a MIDI file is that song's, as ever.
TEST_F(Biblioteca, ASongIniWithoutMusicIsRefusedWithItsReason)
{
    fs::create_directories(canciones + "/alone");
    std::ofstream(canciones + "/alone/song.ini") << "[song]\nname = Alone\n";
    fs::create_directories(canciones + "/recorded");
    std::ofstream(canciones + "/recorded/song.ini") << "[song]\nname = Recorded\n";
    ASSERT_TRUE(escribir_ogg(canciones + "/recorded/song.ogg", 44100, {{0, 4410, 440, 0.5}}));
    fs::create_directories(canciones + "/midi");
    std::ofstream(canciones + "/midi/song.ini") << "[song]\nname = Tune\n";
    prueba::escribir(canciones + "/midi/tune.mid", prueba::midi({MELODIA}));
    cargar();
    for (const char *carpeta : {"alone", "recorded"}) {
        SCOPED_TRACE(carpeta);
        EXPECT_EQ(rehusado(canciones + "/" + carpeta + "/song.ini"),
                  "no notes.mid or MIDI file beside it to play");
        EXPECT_EQ(hallada(canciones + "/" + carpeta), nullptr);
    }
    ASSERT_NE(hallada(canciones + "/midi"), nullptr);
    EXPECT_TRUE(hallada(canciones + "/midi")->habilitada) << hallada(canciones + "/midi")->motivo;
    EXPECT_EQ(hallada(canciones + "/midi")->titulo, "Tune");
    EXPECT_EQ(rehusado(canciones + "/midi/song.ini"), "");
}

TEST_F(Biblioteca, DebiansFiveFretPackIsListedWithEveryDifficultyItCharts)
{
    const std::string pack = "/usr/share/games/fretsonfire/data/songs";
    ASSERT_TRUE(fs::is_directory(pack))
        << "install fretsonfire-songs-muldjord (tools/debian-packages-tests.txt)";
    std::ofstream("tres-trastes.cfg") << "[library]\nfolder1 = " << pack << "\n";
    // The whole pack charted, however slow the build: a start's time for
    // charting is another test's.
    cargar_biblioteca("/nonexistent", SIN_LIMITE);
    int halladas = 0;
    for (const cancion &s : biblioteca) {
        if (s.lugar.rfind(pack + "/muldjord/", 0) != 0)
            continue;
        ++halladas;
        SCOPED_TRACE(s.lugar);
        EXPECT_EQ(s.tipo, CANCION_FOF);
        EXPECT_EQ(s.grupo, "Songs by Muldjord");
        EXPECT_EQ(s.nivel, "Easy, Medium, Hard, Expert");
        EXPECT_TRUE(s.habilitada) << s.motivo;
        EXPECT_EQ(s.principal, 1) << "guitar.ogg, after song.ogg, is the lead";
        EXPECT_GT(s.notas, 100);
        EXPECT_GT(s.segundos, 150);
        // Every difficulty a chart of its own, harder ones denser, each best apart.
        ASSERT_EQ(s.niveles.size(), 4u);
        for (const nivel_de_cancion &n : s.niveles) {
            std::vector<nota_chart> notas;
            std::string error;
            ASSERT_TRUE(leer_chart(n.chart, notas, error)) << n.chart << ": " << error;
            EXPECT_EQ(int(notas.size()), n.notas);
            EXPECT_EQ(n.clave, s.niveles[0].clave.substr(0, s.niveles[0].clave.size() - 4) +
                                   nombre_de_dificultad(n.dificultad));
        }
        EXPECT_LT(s.niveles[0].notas, s.niveles[3].notas);
    }
    EXPECT_EQ(halladas, 4);
}

namespace {

// Guitar parts a beat apart from beat 8, climbing a band (twelve keys) a
// note: from key 36, Easy, Medium and Hard get 8 gems each; from key 72,
// Medium, Hard and Expert.
// A five-fret song's preview starts where its song.ini's preview_start_time
// says when that is a point of the song, else a third into its longest
// recording (1 s each here, one of 3 s beside it in the last).
TEST_F(Biblioteca, AFiveFretSongsPreviewStartsWhereItsSongIniSaysOrAThirdIntoItsRecordings)
{
    struct caso {
        const char *valor;  // of preview_start_time; null for none
        double segundos;
    };
    const caso casos[] = {
        {"500", 0.5},    {"999", 0.999},    {"0", 0.0},       {"1000", 1.0 / 3},
        {"-1", 1.0 / 3}, {"soon", 1.0 / 3}, {"5 s", 1.0 / 3}, {nullptr, 1.0 / 3},
    };
    // Each its own music: the same music twice is one song.
    for (size_t i = 0; i < std::size(casos); ++i) {
        const char *valor = casos[i].valor;
        carpeta_de_cinco(canciones + "/" + std::to_string(i),
                         std::string("[song]\n") +
                             (valor ? std::string("preview_start_time = ") + valor + "\n" : ""),
                         prueba::midi({{"PART GUITAR", 1, 40 + int(i), 8, 1, 60}}), "tone");
    }
    const std::string larga = canciones + "/larga";
    carpeta_de_cinco(larga, "[song]\n", prueba::midi({{"PART GUITAR", 1, 39, 8, 1, 60}}), "tone");
    ASSERT_TRUE(escribir_ogg(larga + "/guitar.ogg", 3 * 44100, {{0, 4410, 440, 0.5}}));
    cargar();
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].valor ? casos[i].valor : "none");
        const cancion *s = hallada(canciones + "/" + std::to_string(i));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->habilitada) << s->motivo;
        EXPECT_NEAR(s->vista_previa, casos[i].segundos, 0.001);
    }
    const cancion *s = hallada(larga);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->grabaciones.size(), 2u);
    EXPECT_NEAR(s->vista_previa, 1.0, 0.001);
}

std::vector<uint8_t> guitarra_desde(int grave)
{
    return prueba::midi({{"PART GUITAR", 1, 40, 8, 1, grave, 12}});
}

std::string leido(const std::string &ruta)
{
    std::ifstream archivo(ruta);
    return std::string((std::istreambuf_iterator<char>(archivo)), {});
}

// The song's chart as the board loads it: its notes' count and first due tick.
std::pair<size_t, int> chart_de(const cancion &s)
{
    std::vector<nota_chart> notas;
    std::string error;
    EXPECT_TRUE(leer_chart(s.chart, notas, error)) << s.chart << ": " << error;
    return {notas.size(), notas.empty() ? -1 : notas.front().cuadro_golpe};
}

}  // namespace

TEST_F(Biblioteca, AFiveFretSongPlaysTheChosenDifficultyOrTheNearestItChartsWithItsOwnBest)
{
    carpeta_de_cinco(canciones + "/baja", "[song]\nname = Baja\n", guitarra_desde(36), "tone");
    carpeta_de_cinco(canciones + "/alta", "[song]\nname = Alta\n", guitarra_desde(72), "tone");
    const std::string baja =
        "song-" + cifra_hex(huella_de_bytes(guitarra_desde(36).data(), guitarra_desde(36).size()));
    const std::string alta =
        "song-" + cifra_hex(huella_de_bytes(guitarra_desde(72).data(), guitarra_desde(72).size()));
    struct caso {
        const char *eleccion;  // [library] difficulty; "" for none
        const char *baja, *alta;
    };
    const caso casos[] = {
        {"", "easy", "medium"},   {"easy", "easy", "medium"},   {"medium", "medium", "medium"},
        {"hard", "hard", "hard"}, {"expert", "hard", "expert"}, {"impossible", "easy", "medium"},
    };
    std::map<std::string, std::pair<size_t, int>> charts;  // by best key
    for (const caso &c : casos) {
        SCOPED_TRACE(std::string("difficulty = ") + c.eleccion);
        std::ofstream("tres-trastes.cfg")
            << "[library]\nfolder1 = " << canciones << "\ndifficulty = " << c.eleccion << "\n";
        cargar();
        for (const auto &[lugar, clave] :
             {std::pair{"/baja", baja + "-" + c.baja}, std::pair{"/alta", alta + "-" + c.alta}}) {
            const cancion *s = hallada(canciones + lugar);
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->habilitada) << s->motivo;
            ASSERT_EQ(s->niveles.size(), 3u);
            EXPECT_EQ(s->clave, clave);
            EXPECT_EQ(s->chart, s->niveles[size_t(s->jugado)].chart);
            const auto chart = chart_de(*s);
            EXPECT_EQ(chart.first, size_t(s->notas));
            // Each difficulty its own chart: the same for the same key, a
            // band's first gem a beat later than the band below's.
            if (const auto antes = charts.find(clave); antes != charts.end()) {
                EXPECT_EQ(antes->second, chart);
            }
            charts[clave] = chart;
        }
    }
    EXPECT_EQ(charts.size(), 6u);
    EXPECT_NE(charts[baja + "-easy"].second, charts[baja + "-medium"].second);

    // A best kept under the old key of the easiest stays Easy's; one set now
    // goes under the difficulty played, and the song list's keys choose it
    // for every five-fret song, written to the file only when it changes.
    std::ofstream("tres-trastes.cfg") << "[library]\nfolder1 = " << canciones << "\n[mejores]\n"
                                      << baja << "-easy = 500\n";
    olvidar_mejores();
    cargar();
    const int indice = int(hallada(canciones + "/baja") - biblioteca.data());
    EXPECT_EQ(mejor_precision(indice), 500);
    elegir_dificultad(0);
    EXPECT_EQ(leido("tres-trastes.cfg").find("difficulty"), std::string::npos);
    elegir_dificultad(3);
    EXPECT_EQ(biblioteca[size_t(indice)].clave, baja + "-hard");
    EXPECT_EQ(hallada(canciones + "/alta")->clave, alta + "-expert");
    EXPECT_EQ(mejor_precision(indice), SIN_MEJOR);
    EXPECT_TRUE(registrar_precision(indice, 875));
    const std::string texto = leido("tres-trastes.cfg");
    EXPECT_NE(texto.find("difficulty = expert"), std::string::npos) << texto;
    EXPECT_NE(texto.find(baja + "-hard = 875"), std::string::npos) << texto;
    EXPECT_NE(texto.find(baja + "-easy = 500"), std::string::npos) << texto;
    cargar();
    EXPECT_EQ(hallada(canciones + "/baja")->clave, baja + "-hard") << "the choice is remembered";
}

TEST_F(Biblioteca, AnUnchangedFiveFretSongIsTakenFromTheCacheWithoutReadingItsFiles)
{
    carpeta_de_cinco(canciones + "/tono", "[song]\nname = Tono\n", guitarra_desde(36), "tone");
    EXPECT_EQ(cargar().charteadas, 1);
    const cancion antes = *hallada(canciones + "/tono");
    ASSERT_TRUE(antes.habilitada) << antes.motivo;
    ASSERT_FALSE(antes.cuadros_de_beat.empty());
    // Garbage in place of notes.mid and the recording, of the same size and
    // time: only a song read again would see it.
    for (const char *archivo : {"/tono/notes.mid", "/tono/song.ogg"}) {
        const std::string ruta = canciones + archivo;
        const auto hora = fs::last_write_time(ruta);
        std::fstream(ruta, std::ios::in | std::ios::out | std::ios::binary)
            << std::string(fs::file_size(ruta), 'x');
        fs::last_write_time(ruta, hora);
    }
    EXPECT_EQ(cargar().charteadas, 0);
    const cancion *despues = hallada(canciones + "/tono");
    ASSERT_NE(despues, nullptr);
    EXPECT_TRUE(despues->habilitada) << despues->motivo;
    EXPECT_EQ(despues->titulo, "Tono");
    EXPECT_EQ(despues->nivel, antes.nivel);
    EXPECT_EQ(despues->clave, antes.clave);
    EXPECT_EQ(despues->chart, antes.chart);
    EXPECT_EQ(despues->cuadros_de_beat, antes.cuadros_de_beat);
    EXPECT_EQ(despues->grabaciones, antes.grabaciones);
    ASSERT_EQ(despues->niveles.size(), antes.niveles.size());
    for (size_t i = 0; i < antes.niveles.size(); ++i) {
        EXPECT_EQ(despues->niveles[i].clave, antes.niveles[i].clave);
        EXPECT_EQ(despues->niveles[i].chart, antes.niveles[i].chart);
        EXPECT_EQ(despues->niveles[i].notas, antes.niveles[i].notas);
    }
}

TEST_F(Biblioteca, AChangedSongIniOrRecordingALostChartOrADamagedCacheChartsAFiveFretSongAgain)
{
    const std::string tono = canciones + "/tono";
    carpeta_de_cinco(tono, "[song]\nname = Tono\n", guitarra_desde(36), "tone");
    struct caso {
        const char *que;
        std::function<void()> cambiar;
        const char *titulo;
    };
    const std::vector<caso> casos = {
        {"song.ini", [&] { std::ofstream(tono + "/song.ini") << "[song]\nname = Otro\n"; }, "Otro"},
        {"song.ogg",
         [&] {
             ASSERT_TRUE(escribir_ogg(tono + "/song.ogg", 22050, {{0, 4410, 660, 0.5}}));
         },
         "Otro"},
        {"a difficulty's chart", [&] { fs::remove(hallada(tono)->niveles[1].chart); }, "Otro"},
        {"the index cut short",
         [] { fs::resize_file("cache/songs.txt", fs::file_size("cache/songs.txt") - 40); }, "Otro"},
        {"the index garbage",
         [] {
             std::ofstream("cache/songs.txt") << "tres-trastes songs 2\n"
                                              << std::string(300, '\t') << "\n\x01\x02\t9\t-\n";
         },
         "Otro"},
    };
    cargar();
    for (const caso &c : casos) {
        SCOPED_TRACE(c.que);
        ASSERT_EQ(cargar().charteadas, 0);
        c.cambiar();
        EXPECT_EQ(cargar().charteadas, 1);
        const cancion *s = hallada(tono);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->habilitada) << s->motivo;
        EXPECT_EQ(s->titulo, c.titulo);
        EXPECT_EQ(s->niveles.size(), 3u);
        for (const nivel_de_cancion &n : s->niveles)
            EXPECT_TRUE(fs::exists(n.chart)) << n.chart;
    }
}

TEST_F(Biblioteca, ATitleIsTheSongIniNameElseTheFilesAndHostileNamesAndLabelsAreKeptSafely)
{
    // A sequencer's track name says nothing of the song.
    prueba::escribir(canciones + "/flying_scotsman.mid", prueba::midi({MELODIA}, "TTsong"));
    fs::create_directory(canciones + "/largo");
    prueba::escribir(canciones + "/largo/tema.mid", prueba::midi({{"", 1, 41, 8, 1, 62}}));
    std::ofstream(canciones + "/largo/song.ini") << "[song]\nname = " << std::string(10000, 'x')
                                                 << "\n";
    fs::create_directory(canciones + "/latin");
    prueba::escribir(canciones + "/latin/tema.mid", prueba::midi({{"", 1, 42, 8, 1, 64}}));
    std::ofstream(canciones + "/latin/song.ini") << "[song]\nname = Mot\xF6rhead\n";
    // A five-fret song whose label claims 100000 x 100000 pixels: the song
    // plays, and its label is refused when it is shown (etiqueta.h).
    const std::string bomba = canciones + "/bomba";
    carpeta_de_cinco(bomba, "[song]\nname = Bomb\n",
                     prueba::midi({{"PART GUITAR", 1, 80, 8, 1, 60}}), "tone");
    const uint8_t png[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,    0,
                           13,   'I',  'H',  'D',  'R',  0,    1,    0x86, 0xA0, 0,    1,
                           0x86, 0xA0, 8,    2,    0,    0,    0,    0,    0,    0,    0};
    std::ofstream(bomba + "/label.png", std::ios::binary)
        .write(reinterpret_cast<const char *>(png), sizeof png);
    cargar();

    const cancion *tren = hallada(canciones + "/flying_scotsman.mid");
    ASSERT_NE(tren, nullptr);
    EXPECT_EQ(tren->titulo, "Flying Scotsman");
    const cancion *largo = hallada(canciones + "/largo");
    ASSERT_NE(largo, nullptr);
    EXPECT_TRUE(largo->habilitada) << largo->motivo;
    EXPECT_EQ(largo->titulo, std::string(TEXTO_MAXIMO, 'x'));
    const cancion *latin = hallada(canciones + "/latin");
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->titulo, "Mot?rhead");
    const cancion *b = hallada(bomba);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->habilitada) << b->motivo;
    EXPECT_EQ(b->etiqueta, bomba + "/label.png");
    EXPECT_EQ(hallada(canciones + "/flying_scotsman.mid")->etiqueta, "") << "a MIDI song brings none";
}
