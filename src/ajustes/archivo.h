// Reading a player's files with limits: only a regular file is read (a FIFO,
// a device or a folder is refused at once, never waited on), and never more
// than a cap well above any real file of its kind.
#pragma once

#include <cstddef>
#include <string>

// The whole file into contenido. False, with the reason, when it cannot be
// opened, is no regular file or holds more than maximo bytes.
bool leer_archivo(const std::string &ruta,
                  size_t maximo,
                  std::string &contenido,
                  std::string &error);
