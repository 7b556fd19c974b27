// A song's Ogg Vorbis audio through the library's audio stream (audio_ogg.h).
#include "sonido/audio_ogg.h"

#include "comun/segundos.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Frames of each of the stream's buffers: 46 ms at 44.1 kHz, far ahead of
// the mixer for a pump that wakes every millisecond. Through the paced card,
// buffers of 512 frames let a tone now and then be heard two or four of
// them later than the clock said, for a second or so; with these, none was.
// The stream's looping sample is then 8,192 frames, so a silenced lead is
// heard so at most 190 ms later.
constexpr int FRAMES_POR_BUFFER = 2048;
// How often the pump looks at the stream, and how far back the clock's line
// looks for the most prompt of the mixer's bursts.
constexpr auto DESVELO_DEL_BOMBEO = std::chrono::milliseconds(1);
constexpr double SEGUNDOS_DE_OBSERVACION = 3.0;
// How much earlier than the line a reading may start it before it is checked.
constexpr double SEGUNDOS_DE_DUDA = 0.005;
// The longest a reading of the voice's position may take to be timed.
constexpr double SEGUNDOS_DE_LECTURA = 0.0002;
// The card's rate, at which the mixer's periods are counted.
constexpr int FRAMES_DE_SALIDA_POR_SEGUNDO = 44100;
// A voice sample of 16-bit unsigned samples is silent at this value.
constexpr int CERO_SIN_SIGNO = 0x8000;
// Frames of the files a practice's stretcher is given at a time.
constexpr long FRAMES_DE_ENTRADA = 1024;
// The slowest and fastest a practice plays, in percent.
constexpr int PORCENTAJE_MINIMO = 10, PORCENTAJE_PLENO = 100;

// Adds `n` frames of the lead, its left and right `paso` samples apart, to
// the stereo `mezcla`, its gain going from `desde` towards `hasta` over one
// buffer, so that silencing it never clicks.
void sumar_con_rampa(float *mezcla, const float *principal, long n, int paso, float desde, float hasta)
{
    for (long f = 0; f < n; ++f) {
        const float m = desde + (hasta - desde) * float(f) / FRAMES_POR_BUFFER;
        mezcla[size_t(2 * f)] += m * principal[size_t(paso * f)];
        mezcla[size_t(2 * f + 1)] += m * principal[size_t(paso * f + 1)];
    }
}

}  // namespace

archivo_ogg::~archivo_ogg()
{
    if (abierto)
        ov_clear(&vf);
}

bool archivo_ogg::abrir(const std::string &ruta, std::string &error)
{
    FILE *f = std::fopen(ruta.c_str(), "rb");
    if (!f) {
        error = ruta + ": cannot be opened";
        return false;
    }
    // On success the decoder owns the file and closes it with ov_clear.
    if (ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(f);
        error = ruta + ": not an Ogg Vorbis file";
        return false;
    }
    abierto = true;
    const vorbis_info *info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        error = ruta + ": only mono or stereo audio can be played";
        return false;
    }
    canales = info->channels;
    frecuencia_ = int(info->rate);
    return true;
}

double archivo_ogg::segundos()
{
    const double s = abierto ? ov_time_total(&vf, -1) : 0;
    return s > 0 ? s : 0;
}

void archivo_ogg::buscar(long frame) { acabado = !abierto || ov_pcm_seek(&vf, frame) != 0; }

long archivo_ogg::sumar(float *mezcla, long frames, float ganancia)
{
    long hechos = 0;
    while (!acabado && hechos < frames) {
        float **pcm = nullptr;
        int seccion = 0;
        const long n = ov_read_float(&vf, &pcm, int(frames - hechos), &seccion);
        if (n == OV_HOLE)  // a gap in the data: decoding goes on after it
            continue;
        const vorbis_info *info = ov_info(&vf, -1);
        // The end, a damaged packet, or a chained part of another shape.
        if (n <= 0 || !info || info->channels != canales || info->rate != frecuencia_) {
            acabado = true;
            break;
        }
        const float *derecho = pcm[canales - 1];
        for (long i = 0; i < n; ++i) {
            mezcla[2 * (hechos + i)] += ganancia * pcm[0][i];
            mezcla[2 * (hechos + i) + 1] += ganancia * derecho[i];
        }
        hechos += n;
    }
    return hechos;
}

