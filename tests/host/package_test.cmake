# Makes the ZIP package with cpack in a scratch directory and checks that it
# holds ENTRIES ('|'-separated paths inside the archive).
#   cmake -DCPACK=cpack -DBUILD_DIR=DIR -DPACKAGE=NAME.zip -DENTRIES=A|B -P package_test.cmake
cmake_minimum_required(VERSION 3.25)
set(scratch ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${scratch}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT EXISTS ${scratch}/${PACKAGE})
  message(FATAL_ERROR "cpack did not make ${PACKAGE}:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${scratch}/${PACKAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" listing "${listing}")
string(REPLACE "|" ";" ENTRIES "${ENTRIES}")
set(missing)
foreach(entry ${ENTRIES})
  cmake_path(NORMAL_PATH entry) # "./README.md" is "README.md"
  if(NOT entry IN_LIST listing)
    list(APPEND missing ${entry})
  endif()
endforeach()
if(missing)
  list(JOIN listing "\n  " shown)
  message(FATAL_ERROR "${PACKAGE} lacks:\n  ${missing}\nit holds:\n  ${shown}")
endif()
file(REMOVE_RECURSE ${scratch})
list(LENGTH ENTRIES count)
message(STATUS "${PACKAGE} holds all ${count} expected entries")
