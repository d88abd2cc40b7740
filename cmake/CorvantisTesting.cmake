# GoogleTest: Debian's package natively; for Windows, cross-built from the sources it installs.
if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock)
    target_compile_options(${lib} PRIVATE -w)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

set(CORVANTIS_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/../scripts)

# corvantis_test(name SOURCES ... [LIBS ...])
# Natively the test runs directly (label "core"); in the Windows build it runs under Wine
# in the build tree's own prefix and virtual desktop (label "win").
function(corvantis_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} corvantis_test_support GTest::gtest_main)
  if(WIN32)
    add_test(NAME ${name}
      COMMAND bash ${CORVANTIS_SCRIPTS}/wine-run.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:${name}>)
    # The program asks its own web server for the release and reports albums: in tests, never
    # out on the network. A test that wants to see these points the setting at its own server.
    set_tests_properties(${name} PROPERTIES LABELS win FIXTURES_REQUIRED wine TIMEOUT 600
      ENVIRONMENT "CORVANTIS_OWN_SERVER_BASE=http://127.0.0.1:1/own/")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS core TIMEOUT 600)
  endif()
endfunction()

# One X server, Wine prefix and wineserver for the whole run; shut down after the last test.
if(WIN32)
  add_test(NAME wine_session_start COMMAND bash ${CORVANTIS_SCRIPTS}/wine-session.sh start ${CMAKE_BINARY_DIR})
  add_test(NAME wine_session_stop COMMAND bash ${CORVANTIS_SCRIPTS}/wine-session.sh stop ${CMAKE_BINARY_DIR})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine LABELS win)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine LABELS win)
endif()

# A small disk for the tests of writes that meet a full one: a 1 MB tmpfs (root only), its
# folder in SMALL_DISK as the tests' platform names it.
set(CORVANTIS_SMALL_DISK ${CMAKE_BINARY_DIR}/small-disk)
add_test(NAME small_disk_start COMMAND bash ${CORVANTIS_SCRIPTS}/small-disk.sh start ${CORVANTIS_SMALL_DISK})
add_test(NAME small_disk_stop COMMAND bash ${CORVANTIS_SCRIPTS}/small-disk.sh stop ${CORVANTIS_SMALL_DISK})
set_tests_properties(small_disk_start PROPERTIES FIXTURES_SETUP small_disk)
set_tests_properties(small_disk_stop PROPERTIES FIXTURES_CLEANUP small_disk)
if(WIN32)
  set_tests_properties(small_disk_start small_disk_stop PROPERTIES LABELS win)
  set(CORVANTIS_SMALL_DISK_PATH "Z:${CORVANTIS_SMALL_DISK}")
else()
  set_tests_properties(small_disk_start small_disk_stop PROPERTIES LABELS core)
  set(CORVANTIS_SMALL_DISK_PATH "${CORVANTIS_SMALL_DISK}")
endif()

# corvantis_uses_small_disk(test): the test may write to the small disk.
function(corvantis_uses_small_disk name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED small_disk)
  target_compile_definitions(${name} PRIVATE SMALL_DISK="${CORVANTIS_SMALL_DISK_PATH}")
endfunction()

# corvantis_program_test(name SOURCES ... [LIBS ...])
# A Windows test that starts corvantis.exe (tests/app/program.h) and may save screenshots.
function(corvantis_program_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  corvantis_test(${name} SOURCES ${PROJECT_SOURCE_DIR}/tests/app/program.cpp ${T_SOURCES} LIBS ${T_LIBS} corvantis_screenshot)
  add_dependencies(${name} corvantis)
  # Wine maps the Unix root to drive Z:.
  target_compile_definitions(${name} PRIVATE
    CORVANTIS_EXE="Z:$<TARGET_FILE:corvantis>"
    CORVANTIS_SCREENSHOTS="Z:${CMAKE_BINARY_DIR}/screenshots")
endfunction()

# corvantis_fuzz_target(name SOURCES ... LIBS ... MAX_LEN bytes SEEDS path... [OPTIONS ...])
# Fuzz tree only: a libFuzzer target and a short run of it from its seeds (label "fuzz"),
# skipped when a seed is absent. OPTIONS go to libFuzzer (a dictionary, ...).
set(CORVANTIS_FUZZ_SECONDS 10 CACHE STRING "Length of each fuzz target's run in ctest, in seconds")
function(corvantis_fuzz_target name)
  if(NOT CORVANTIS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "MAX_LEN" "SOURCES;LIBS;SEEDS;OPTIONS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_test(NAME ${name}_run
    COMMAND bash ${CORVANTIS_SCRIPTS}/fuzz-run.sh $<TARGET_FILE:${name}> ${CMAKE_CURRENT_BINARY_DIR}/${name}.work
            ${CORVANTIS_FUZZ_SECONDS} -max_len=${F_MAX_LEN} ${F_OPTIONS} -- ${F_SEEDS})
  set_tests_properties(${name}_run PROPERTIES LABELS fuzz SKIP_RETURN_CODE 77 TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY CORVANTIS_FUZZ_TARGETS ${name})
endfunction()

# The shared test data, read in place.
get_filename_component(CORVANTIS_TESTDATA ${CMAKE_CURRENT_LIST_DIR}/../../shared/testdata ABSOLUTE)
