# id3lib is built from Debian's source package into this build tree (see scripts/build-id3lib.sh).
# Under the sanitizers it is built with them, by this tree's compilers, so that the robustness
# tests and the fuzz targets check the library's own code as well; for the fuzz targets it is
# instrumented for coverage too.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_id3_target mingw-i686)
elseif(WIN32)
  set(_id3_target mingw)
elseif(CORVANTIS_FUZZ)
  set(_id3_target fuzz)
elseif(CORVANTIS_SANITIZE)
  set(_id3_target sanitized)
else()
  set(_id3_target native)
endif()
set(ID3LIB_PREFIX ${CMAKE_BINARY_DIR}/deps/id3lib-${_id3_target})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env CC=${CMAKE_C_COMPILER} CXX=${CMAKE_CXX_COMPILER}
          bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-id3lib.sh ${_id3_target} ${ID3LIB_PREFIX}
  RESULT_VARIABLE _id3_result)
if(NOT _id3_result EQUAL 0)
  message(FATAL_ERROR "building id3lib failed (scripts/build-id3lib.sh ${_id3_target})")
endif()
# A new or changed patch builds the library again at the next build, not only at the next setup.
file(GLOB _id3_patches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/patches/id3lib-*.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-id3lib.sh ${_id3_patches})

add_library(id3lib STATIC IMPORTED GLOBAL)
set_target_properties(id3lib PROPERTIES
  IMPORTED_LOCATION ${ID3LIB_PREFIX}/lib/libid3.a
  INTERFACE_INCLUDE_DIRECTORIES ${ID3LIB_PREFIX}/include)
if(WIN32)
  set_property(TARGET id3lib PROPERTY INTERFACE_COMPILE_DEFINITIONS ID3LIB_LINKOPTION=1)
  set_property(TARGET id3lib PROPERTY INTERFACE_LINK_LIBRARIES z)
else()
  find_package(ZLIB REQUIRED)
  set_property(TARGET id3lib PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
