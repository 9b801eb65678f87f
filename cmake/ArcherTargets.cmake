# Shared build rules: warnings, sanitizers and small helpers for libraries, tests and benchmarks.

set(ARCHER_WARNINGS -Wall -Wextra)

# GCC fuses multiply-adds where the target has them (aarch64), which changes float results per
# architecture; the game must play out the same for a seed on every device.
add_compile_options(-ffp-contract=off)
if(ARCHER_WERROR)
  list(APPEND ARCHER_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports overlapping memcpy inside std::string's operator+ (GCC bug 105329, a -Wrestrict
# false positive in libstdc++'s own code); only that compiler's release builds leave the check out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ARCHER_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()

if(ARCHER_SANITIZE)
  # `undefined` leaves out the float checks (and, with GCC, the strict array bounds): a NaN or huge
  # float cast to an int is exactly the kind of fault a game's maths makes.
  set(ARCHER_SANITIZERS address,undefined,float-cast-overflow,float-divide-by-zero)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    string(APPEND ARCHER_SANITIZERS ",bounds-strict")
  endif()
  add_compile_options(-fsanitize=${ARCHER_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ARCHER_SANITIZERS})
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

# archer_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(archer_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ARCHER_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Sanitizer builds give every executable the sanitizers' defaults (src/platform/core/SanitizerOptions.cpp).
function(archer_sanitizer_options name)
  if(ARCHER_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/core/SanitizerOptions.cpp)
  endif()
endfunction()

# An executable seeing src/ and `extra_include`.
function(archer_executable name extra_include)
  add_executable(${name} ${ARGN})
  archer_sanitizer_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${extra_include})
  target_compile_options(${name} PRIVATE ${ARCHER_WARNINGS})
endfunction()

# archer_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable, its cases registered with CTest.
function(archer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  archer_executable(${name} ${PROJECT_SOURCE_DIR}/tests ${ARG_SOURCES})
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
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/BenchAssetRoot.cpp)
  target_compile_definitions(${name} PRIVATE ARCHER_BENCH_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} engine_files benchmark::benchmark)
endfunction()
