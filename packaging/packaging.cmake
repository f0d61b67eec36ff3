# What an installed kiddoc is made of, and the packages CPack makes of it (scripts/package):
#   bin/kiddoc                                 the program
#   share/kiddoc/                              the assets (scenes, prefabs, sprites, sounds, ...)
#   share/kiddoc/built/<folder>                content the build makes (kiddoc_content below)
#   share/applications/kiddoc.desktop          the menu entry
#   share/icons/hicolor/<size>/apps/kiddoc.*   its icon
#   share/doc/kiddoc/copyright                 the licence
# The program finds share/kiddoc by its place beside its own bin folder (AssetPaths), so the
# Debian package under /usr, the unpacked .tar.gz and a moved install all run from anywhere.

# Packaging takes what the build has made and builds nothing itself (scripts/package builds first):
# the package check in ctest then packs the tree that was just tested, without a second build
# running beside the tests. The same holds for `cmake --install`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS kiddoc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KIDDOC_INSTALL_ASSETS_DIR}
  PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Content the build makes for the game to read at run time (baked pictures, rendered sounds):
# kiddoc_content(<target> <build folder>) names the target that fills a folder of the build tree.
# The program waits for the target (so scripts/play builds it), and the install copies the folder
# to share/kiddoc/built/<its name>, where AssetPaths::builtFolder(<build folder>) finds it in an
# installed game. A new content folder is one more call.
function(kiddoc_content target folder)
  add_dependencies(kiddoc ${target})
  get_filename_component(name ${folder} NAME)
  # OPTIONAL: without its tool the build makes no folder and the game works from the sources.
  install(DIRECTORY ${folder}/ DESTINATION ${KIDDOC_INSTALL_ASSETS_DIR}/built/${name} OPTIONAL)
endfunction()

# The menu entry and its icon, drawn from the game's logo art in the sizes desktops look for.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kiddoc.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kiddoc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(KIDDOC_ICON_SIZES 16 24 32 48 64 128 256)
set(KIDDOC_ICONS_DIR ${CMAKE_BINARY_DIR}/icons)
set(icons "")
if(KIDDOC_RSVG_CONVERT)
  foreach(size ${KIDDOC_ICON_SIZES})
    set(png ${KIDDOC_ICONS_DIR}/${size}x${size}/kiddoc.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KIDDOC_ICONS_DIR}/${size}x${size}
      COMMAND ${KIDDOC_RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${png}
              ${CMAKE_CURRENT_LIST_DIR}/kiddoc.svg
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kiddoc.svg VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
add_custom_target(kiddoc_icons ALL DEPENDS ${icons})

# The Debian package's dependencies: dpkg-shlibdeps finds the libraries the program links (SDL2,
# libdeflate, Box2D, pugixml, the C++ runtime); the ones it opens while it runs (SDL2_mixer,
# libvorbisfile for the music, SDL2_image, SDL2_ttf) and the fonts it draws with are looked up here by the files they bring.
function(kiddoc_debian_package_of file out)
  set(${out} "" PARENT_SCOPE)
  if(NOT IS_ABSOLUTE ${file})
    string(MAKE_C_IDENTIFIER "KIDDOC_PATH_OF_${file}" found)
    find_library(${found} NAMES ${file})
    set(file ${${found}})
  endif()
  find_program(KIDDOC_DPKG_QUERY dpkg-query)
  if(KIDDOC_DPKG_QUERY AND EXISTS "${file}")
    execute_process(COMMAND ${KIDDOC_DPKG_QUERY} --search ${file}
      OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endif()
endfunction()
set(KIDDOC_RUNTIME_FILES ${KIDDOC_MIXER_LIBRARY} libvorbisfile.so.3 ${KIDDOC_IMAGE_LIBRARY} ${KIDDOC_TTF_LIBRARY}
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(KIDDOC_RUNTIME_PACKAGES "")
foreach(file ${KIDDOC_RUNTIME_FILES})
  kiddoc_debian_package_of(${file} package)
  if(package)
    list(APPEND KIDDOC_RUNTIME_PACKAGES ${package})
  else()
    message(STATUS "No Debian package owns ${file}: the .deb does not ask for it")
  endif()
endforeach()
list(REMOVE_DUPLICATES KIDDOC_RUNTIME_PACKAGES)
list(JOIN KIDDOC_RUNTIME_PACKAGES ", " KIDDOC_RUNTIME_DEPENDS)

set(KIDDOC_PACKAGE_MAINTAINER "kiddoc developers <kiddoc@example.org>" CACHE STRING
  "The maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME kiddoc)
set(CPACK_PACKAGE_VENDOR "the kiddoc developers")
set(CPACK_PACKAGE_CONTACT ${KIDDOC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's doctor game with five cartoon patients")
set(CPACK_PACKAGE_DESCRIPTION "A child picks one of five cartoon patients and treats them phase by phase: \
holding tools over cuts and splinters, rubbing, taping and dressing, and playing small games \
(stitching a wound, matching bones on an X-ray, brewing a potion, squashing mouth bacteria).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME kiddoc-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${KIDDOC_RUNTIME_DEPENDS}")
include(CPack)
