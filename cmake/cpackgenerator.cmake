# Read by cpack once per generator: an archive unpacks into one folder of its own name, while a
# Debian package installs from the root.
if(CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
