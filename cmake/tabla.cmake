# The build's tables of words: read from a text file of whitespace-separated
# fields, '#' starting a comment, and written back out as aligned C++. The
# song manifest and cues (assets/songs/canciones.cmake) and the datafile
# index (assets/gfx/indice.cmake) are read and written with these.
include_guard(GLOBAL)

# tabla_leer(var archivo): the lines of archivo that hold something, without
# their comments and outer blanks, into var; the caller's directory
# configures again when archivo changes.
function(tabla_leer var archivo)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${archivo})
  file(STRINGS ${archivo} lineas)
  set(llenas)
  foreach(linea IN LISTS lineas)
    string(REGEX REPLACE "#.*" "" linea "${linea}")
    string(STRIP "${linea}" linea)
    if(NOT linea STREQUAL "")
      list(APPEND llenas "${linea}")
    endif()
  endforeach()
  set(${var} "${llenas}" PARENT_SCOPE)
endfunction()

# tabla_columna(var texto ancho [DERECHA]): texto padded with spaces on the
# right (or, with DERECHA, on the left) to ancho characters.
function(tabla_columna var texto ancho)
  string(LENGTH "${texto}" largo)
  math(EXPR falta "${ancho} - ${largo}")
  set(relleno "")
  if(falta GREATER 0)
    string(REPEAT " " ${falta} relleno)
  endif()
  if(ARGN STREQUAL "DERECHA")
    set(${var} "${relleno}${texto}" PARENT_SCOPE)
  else()
    set(${var} "${texto}${relleno}" PARENT_SCOPE)
  endif()
endfunction()

# tabla_ampliar(var texto): widens the width in var to that of texto.
function(tabla_ampliar var texto)
  string(LENGTH "${texto}" largo)
  if(largo GREATER ${var})
    set(${var} ${largo} PARENT_SCOPE)
  endif()
endfunction()

# tabla_escribir(archivo contenido): writes contenido to archivo only when it
# changes, so that configuring again rebuilds nothing.
function(tabla_escribir archivo contenido)
  file(WRITE ${archivo}.nuevo "${contenido}")
  configure_file(${archivo}.nuevo ${archivo} COPYONLY)
  file(REMOVE ${archivo}.nuevo)
endfunction()
