# Portable subsystems build everywhere; the window layer and the program only for Windows.
set(CORVANTIS_PORTABLE base prefs catalogue tags albums covers server layout player net)
set(CORVANTIS_WINDOWS_ONLY wnd res app)

# Adds the folders below the current source folder that exist and have a CMakeLists.txt.
function(corvantis_add_existing)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The subsystem folders this tree builds, in the order the libraries depend on each other.
function(corvantis_add_subsystems)
  corvantis_add_existing(${CORVANTIS_PORTABLE})
  if(WIN32)
    corvantis_add_existing(${CORVANTIS_WINDOWS_ONLY})
  endif()
endfunction()
