# Cross-compiling for another Linux processor with Debian's cross compilers
# (g++-TRIPLE): pass -DCROSS_TRIPLE=TRIPLE, such as aarch64-linux-gnu,
# arm-linux-gnueabihf, i686-linux-gnu, powerpc64le-linux-gnu,
# riscv64-linux-gnu or s390x-linux-gnu. The programs, the tests and the
# protocol tests' engines run under -DCROSS_EMULATOR (a command, its words
# separated by semicolons); by default that is qemu's user-mode emulation
# (qemu-user-static) with the cross compiler's libraries. Used by
# `make cross`.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLE CROSS_EMULATOR)
# test projects (the link-time optimisation check's) get no variables: they
# read the triple from the environment of the configure that set it
if(CROSS_TRIPLE)
  set(ENV{KORVALE_CROSS_TRIPLE} ${CROSS_TRIPLE})
else()
  set(CROSS_TRIPLE $ENV{KORVALE_CROSS_TRIPLE})
endif()
if(NOT CROSS_TRIPLE)
  message(FATAL_ERROR "linux-cross.cmake: name the target with -DCROSS_TRIPLE=, such as aarch64-linux-gnu")
endif()
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${CROSS_TRIPLE}")

find_program(CROSS_CXX NAMES ${CROSS_TRIPLE}-g++)
if(NOT CROSS_CXX)
  message(FATAL_ERROR "linux-cross.cmake: no ${CROSS_TRIPLE}-g++ (Debian: apt-get install g++-${CROSS_TRIPLE})")
endif()
set(CMAKE_CXX_COMPILER ${CROSS_CXX})

# Debian keeps each cross target's headers and libraries in /usr/TRIPLE.
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED CROSS_EMULATOR)
  # qemu names some processors its own way
  set(qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
  if(qemu_cpu MATCHES "^i[3-6]86$")
    set(qemu_cpu i386)
  elseif(qemu_cpu MATCHES "^arm")
    set(qemu_cpu arm)
  elseif(qemu_cpu MATCHES "^powerpc")
    string(REPLACE "powerpc" "ppc" qemu_cpu ${qemu_cpu})
  endif()
  find_program(CROSS_QEMU NAMES qemu-${qemu_cpu}-static qemu-${qemu_cpu})
  if(CROSS_QEMU)
    set(CROSS_EMULATOR ${CROSS_QEMU} -L /usr/${CROSS_TRIPLE})
  else()
    set(CROSS_EMULATOR "")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
