# The page of `desksnap-view html`: its HTML, style sheet and scripts are put into one C++
# source at build time, with their hashes in the page's Content-Security-Policy.
find_program(DESKSNAP_PYTHON3 python3 REQUIRED)
set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/report/page)
# The scripts in the order they run: each uses only what the ones before it define.
set(page_scripts model.js tree.js details.js map.js atoms.js page.js)
list(TRANSFORM page_scripts PREPEND ${page_dir}/)
set(page_source ${CMAKE_CURRENT_BINARY_DIR}/report/pagetemplate.cpp)
add_custom_command(
  OUTPUT ${page_source}
  COMMAND ${DESKSNAP_PYTHON3} ${page_dir}/embed.py ${page_source} ${page_dir}/page.html
          ${page_dir}/page.css ${page_scripts}
  DEPENDS ${page_dir}/embed.py ${page_dir}/page.html ${page_dir}/page.css ${page_scripts}
  COMMENT "Embedding the snapshot page"
  VERBATIM)
add_library(desksnap_page STATIC ${page_dir}/htmlpage.cpp ${page_dir}/htmlfile.cpp ${page_source})
target_include_directories(desksnap_page PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
