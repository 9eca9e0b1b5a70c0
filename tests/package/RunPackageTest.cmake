# Installs the build into a temporary prefix, builds the outside project against it and runs it.
# Then builds the example program against the same prefix and runs it without a user: it opens a
# file, bolds a word and saves; the modified flag must have gone true, then false.
# Arguments: -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DEXAMPLE_DIR=
file(REMOVE_RECURSE "${WORK_DIR}")
set(PREFIX "${WORK_DIR}/prefix")

function(step)
  # Each step has its own deadline, so that a hanging step fails with its output instead of
  # leaving the whole test to the harness's timeout.
  execute_process(COMMAND ${ARGN} TIMEOUT 240
                  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
  if(NOT Result EQUAL 0)
    message(FATAL_ERROR "Failed (${Result}): ${ARGN}\n${Output}${Errors}")
  endif()
  set(StepOutput "${Output}" PARENT_SCOPE)
endfunction()

step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
# The outside project is built the way the library was: same generator, same compiler.
load_cache("${BUILD_DIR}" READ_WITH_PREFIX Built_ CMAKE_GENERATOR CMAKE_CXX_COMPILER)
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${Built_CMAKE_GENERATOR}"
     "-DCMAKE_CXX_COMPILER=${Built_CMAKE_CXX_COMPILER}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
     "-DCMAKE_PREFIX_PATH=${PREFIX}")
step(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
step("${WORK_DIR}/build/package_probe")

if(EXAMPLE_DIR)
  step(${CMAKE_COMMAND} -S "${EXAMPLE_DIR}" -B "${WORK_DIR}/example" -G "${Built_CMAKE_GENERATOR}"
       "-DCMAKE_CXX_COMPILER=${Built_CMAKE_CXX_COMPILER}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
       "-DCMAKE_PREFIX_PATH=${PREFIX}")
  step(${CMAKE_COMMAND} --build "${WORK_DIR}/example")
  file(WRITE "${WORK_DIR}/in.html"
       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>find the needle here</p></body></html>")
  step("${WORK_DIR}/example/zohtml_example_basics" --batch "${WORK_DIR}/in.html" needle "${WORK_DIR}/out.html")
  if(NOT StepOutput STREQUAL "modified true\nmodified false\nfound\n")
    message(FATAL_ERROR "The example printed:\n${StepOutput}")
  endif()
  file(READ "${WORK_DIR}/out.html" Saved)
  if(NOT Saved MATCHES "<b>needle</b>")
    message(FATAL_ERROR "The saved file lacks the bold word:\n${Saved}")
  endif()
endif()
