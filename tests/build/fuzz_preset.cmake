# The fuzz preset stays buildable with the clang the machine has (Debian 12: clang 14, which
# refuses some C++20 that GCC takes, such as a lambda capturing a structured binding). Configures
# the preset in a scratch folder and compiles the sources clang once refused; a full fuzz build is
# scripts/fuzz. Without clang there is nothing to check, and the test says so (ctest: skipped).
# Run as: cmake -DSOURCE=<project> -DWORK=<scratch folder> -P fuzz_preset.cmake
find_program(CLANGXX clang++)
if(NOT CLANGXX)
  message("fuzz preset check skipped: clang++ is not installed (scripts/deps --fuzz installs it)")
  return()
endif()
set(dir ${WORK}/fuzz-preset)
file(REMOVE_RECURSE ${dir})
execute_process(COMMAND ${CMAKE_COMMAND} --preset fuzz -B ${dir} WORKING_DIRECTORY ${SOURCE}
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz preset failed: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} --target src/platform/render/picture_prefetch.cpp.o
                        src/platform/scene/scene_loader.cpp.o
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzz preset does not compile with ${CLANGXX}: ${output}${errors}")
endif()
file(REMOVE_RECURSE ${dir})
