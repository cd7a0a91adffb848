# How the game leaves the build: its version and update site, the desktop install (programs, the
# update check's network library, desktop entry, icons, the typeface's licence) and the Android
# package settings.
#
# Include it once from the top-level CMakeLists.txt, anywhere after project(). The parts that
# need the game's targets run at the end of the top-level directory, when every target exists;
# a target that does not exist (yet) is skipped.
include_guard(GLOBAL)
include(GNUInstallDirs)

# --- Build settings ---------------------------------------------------------------------------

# The update site. The default is a reserved name that never resolves, so a build nobody
# configured asks no one; a release sets the site it publishes its packages on.
set(NW_UPDATE_BASE "https://updates.nuriwheel.example"
    CACHE STRING "Origin of the update site: https://host or https://host:port, no trailing slash")
set(NW_VERSION_CODE "1"
    CACHE STRING "Whole-number version code of this build (the Android package's versionCode)")
if(PROJECT_VERSION)
  set(_nw_default_version_name "${PROJECT_VERSION}")
else()
  set(_nw_default_version_name "0.1.0")
endif()
set(NW_VERSION_NAME "${_nw_default_version_name}"
    CACHE STRING "Version name shown to players (the Android package's versionName)")
set(NW_ANDROID_OPENSSL_DIR ""
    CACHE PATH "Android only: folder with libcrypto_1_1.so and libssl_1_1.so for the ABI built")

# Only the lower-case host form is accepted: it is the form the game compares addresses with.
if(NOT NW_UPDATE_BASE MATCHES "^https://[a-z0-9]([a-z0-9.-]*[a-z0-9])?(:[1-9][0-9]*)?$")
  message(FATAL_ERROR "NW_UPDATE_BASE must be an HTTPS origin such as https://updates.example.org "
                      "(lower case, no path, no trailing slash), not '${NW_UPDATE_BASE}'")
endif()
string(LENGTH "${NW_VERSION_CODE}" _nw_code_digits)
if(NOT NW_VERSION_CODE MATCHES "^[1-9][0-9]*$" OR _nw_code_digits GREATER 10
   OR NW_VERSION_CODE GREATER 2100000000)
  message(FATAL_ERROR "NW_VERSION_CODE must be a whole number from 1 to 2100000000 "
                      "(Android's limit), not '${NW_VERSION_CODE}'")
endif()
if(NOT NW_VERSION_NAME MATCHES "^[0-9A-Za-z][0-9A-Za-z._+-]*$")
  message(FATAL_ERROR "NW_VERSION_NAME may hold letters, digits and . _ + - only, "
                      "not '${NW_VERSION_NAME}'")
endif()
if(NW_UPDATE_BASE STREQUAL "https://updates.nuriwheel.example")
  message(STATUS "NuriWheel: no update site set (NW_UPDATE_BASE); the update check finds nothing")
endif()

# Where the update check's network library lies, from the program's folder: the same path in the
# build tree (src/ui/CMakeLists.txt puts it there) and once installed.
file(RELATIVE_PATH NW_UPDATE_NET_DIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/nuriwheel)
set(NW_UPDATE_NET_FILE
    ${CMAKE_SHARED_MODULE_PREFIX}nuriwheel-update-net${CMAKE_SHARED_MODULE_SUFFIX})

set(_nw_data_dir ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH _nw_data_dir)
set(_nw_android_dir ${CMAKE_CURRENT_LIST_DIR}/../android)
cmake_path(NORMAL_PATH _nw_android_dir)
set(NW_ICON_SIZES 48 64 128 256 512)

# --- The Android package folder -----------------------------------------------------------------

