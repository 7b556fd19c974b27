# The build's tables of words: read from a text file of whitespace-separated
# fields, '#' starting a comment. The song manifest
# (assets/songs/canciones.cmake) and the datafile index
# (assets/gfx/indice.cmake) are read with this; tools/tablas writes the C++
# made from them.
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
