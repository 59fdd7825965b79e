# Cross-compiling the Windows programs with Debian's mingw-w64: pass
# -DMINGW_ARCH=i686 for the 32-bit x86 build (g++-mingw-w64-i686) or
# -DMINGW_ARCH=x86_64 for the 64-bit build (g++-mingw-w64-x86-64).
# Used by `make windows`.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_ARCH)
if(NOT MINGW_ARCH)
  set(MINGW_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})

set(MINGW_PREFIX ${MINGW_ARCH}-w64-mingw32)
# The engine is single-threaded, so the win32 thread model suffices; fall
# back to the default name where the suffixed driver is not installed.
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_PREFIX}-g++-win32 ${MINGW_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