bool audio_ogg::abrir(const std::vector<std::string> &rutas, int principal_, std::string &error)
{
    parar();
    archivos.clear();
    if (rutas.empty()) {
        error = "no audio file";
        return false;
    }
    for (const std::string &ruta : rutas) {
        auto a = std::make_unique<archivo_ogg>();
        if (!a->abrir(ruta, error)) {
            archivos.clear();
            return false;
        }
        if (!archivos.empty() && a->frecuencia() != archivos[0]->frecuencia()) {
            error = ruta + ": its rate differs from the song's other audio";
            archivos.clear();
            return false;
        }
        archivos.push_back(std::move(a));
    }
    frecuencia_ = archivos[0]->frecuencia();
    // With one file it is the whole song, and a miss silences nothing.
    principal = archivos.size() > 1 ? principal_ : -1;
    return true;
}

void audio_ogg::buscar(double segundos)
{
    for (const auto &a : archivos)
        a->buscar(std::lround(segundos * frecuencia_));
}

void audio_ogg::estirar(int porcentaje)
{
    velocidad = std::clamp(porcentaje, PORCENTAJE_MINIMO, PORCENTAJE_PLENO) / double(PORCENTAJE_PLENO);
}

bool audio_ogg::empezar(int volumen)
{
    // With no digital sound the library still gives a voice, one that never
    // moves: the song would never be heard, and its clock never start.
    if (archivos.empty() || corriente || !digi_driver || digi_driver->id == DIGI_NONE)
        return false;
    corriente = play_audio_stream(FRAMES_POR_BUFFER, 16, TRUE, frecuencia_, volumen, 128);
    if (!corriente)
        return false;
    // The voice starts at once on a silent sample; held still until the
    // first buffers hold the song, its position counts the song's frames.
    voice_stop(corriente->voice);
    empezar_principal(volumen);
    largo_de_muestra = long(corriente->samp->len);
    vueltas = 0;
    posicion_previa = 0;
    mezclados_ = 0;
    frames_escritos = 0;
    frames_acabado = -1;
    contenido_acabado = -1;
    frames_de_contenido = 0;
    en_pausa = false;
    ganancia_principal = principal_callado ? 0.0f : 1.0f;
    mezcla.assign(2 * FRAMES_POR_BUFFER, 0.0f);
    estirado.reset();
    if (velocidad < 1) {
        estirado = std::make_unique<estirador>(frecuencia_, principal >= 0 ? 4 : 2, velocidad);
        resto.assign(2 * FRAMES_DE_ENTRADA, 0.0f);
        propio.assign(2 * FRAMES_DE_ENTRADA, 0.0f);
        entrada.assign(size_t(estirado->canales()) * FRAMES_DE_ENTRADA, 0.0f);
        salida.assign(size_t(estirado->canales()) * FRAMES_POR_BUFFER, 0.0f);
    }
    {
        std::lock_guard<std::mutex> l(guarda);
        inicios.clear();
        silencios.clear();
        ultimo_oido = -1e9;
    }
    while (void *buffer = get_audio_stream_buffer(corriente)) {
        llenar(buffer);
        free_audio_stream_buffer(corriente);
    }
    llenar_principal();
    arrancar_voces();
    seguir = true;
    hilo = std::thread(&audio_ogg::bombear, this);
    return true;
}

void audio_ogg::parar()
{
    seguir = false;
    if (hilo.joinable())
        hilo.join();
    parar_principal();
    if (corriente) {
        stop_audio_stream(corriente);
        corriente = nullptr;
    }
}

// A pause is silence in the stream: the voice runs on, so the line through
// its bursts holds, and the clock leaves out the silence written. What was
// written before the pause is still heard after it, for up to a looping
// sample and the output's delay, and the clock runs on with it.
void audio_ogg::pausar() { en_pausa = true; }

void audio_ogg::reanudar() { en_pausa = false; }

