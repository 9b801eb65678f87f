# Cross build for 64-bit Arm Linux with Debian's aarch64 GCC against a sysroot of Debian's arm64
# packages (scripts/cross-arm64 makes it). ARCHER_SYSROOT names that folder, as a cache variable or
# in the environment; the tests run under qemu-aarch64 through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# GCC notes an ABI change of 2017 on every pair passed by value; nothing here mixes those ABIs.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

if(NOT ARCHER_SYSROOT)
  set(ARCHER_SYSROOT "$ENV{ARCHER_SYSROOT}")
endif()
if(NOT ARCHER_SYSROOT OR NOT IS_DIRECTORY "${ARCHER_SYSROOT}/usr/include")
  message(FATAL_ERROR "ARCHER_SYSROOT must name an arm64 sysroot (scripts/cross-arm64 makes one)")
endif()
# try_compile projects read this file again and need the folder too.
set(ENV{ARCHER_SYSROOT} "${ARCHER_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARCHER_SYSROOT)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT "${ARCHER_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${ARCHER_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L makes qemu look for the loader, the libraries and data files (Mesa's EGL vendor files, drivers)
# inside the sysroot first.
find_program(ARCHER_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ARCHER_QEMU};-L;${ARCHER_SYSROOT}")