# Turns the icon's SVG into an Android vector drawable. The icon is drawn with nothing but
# <path> elements for this reason; anything else in it stops the configuration rather than
# go missing from the phone's icon.
function(_nw_svg_to_vector_drawable svg out)
  file(READ ${svg} text)
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" text "${text}")
  string(REGEX MATCH "<(circle|ellipse|rect|line|polyline|polygon|g|use|image|text|[a-zA-Z]*Gradient|clipPath|mask)[ >/]"
         other "${text}")
  if(other)
    message(FATAL_ERROR "${svg}: only <path> elements can become the Android icon, found ${other}")
  endif()
  string(REGEX MATCH "viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"" _ "${text}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${svg}: the icon needs a viewBox starting at 0 0")
  endif()
  set(width ${CMAKE_MATCH_1})
  set(height ${CMAKE_MATCH_2})

  string(REGEX MATCHALL "<path [^>]*/>" paths "${text}")
  if(NOT paths)
    message(FATAL_ERROR "${svg}: no paths")
  endif()
  set(body "")
  foreach(path IN LISTS paths)
    set(attrs "")
    foreach(pair d:pathData fill:fillColor stroke:strokeColor stroke-width:strokeWidth
                 stroke-linecap:strokeLineCap stroke-linejoin:strokeLineJoin)
      string(REPLACE ":" ";" pair "${pair}")
      list(GET pair 0 svg_name)
      list(GET pair 1 android_name)
      if(path MATCHES " ${svg_name}=\"([^\"]*)\"" AND NOT CMAKE_MATCH_1 STREQUAL "none")
        string(APPEND attrs "\n        android:${android_name}=\"${CMAKE_MATCH_1}\"")
      endif()
    endforeach()
    string(APPEND body "    <path${attrs}/>\n")
  endforeach()

  set(xml "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")
  string(APPEND xml "<!-- Made by the build from the game's icon, data/icons/nuriwheel.svg. -->\n")
  string(APPEND xml "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\"\n")
  string(APPEND xml "    android:width=\"48dp\" android:height=\"48dp\"\n")
  string(APPEND xml "    android:viewportWidth=\"${width}\" android:viewportHeight=\"${height}\">\n")
  string(APPEND xml "${body}</vector>\n")
  file(WRITE ${out}.tmp "${xml}")
  file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.tmp)
endfunction()

