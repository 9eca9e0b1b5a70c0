# Installs the build into a temporary prefix, builds the outside project against it and runs it.
# Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR=
file(REMOVE_RECURSE "${WORK_DIR}")
set(PREFIX "${WORK_DIR}/prefix")

function(step)
  # Each step has its own deadline, so that a hanging step fails with its output instead of
  # leaving the whole test to the harness's timeout.
  execute_process(COMMAND ${ARGN} TIMEOUT 240
                  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "Failed (${Result}): ${ARGN}\n${Output}")
  endif()
endfunction()

step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
# The outside project is built the way the library was: same generator, same compiler.
load_cache("${BUILD_DIR}" READ_WITH_PREFIX Built_ CMAKE_GENERATOR CMAKE_CXX_COMPILER)
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${Built_CMAKE_GENERATOR}"
     "-DCMAKE_CXX_COMPILER=${Built_CMAKE_CXX_COMPILER}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
     "-DCMAKE_PREFIX_PATH=${PREFIX}")
step(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
step("${WORK_DIR}/build/package_probe")
