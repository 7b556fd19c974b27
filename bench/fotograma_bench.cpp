// One drawn frame and one logic step of the play loop, measured against a
// memcpy of one frame's bytes, the yardstick of the machine. Runs under a
// display (the animations need the timer), but frames are presented to a
// memory screen; the pictures and videos are those of the built data tree.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "biblioteca/biblioteca.h"
#include "comun/globales.h"
#include "datos/revision_fli.h"
#include "datos/tabla_de_canciones.h"
#include "juego/barra.h"
#include "juego/flash.h"
#include "juego/partida.h"
#include "juego/tablero.h"
#include "juego/video.h"
#include "presentacion/presentar.h"
#include "reloj/tiempo.h"

namespace {

constexpr int ANCHO = 640, ALTO = 480, BYTES = 4;
constexpr int NOTAS = 2000;
// The label of a five-fret song of Debian's.
constexpr const char *ETIQUETA = "/usr/share/games/fretsonfire/data/songs/muldjord/chaos_god/label.png";
// Ticks between note starts: 4, the densest a chart allows, puts 42 notes in flight.
constexpr int SEPARACION = 4;

// A chart of NOTAS notes cycling through the seven lane masks.
void llenar(tablero &t)
{
    t.reservar_memoria(NOTAS);
    for (int i = 0; i < NOTAS; ++i) {
        const int inicio = 10 + SEPARACION * i;
        t.set_golpe(1 + i % 7, inicio, inicio + PASOS_HASTA_FRANJA);
    }
}

void reiniciar(tablero &t)
{
    for (golpe &g : t.notas) {
        g.y = Y_ENTRADA;
        g.activo = false;
    }
}

// The yardstick for a window scaled by range(0): a memcpy of its frame's bytes.
void Memcpy(benchmark::State &state)
{
    const size_t bytes = size_t(ANCHO * ALTO * BYTES) * size_t(state.range(0) * state.range(0));
    std::vector<unsigned char> origen(bytes, 1), destino(bytes);
    for (auto _ : state) {
        std::memcpy(destino.data(), origen.data(), origen.size());
        benchmark::DoNotOptimize(destino.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(origen.size()));
}
BENCHMARK(Memcpy)->Arg(1)->Arg(2)->Arg(3);

// A busy board: the given lanes held, a board full of notes, the flash
// running, the first video of song 0 looping, a full gauge.
struct juego_ocupado {
    ::tablero tablero;
    ::barra barra;
    explicit juego_ocupado(int carriles = CARRIL_1 | CARRIL_2 | CARRIL_3, int cancion = 0)
    {
        llenar(tablero);
        for (int tick = 1; tick <= 200; ++tick) {
            cuadro_actual = tick;
            tablero.procesar();
        }
        tablero.set_estado(carriles);
        barra.energia = ENERGIA_MAXIMA;
        cancion_actual = cancion;
        cuadro_actual = 1;
        video_manager();
    }
};

int notas_activas(const tablero &t)
{
    int n = 0;
    for (const golpe &g : t.notas)
        n += g.activo;
    return n;
}

// The busy frame once per iteration, the flash kept running.
void dibujar_ocupado(benchmark::State &state, juego_ocupado &j)
{
    for (auto _ : state) {
        grat_y = 170;
        last = GOLPE_COOL;
        dibujar_fotograma(j.tablero, j.barra, GOLPE_NINGUNO);
        benchmark::ClobberMemory();
    }
}

void Fotograma(benchmark::State &state)
{
    juego_ocupado j(int(state.range(0)));
    dibujar_ocupado(state, j);
    state.counters["notes"] = notas_activas(j.tablero);
    state.counters["video_w"] = fli_bitmap ? fli_bitmap->w : 0;
    state.counters["video_h"] = fli_bitmap ? fli_bitmap->h : 0;
}
BENCHMARK(Fotograma)->Arg(CARRIL_2)->Arg(CARRIL_1 | CARRIL_2 | CARRIL_3);

// The busy frame of a five-fret song: its label behind the field, with
// (range(0) 1) or without (0) an animation over it.
void FotogramaConEtiqueta(benchmark::State &state)
{
    if (!exists(ETIQUETA)) {
        state.SkipWithError("no label.png: install fretsonfire-songs-muldjord");
        return;
    }
    cancion cinco = biblioteca[0];
    cinco.tipo = CANCION_FOF;
    cinco.etiqueta = ETIQUETA;
    if (state.range(0) == 0)
        cinco.senales.clear();
    biblioteca.push_back(cinco);
    {
        juego_ocupado j(CARRIL_1 | CARRIL_2 | CARRIL_3, int(biblioteca.size()) - 1);
        dibujar_ocupado(state, j);
        cerrar_fli();
    }
    biblioteca.pop_back();
}
BENCHMARK(FotogramaConEtiqueta)->Arg(0)->Arg(1);

// The busy frame with a tail behind every gem, a tail as long as the board
// (137 ticks) so that every lane is full of them, every other gem a HOPO,
// and the tails of the notes already gone held or let go by turns.
void FotogramaConColas(benchmark::State &state)
{
    juego_ocupado j;
    int i = 0;
    for (golpe &g : j.tablero.notas) {
        g.largo = PASOS_HASTA_FRANJA;
        g.cola = g.trastes;
        g.holgura = 5;
        g.marcas = i % 2 ? MARCA_HOPO : 0;
        g.estado_cola = g.activo               ? COLA_ESPERA
                        : g.cuadro_golpe < 200 ? (i % 2 ? COLA_SOSTENIDA : COLA_SOLTADA)
                                               : COLA_ESPERA;
        ++i;
    }
    j.tablero.colas = j.tablero.marcadas = int(j.tablero.notas.size());
    dibujar_ocupado(state, j);
    state.counters["notes"] = notas_activas(j.tablero);
}
BENCHMARK(FotogramaConColas);

// A window of 640 x 480 times the scale, as a memory screen, while it lives.
struct pantalla_escalada {
    BITMAP *normal = screen;
    explicit pantalla_escalada(int n)
    {
        screen = create_bitmap(ANCHO * n, ALTO * n);
        escala = n;
    }
    ~pantalla_escalada()
    {
        escala = 1;
        destroy_bitmap(screen);
        screen = normal;
    }
};

// The busy frame, three lanes held, in a window scaled by range(0).
void FotogramaEscalado(benchmark::State &state)
{
    juego_ocupado j;
    pantalla_escalada ventana(int(state.range(0)));
    dibujar_ocupado(state, j);
}
BENCHMARK(FotogramaEscalado)->Arg(2)->Arg(3);

// The parts of a frame, to see where its time goes.
void Limpiar(benchmark::State &state)
{
    for (auto _ : state) {
        clear_to_color(buffer, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Limpiar);

void Tablero(benchmark::State &state)
{
    juego_ocupado j;
    for (auto _ : state) {
        j.tablero.dibujar();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Tablero);

// The board alone, with no lane held and no note, and with the three lanes held.
void TableroVacio(benchmark::State &state)
{
    tablero tablero;
    tablero.set_estado(int(state.range(0)));
    for (auto _ : state) {
        tablero.dibujar();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TableroVacio)->Arg(0)->Arg(CARRIL_1 | CARRIL_2 | CARRIL_3);

void Video(benchmark::State &state)
{
    juego_ocupado j;
    for (auto _ : state) {
        mostrar_video();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Video);

// Opening the animation of a cue: reading its file, walking it, handing it
// to the library's player; range(0) is the animation's number.
void AbrirVideo(benchmark::State &state)
{
    const char *archivo = ARCHIVOS_DE_ANIMACION[state.range(0)];
    for (auto _ : state) {
        abrir_fli(archivo);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(file_size_ex(archivo));
    cerrar_fli();
}
BENCHMARK(AbrirVideo)->Arg(0)->Arg(1);

// The same at a cue whose animation was prepared long enough before it
// (preparar_fli: a cue's comes a whole cue earlier), as the play loop has it.
void AbrirVideoPreparado(benchmark::State &state)
{
    const char *archivo = ARCHIVOS_DE_ANIMACION[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        preparar_fli(archivo);
        usleep(20000);
        state.ResumeTiming();
        abrir_fli(archivo);
        benchmark::ClobberMemory();
    }
    cerrar_fli();
}
BENCHMARK(AbrirVideoPreparado)->Arg(0)->Arg(1)->Iterations(50);

// Each frame of animation range(0) in turn, looping, drawn in its colours.
void VideoDe(benchmark::State &state)
{
    abrir_fli(ARCHIVOS_DE_ANIMACION[state.range(0)]);
    loop = 1;
    for (auto _ : state) {
        mostrar_video();
        benchmark::ClobberMemory();
    }
    cerrar_fli();
}
BENCHMARK(VideoDe)->DenseRange(0, ANIMACIONES - 1);

void Presentar(benchmark::State &state)
{
    for (auto _ : state) {
        presentar();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Presentar);

// The present in a bigger window: stretched by whole pixels on the way.
void PresentarEscalado(benchmark::State &state)
{
    pantalla_escalada ventana(int(state.range(0)));
    for (auto _ : state) {
        presentar();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PresentarEscalado)->Arg(2)->Arg(3);

// One logic step of a 2,000-note chart, the clock moving one tick per step
// and a strum every fourth step.
void PasoLogico(benchmark::State &state)
{
    tablero tablero;
    barra barra;
    tiempo tiempo;
    llenar(tablero);
    cancion_actual = 0;
    bool armado = true;
    int resultado = GOLPE_NINGUNO;
    const int ultimo = 10 + SEPARACION * NOTAS + 200;
    int tick = 5;
    for (auto _ : state) {
        if (++tick == ultimo) {
            state.PauseTiming();
            tick = 5;
            reiniciar(tablero);
            barra.energia = ENERGIA_INICIAL;
            state.ResumeTiming();
        }
        cuadro_actual = tick;
        key[KEY_BACKSPACE] = (tick & 3) == 0;
        key[KEY_Q] = tick & 1;
        paso_logico(tiempo, tablero, barra, armado, resultado);
    }
    state.counters["chart"] = NOTAS;
}
BENCHMARK(PasoLogico);

}  // namespace

int main(int argc, char **argv)
{
    // The animations need the timer, and the timer a real system: a display.
    // Without one, the benchmark runs itself again under a virtual one.
    if (allegro_init() != 0) {
        if (!std::getenv("TRASTES_BENCH_XVFB")) {
            setenv("TRASTES_BENCH_XVFB", "1", 1);
            std::vector<char *> orden = {const_cast<char *>("xvfb-run"), const_cast<char *>("-a")};
            orden.insert(orden.end(), argv, argv + argc);
            orden.push_back(nullptr);
            execvp("xvfb-run", orden.data());
        }
        std::fprintf(stderr, "no display, and xvfb-run could not give one\n");
        return 1;
    }
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, ANCHO, ALTO, 0, 0) != 0) {
        std::fprintf(stderr, "no 640x480 window: %s\n", allegro_error);
        return 1;
    }
    install_timer();
    // Run from the data tree, as the game is; or from anywhere, with the built one.
    if (!exists("gfx/tablero.dat") && chdir(TRASTES_DATA_DIR) != 0) {
        std::fprintf(stderr, "no data tree at %s: build the target datos first\n",
                     TRASTES_DATA_DIR);
        return 1;
    }
    buffer = create_bitmap(ANCHO, ALTO);
    screen = create_bitmap(ANCHO, ALTO);  // frames are presented to memory, not to X
    set_trans_blender(255, 255, 255, 128);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
