# The simulation must build and run without Qt: refuse to configure when a file
# under src/core includes a Qt header.
file(GLOB_RECURSE _nw_core_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/*.h
     ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
foreach(_f IN LISTS _nw_core_files)
  file(STRINGS ${_f} _qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
  if(_qt_includes)
    message(FATAL_ERROR "${_f} includes a Qt header; src/core must stay free of Qt")
  endif()
endforeach()
