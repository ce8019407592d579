# One place that sets warnings and sanitizers for every target of ours.

option(ZV_WARNINGS_AS_ERRORS "Treat compiler warnings in our code as errors" OFF)

set(ZV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The fuzz build (clang): coverage for libFuzzer plus both sanitizers on every target of ours.
# vptr checks are left out: Qt's classes come from libraries built without them.
set(ZV_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr
    -fno-sanitize-recover=all -fno-omit-frame-pointer)

function(zv_target_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual)
  if(ZV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZV_SANITIZE)
    target_compile_options(${target} PRIVATE ${ZV_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${ZV_SANITIZER_FLAGS})
  endif()
  if(ZV_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE ${ZV_FUZZ_FLAGS})
    target_link_options(${target} PRIVATE ${ZV_FUZZ_FLAGS})
  endif()
endfunction()
