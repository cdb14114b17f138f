# The manual page of desksnap-view, made from its --help and --version by help2man, for the
# Linux packages (Debian wants one for every command). A build without help2man goes without.
if(TARGET desksnap-view AND NOT CMAKE_CROSSCOMPILING)
  find_program(HELP2MAN help2man)
  if(HELP2MAN)
    set(manual ${CMAKE_CURRENT_BINARY_DIR}/desksnap-view.1)
    add_custom_command(
      OUTPUT ${manual}.gz
      COMMAND ${HELP2MAN} --no-info --name "read a desksnap report back" --output ${manual}
              $<TARGET_FILE:desksnap-view>
      COMMAND gzip -9nf ${manual}
      DEPENDS desksnap-view
      VERBATIM)
    add_custom_target(desksnap-view-manual ALL DEPENDS ${manual}.gz)
    install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT viewer)
  endif()
endif()
