// The score compiler. A score declares parts (one MIDI channel and track
// each), blocks (a few bars of music for some of the parts) and the order in
// which the blocks are played; the result is a type-1 MIDI file with the
// tempo in track 0 and one track per part, in declaration order.
#include "score.h"

#include "comun/segundos.h"
#include "sonido/reproductor_midi.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {

struct parte_declarada {
    std::string nombre;
    int canal = 0;      // 0-based MIDI channel; 9 is the drum channel
    int programa = 0;   // 0-based General MIDI program
    int volumen = 100;  // controller 7
    int pan = 64;       // controller 10
    bool bateria() const { return canal == 9; }
};

// One MIDI event at a tick of the part's track. `orden` puts note-offs
// before controllers before note-ons at the same tick, so a repeated note
// is never cut by its own release.
struct evento_midi {
    long tick;
    int orden;
    std::vector<uint8_t> bytes;
};

// One line of a block, kept as text until the block is played.
struct linea_de_bloque {
    int numero_de_linea;
    std::string parte;
    std::vector<std::string> palabras;
};

struct bloque_de_musica {
    std::string nombre;
    int compases = 0;
    std::vector<linea_de_bloque> lineas;
};

// What a melodic part's words set for the notes after them.
struct estado_melodico {
    int velocidad = 90;          // note-on velocity
    int porcentaje_sonado = 90;  // percent of its length a note sounds
    int largo = 4;               // sixteenths
    int octava = 4;              // for pitches written without one
};

struct falla_de_partitura {
    int linea;
    std::string motivo;
};

[[noreturn]] void fallar(int linea, const std::string &motivo)
{
    throw falla_de_partitura{linea, motivo};
}

int entero(int linea, const std::string &palabra, int minimo, int maximo, const std::string &motivo)
{
    size_t usados = 0;
    int valor = 0;
    try {
        valor = std::stoi(palabra, &usados);
    } catch (...) {
        usados = 0;
    }
    if (usados != palabra.size() || palabra.empty())
        fallar(linea, motivo + " must be a number, not \"" + palabra + "\"");
    if (valor < minimo || valor > maximo)
        fallar(linea, motivo + " must be between " + std::to_string(minimo) + " and " +
                          std::to_string(maximo));
    return valor;
}

// Drum names usable in a drum part, with their General MIDI keys.
const std::map<std::string, int> &notas_de_bateria()
{
    static const std::map<std::string, int> notas_midi = {
        {"kick", 36},   {"kick2", 35},  {"rim", 37},        {"snare", 38},  {"clap", 39},
        {"snare2", 40}, {"tom4", 41},   {"hat", 42},        {"tom3", 43},   {"pedal", 44},
        {"tom2", 45},   {"open", 46},   {"tom1", 47},       {"crash", 49},  {"ride", 51},
        {"china", 52},  {"bell", 53},   {"tambourine", 54}, {"splash", 55}, {"cowbell", 56},
        {"crash2", 57}, {"bongo", 60},  {"bongo2", 61},     {"conga", 62},  {"conga2", 63},
        {"conga3", 64}, {"shaker", 82}, {"triangle", 81},   {"claves", 75}, {"block", 76},
    };
    return notas_midi;
}

