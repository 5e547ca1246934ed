# cmake -DSOURCE_DIR=... -DIN=Info.plist.in -DOUT=Info.plist -P WriteBundleInfo.cmake
# Fills @WRENLO_GIT_COMMIT@ with the checkout's revision (a tree without git leaves it empty) and
# @WRENLO_VERSION@ with the project's version (-DWRENLO_VERSION=...), which the packages carry too.
set(WRENLO_GIT_COMMIT "")
find_program(_git git)
if(_git)
  execute_process(COMMAND ${_git} -C ${SOURCE_DIR} rev-parse HEAD
    OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _rc ERROR_QUIET)
  if(_rc EQUAL 0 AND _rev MATCHES "^[0-9a-f]+$")
    set(WRENLO_GIT_COMMIT "${_rev}")
  endif()
endif()
configure_file(${IN} ${OUT} @ONLY)
