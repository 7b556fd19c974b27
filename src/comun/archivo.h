// A player's files, read with limits and written so that nothing is lost.
// Reads: only a regular file is read (a FIFO, a device or a folder is
// refused at once, never waited on), and never more than a cap well above
// any real file of its kind. Writes: the new contents go to a temporary
// file beside the old one, are flushed to the disk and read back whole,
// and only then renamed over the old file, so a kill or a full disk at any
// moment leaves either the old file or the new one, never a part.
#pragma once

#include <cstddef>
#include <string>

// Whether the path names nothing at all (not even a dangling link).
bool falta_archivo(const std::string &ruta);

// Whether the path may be read: a regular file (through any links) of at
// most maximo bytes. False, with the reason, otherwise.
bool archivo_legible(const std::string &ruta, size_t maximo, std::string &error);

// The whole file into contenido. False, with the reason, when it cannot be
// opened, is no regular file or holds more than maximo bytes.
bool leer_archivo(const std::string &ruta,
                  size_t maximo,
                  std::string &contenido,
                  std::string &error);

// Replaces the file's contents with contenido, keeping its mode. A link is
// written through, to its target; a read-only file, or something that is no
// regular file, is not written. False, with the reason, when the file was
// not replaced: then it is exactly as it was, and the reason has been said
// on stderr (once for each file and reason, however often it is retried).
bool escribir_archivo(const std::string &ruta, const std::string &contenido, std::string &error);
