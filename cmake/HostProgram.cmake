# corvantis_host_program(TARGET PROGRAM VARIABLE [SOURCE_DIR DIR])
# In the Windows tree, builds the Linux program PROGRAM (a path below the build folder) of the
# current folder, or of DIR, with the host's compiler (an external project named TARGET) and
# caches its path in VARIABLE, so that scripts and tests under Wine can start it on loopback.
function(corvantis_host_program target program variable)
  cmake_parse_arguments(H "" "SOURCE_DIR" "" ${ARGN})
  if(NOT H_SOURCE_DIR)
    set(H_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  include(ExternalProject)
  ExternalProject_Add(${target}
    SOURCE_DIR ${H_SOURCE_DIR}
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/host
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/host/${program})
  set(${variable} ${CMAKE_CURRENT_BINARY_DIR}/host/${program} CACHE INTERNAL "")
endfunction()
