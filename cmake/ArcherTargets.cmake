# Shared build rules: warnings, sanitizers and small helpers for libraries, tests and benchmarks.

set(ARCHER_WARNINGS -Wall -Wextra)

# GCC fuses multiply-adds where the target has them (aarch64), which changes float results per
# architecture; the game must play out the same for a seed on every device.
add_compile_options(-ffp-contract=off)
if(ARCHER_WERROR)
  list(APPEND ARCHER_WARNINGS -Werror)
endif()

if(ARCHER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each direct subfolder of DIR that has its own CMakeLists.txt (in name order).
function(archer_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    set(path ${dir}/${child})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${path} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/CMakeLists.txt
       AND NOT path STREQUAL "src/platform")
      add_subdirectory(${path})
    endif()
  endforeach()
endfunction()

# Several people build in one tree at once: outside CI a source that is not written yet drops out with a
# warning instead of breaking everyone's configure. In CI a missing source is an error.
function(archer_existing_sources out)
  set(found "")
  foreach(src ${ARGN})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(EXISTS ${path} OR DEFINED ENV{CI})
      list(APPEND found ${src})
    else()
      message(WARNING "${CMAKE_CURRENT_SOURCE_DIR}: ${src} does not exist yet; left out")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# archer_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(archer_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  archer_existing_sources(ARG_SOURCES ${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ARCHER_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# An executable of the sources that exist, seeing src/ and `extra_include`; sets ${name}_made.
function(archer_executable name extra_include)
  archer_existing_sources(sources ${ARGN})
  set(${name}_made FALSE PARENT_SCOPE)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${extra_include})
  target_compile_options(${name} PRIVATE ${ARCHER_WARNINGS})
  set(${name}_made TRUE PARENT_SCOPE)
endfunction()

# archer_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable, its cases registered with CTest.
function(archer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  archer_executable(${name} ${PROJECT_SOURCE_DIR}/tests ${ARG_SOURCES})
  if(NOT ${name}_made)
    return()
  endif()
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/AssetRoot.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support engine_files GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ARCHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "ARCHER_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# archer_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark program (not run by the tests).
function(archer_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  archer_executable(${name} ${PROJECT_SOURCE_DIR}/bench ${ARG_SOURCES})
  if(${name}_made)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/BenchAssetRoot.cpp)
    target_compile_definitions(${name} PRIVATE ARCHER_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} engine_files benchmark::benchmark)
  endif()
endfunction()
