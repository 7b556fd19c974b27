# The songs. Each folder here is one song: its score (`score`), its chart
# settings (`chart`), its title (`title`) and its video cues (`cues`). The
# manifest names the songs the game's song list shows, in its order. Every
# tree that builds the game or its data includes this file, which sets
#   TRASTES_MANIFIESTO    the manifest
#   TRASTES_LISTA         the listed songs' folder names, by song index
#   TRASTES_CANCIONES     every song folder's name: the listed ones, then the rest
#   TRASTES_CARPETA_<n>   the folder of song n
#   TRASTES_GENERADO      where the build tree keeps the tables made from them
# and defines trastes_generar_canciones(DIR), which writes the song table and
# the cue tables of src/ into DIR from the listed songs' folders.

set(TRASTES_MAS_CANCIONES "" CACHE PATH
    "A folder of more song folders: built, charted and installed, but not listed")

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/tabla.cmake)

set(TRASTES_MANIFIESTO ${CMAKE_CURRENT_LIST_DIR}/manifest)
set(TRASTES_GENERADO ${CMAKE_BINARY_DIR}/generado)
set(TRASTES_VIDEO_FUENTES ${CMAKE_CURRENT_LIST_DIR}/../video)

# A title is shown in the library's font, in a field of 50 chars with its NUL.
set(TRASTES_TITULO_MAXIMO 49)

function(trastes_error carpeta texto)
  message(FATAL_ERROR "song ${carpeta}: ${texto}")
endfunction()

