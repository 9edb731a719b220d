# `cmake --install` of the build into a fresh prefix gives a game that runs from there: the
# installed binary finds the installed data (not the source tree it was built from), the desktop
# finds its entry, icons and metainfo, and a whole
# headless race with the autopilot finishes and pays.
#   cmake -DBUILD_DIR=build/debug -DPREFIX=/tmp/x -P tests/app/install_test.cmake
# (-DEMULATOR=qemu-aarch64 runs a cross-built game under its emulator)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()
foreach(file bin/vortelo share/vortelo/levels/level02.json share/vortelo/ui/race.json share/vortelo/cars.json
             share/applications/org.example.vortelo.desktop share/metainfo/org.example.vortelo.metainfo.xml
             share/icons/hicolor/16x16/apps/org.example.vortelo.png share/icons/hicolor/512x512/apps/org.example.vortelo.png
             share/doc/vortelo/copyright share/doc/vortelo/changelog.gz)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

execute_process(
  COMMAND env -u VORTELO_ASSET_DIR XDG_STATE_HOME=${PREFIX}/state
          ${EMULATOR} "${PREFIX}/bin/vortelo" --race 2 --autopilot --data-dir "${PREFIX}/save"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game's race failed (${status}):\n${out}${err}")
endif()
if(NOT out MATCHES "position = [1-4]\n" OR NOT out MATCHES "cash = 0 -> [1-9]")
  message(FATAL_ERROR "the installed game's race did not finish and pay:\n${out}${err}")
endif()
file(READ "${PREFIX}/state/vortelo/vortelo.log" log)
string(FIND "${log}" "game data: ${PREFIX}/share/vortelo\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed game did not read its data from ${PREFIX}/share/vortelo:\n${log}")
endif()
message(STATUS "installed into ${PREFIX}; its race:\n${out}")
file(REMOVE_RECURSE "${PREFIX}")
