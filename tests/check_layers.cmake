# Fails when a source folder includes a folder that is not below it.
#
# Every folder sits on a layer; a file may include its own folder and folders on lower
# layers, never one on its own layer or above. A circle between folders needs an include
# sideways or upwards, so this check rules out circles as well. A `qt` folder holds the Qt
# side of the folder it sits in: it may include that folder, and it is the only kind of
# folder that may include other Qt folders (of lower layers). Unknown folders fail too,
# so that every new folder gets its place here.
#
# Inside one folder, a header and its source count as one unit; the units of a folder must
# not include each other in a circle, so that each can be understood (and tested) on top of
# those it uses. The folders listed in `circular_folders` still hold such circles.
#
# Run as: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# folder:layer:side, bottom up. Side `core` is toolkit-free, `qt` may use Qt.
set(layers
  draw:0:core
  sim:0:core
  resources:0:qt
  resources/tools:0:qt
  fileformat:1:core
  model:2:core
  # The library parts' behaviour, free of the component tree.
  library:2.5:core
  components:3:core
  settings:4:core
  document:5:core
  document/qt:5:qt
  testing:6:core
  timeline:6:core
  # Above testing: a circuit built from expressions is checked by the test runner.
  analysis:6.5:core
  editor:7:core
  editor/qt:7:qt
  app:8:core
  app/qt:8:qt
  cli:9:core
  cli/qt:9:qt
  installer/common:9:qt
  app/tavex:9:qt
  examples/tools:9:core
  installer:10:qt
  uninstaller:11:qt)

# Includes that other work still has to remove, each "file -> included header"; an entry
# that no longer matches fails the check. None are left.
set(known_exceptions)
if(DEFINED EXCEPTIONS)
  set(known_exceptions ${EXCEPTIONS})
endif()

foreach(entry ${layers})
  string(REPLACE ":" ";" fields ${entry})
  list(GET fields 0 folder)
  list(GET fields 1 layer)
  list(GET fields 2 side)
  set(layer_of_${folder} ${layer})
  set(side_of_${folder} ${side})
endforeach()

# Folders whose units still include each other in a circle; they are not checked for it.
set(circular_folders fileformat model components sim)

# Tests, benchmarks and fuzz targets sit above everything and may include any folder;
# build trees are no part of the layers.
set(outside tests bench fuzz build)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(violations "")
set(used_exceptions "")
foreach(file ${sources})
  string(REGEX MATCH "^[^/]+" top ${file})
  if(top IN_LIST outside OR top MATCHES "^build" OR NOT file MATCHES "/")
    continue()
  endif()
  get_filename_component(folder ${file} DIRECTORY)
  if(NOT DEFINED layer_of_${folder})
    list(APPEND violations "${file}: the folder ${folder} has no layer")
    continue()
  endif()
  get_filename_component(unit ${file} NAME_WE)
  if(NOT folder IN_LIST folders_seen)
    list(APPEND folders_seen ${folder})
  endif()
  if(NOT unit IN_LIST "units_of_${folder}")
    list(APPEND "units_of_${folder}" ${unit})
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(target ${header} DIRECTORY)
    if(target STREQUAL folder)
      get_filename_component(used ${header} NAME_WE)
      if(NOT used STREQUAL unit)
        list(APPEND "uses_${folder}/${unit}" ${used})
      endif()
      continue()
    endif()
    if("${target}/qt" STREQUAL folder)
      continue()
    endif()
    set(reason "")
    if(NOT DEFINED layer_of_${target})
      set(reason "the folder ${target} has no layer")
    elseif(NOT layer_of_${target} LESS layer_of_${folder})
      set(reason "${target} is not below ${folder}")
    elseif(side_of_${target} STREQUAL "qt" AND side_of_${folder} STREQUAL "core")
      set(reason "the toolkit-free ${folder} includes the Qt side ${target}")
    endif()
    if(reason)
      if("${file} -> ${header}" IN_LIST known_exceptions)
        list(APPEND used_exceptions "${file} -> ${header}")
      else()
        list(APPEND violations "${file}: includes ${header}: ${reason}")
      endif()
    endif()
  endforeach()
endforeach()

# Units that use nothing left, and then units that nothing left uses, are peeled off in
# turn; what remains lies on a circle.
foreach(folder ${folders_seen})
  if(folder IN_LIST circular_folders)
    continue()
  endif()
  set(left ${units_of_${folder}})
  foreach(direction uses usedby)
    set(peeled TRUE)
    while(peeled)
      set(peeled FALSE)
      foreach(unit ${left})
        set(tied FALSE)
        foreach(other ${left})
          if(direction STREQUAL "uses")
            set(edges "${uses_${folder}/${unit}}")
            set(probe ${other})
          else()
            set(edges "${uses_${folder}/${other}}")
            set(probe ${unit})
          endif()
          if(probe IN_LIST edges)
            set(tied TRUE)
            break()
          endif()
        endforeach()
        if(NOT tied)
          list(REMOVE_ITEM left ${unit})
          set(peeled TRUE)
        endif()
      endforeach()
    endwhile()
  endforeach()
  if(left)
    list(SORT left)
    list(JOIN left ", " names)
    list(APPEND violations "${folder}: its files include each other in a circle: ${names}")
  endif()
endforeach()

foreach(exception ${known_exceptions})
  if(NOT exception IN_LIST used_exceptions)
    list(APPEND violations "known exception no longer needed, remove it: ${exception}")
  endif()
endforeach()

if(violations)
  # Indented lines are printed as they are, not wrapped.
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Layer rule broken:\n  ${text}")
endif()
message(STATUS "every folder includes only folders below it")
