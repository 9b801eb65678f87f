# GoogleTest as installed, or built from its sources with our compiler and C++ library when
# ARCHER_GTEST_SOURCE names them (Debian's libgtest is built for libstdc++, which a libc++ build
# cannot link).
set(ARCHER_GTEST_SOURCE "" CACHE PATH "GoogleTest's source tree, built here instead of the installed one")
if(ARCHER_GTEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ARCHER_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})  # newer GoogleTest makes them itself
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