# Every song folder: a folder holding a score.
set(TRASTES_CANCIONES)
foreach(raiz IN ITEMS ${CMAKE_CURRENT_LIST_DIR} ${TRASTES_MAS_CANCIONES})
  file(GLOB partituras CONFIGURE_DEPENDS ${raiz}/*/score)
  list(SORT partituras)
  foreach(partitura IN LISTS partituras)
    get_filename_component(carpeta ${partitura} DIRECTORY)
    get_filename_component(nombre ${carpeta} NAME)
    # The name is the songs' file names in data/songs/ and a C++ name.
    if(NOT nombre MATCHES "^[a-z][a-z0-9_]*$")
      trastes_error(${carpeta} "a song folder's name is lower-case letters, digits and _")
    endif()
    if(nombre IN_LIST TRASTES_CANCIONES)
      trastes_error(${carpeta} "a second song folder of that name (${TRASTES_CARPETA_${nombre}})")
    endif()
    list(APPEND TRASTES_CANCIONES ${nombre})
    set(TRASTES_CARPETA_${nombre} ${carpeta})
  endforeach()
endforeach()

# The manifest: a folder name a line, # starting a comment.
tabla_leer(lineas ${TRASTES_MANIFIESTO})
set(TRASTES_LISTA)
foreach(nombre IN LISTS lineas)
  if(NOT nombre IN_LIST TRASTES_CANCIONES)
    message(FATAL_ERROR "${TRASTES_MANIFIESTO}: no song folder ${nombre}")
  endif()
  if(nombre IN_LIST TRASTES_LISTA)
    message(FATAL_ERROR "${TRASTES_MANIFIESTO}: ${nombre} is listed twice")
  endif()
  list(APPEND TRASTES_LISTA ${nombre})
endforeach()
if(NOT TRASTES_LISTA)
  message(FATAL_ERROR "${TRASTES_MANIFIESTO}: the song list is empty")
endif()
set(resto ${TRASTES_CANCIONES})
list(REMOVE_ITEM resto ${TRASTES_LISTA})
set(TRASTES_CANCIONES ${TRASTES_LISTA} ${resto})

# Reads song nombre's title into titulo, as a C string's text.
function(trastes_leer_titulo nombre)
  set(carpeta ${TRASTES_CARPETA_${nombre}})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${carpeta}/title)
  file(READ ${carpeta}/title titulo)
  string(STRIP "${titulo}" titulo)
  string(LENGTH "${titulo}" largo)
  # One line of the font's printable ASCII.
  if(NOT titulo MATCHES "^[ -~]+$" OR largo GREATER TRASTES_TITULO_MAXIMO)
    trastes_error(${carpeta} "the title is one line of 1 to ${TRASTES_TITULO_MAXIMO} ASCII characters")
  endif()
  string(REPLACE "\\" "\\\\" titulo "${titulo}")
  string(REPLACE "\"" "\\\"" titulo "${titulo}")
  set(titulo "${titulo}" PARENT_SCOPE)
endfunction()

# Reads song nombre's cues into the lists cuadros, archivos and bucles.
function(trastes_leer_senales nombre)
  set(carpeta ${TRASTES_CARPETA_${nombre}})
  tabla_leer(lineas ${carpeta}/cues)
  set(cuadros)
  set(archivos)
  set(bucles)
  set(anterior -1)
  foreach(linea IN LISTS lineas)
    if(NOT linea MATCHES "^([0-9]+)[ \t]+(video/[a-z0-9_]+\\.fli)[ \t]+(0|1|keep)$")
      trastes_error(${carpeta} "cue '${linea}' is not 'tick video/NAME.fli 0|1|keep'")
    endif()
    set(cuadro ${CMAKE_MATCH_1})
    set(archivo ${CMAKE_MATCH_2})
    set(bucle ${CMAKE_MATCH_3})
    # A cue fires on its tick alone: two cues of one tick, or out of
    # order, would hide one another.
    if(NOT cuadro GREATER anterior)
      trastes_error(${carpeta} "cue at tick ${cuadro} does not come after tick ${anterior}")
    endif()
    get_filename_component(animacion ${archivo} NAME_WE)
    if(NOT EXISTS ${TRASTES_VIDEO_FUENTES}/${animacion}.txt)
      trastes_error(${carpeta} "cue at tick ${cuadro}: no animation ${archivo} in assets/video")
    endif()
    set(anterior ${cuadro})
    if(bucle STREQUAL "keep")
      set(bucle MANTENER)
    endif()
    list(APPEND cuadros ${cuadro})
    list(APPEND archivos ${archivo})
    list(APPEND bucles ${bucle})
  endforeach()
  if(NOT cuadros)
    trastes_error(${carpeta} "no cues: the song would show no animation")
  endif()
  set(cuadros ${cuadros} PARENT_SCOPE)
  set(archivos ${archivos} PARENT_SCOPE)
  set(bucles ${bucles} PARENT_SCOPE)
endfunction()

# Every song folder, listed or not, has a title and cues that can be read.
foreach(nombre IN LISTS TRASTES_CANCIONES)
  foreach(archivo score chart title cues)
    if(NOT EXISTS ${TRASTES_CARPETA_${nombre}}/${archivo})
      trastes_error(${TRASTES_CARPETA_${nombre}} "no ${archivo}")
    endif()
  endforeach()
  trastes_leer_titulo(${nombre})
  trastes_leer_senales(${nombre})
endforeach()

function(trastes_generar_canciones dir)
  list(LENGTH TRASTES_LISTA cuantas)
  set(aviso "// Made by the build from assets/songs/manifest and the song folders it names:\n// edit those, not this.\n")

  # Every background animation, for the songs of one's own to choose from.
  file(GLOB fuentes_de_video CONFIGURE_DEPENDS ${TRASTES_VIDEO_FUENTES}/fli*.txt)
  list(SORT fuentes_de_video)
  set(animaciones_c)
  foreach(fuente IN LISTS fuentes_de_video)
    get_filename_component(animacion ${fuente} NAME_WE)
    string(APPEND animaciones_c "    \"video/${animacion}.fli\",\n")
  endforeach()
  list(LENGTH fuentes_de_video animaciones)

  tabla_escribir(${dir}/canciones.h "${aviso}#pragma once

// Songs in the song list; the song index runs from 0 to one less.
constexpr int CANCIONES_EN_LISTA = ${cuantas};

// The background animations of the data tree, by number.
constexpr int ANIMACIONES = ${animaciones};
extern const char *const ARCHIVOS_DE_ANIMACION[ANIMACIONES];
")

  # The song table's columns, as wide as their widest entry.
  set(ancho_nombre 0)
  set(ancho_chart 0)
  set(ancho_musica 0)
  set(ancho_tabla 0)
  set(indice 0)
  foreach(nombre IN LISTS TRASTES_LISTA)
    trastes_leer_titulo(${nombre})
    set(titulo_${indice} "${titulo}")
    tabla_ampliar(ancho_nombre "{\"${nombre}\",")
    tabla_ampliar(ancho_chart "\"songs/${nombre}.dat\",")
    tabla_ampliar(ancho_musica "\"songs/${nombre}.mid\",")
    tabla_ampliar(ancho_tabla "{senales_${nombre},")
    math(EXPR indice "${indice} + 1")
  endforeach()

  set(archivos_c)
  set(tablas)
  set(senales_c)
  set(indice 0)
  foreach(nombre IN LISTS TRASTES_LISTA)
    tabla_columna(carpeta "{\"${nombre}\"," ${ancho_nombre})
    tabla_columna(chart "\"songs/${nombre}.dat\"," ${ancho_chart})
    tabla_columna(musica "\"songs/${nombre}.mid\"," ${ancho_musica})
    string(APPEND archivos_c "    ${carpeta} ${chart} ${musica} \"${titulo_${indice}}\"},  // ${indice}\n")
    tabla_columna(tabla "{senales_${nombre}," ${ancho_tabla})
    string(APPEND tablas "    ${tabla} int(std::size(senales_${nombre}))},\n")

    trastes_leer_senales(${nombre})
    set(ancho_cuadro 4)
    foreach(cuadro IN LISTS cuadros)
      tabla_ampliar(ancho_cuadro "${cuadro}")
    endforeach()
    list(LENGTH cuadros n)
    math(EXPR ultima "${n} - 1")
    string(APPEND senales_c "\n// Song ${indice}, ${nombre}: \"${titulo_${indice}}\".\n")
    string(APPEND senales_c "const senal_video senales_${nombre}[] = {\n")
    string(APPEND senales_c "    // tick  file               loop   (the first row: every tick up to 4)\n")
    foreach(i RANGE ${ultima})
      list(GET cuadros ${i} cuadro)
      list(GET archivos ${i} archivo)
      list(GET bucles ${i} bucle)
      tabla_columna(cuadro ${cuadro} ${ancho_cuadro} DERECHA)
      string(APPEND senales_c "    { ${cuadro}, \"${archivo}\", ${bucle}},\n")
    endforeach()
    string(APPEND senales_c "};\n")
    math(EXPR indice "${indice} + 1")
  endforeach()

  tabla_escribir(${dir}/canciones.cpp "${aviso}// The song table and the cue tables, by song index.
#include <iterator>

#include \"datos/tabla_de_canciones.h\"

// The tables keep their columns.
// clang-format off
const archivos_de_cancion CANCIONES[CANCIONES_EN_LISTA] = {
${archivos_c}};

namespace {
${senales_c}
}  // namespace

const tabla_de_senales SENALES[CANCIONES_EN_LISTA] = {
${tablas}};

const char *const ARCHIVOS_DE_ANIMACION[ANIMACIONES] = {
${animaciones_c}};
// clang-format on
")
endfunction()