// Where the library put this buffer in the stream. A pump held up past a
// half of the looping sample (a machine loaded far beyond its cores) finds
// the voice already through the half it meant to fill: the voice played
// that half's old sound again, and every later frame is heard that much
// later. The frames skipped are counted as a silence, so that the clock
// follows the song's own frames still.
void audio_ogg::colocar(void *buffer)
{
    constexpr long BYTES_POR_FRAME = 4;  // 16-bit stereo
    const long desplazamiento = (static_cast<const uint8_t *>(buffer) -
                                 static_cast<const uint8_t *>(corriente->samp->data)) /
                                BYTES_POR_FRAME;
    long en = vueltas * largo_de_muestra + desplazamiento;
    if (en < mezclados_)
        en += largo_de_muestra;
    if (en <= frames_escritos)
        return;
    std::lock_guard<std::mutex> l(guarda);
    silencios.push_back({frames_escritos.load(), en - frames_escritos});
    frames_escritos = en;
}

void audio_ogg::callar(void *buffer)
{
    uint16_t *muestras = static_cast<uint16_t *>(buffer);
    std::fill(muestras, muestras + 2 * FRAMES_POR_BUFFER, uint16_t(CERO_SIN_SIGNO));
    std::lock_guard<std::mutex> l(guarda);
    if (!silencios.empty() && silencios.back().first + silencios.back().second == frames_escritos)
        silencios.back().second += FRAMES_POR_BUFFER;
    else
        silencios.push_back({frames_escritos.load(), FRAMES_POR_BUFFER});
    frames_escritos += FRAMES_POR_BUFFER;
}

void audio_ogg::llenar(void *buffer)
{
    colocar(buffer);
    const bool callado = en_pausa;
    anotar_principal(callado);
    if (callado)
        return callar(buffer);
    std::fill(mezcla.begin(), mezcla.end(), 0.0f);
    if (estirado)
        return entregar(buffer, mezclar_estirado());
    const float ganancia = principal_callado ? 0.0f : 1.0f;
    long largo = 0;
    for (size_t i = 0; i < archivos.size(); ++i) {
        if (int(i) == principal && corriente_principal)
            continue;  // in its own stream
        // The lead fades over one buffer, so that silencing it never clicks.
        float g = 1.0f;
        if (int(i) == principal)
            g = ganancia_principal;
        long n = 0;
        if (int(i) == principal && ganancia != ganancia_principal) {
            std::vector<float> solo(mezcla.size(), 0.0f);
            n = archivos[i]->sumar(solo.data(), FRAMES_POR_BUFFER, 1.0f);
            sumar_con_rampa(mezcla.data(), solo.data(), n, 2, g, ganancia);
            ganancia_principal = ganancia;
        } else {
            n = archivos[i]->sumar(mezcla.data(), FRAMES_POR_BUFFER, g);
        }
        largo = std::max(largo, n);
    }
    entregar(buffer, largo);
}

// At a practice's speed the files are mixed a block at a time into the
// stretcher, the lead apart in two channels of its own: the stretcher cuts
// and places its pieces alike for every channel, so the lead stays in step
// with the rest, and a miss silences it after the stretch, as soon as at
// full speed.
long audio_ogg::mezclar_estirado()
{
    const int canales = estirado->canales();
    while (estirado->listos() < FRAMES_POR_BUFFER && !estirado->terminado()) {
        std::fill(resto.begin(), resto.end(), 0.0f);
        std::fill(propio.begin(), propio.end(), 0.0f);
        long largo = 0;
        for (size_t i = 0; i < archivos.size(); ++i) {
            float *destino = int(i) == principal ? propio.data() : resto.data();
            largo = std::max(largo, archivos[i]->sumar(destino, FRAMES_DE_ENTRADA, 1.0f));
        }
        for (long f = 0; f < largo; ++f)
            for (int c = 0; c < canales; ++c)
                entrada[size_t(f * canales + c)] = (c < 2 ? resto : propio)[size_t(2 * f + c % 2)];
        estirado->poner(entrada.data(), largo);
        if (largo < FRAMES_DE_ENTRADA)
            estirado->terminar();
    }
    const long n = estirado->sacar(salida.data(), FRAMES_POR_BUFFER);
    for (long f = 0; f < n; ++f) {
        mezcla[size_t(2 * f)] = salida[size_t(f * canales)];
        mezcla[size_t(2 * f + 1)] = salida[size_t(f * canales + 1)];
    }
    const float ganancia = principal_callado ? 0.0f : 1.0f;
    if (canales > 2)
        sumar_con_rampa(mezcla.data(), salida.data() + 2, n, canales, ganancia_principal, ganancia);
    ganancia_principal = ganancia;
    return n;
}

