# The songs. Each folder here is one song: its score (`score`), its chart
# settings (`chart`), its title (`title`) and its video cues (`cues`). The
# manifest names the songs the game's song list shows, in its order. Every
# tree that builds the game or its data includes this file, which sets
#   TRASTES_MANIFIESTO    the manifest
#   TRASTES_LISTA         the listed songs' folder names, by song index
#   TRASTES_CANCIONES     every song folder's name: the listed ones, then the rest
#   TRASTES_CARPETA_<n>   the folder of song n
#   TRASTES_GENERADO      where the build tree keeps the tables made from them
# and defines trastes_generar_canciones(DIR), the rule that writes the song
# table and the cue tables of src/ into DIR.

set(TRASTES_MAS_CANCIONES "" CACHE PATH
    "A folder of more song folders: built, charted and installed, but not listed")

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/tabla.cmake)

set(TRASTES_MANIFIESTO ${CMAKE_CURRENT_LIST_DIR}/manifest)
set(TRASTES_GENERADO ${CMAKE_BINARY_DIR}/generado)
set(TRASTES_VIDEO_FUENTES ${CMAKE_CURRENT_LIST_DIR}/../video)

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

# The song table and the cue tables of src/, written into dir by the build's
# generator (tools/tablas) from the manifest and every song folder, whose
# titles and cues it checks: it runs again when one of them changes.
function(trastes_generar_canciones dir)
  file(GLOB fuentes_de_video CONFIGURE_DEPENDS ${TRASTES_VIDEO_FUENTES}/*.txt)
  set(carpetas)
  set(leidos)
  foreach(nombre IN LISTS TRASTES_CANCIONES)
    set(carpeta ${TRASTES_CARPETA_${nombre}})
    list(APPEND carpetas ${carpeta})
    # A file that is missing is the generator's to refuse, with its reason.
    foreach(archivo title cues)
      if(EXISTS ${carpeta}/${archivo})
        list(APPEND leidos ${carpeta}/${archivo})
      endif()
    endforeach()
  endforeach()
  add_custom_command(
    OUTPUT ${dir}/canciones.h ${dir}/canciones.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND tablas canciones ${TRASTES_MANIFIESTO} ${TRASTES_VIDEO_FUENTES} ${dir} ${carpetas}
    DEPENDS tablas ${TRASTES_MANIFIESTO} ${leidos} ${fuentes_de_video}
    COMMENT "Writing the song table"
    VERBATIM)
endfunction()
