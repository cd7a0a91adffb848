# The toolkit under src/ui/basic is the controls every screen is built from:
# it must not reach into the game. Refuse to configure when one of its files
# includes anything but Qt, the standard library or the toolkit itself (the
# core's headers, the game's screens).
file(GLOB_RECURSE _nw_basic_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/ui/basic/*.h
     ${CMAKE_SOURCE_DIR}/src/ui/basic/*.cpp)
foreach(_f IN LISTS _nw_basic_files)
  file(STRINGS ${_f} _own_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _own_includes)
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"basic/[a-z_]+\\.h\"")
      message(FATAL_ERROR "${_f}: ${_line}: the toolkit in src/ui/basic includes only Qt, the "
                          "standard library and its own headers")
    endif()
  endforeach()
endforeach()
