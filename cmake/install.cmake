# cmake --install: the static libraries with their public headers under include/desksnap/, the
# executables, and the package config that find_package(desksnap CONFIG) reads.
#
# Components: "tool" (desksnap), "viewer" (desksnap-view), "development" (libraries, headers,
# package config) and "docs" (README and licence). The archives pick from them (package.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(desksnap_libraries desksnap_platform desksnap_grammar desksnap_text desksnap_hostio
    desksnap_diag desksnap_codec desksnap_inspector)
# Each umbrella header and the headers it includes; everything else in the folders is internal.
set(desksnap_public_headers platform/platform.h text/text.h text/format.h text/hexdigits.h
    text/unicode.h hostio/hostio.h
    diag/diag.h codec/codec.h inspector/inspector.h)
set(desksnap_config_dependencies "")
if(TARGET Threads::Threads)
  string(APPEND desksnap_config_dependencies "find_dependency(Threads)\n")
endif()
if(TARGET desksnap_report)
  list(APPEND desksnap_libraries desksnap_report)
  # The regular expression engine that the reader links (cmake/re2.cmake): the system's, or
  # for Windows the one built here, installed beside the libraries.
  install(TARGETS desksnap_re2 EXPORT desksnapTargets)
  if(WIN32)
    install(FILES ${re2_library} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  endif()
  # report.h and the headers beside it that the reader's user includes on purpose: JSON, the
  # diff, the page, the atom survey and the trend.
  list(APPEND desksnap_public_headers report/report.h report/model.h report/json.h
       report/diff.h report/pagedocument.h report/atoms.h report/trend.h
       report/pattern.h)
  # The JSON documents are written inside the library: no public header includes a JSON
  # library, so the package depends on none.
endif()

set(desksnap_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/desksnap)

foreach(library ${desksnap_libraries})
  string(REGEX REPLACE "^desksnap_" "" short ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${short})
endforeach()

install(TARGETS ${desksnap_libraries} EXPORT desksnapTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(header ${desksnap_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/desksnap/${folder}
          COMPONENT development)
endforeach()

install(TARGETS desksnap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
if(TARGET desksnap-view)
  install(TARGETS desksnap-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT viewer)
endif()
include(cmake/manual.cmake)

install(EXPORT desksnapTargets NAMESPACE desksnap:: DESTINATION ${desksnap_config_dir}
        COMPONENT development)
configure_package_config_file(cmake/desksnapConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/desksnapConfig.cmake
                              INSTALL_DESTINATION ${desksnap_config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/desksnapConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/desksnapConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/desksnapConfigVersion.cmake
        DESTINATION ${desksnap_config_dir} COMPONENT development)

# A Windows user unpacks the zip and finds the texts beside bin\; on Linux they go where
# Debian looks for them.
if(WIN32)
  install(FILES README.md LICENSE DESTINATION . COMPONENT docs)
  # The quick start, with Windows line ends for every Notepad.
  configure_file(docs/README-windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-windows.txt DESTINATION . COMPONENT docs)
else()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright COMPONENT docs)
endif()
