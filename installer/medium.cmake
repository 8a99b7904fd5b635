# Lays out the distribution medium as tavinst expects it below its own directory:
#   tavinst, uninstall, data/ (tavex, tavsim and its tavsim-pictures.so, *.tvx, *.ic, *.tvt, *.hex,
#   Cour___0.ttf and its licence, the icons), help/.
# Called with -DSOURCE_DIR, -DBIN_DIR, -DMEDIUM_DIR, -DFONT_FILE, -DFONT_LICENSE.
# The help's pictures of the examples are drawn by tavsim, as the editor paints them.

function(require path what)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "medium: ${what} is missing: ${path}")
  endif()
endfunction()

file(REMOVE_RECURSE "${MEDIUM_DIR}")
file(MAKE_DIRECTORY "${MEDIUM_DIR}/data")

foreach(program tavinst uninstall)
  require("${BIN_DIR}/${program}" "the program ${program}")
  file(COPY "${BIN_DIR}/${program}" DESTINATION "${MEDIUM_DIR}")
endforeach()

# The editor and the companion go on the medium once their sources are in the tree.
foreach(entry "tavex;app/tavex" "tavsim;cli")
  list(GET entry 0 program)
  list(GET entry 1 folder)
  if(EXISTS "${SOURCE_DIR}/${folder}/CMakeLists.txt")
    require("${BIN_DIR}/${program}" "the program ${program}")
    file(COPY "${BIN_DIR}/${program}" DESTINATION "${MEDIUM_DIR}/data")
    # tavsim draws its pictures through the module beside it.
    if(program STREQUAL "tavsim")
      require("${BIN_DIR}/tavsim-pictures.so" "tavsim's picture module")
      file(COPY "${BIN_DIR}/tavsim-pictures.so" DESTINATION "${MEDIUM_DIR}/data")
    endif()
  else()
    message(WARNING "medium: ${folder} is not in the tree yet; the medium has no ${program}")
  endif()
endforeach()

file(GLOB examples "${SOURCE_DIR}/examples/*.tvx" "${SOURCE_DIR}/examples/*.ic"
                   "${SOURCE_DIR}/examples/*.tvt" "${SOURCE_DIR}/examples/*.hex")
if(examples)
  file(COPY ${examples} DESTINATION "${MEDIUM_DIR}/data")
endif()

# The icons of the program, of circuit documents and of IC files, for the desktop's icon theme.
foreach(entry "quarn.svg;quarn.svg" "document.svg;quarn-document.svg" "ic.svg;quarn-ic.svg")
  list(GET entry 0 from)
  list(GET entry 1 to)
  if(EXISTS "${SOURCE_DIR}/resources/icons/${from}")
    file(COPY_FILE "${SOURCE_DIR}/resources/icons/${from}" "${MEDIUM_DIR}/data/${to}")
  endif()
endforeach()

if(NOT FONT_FILE OR NOT FONT_LICENSE)
  message(FATAL_ERROR "medium: Liberation Mono (Debian package fonts-liberation2) was not found")
endif()
require("${FONT_FILE}" "the font")
require("${FONT_LICENSE}" "the font's licence")
file(COPY_FILE "${FONT_FILE}" "${MEDIUM_DIR}/data/Cour___0.ttf")
file(COPY_FILE "${FONT_LICENSE}" "${MEDIUM_DIR}/data/Cour___0-LICENSE.txt")

require("${SOURCE_DIR}/help/index.html" "the help's start page")
file(COPY "${SOURCE_DIR}/help" DESTINATION "${MEDIUM_DIR}")

foreach(example ${examples})
  get_filename_component(name "${example}" NAME_WE)
  get_filename_component(ext "${example}" EXT)
  if(ext STREQUAL ".tvx" AND EXISTS "${BIN_DIR}/tavsim")
    file(MAKE_DIRECTORY "${MEDIUM_DIR}/help/bilder")
    execute_process(COMMAND "${BIN_DIR}/tavsim" export "${example}"
                            "${MEDIUM_DIR}/help/bilder/${name}.png" --ticks 1000
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "medium: tavsim could not draw ${example} (${result})")
    endif()
  endif()
endforeach()

# The timeline's page shows the 4-bit adder settling, drawn by tavsim wave.
if(EXISTS "${BIN_DIR}/tavsim" AND EXISTS "${SOURCE_DIR}/examples/Addierer4Bit.tvx")
  file(MAKE_DIRECTORY "${MEDIUM_DIR}/help/bilder")
  execute_process(COMMAND "${BIN_DIR}/tavsim" wave "${SOURCE_DIR}/examples/Addierer4Bit.tvx"
                          "${MEDIUM_DIR}/help/bilder/zeitdiagramm.png"
                          --probe \#3 --probe \#5 --probe \#11 --probe \#355 --probe \#360
                          --probe \#365 --probe \#305 --ticks 300 --click \#3@5 --click \#5@5
                          --click \#11@5 --click \#5@150 --click \#11@150
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "medium: tavsim could not draw the timing diagram (${result})")
  endif()
endif()

# The analysis page shows the full adder built in NAND gates from its expressions by tavsim.
if(EXISTS "${BIN_DIR}/tavsim" AND EXISTS "${SOURCE_DIR}/help/volladdierer-ausdruck.txt")
  file(MAKE_DIRECTORY "${MEDIUM_DIR}/help/bilder")
  set(built "${MEDIUM_DIR}/help/bilder/Volladdierer_NAND.tvx")
  execute_process(COMMAND "${BIN_DIR}/tavsim" build "${SOURCE_DIR}/help/volladdierer-ausdruck.txt"
                          "${built}" --nand RESULT_VARIABLE result)
  if(result EQUAL 0)
    execute_process(COMMAND "${BIN_DIR}/tavsim" export "${built}"
                            "${MEDIUM_DIR}/help/bilder/Volladdierer_NAND.png"
                    RESULT_VARIABLE result)
  endif()
  file(REMOVE "${built}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "medium: tavsim could not build and draw the NAND full adder (${result})")
  endif()
endif()
