# CPack: desksnap-VERSION-win32.zip from the Windows build; a .deb and a .tar.gz from the Linux
# build. scripts/package.sh makes them all.
set(CPACK_PACKAGE_NAME desksnap)
set(CPACK_PACKAGE_VENDOR "the desksnap developers")
set(CPACK_PACKAGE_CONTACT "the desksnap developers <developers@desksnap.invalid>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader of desktop window snapshots, and its C++ library")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/dist)

# One archive per generator, holding the chosen components.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpackgenerator.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME desksnap-${PROJECT_VERSION}-win32)
  set(CPACK_COMPONENTS_ALL tool viewer docs)
else()
  # On Linux the tool would only read the library's own empty desktop: it stays out.
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGE_FILE_NAME desksnap-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_COMPONENTS_ALL viewer development docs)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(TARGET desksnap_report)
    # The reader's library links RE2; its JSON writer is inside it, its headers include none.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libre2-dev")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "desksnap-view reads a desksnap report back: the window tree, JSON, the\ndifference of two snapshots and the atom tables. The static libraries and\ntheir headers come with a CMake package: find_package(desksnap CONFIG).")

  # Debian wants a changelog beside the copyright, compressed as its tools do.
  string(TIMESTAMP desksnap_release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(cmake/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT docs)
endif()

include(CPack)
