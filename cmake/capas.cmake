# The rooms' table (src/capas.txt), read once for the build and once for the
# test of the includes.

# trastes_leer_capas(table list_var): the rooms in table order into list_var;
# for each room R, TRASTES_CAPA_R holds the rooms it builds on directly and
# TRASTES_DEBAJO_R every room below it. A room named before it is defined,
# or twice, stops with a message (unwrapped, so that it reads whole): the
# table itself can hold no circle.
function(trastes_leer_capas tabla salida)
  file(STRINGS ${tabla} lineas)
  set(salas)
  foreach(linea IN LISTS lineas)
    string(STRIP "${linea}" linea)
    if(linea STREQUAL "" OR linea MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" partes "${linea}")
    list(POP_FRONT partes sala)
    if(sala IN_LIST salas)
      message("${tabla}: the room ${sala} is named twice")
      message(FATAL_ERROR "the rooms' table is not in order")
    endif()
    set(debajo)
    foreach(d IN LISTS partes)
      if(NOT d IN_LIST salas)
        message("${tabla}: ${sala} builds on ${d}, which is not a room of an earlier line")
        message(FATAL_ERROR "the rooms' table is not in order")
      endif()
      list(APPEND debajo ${d} ${TRASTES_DEBAJO_${d}})
    endforeach()
    list(REMOVE_DUPLICATES debajo)
    set(TRASTES_CAPA_${sala} ${partes} PARENT_SCOPE)
    set(TRASTES_DEBAJO_${sala} ${debajo})
    set(TRASTES_DEBAJO_${sala} ${debajo} PARENT_SCOPE)
    list(APPEND salas ${sala})
  endforeach()
  set(${salida} ${salas} PARENT_SCOPE)
endfunction()
