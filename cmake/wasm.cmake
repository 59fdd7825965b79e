# The WebAssembly build (make wasm): Emscripten's own toolchain, found
# through em-config. The processor is named for what it is, so that none
# of the x86 flags of CMakeLists.txt reach the compiler.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_config_status)
if(NOT em_config_status EQUAL 0 OR NOT EXISTS "${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "the WebAssembly build needs Emscripten's em-config and its CMake toolchain "
                      "(Debian: apt-get install emscripten)")
endif()
include("${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
