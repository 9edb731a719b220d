# Checks one layer's includes: run as `cmake -DLAYER_FILE=<file> -P check_layer.cmake`, where the
# file sets LAYER (its name), ALLOWED (the layers it may use) and FILES (its sources). An include
# of "<folder>/..." for a folder that is a layer and neither LAYER nor in ALLOWED fails the run
# with one line naming the file, the line and the rule.
cmake_minimum_required(VERSION 3.25)
include("${LAYER_FILE}")
set(failed FALSE)
foreach(source IN LISTS FILES)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*$" "\\1" used "${line}")
    if(used STREQUAL "${LAYER}" OR NOT used IN_LIST LAYERS)
      continue()
    endif()
    if(NOT used IN_LIST ALLOWED)
      string(REPLACE ";" ", " allowed_text "${ALLOWED}")
      message(NOTICE "layering: ${source}: ${line}: the ${LAYER} layer may not include ${used}/ "
                         "(it may use: ${allowed_text}; see docs/architecture.md)")
      set(failed TRUE)
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "layering: ${LAYER} includes layers above it")
endif()