// The mix of the buffer's `largo` frames of the song into the voice's samples.
void audio_ogg::entregar(void *buffer, long largo)
{
    a_muestras(mezcla, buffer);
    if (largo < FRAMES_POR_BUFFER && frames_acabado < 0) {
        frames_acabado = frames_escritos + largo;
        contenido_acabado = frames_de_contenido + largo;
    }
    frames_escritos += FRAMES_POR_BUFFER;
    frames_de_contenido += FRAMES_POR_BUFFER;
}

void audio_ogg::a_muestras(const std::vector<float> &mezcla, void *buffer)
{
    uint16_t *muestras = static_cast<uint16_t *>(buffer);
    for (size_t s = 0; s < mezcla.size(); ++s) {
        const float v = std::clamp(mezcla[s], -1.0f, 1.0f);
        muestras[s] = uint16_t(CERO_SIN_SIGNO + std::lround(v * 32767.0f));
    }
}

void audio_ogg::observar()
{
    // A reading is timed only when nothing held the pump up between the
    // clock and the voice: preempted there, a position read late would be
    // taken for a burst come early, and the line would run ahead of the sound.
    const double ahora = segundos();
    const long posicion = long(voice_get_position(corriente->voice));
    const bool a_tiempo = segundos() - ahora < SEGUNDOS_DE_LECTURA;
    if (posicion < 0)
        return;
    if (posicion < posicion_previa)
        ++vueltas;
    posicion_previa = posicion;
    const long mezclado = vueltas * largo_de_muestra + posicion;
    mezclados_ = mezclado;
    std::lock_guard<std::mutex> l(guarda);
    if (!a_tiempo)
        return;
    // Each burst tells when the stream would have started had it been mixed
    // at the card's pace; a late wake of the mixer's thread only makes it
    // later, so the earliest of the last three seconds' is the line.
    const double inicio = ahora - double(mezclado) / frecuencia_;
    // A reading far earlier than the line counts once a second one agrees:
    // now and then a single one is early by a half of the looping sample.
    if (!inicios.empty() && inicio < inicios.front().second - SEGUNDOS_DE_DUDA) {
        const bool confirmado = std::fabs(inicio - dudoso) < SEGUNDOS_DE_DUDA;
        dudoso = inicio;
        if (!confirmado)
            return;
    }
    while (!inicios.empty() && inicios.back().second >= inicio)
        inicios.pop_back();
    inicios.push_back({ahora, inicio});
    while (inicios.front().first < ahora - SEGUNDOS_DE_OBSERVACION)
        inicios.pop_front();
}

void audio_ogg::bombear()
{
    while (seguir) {
        observar();
        while (void *buffer = get_audio_stream_buffer(corriente)) {
            llenar(buffer);
            free_audio_stream_buffer(corriente);
        }
        llenar_principal();
        std::this_thread::sleep_for(DESVELO_DEL_BOMBEO);
    }
}

double audio_ogg::segundos_oidos(double ahora, double retraso) const
{
    // The voice's position moves on as the mixer mixes a period, which then
    // waits behind the whole buffer: heard one period later than the
    // buffer alone holds it back (11.6 ms, measured through the paced card).
    retraso += double(periodo_de_mezcla) / FRAMES_DE_SALIDA_POR_SEGUNDO;
    std::lock_guard<std::mutex> l(guarda);
    if (inicios.empty())
        return ultimo_oido;
    const double frame = (ahora - inicios.front().second - retraso) * frecuencia_;
    double contenido = frame;
    for (const auto &[desde, cuantos] : silencios)
        contenido -= std::clamp(frame - double(desde), 0.0, double(cuantos));
    ultimo_oido = std::max(ultimo_oido, contenido * velocidad / frecuencia_);
    return ultimo_oido;
}