// Parses a pitch such as "c4", "f#3", "bb" (B flat in the current octave).
// Middle C is c4 = 60. Updates `octava` when the pitch names one.
int leer_altura(int linea, const std::string &texto, int &octava)
{
    static const int semitonos[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (texto.empty() || texto[0] < 'a' || texto[0] > 'g')
        fallar(linea, "\"" + texto + "\" is not a note");
    int altura = semitonos[texto[0] - 'a'];
    size_t i = 1;
    for (; i < texto.size() && (texto[i] == '#' || texto[i] == 'b'); ++i)
        altura += texto[i] == '#' ? 1 : -1;
    if (i < texto.size())
        octava = entero(linea, texto.substr(i), -1, 9, "the octave of \"" + texto + "\"");
    int nota_midi = altura + 12 * (octava + 1);
    if (nota_midi < 0 || nota_midi > 127)
        fallar(linea, "\"" + texto + "\" is outside the MIDI range");
    return nota_midi;
}

class compilador {
public:
    explicit compilador(const std::string &texto) : texto_(texto) {}
    std::vector<uint8_t> compilar();

private:
    void leer();
    void leer_parte(int linea, std::istringstream &palabras);
    void tocar_bloque(const bloque_de_musica &bloque);
    void tocar_melodia(const linea_de_bloque &linea,
                       const parte_declarada &parte,
                       long comienzo,
                       int semicorcheas);
    void tocar_bateria(const linea_de_bloque &linea,
                       const parte_declarada &parte,
                       long comienzo,
                       int semicorcheas);
    void
    poner_nota(const parte_declarada &parte, int nota_midi, int velocidad, long desde, long hasta);
    void mantener_al_reproductor_a_tiempo();
    std::vector<uint8_t> escribir() const;

    const std::string &texto_;
    std::string titulo_;
    int tempo_ = 0;
    medida_de_tempo medida_{};
    std::vector<parte_declarada> partes_;
    std::map<std::string, bloque_de_musica> bloques_;
    std::vector<std::pair<int, std::string>> orden_;     // (line, block) as played
    std::vector<std::vector<evento_midi>> pistas_;       // one per part
    long fin_ = 0;                                       // MIDI ticks
    std::map<const parte_declarada *, int> posiciones_;  // sixteenths into the block
    std::map<std::string, estado_melodico> estados_;
    estado_melodico estado_;
};

void compilador::leer()
{
    std::istringstream lineas(texto_);
    std::string cruda;
    int numero = 0;
    bloque_de_musica *abierto = nullptr;
    while (std::getline(lineas, cruda)) {
        ++numero;
        // A comment runs from a "#" that starts a word (f#4 is a note).
        std::string linea = cruda;
        for (size_t i = 0; i < linea.size(); ++i)
            if (linea[i] == '#' &&
                (i == 0 || std::isspace(static_cast<unsigned char>(linea[i - 1])))) {
                linea.resize(i);
                break;
            }
        std::istringstream palabras(linea);
        std::string primera;
        if (!(palabras >> primera))
            continue;
        if (abierto) {
            if (primera == "end") {
                abierto = nullptr;
                continue;
            }
            linea_de_bloque entrada{numero, primera, {}};
            for (std::string palabra; palabras >> palabra;)
                entrada.palabras.push_back(palabra);
            abierto->lineas.push_back(entrada);
        } else if (primera == "title") {
            std::getline(palabras >> std::ws, titulo_);
        } else if (primera == "tempo") {
            std::string valor;
            palabras >> valor;
            tempo_ = entero(numero, valor, 20, 300, "the tempo");
        } else if (primera == "part") {
            leer_parte(numero, palabras);
        } else if (primera == "block") {
            std::string nombre, compases;
            palabras >> nombre >> compases;
            if (nombre.empty() || bloques_.count(nombre))
                fallar(numero, "a block needs a new name");
            bloque_de_musica &bloque = bloques_[nombre];
            bloque.nombre = nombre;
            bloque.compases = entero(numero, compases, 1, 999, "the bars of a block");
            abierto = &bloque;
        } else if (primera == "play") {
            for (std::string nombre; palabras >> nombre;)
                orden_.push_back({numero, nombre});
        } else {
            fallar(numero, "unknown word \"" + primera + "\"");
        }
    }
    if (abierto)
        fallar(numero, "block \"" + abierto->nombre + "\" has no end");
    if (tempo_ == 0)
        fallar(numero, "the score has no tempo");
    if (partes_.empty())
        fallar(numero, "the score has no parts");
    if (orden_.empty())
        fallar(numero, "the score plays no blocks");
}

void compilador::leer_parte(int linea, std::istringstream &palabras)
{
    parte_declarada parte;
    palabras >> parte.nombre;
    if (parte.nombre.empty())
        fallar(linea, "a part needs a name");
    for (const parte_declarada &otra : partes_)
        if (otra.nombre == parte.nombre)
            fallar(linea, "part \"" + parte.nombre + "\" is declared twice");
    bool tiene_canal = false;
    for (std::string ajuste, valor; palabras >> ajuste >> valor;) {
        if (ajuste == "channel") {
            parte.canal = entero(linea, valor, 1, 16, "the channel") - 1;
            tiene_canal = true;
        } else if (ajuste == "program") {
            parte.programa = entero(linea, valor, 0, 127, "the program");
        } else if (ajuste == "volume") {
            parte.volumen = entero(linea, valor, 0, 127, "the volume");
        } else if (ajuste == "pan") {
            parte.pan = entero(linea, valor, 0, 127, "the pan");
        } else {
            fallar(linea, "unknown part setting \"" + ajuste + "\"");
        }
    }
    if (!tiene_canal)
        fallar(linea, "part \"" + parte.nombre + "\" needs a channel");
    partes_.push_back(parte);
}

void compilador::poner_nota(
    const parte_declarada &parte, int nota_midi, int velocidad, long desde, long hasta)
{
    size_t indice = static_cast<size_t>(&parte - partes_.data());
    uint8_t canal = static_cast<uint8_t>(parte.canal);
    pistas_[indice].push_back(
        {desde, 2, {uint8_t(0x90 | canal), uint8_t(nota_midi), uint8_t(velocidad)}});
    pistas_[indice].push_back({hasta, 0, {uint8_t(0x80 | canal), uint8_t(nota_midi), 0}});
}

// A melodic line: notes, chords and rests one after the other, each lasting
// a number of sixteenths; see the README for the words.
void compilador::tocar_melodia(const linea_de_bloque &linea,
                               const parte_declarada &parte,
                               long comienzo,
                               int semicorcheas)
{
    int &posicion = posiciones_[&parte];
    int n = linea.numero_de_linea;
    // "word*N" stands for the word written N times.
    std::vector<std::string> palabras;
    for (const std::string &escrita : linea.palabras) {
        size_t asterisco = escrita.find('*');
        int veces = asterisco == std::string::npos
                        ? 1
                        : entero(n, escrita.substr(asterisco + 1), 1, 64, "a repeat count");
        palabras.insert(palabras.end(), size_t(veces), escrita.substr(0, asterisco));
    }
    for (const std::string &palabra : palabras) {
        if (palabra == "|") {
            if (posicion % SEMICORCHEAS_POR_COMPAS != 0)
                fallar(n, "bar line " + std::to_string(posicion % SEMICORCHEAS_POR_COMPAS) +
                              " sixteenths into a bar");
            continue;
        }
        if (palabra[0] == 'v' && palabra.size() > 1 &&
            std::isdigit(static_cast<unsigned char>(palabra[1]))) {
            estado_.velocidad = entero(n, palabra.substr(1), 1, 127, "a velocity");
            continue;
        }
        if (palabra.rfind("gate", 0) == 0) {
            estado_.porcentaje_sonado = entero(n, palabra.substr(4), 10, 100, "the gate");
            continue;
        }
        if (palabra.rfind("cc", 0) == 0) {
            size_t igual = palabra.find('=');
            if (igual == std::string::npos)
                fallar(n, "a controller is written ccN=V");
            int numero = entero(n, palabra.substr(2, igual - 2), 0, 127, "the controller");
            int valor = entero(n, palabra.substr(igual + 1), 0, 127, "the controller value");
            size_t indice = static_cast<size_t>(&parte - partes_.data());
            pistas_[indice].push_back(
                {comienzo + long(posicion) * medida_.semicorchea(),
                 1,
                 {uint8_t(0xB0 | parte.canal), uint8_t(numero), uint8_t(valor)}});
            continue;
        }
        std::string cuerpo = palabra;
        size_t dos_puntos = palabra.find(':');
        if (dos_puntos != std::string::npos) {
            cuerpo = palabra.substr(0, dos_puntos);
            estado_.largo = entero(n, palabra.substr(dos_puntos + 1), 1, 256, "a length");
        }
        long desde = comienzo + long(posicion) * medida_.semicorchea();
        posicion += estado_.largo;
        if (posicion > semicorcheas)
            fallar(n, "part \"" + parte.nombre + "\" runs past the end of block");
        if (cuerpo == "r")
            continue;
        long hasta = desde + std::max(1L, long(estado_.largo) * medida_.semicorchea() *
                                              estado_.porcentaje_sonado / 100);
        std::istringstream acorde(cuerpo);
        for (std::string altura; std::getline(acorde, altura, '+');)
            poner_nota(parte, leer_altura(n, altura, estado_.octava), estado_.velocidad, desde,
                       hasta);
    }
}

// A drum line: one drum and a grid of sixteenths, repeated to fill the
// block. Each hit rings until the next hit of the same drum, a bar at most.
void compilador::tocar_bateria(const linea_de_bloque &linea,
                               const parte_declarada &parte,
                               long comienzo,
                               int semicorcheas)
{
    int n = linea.numero_de_linea;
    if (linea.palabras.empty())
        fallar(n, "a drum line is written: part drum grid");
    const std::string &tambor = linea.palabras[0];
    int nota_midi = 0;
    auto conocido = notas_de_bateria().find(tambor);
    if (conocido != notas_de_bateria().end())
        nota_midi = conocido->second;
    else
        nota_midi = entero(n, tambor, 27, 87, "drum \"" + tambor + "\"");
    std::string rejilla;
    for (size_t i = 1; i < linea.palabras.size(); ++i)
        for (char c : linea.palabras[i])
            if (c != '|')
                rejilla += c;
    if (rejilla.empty() || semicorcheas % static_cast<int>(rejilla.size()) != 0)
        fallar(n, "a drum grid of " + std::to_string(rejilla.size()) +
                      " sixteenths does not fill " + std::to_string(semicorcheas));
    std::vector<std::pair<int, int>> toques;  // (step, velocity)
    for (int semicorchea = 0; semicorchea < semicorcheas; ++semicorchea) {
        char c = rejilla[static_cast<size_t>(semicorchea) % rejilla.size()];
        int velocidad = c == 'X' ? 120 : c == 'x' ? 96 : c == 'o' ? 64 : 0;
        if (velocidad == 0 && c != '.' && c != '-')
            fallar(n, std::string("unknown drum mark '") + c + "'");
        if (velocidad)
            toques.push_back({semicorchea, velocidad});
    }
    for (size_t i = 0; i < toques.size(); ++i) {
        int next = i + 1 < toques.size() ? toques[i + 1].first : semicorcheas;
        int resonancia = std::min(next - toques[i].first, SEMICORCHEAS_POR_COMPAS);
        long desde = comienzo + long(toques[i].first) * medida_.semicorchea();
        int velocidad = toques[i].second;
        // Allegro's player applies a channel's volume to the notes already
        // sounding once the events of a moment are done, except on the drum
        // channel: drums struck at tick 0, with the volume, sound as if it
        // were full (128). Scaling them by the volume makes them sound as
        // written.
        if (desde == 0)
            velocidad = std::max(1, (velocidad * parte.volumen + 64) / 128);
        poner_nota(parte, nota_midi, velocidad, desde,
                   desde + long(resonancia) * medida_.semicorchea() - medida_.semicorchea() / 8);
    }
}

void compilador::tocar_bloque(const bloque_de_musica &bloque)
{
    int semicorcheas = bloque.compases * SEMICORCHEAS_POR_COMPAS;
    posiciones_.clear();
    std::map<std::string, bool> empezado;
    for (const linea_de_bloque &linea : bloque.lineas) {
        auto parte = std::find_if(partes_.begin(), partes_.end(), [&](const parte_declarada &p) {
            return p.nombre == linea.parte;
        });
        if (parte == partes_.end())
            fallar(linea.numero_de_linea, "no part is called \"" + linea.parte + "\"");
        if (parte->bateria()) {
            tocar_bateria(linea, *parte, fin_, semicorcheas);
            continue;
        }
        // A part's velocity, gate, length and octave carry from one of its
        // lines to the next within a block, and start afresh in each block.
        if (!empezado[parte->nombre]) {
            empezado[parte->nombre] = true;
            estados_[parte->nombre] = estado_melodico();
        }
        estado_ = estados_[parte->nombre];
        tocar_melodia(linea, *parte, fin_, semicorcheas);
        estados_[parte->nombre] = estado_;
    }
    for (const auto &[parte, posicion] : posiciones_)
        if (posicion != semicorcheas)
            fallar(bloque.lineas.front().numero_de_linea,
                   "part \"" + parte->nombre + "\" fills " + std::to_string(posicion) + " of the " +
                       std::to_string(semicorcheas) + " sixteenths of block \"" + bloque.nombre +
                       "\"");
    fin_ += long(semicorcheas) * medida_.semicorchea();
}

void poner_numero(std::vector<uint8_t> &salida, uint32_t valor, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        salida.push_back(uint8_t(valor >> (8 * i)));
}

void poner_variable(std::vector<uint8_t> &salida, uint32_t valor)
{
    uint8_t grupos[5];
    int cuenta = 0;
    do {
        grupos[cuenta++] = uint8_t(valor & 0x7F);
        valor >>= 7;
    } while (valor);
    while (cuenta--)
        salida.push_back(uint8_t(grupos[cuenta] | (cuenta ? 0x80 : 0)));
}

void poner_pista(std::vector<uint8_t> &salida, std::vector<evento_midi> eventos, long fin)
{
    std::stable_sort(eventos.begin(), eventos.end(),
                     [](const evento_midi &a, const evento_midi &b) {
                         return a.tick != b.tick ? a.tick < b.tick : a.orden < b.orden;
                     });
    std::vector<uint8_t> cuerpo;
    long ahora = 0;
    for (const evento_midi &evento : eventos) {
        poner_variable(cuerpo, uint32_t(evento.tick - ahora));
        cuerpo.insert(cuerpo.end(), evento.bytes.begin(), evento.bytes.end());
        ahora = evento.tick;
    }
    poner_variable(cuerpo, uint32_t(fin - ahora));
    cuerpo.insert(cuerpo.end(), {0xFF, 0x2F, 0x00});
    salida.insert(salida.end(), {'M', 'T', 'r', 'k'});
    poner_numero(salida, uint32_t(cuerpo.size()), 4);
    salida.insert(salida.end(), cuerpo.begin(), cuerpo.end());
}

evento_midi evento_de_texto(uint8_t tipo, const std::string &texto)
{
    evento_midi evento{0, 1, {0xFF, tipo}};
    poner_variable(evento.bytes, uint32_t(texto.size()));
    evento.bytes.insert(evento.bytes.end(), texto.begin(), texto.end());
    return evento;
}

std::vector<uint8_t> compilador::escribir() const
{
    std::vector<uint8_t> salida = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    poner_numero(salida, uint32_t(partes_.size() + 1), 2);
    poner_numero(salida, uint32_t(medida_.division), 2);

    uint32_t microsegundos = medida_.microsegundos;
    std::vector<evento_midi> conductor = {
        evento_de_texto(0x03, titulo_),
        {0,
         1,
         {0xFF, 0x51, 0x03, uint8_t(microsegundos >> 16), uint8_t(microsegundos >> 8),
          uint8_t(microsegundos)}},
        {0, 1, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
    };
    poner_pista(salida, conductor, fin_);
    for (size_t i = 0; i < partes_.size(); ++i) {
        const parte_declarada &parte = partes_[i];
        uint8_t canal = uint8_t(parte.canal);
        // Program, volume and pan at tick 0, before any note, so that the
        // music sounds right from its first event.
        std::vector<evento_midi> eventos = {
            evento_de_texto(0x03, parte.nombre),
            {0, 1, {uint8_t(0xC0 | canal), uint8_t(parte.programa)}},
            {0, 1, {uint8_t(0xB0 | canal), 7, uint8_t(parte.volumen)}},
            {0, 1, {uint8_t(0xB0 | canal), 10, uint8_t(parte.pan)}},
        };
        eventos.insert(eventos.end(), pistas_[i].begin(), pistas_[i].end());
        poner_pista(salida, eventos, fin_);
    }
    return salida;
}

std::vector<uint8_t> compilador::compilar()
{
    leer();
    medida_ = medir_tempo(tempo_);
    pistas_.assign(partes_.size(), {});
    for (const auto &[linea, nombre] : orden_) {
        std::string base = nombre;
        int veces = 1;
        size_t asterisco = nombre.find('*');
        if (asterisco != std::string::npos) {
            base = nombre.substr(0, asterisco);
            veces = entero(linea, nombre.substr(asterisco + 1), 1, 99, "a repeat count");
        }
        auto bloque = bloques_.find(base);
        if (bloque == bloques_.end())
            fallar(linea, "no block is called \"" + base + "\"");
        for (int i = 0; i < veces; ++i)
            tocar_bloque(bloque->second);
    }
    mantener_al_reproductor_a_tiempo();
    return escribir();
}

// The player plays a moment of the file (the events of all tracks due at
// one tick), then sleeps until the next, but never less than its shortest
// period: a note-off due a few milliseconds before the next sixteenth (a
// gated note, a drum's ring) would have every note of that sixteenth played
// late, the lead's included, by what the period has left. Such note-offs are
// moved onto the moment they would delay: the note rings a few
// milliseconds longer, and every note starts when it is due.
void compilador::mantener_al_reproductor_a_tiempo()
{
    const long unidades = unidades_por_tick_midi(medida_.microsegundos, medida_.division);
    if (unidades <= 0)
        return;
    auto es_note_off = [](const evento_midi &e) { return e.orden == 0; };
    for (;;) {
        std::map<long, bool> momentos;  // tick: holds an event other than a note-off
        for (const std::vector<evento_midi> &pista : pistas_)
            for (const evento_midi &e : pista)
                momentos[e.tick] = momentos[e.tick] || !es_note_off(e);
        long llamada_anterior = 0;
        auto anterior = momentos.end();
        long tarde = -1, temprano = -1;
        for (auto m = momentos.begin(); m != momentos.end(); anterior = m++) {
            const long debido = m->first * unidades;
            const long llamada =
                anterior == momentos.end()
                    ? debido
                    : std::max(debido, llamada_anterior + PERIODO_MINIMO_DEL_REPRODUCTOR);
            if (llamada > debido && m->second && anterior != momentos.end() && !anterior->second) {
                temprano = anterior->first;
                tarde = m->first;
                break;
            }
            llamada_anterior = llamada;
        }
        if (tarde < 0)
            return;
        for (std::vector<evento_midi> &pista : pistas_)
            for (evento_midi &e : pista)
                if (e.tick == temprano && es_note_off(e))
                    e.tick = tarde;
    }
}

}  // namespace

medida_de_tempo medir_tempo(int bpm)
{
    const int ticks_por_beat = TICKS_POR_SEGUNDO * 60 / bpm;
    if (bpm > 0 && ticks_por_beat * bpm == TICKS_POR_SEGUNDO * 60) {
        const long beat = ticks_por_beat * unidades_del_periodo(TICKS_POR_SEGUNDO);
        // The player reads whole milliseconds of a tempo, and at most 5000
        // ticks a beat keeps every file tick longer than the game accepts.
        const long mas_corto = beat / (UNIDADES_POR_SEGUNDO / 1000);
        for (long ms = mas_corto; ms <= mas_corto + 2; ++ms)
            for (int division = 480; division <= 5000 && division <= ms * 10; division += 4)
                if (beat % division == 0 &&
                    unidades_por_tick_midi(uint32_t(ms * 1000), division) * division == beat)
                    return {division, uint32_t(ms * 1000)};
    }
    return {480, uint32_t(60000000 / bpm)};
}

bool compilar_partitura(const std::string &texto, std::vector<uint8_t> &smf, std::string &error)
{
    try {
        smf = compilador(texto).compilar();
        return true;
    } catch (const falla_de_partitura &falla) {
        error = "line " + std::to_string(falla.linea) + ": " + falla.motivo;
        return false;
    }
}
