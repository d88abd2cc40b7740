# Subsystem folders: each holds a portable library and, where it has windows, a Windows-only
# library beside it. The folders that exist are added in the order the libraries depend on
# each other; a folder's own CMakeLists.txt builds its Windows part only for Windows.
set(CORVANTIS_SUBSYSTEMS base prefs catalogue tags albums covers server layout player net app)
set(CORVANTIS_WINDOWS_ONLY wnd res)

# What a portable library must never reach, directly or through the libraries it links: the
# Win32 system libraries (kernel32 and the C runtime are allowed, the base file unit uses them).
set(CORVANTIS_WIN32_LIBRARIES
  user32 gdi32 gdiplus comctl32 comdlg32 wininet winhttp ws2_32 ole32 oleaut32 uuid shell32 shlwapi
  advapi32 winmm version)

# Adds the folders below the current source folder that exist and have a CMakeLists.txt.
function(corvantis_add_existing)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The subsystem folders this tree builds.
function(corvantis_add_subsystems)
  corvantis_add_existing(${CORVANTIS_SUBSYSTEMS})
  if(WIN32)
    corvantis_add_existing(${CORVANTIS_WINDOWS_ONLY})
  endif()
endfunction()

# What every library of the program shares: the source root as the include root, so that
# headers are named by their folder ("catalogue/search.h").
function(_corvantis_library name kind)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  set(_compiled ${L_SOURCES})
  list(FILTER _compiled INCLUDE REGEX "\\.(c|cpp|rc)>?$")
  if(_compiled)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  else()
    # Pages that are headers only so far.
    add_library(${name} INTERFACE ${L_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVANTIS_${kind}_LIBRARIES ${name})
endfunction()

# corvantis_portable_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Builds in every tree; checked at configure time to reach no Win32 library.
function(corvantis_portable_library name)
  _corvantis_library(${name} PORTABLE ${ARGN})
endfunction()

# corvantis_windows_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Windows adapters and windows: built only in the Windows tree.
function(corvantis_windows_library name)
  if(NOT WIN32)
    message(FATAL_ERROR "${name} is a Windows library; its folder adds it only when WIN32 is set")
  endif()
  _corvantis_library(${name} WINDOWS ${ARGN})
endfunction()

# The libraries a target links, directly and through other targets, each as "library|path"
# where the path ("a -> b") says through which targets.
function(_corvantis_reached target chain out)
  set(_found "")
  set(_links "")
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _links ${_direct})
    endif()
  endif()
  get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(_interface)
    list(APPEND _links ${_interface})
  endif()
  foreach(link IN LISTS _links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^\\$<" OR link STREQUAL "")
      continue()
    endif()
    if(TARGET ${link})
      get_target_property(_aliased ${link} ALIASED_TARGET)
      if(_aliased)
        set(link ${_aliased})
      endif()
      string(FIND " -> ${chain} -> " " -> ${link} -> " _seen)
      if(_seen EQUAL -1)
        _corvantis_reached(${link} "${chain} -> ${link}" _below)
        list(APPEND _found ${_below})
      endif()
    else()
      string(TOLOWER "${link}" _name)
      string(REGEX REPLACE "^-l|^lib|\\.(a|lib|dll)$" "" _name "${_name}")
      list(APPEND _found "${_name}|${chain}")
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Fails the configuration when a portable library reaches a Win32 library.
function(corvantis_check_portable_links)
  get_property(_portable GLOBAL PROPERTY CORVANTIS_PORTABLE_LIBRARIES)
  set(_errors "")
  foreach(target IN LISTS _portable)
    _corvantis_reached(${target} ${target} _reached)
    set(_reported "")
    foreach(entry IN LISTS _reached)
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 _lib)
      list(GET entry 1 _path)
      if(_lib IN_LIST CORVANTIS_WIN32_LIBRARIES AND NOT _lib IN_LIST _reported)
        list(APPEND _reported ${_lib})
        string(APPEND _errors "\n  ${target} reaches ${_lib} (${_path} -> ${_lib})")
      endif()
    endforeach()
  endforeach()
  if(_errors)
    message(FATAL_ERROR "Portable libraries must not link Win32 libraries; move the code that "
                        "needs them to a Windows library (corvantis_windows_library):${_errors}")
  endif()
endfunction()
