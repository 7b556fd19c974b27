// The command line: every option the game takes, the usage that names them
// all, and what the program does with a line it cannot read. The options'
// values are taken by their own readers (arranque.h); this only tells a
// line the game can play by from one it cannot.
#pragma once

#include <string>

// What the line asks for.
enum orden_de_la_linea {
    ORDEN_JUGAR,      // the game, with whatever window options it names
    ORDEN_CANCIONES,  // --songs: the listing, with no window
    ORDEN_AYUDA,      // --help: the usage on the standard output
    ORDEN_VERSION,    // --version
    ORDEN_ERRADA,     // an option the game does not know, or one without its value
};

// The line read whole; for ORDEN_ERRADA, what is wrong with it in error.
orden_de_la_linea leer_linea(int argc, char **argv, std::string &error);

// The usage: the forms of the command, then every option with what it does.
std::string uso();

// "tres-trastes" and the project's version.
std::string version();

// Carries out a line the game is not played by: the usage, the version, or
// the error and the usage on the standard error. The exit status: 0, or 2
// for a line the game cannot read.
int responder_a_la_linea(orden_de_la_linea orden, const std::string &error);
