# The Windows resources of both programs, compiled by windres: the manifest (DPI awareness,
# supportedOS, asInvoker) and a version resource whose versions are the project's.
if(WIN32)
  enable_language(RC)
  function(desksnap_resources target description)
    set(DESKSNAP_RC_NAME ${target})
    set(DESKSNAP_RC_DESCRIPTION ${description})
    set(DESKSNAP_RC_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/cmake/resources/desksnap.manifest)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}.rc)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/resources/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # The resource names the manifest by path: a changed manifest compiles it again.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${DESKSNAP_RC_MANIFEST})
  endfunction()
  desksnap_resources(desksnap "desksnap: a text snapshot of the desktop's windows and atoms")
  desksnap_resources(desksnap-view "desksnap-view: reads a desksnap report back")
endif()
