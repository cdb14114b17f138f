# The page of `desksnap-view html`: its HTML, style sheet and scripts are put into one C++
# source at build time, with their hashes in the page's Content-Security-Policy. The source is
# part of the reader library (desksnap_page_source).
find_program(DESKSNAP_PYTHON3 python3 REQUIRED)
set(page_dir ${CMAKE_CURRENT_SOURCE_DIR}/view/page)
# The scripts in the order they run: each uses only what the ones before it define.
set(page_scripts model.js tree.js vlist.js details.js map.js atoms.js page.js)
list(TRANSFORM page_scripts PREPEND ${page_dir}/)
# Every generator writes into a folder that exists: Ninja makes the folders of its outputs,
# Make does not.
set(page_output_dir ${CMAKE_CURRENT_BINARY_DIR}/view/page)
file(MAKE_DIRECTORY ${page_output_dir})
set(desksnap_page_source ${page_output_dir}/pagetemplate.cpp)
add_custom_command(
  OUTPUT ${desksnap_page_source}
  COMMAND ${DESKSNAP_PYTHON3} ${page_dir}/embed.py ${desksnap_page_source} ${page_dir}/page.html
          ${page_dir}/page.css ${page_scripts}
  DEPENDS ${page_dir}/embed.py ${page_dir}/page.html ${page_dir}/page.css ${page_scripts}
  COMMENT "Embedding the snapshot page"
  VERBATIM)

# The page of `desksnap-view trend --html`, built the same way into the same library.
set(trend_scripts trend.js)
list(TRANSFORM trend_scripts PREPEND ${page_dir}/)
set(desksnap_trend_source ${page_output_dir}/trendtemplate.cpp)
add_custom_command(
  OUTPUT ${desksnap_trend_source}
  COMMAND ${DESKSNAP_PYTHON3} ${page_dir}/embed.py --prefix trend ${desksnap_trend_source}
          ${page_dir}/trend.html ${page_dir}/trend.css ${trend_scripts}
  DEPENDS ${page_dir}/embed.py ${page_dir}/trend.html ${page_dir}/trend.css ${trend_scripts}
  COMMENT "Embedding the trend page"
  VERBATIM)
