# RE2, the regular expression engine of find --regex: linear in the text, whatever the pattern.
# The target desksnap_re2 links it. Natively it is the system's (Debian's libre2-dev). For
# Windows it is built here from its source with the same toolchain; scripts/install-deps.sh
# windows lays the source of Debian's package in build/re2-source, with its generated tables.
include(GNUInstallDirs)
if(WIN32)
  set(DESKSNAP_RE2_SOURCE ${CMAKE_SOURCE_DIR}/build/re2-source CACHE PATH
      "the source of RE2, built for the Windows target")
  if(NOT EXISTS ${DESKSNAP_RE2_SOURCE}/re2/re2.h OR
     NOT EXISTS ${DESKSNAP_RE2_SOURCE}/re2/unicode_groups.cc)
    message(FATAL_ERROR "no source of RE2 in ${DESKSNAP_RE2_SOURCE}: run "
                        "scripts/install-deps.sh windows")
  endif()
  include(ExternalProject)
  set(re2_prefix ${CMAKE_BINARY_DIR}/re2)
  set(re2_library ${re2_prefix}/lib/libre2.a)
  ExternalProject_Add(re2_build
    SOURCE_DIR ${DESKSNAP_RE2_SOURCE}
    BINARY_DIR ${re2_prefix}/build
    INSTALL_DIR ${re2_prefix}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
               -DRE2_BUILD_TESTING=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_LIBDIR=lib
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    BUILD_BYPRODUCTS ${re2_library})
  file(MAKE_DIRECTORY ${re2_prefix}/include)
  add_library(desksnap_re2_built STATIC IMPORTED)
  set_target_properties(desksnap_re2_built PROPERTIES IMPORTED_LOCATION ${re2_library}
                        INTERFACE_INCLUDE_DIRECTORIES ${re2_prefix}/include)
  add_dependencies(desksnap_re2_built re2_build)
  set(re2_built desksnap_re2_built)
  # An installed library of the reader brings its engine along.
  set(re2_installed $<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/libre2.a)
else()
  find_path(DESKSNAP_RE2_INCLUDE re2/re2.h REQUIRED)
  find_library(DESKSNAP_RE2_LIBRARY re2 REQUIRED)
  set(re2_built ${DESKSNAP_RE2_LIBRARY})
  set(re2_installed re2)
endif()
add_library(desksnap_re2 INTERFACE)
target_link_libraries(desksnap_re2 INTERFACE $<BUILD_INTERFACE:${re2_built}>
                                             $<INSTALL_INTERFACE:${re2_installed}>)
set_target_properties(desksnap_re2 PROPERTIES EXPORT_NAME re2)
