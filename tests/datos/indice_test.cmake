# The datafile table's reader (assets/gfx/indice.cmake). A table it cannot
# trust, above all one whose positions do not follow one another, must stop
# the build before anything is packed in a wrong order; a sound one gives
# each line the position it says, in the header the generator writes.
#   cmake -DTRASTES_SOURCE_DIR=<repo> -DSCRATCH=<dir> -DTABLAS=<generator> -P indice_test.cmake
# With -DTABLA=<table> -DCABECERA=<header> it reads one table and has its
# header written: each case runs so, as a build would, in a configuration of
# its own.
cmake_minimum_required(VERSION 3.25)
include(${TRASTES_SOURCE_DIR}/assets/gfx/indice.cmake)

if(DEFINED TABLA)
  leer_indice(${TABLA})
  execute_process(COMMAND ${TABLAS} indice ${TABLA} ${CABECERA} COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

set(dibujo "bitmap principal.svg principal 640x480 opaque")
# case name | table, lines split by "/" | what the refusal must say
set(casos
  "hueco|datafile menu/ 0 MENU_A ${dibujo} a/ 2 MENU_B ${dibujo} b|the next position of menu.dat is 1"
  "repetida|datafile menu/ 0 MENU_A ${dibujo} a/ 0 MENU_B ${dibujo} b|the next position of menu.dat is 1"
  "sin_datafile| 0 MENU_A ${dibujo} a|an item comes before any 'datafile' line"
  "dos_veces|datafile menu/ 0 MENU_A ${dibujo} a/datafile menu|datafile menu is described twice"
  "vacio|datafile barra/datafile menu/ 0 MENU_A ${dibujo} a|a datafile holds at least one item"
  "prefijo|datafile menu/ 0 BARRA_A ${dibujo} a|is named MENU_..."
  "nombre_doble|datafile menu/ 0 MENU_A ${dibujo} a/ 1 MENU_A ${dibujo} b|the name MENU_A is used twice"
  "sin_papel|datafile menu/ 0 MENU_A ${dibujo}|an item needs pos, name, kind"
  "sin_dibujo|datafile menu/ 0 MENU_A bitmap falta.svg a - opaque a|there is no drawing assets/gfx/menu/falta.svg"
  "tipo|datafile menu/ 0 MENU_A sample principal.svg a - opaque a|a kind is bitmap, font or midi"
  "sin_reglas|datafile letras/ 0 LETRAS_A font falta.letra a -x18 - a|there are no font rules assets/gfx/letras/falta.letra"
  "letra_svg|datafile menu/ 0 MENU_A font principal.svg a -x18 - a|there are no font rules assets/gfx/menu/principal.svg"
  "letra_fondo|datafile letras/ 0 LETRAS_A font texto.letra a -x18 000000 a|a font has no ground and no fixed width"
  "letra_ancho|datafile letras/ 0 LETRAS_A font texto.letra a 9x18 - a|a font has no ground and no fixed width"
  "fondo|datafile menu/ 0 MENU_A bitmap principal.svg a - magenta a|ground is opaque or an RRGGBB colour"
  "tamano|datafile menu/ 0 MENU_A bitmap principal.svg a 640 opaque a|a size is WIDTHxHEIGHT"
  "melodia|datafile menu/ 0 MENU_A midi MENU_TUNE_PRUEBA a 10x10 - a|a tune has no size and no ground"
  "comillas|datafile menu/ 0 MENU_A ${dibujo} the \"main\" picture|a role is plain text")

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(fallos 0)
foreach(caso IN LISTS casos)
  string(REPLACE "|" ";" partes "${caso}")
  list(GET partes 0 nombre)
  list(GET partes 1 lineas)
  list(GET partes 2 motivo)
  string(REPLACE "/" "\n" lineas "${lineas}")
  file(WRITE ${SCRATCH}/${nombre}.txt "# pos name kind source object size ground role\n${lineas}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DTRASTES_SOURCE_DIR=${TRASTES_SOURCE_DIR}
            -DTABLA=${SCRATCH}/${nombre}.txt -DCABECERA=${SCRATCH}/${nombre}.h -DTABLAS=${TABLAS}
            -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE resultado
    ERROR_VARIABLE salida
    TIMEOUT 20)
  # The message is wrapped to the terminal's width.
  string(REGEX REPLACE "[ \t\n]+" " " salida "${salida}")
  string(FIND "${salida}" "${motivo}" donde)
  if(resultado EQUAL 0 OR donde EQUAL -1 OR EXISTS ${SCRATCH}/${nombre}.h)
    message(SEND_ERROR "${nombre}: the table was not refused with '${motivo}':\n${salida}")
    math(EXPR fallos "${fallos} + 1")
  endif()
endforeach()

# A sound table: positions in the order of the lines, a tune among the
# bitmaps, a second and a third datafile (of a font) listed after the first.
file(WRITE ${SCRATCH}/buena.txt
  "datafile menu\n"
  "# pos  name    kind    source             object  size     ground  role\n"
  "  0    MENU_A  bitmap  principal.svg      a       640x480  opaque  the first picture\n"
  "  1    MENU_T  midi    MENU_TUNE_PRUEBA   t       -        -       a tune\n"
  "  2    MENU_B  bitmap  cursor.svg         b       12x-     1a1030  the second picture\n"
  "\n"
  "datafile barra\n"
  "  0    BARRA_C bitmap  marco.svg          c       -        000000  the third picture\n"
  "\n"
  "datafile letras\n"
  "  0    LETRAS_D font   texto.letra        d       -x18     -       a font\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DTRASTES_SOURCE_DIR=${TRASTES_SOURCE_DIR}
          -DTABLA=${SCRATCH}/buena.txt -DCABECERA=${SCRATCH}/buena.h -DTABLAS=${TABLAS} -P ${CMAKE_CURRENT_LIST_FILE}
  RESULT_VARIABLE resultado
  ERROR_VARIABLE salida
  TIMEOUT 20)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "a sound table was refused:\n${salida}")
endif()
file(READ ${SCRATCH}/buena.h cabecera)
string(REGEX REPLACE "[ \t]+" " " cabecera "${cabecera}")
foreach(esperado
    "MENU_A = 0,"
    "MENU_T = 1,"
    "MENU_B = 2,"
    "MENU_ITEMS = 3\n"
    "BARRA_C = 0,"
    "BARRA_ITEMS = 1\n"
    "LETRAS_D = 0,"
    "{\"MENU_A\", ITEM_BITMAP, 640, 480, \"the first picture\"},"
    "{\"MENU_T\", ITEM_MIDI, 0, 0, \"a tune\"},"
    "{\"MENU_B\", ITEM_BITMAP, 12, 0, \"the second picture\"},"
    "{\"LETRAS_D\", ITEM_FONT, 0, 18, \"a font\"},"
    "DATAFILE_MENU = {\"gfx/menu.dat\", MENU_ITEMS, ITEMS_MENU};"
    "DATAFILE_BARRA = {\"gfx/barra.dat\", BARRA_ITEMS, ITEMS_BARRA};"
    "DATAFILES[] = {\n &DATAFILE_MENU,\n &DATAFILE_BARRA,\n &DATAFILE_LETRAS};")
  string(FIND "${cabecera}" "${esperado}" donde)
  if(donde EQUAL -1)
    message(SEND_ERROR "the header of a sound table lacks: ${esperado}\n${cabecera}")
    math(EXPR fallos "${fallos} + 1")
  endif()
endforeach()
if(fallos)
  message(FATAL_ERROR "${fallos} checks of the table's reader failed")
endif()
