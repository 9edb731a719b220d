# The Debian package CPack builds of this build folder: lintian finds no error in it, and its
# /usr tree, unpacked with dpkg-deb into a folder of its own (no root, no container), holds the
# desktop files and races headless from there with its own data.
#   cmake -DBUILD_DIR=build/debug -DWORK=/tmp/x -P tests/app/package_test.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND cpack -G DEB -B "${WORK}/cpack" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}")
endif()
file(GLOB debs "${WORK}/cpack/vortelo_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages, not one:\n${out}")
endif()
list(GET debs 0 deb)

execute_process(COMMAND lintian --fail-on error --tag-display-limit 0 "${deb}"
                RESULT_VARIABLE status OUTPUT_VARIABLE lint ERROR_VARIABLE lint)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian found errors in ${deb} (${status}):\n${lint}")
endif()
message(STATUS "lintian on ${deb}:\n${lint}")

execute_process(COMMAND dpkg-deb -x "${deb}" "${WORK}/root" RESULT_VARIABLE status ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${status}):\n${out}")
endif()
set(usr "${WORK}/root/usr")
foreach(file bin/vortelo share/vortelo/levels/level21.json share/applications/org.example.vortelo.desktop
             share/metainfo/org.example.vortelo.metainfo.xml share/icons/hicolor/48x48/apps/org.example.vortelo.png
             share/icons/hicolor/256x256/apps/org.example.vortelo.png share/doc/vortelo/copyright
             share/doc/vortelo/changelog.gz)
  if(NOT EXISTS "${usr}/${file}")
    message(FATAL_ERROR "the package has no /usr/${file}")
  endif()
endforeach()

execute_process(
  COMMAND env -u VORTELO_ASSET_DIR XDG_STATE_HOME=${WORK}/state
          "${usr}/bin/vortelo" --race 2 --autopilot --data-dir "${WORK}/save"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packaged game's race failed (${status}):\n${out}${err}")
endif()
if(NOT out MATCHES "position = [1-4]\n" OR NOT out MATCHES "cash = 0 -> [1-9]")
  message(FATAL_ERROR "the packaged game's race did not finish and pay:\n${out}${err}")
endif()
file(READ "${WORK}/state/vortelo/vortelo.log" log)
string(FIND "${log}" "game data: ${usr}/share/vortelo\n" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the packaged game did not read its data from ${usr}/share/vortelo:\n${log}")
endif()
message(STATUS "the package ${deb} raced from ${usr}:\n${out}")
file(REMOVE_RECURSE "${WORK}")