# The folder Qt's deployment tool lays over its Android template: android/ as it is, the icon
# as a vector drawable, and the typeface's licence, which travels in the APK with the cut faces
# (they are in the program's resources, the same files as on the desktop).
# It is staged on every platform (it is small), so a desktop build shows what a phone gets.
set(NW_ANDROID_PACKAGE_DIR ${CMAKE_BINARY_DIR}/android-package)
file(GLOB_RECURSE _nw_android_files RELATIVE ${_nw_android_dir} CONFIGURE_DEPENDS
     ${_nw_android_dir}/*)
foreach(_f IN LISTS _nw_android_files)
  configure_file(${_nw_android_dir}/${_f} ${NW_ANDROID_PACKAGE_DIR}/${_f} COPYONLY)
endforeach()
configure_file(${_nw_data_dir}/fonts/OFL.txt ${NW_ANDROID_PACKAGE_DIR}/assets/fonts/OFL.txt
               COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_nw_data_dir}/icons/nuriwheel.svg)
_nw_svg_to_vector_drawable(${_nw_data_dir}/icons/nuriwheel.svg
                           ${NW_ANDROID_PACKAGE_DIR}/res/drawable/nuriwheel_icon.xml)

# --- Desktop icons --------------------------------------------------------------------------

function(_nw_add_icons)
  find_program(NW_RSVG_CONVERT rsvg-convert)
  if(NOT NW_RSVG_CONVERT)
    message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
    return()
  endif()
  set(svg ${_nw_data_dir}/icons/nuriwheel.svg)
  set(pngs "")
  foreach(size IN LISTS NW_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/nuriwheel.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND ${NW_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(nuriwheel_icons ALL DEPENDS ${pngs})
  set(NW_PNG_ICONS ${pngs} PARENT_SCOPE)
endfunction()

# --- Checks of what gets installed ----------------------------------------------------------------

# A test that installs the build into a scratch prefix and looks at the result: every program and
# library, the desktop entry, each icon at its size, the licence.
function(_nw_add_install_test programs libraries)
  set(expected ${libraries})
  foreach(p IN LISTS programs)
    list(APPEND expected "${CMAKE_INSTALL_BINDIR}/${p}")
  endforeach()
  list(APPEND expected
       "${CMAKE_INSTALL_DATAROOTDIR}/applications/nuriwheel.desktop"
       "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps/nuriwheel.svg"
       "${CMAKE_INSTALL_DATAROOTDIR}/doc/nuriwheel/fonts/OFL.txt")
  set(sizes "")
  if(NW_PNG_ICONS)
    set(sizes ${NW_ICON_SIZES})
  endif()
  set(script ${CMAKE_BINARY_DIR}/packaging/check_install.cmake)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [=[
# Made by cmake/Packaging.cmake: installs the build into a scratch prefix and checks it.
set(stage "@CMAKE_BINARY_DIR@/packaging/stage")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND "@CMAKE_COMMAND@" --install "@CMAKE_BINARY_DIR@" --prefix "${stage}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(missing "")
foreach(f @expected@)
  if(NOT EXISTS "${stage}/${f}")
    list(APPEND missing "${f}")
  endif()
endforeach()
foreach(p @programs@)
  if(EXISTS "${stage}/@CMAKE_INSTALL_BINDIR@/${p}" AND NOT IS_DIRECTORY "${stage}/@CMAKE_INSTALL_BINDIR@/${p}")
    execute_process(COMMAND test -x "${stage}/@CMAKE_INSTALL_BINDIR@/${p}" RESULT_VARIABLE not_x)
    if(not_x)
      list(APPEND missing "${p} (not executable)")
    endif()
  endif()
endforeach()
foreach(size @sizes@)
  set(png "${stage}/@CMAKE_INSTALL_DATAROOTDIR@/icons/hicolor/${size}x${size}/apps/nuriwheel.png")
  if(NOT EXISTS "${png}")
    list(APPEND missing "${size} px icon")
    continue()
  endif()
  # A PNG's header: the signature, then the IHDR chunk with width and height as 32-bit numbers.
  file(READ "${png}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL size OR NOT h EQUAL size)
    list(APPEND missing "${size} px icon (found ${w} x ${h})")
  endif()
endforeach()
file(READ "${stage}/@CMAKE_INSTALL_DATAROOTDIR@/applications/nuriwheel.desktop" entry)
foreach(line "Name[ko]=누리바퀴" "Exec=nuriwheel" "Icon=nuriwheel" "Categories=Game;Simulation;")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    list(APPEND missing "desktop entry line ${line}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed as expected:\n  ${missing}")
endif()
]=])
  add_test(NAME packaging_install COMMAND ${CMAKE_COMMAND} -P ${script})
  set_tests_properties(packaging_install PROPERTIES LABELS packaging RUN_SERIAL TRUE)
endfunction()

# --- Everything that needs the targets ------------------------------------------------------------

function(_nw_packaging_finish)
  # The update check learns its site and this build's version code.
  if(TARGET nuriwheel_ui)
    get_target_property(ui_dir nuriwheel_ui SOURCE_DIR)
    set_source_files_properties(
      ${ui_dir}/update/update_checker.cpp TARGET_DIRECTORY nuriwheel_ui
      PROPERTIES COMPILE_DEFINITIONS
                 "NW_UPDATE_BASE=\"${NW_UPDATE_BASE}\";NW_VERSION_CODE=${NW_VERSION_CODE}")
    set_source_files_properties(
      ${ui_dir}/update/manifest_request.cpp TARGET_DIRECTORY nuriwheel_ui
      PROPERTIES COMPILE_DEFINITIONS "NW_UPDATE_NET_DIR=\"${NW_UPDATE_NET_DIR}\"")
  endif()

  if(ANDROID)
    if(TARGET nuriwheel)
      set_target_properties(
        nuriwheel PROPERTIES QT_ANDROID_PACKAGE_SOURCE_DIR ${NW_ANDROID_PACKAGE_DIR}
                             QT_ANDROID_VERSION_CODE ${NW_VERSION_CODE}
                             QT_ANDROID_VERSION_NAME ${NW_VERSION_NAME})
      # The update check's network library goes into the package beside the game's, where the
      # check finds it by name. The deployment tool packs Qt's network module and its TLS plugin
      # only for what the game itself links, so the game links the module here.
      if(TARGET nuriwheel_update_net)
        set_property(TARGET nuriwheel APPEND PROPERTY QT_ANDROID_EXTRA_LIBS
                                                      $<TARGET_FILE:nuriwheel_update_net>)
        target_link_libraries(nuriwheel PRIVATE Qt6::Network)
      endif()
      if(NW_ANDROID_OPENSSL_DIR)
        foreach(lib libcrypto_1_1.so libssl_1_1.so)
          if(NOT EXISTS ${NW_ANDROID_OPENSSL_DIR}/${lib})
            message(FATAL_ERROR "NW_ANDROID_OPENSSL_DIR has no ${lib}: ${NW_ANDROID_OPENSSL_DIR}")
          endif()
          set_property(TARGET nuriwheel APPEND PROPERTY QT_ANDROID_EXTRA_LIBS
                                                        ${NW_ANDROID_OPENSSL_DIR}/${lib})
        endforeach()
      else()
        message(WARNING "NW_ANDROID_OPENSSL_DIR is not set: without OpenSSL in the package "
                        "the update check cannot reach its HTTPS site")
      endif()
      # Qt reads the package folder's path when it finalizes the target, which happens at
      # the end of the target's own directory, before this runs; this has it read again.
      if(COMMAND qt6_android_generate_deployment_settings)
        qt6_android_generate_deployment_settings(nuriwheel)
      endif()
    endif()
    return()
  endif()

  set(programs "")
  foreach(target nuriwheel nuriwheel-sim)
    if(TARGET ${target})
      install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
      list(APPEND programs ${target})
    endif()
  endforeach()
  set(libraries "")
  if(TARGET nuriwheel_update_net)
    install(TARGETS nuriwheel_update_net LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/nuriwheel)
    list(APPEND libraries "${CMAKE_INSTALL_LIBDIR}/nuriwheel/${NW_UPDATE_NET_FILE}")
  endif()
  install(FILES ${_nw_data_dir}/nuriwheel.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${_nw_data_dir}/icons/nuriwheel.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  install(FILES ${_nw_data_dir}/fonts/OFL.txt
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/nuriwheel/fonts)
  _nw_add_icons()

  find_program(NW_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NW_DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging_desktop_entry
             COMMAND ${NW_DESKTOP_FILE_VALIDATE} ${_nw_data_dir}/nuriwheel.desktop)
    set_tests_properties(packaging_desktop_entry PROPERTIES LABELS packaging)
  endif()
  find_program(NW_XMLLINT xmllint)
  if(NW_XMLLINT)
    add_test(NAME packaging_android_xml
             COMMAND ${NW_XMLLINT} --noout ${NW_ANDROID_PACKAGE_DIR}/AndroidManifest.xml
                     ${NW_ANDROID_PACKAGE_DIR}/res/values/strings.xml
                     ${NW_ANDROID_PACKAGE_DIR}/res/drawable/nuriwheel_icon.xml
                     ${_nw_data_dir}/icons/nuriwheel.svg)
    set_tests_properties(packaging_android_xml PROPERTIES LABELS packaging)
  endif()
  _nw_add_install_test("${programs}" "${libraries}")
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _nw_packaging_finish)
