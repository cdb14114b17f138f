# GoogleTest: Debian's package natively; for Windows built from its sources with the mingw
# toolchain and linked statically. Sets gtest_library (the framework) and gtest_libraries (with its main).
if(WIN32)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(gtest_library gtest)
  set(gtest_libraries gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(gtest_library GTest::gtest)
  set(gtest_libraries GTest::gtest GTest::gtest_main)
endif()
