# Configures the project as someone building from source would (no preset) and checks that
# warnings are not errors there, and that KIDDOC_WERROR=ON (the dev and asan presets, CI) makes
# them errors. Run as: cmake -DSOURCE=<project> -DWORK=<scratch folder> -P default_warnings.cmake
foreach(werror OFF ON)
  set(dir ${WORK}/werror-${werror})
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${dir} -DCMAKE_BUILD_TYPE=Release -DKIDDOC_BUILD_TESTS=OFF
            -DKIDDOC_BUILD_BENCH=OFF -DKIDDOC_WERROR=${werror}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring with KIDDOC_WERROR=${werror} failed: ${errors}")
  endif()
  file(READ ${dir}/CMakeFiles/kiddoc_engine.dir/flags.make flags)
  string(FIND "${flags}" "-Werror" at)
  if(werror STREQUAL "OFF" AND NOT at EQUAL -1)
    message(FATAL_ERROR "a plain build treats warnings as errors")
  elseif(werror STREQUAL "ON" AND at EQUAL -1)
    message(FATAL_ERROR "KIDDOC_WERROR=ON does not make warnings errors")
  endif()
  file(REMOVE_RECURSE ${dir})
endforeach()
