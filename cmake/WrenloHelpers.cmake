# wrenlo_add_test(NAME name SOURCES ... [LIBS ...] [ENV KEY=VALUE ...] [LABELS ...])
# One GoogleTest executable, run with the test main of tests/support (a QApplication
# on the offscreen platform unless QT_QPA_PLATFORM is already set), each test case
# registered with CTest.
function(wrenlo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE wrenlo_test_main ${T_LIBS})
  if(WRENLO_SANITIZE)
    # The web engine's own sized deletes and leaks (see the file), for the sanitizer build only.
    target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/SanitizerSupport.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The version check of a signed-in plug-in goes to a closed loopback port, never outside.
  set(_env "QT_QPA_PLATFORM=offscreen" "WRENLO_BUILD_DIR=${CMAKE_BINARY_DIR}"
           "WRENLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "WRENLO_UPDATE_URL=http://127.0.0.1:9"
           "LANGUAGE=en" ${T_ENV})
  # List-valued test properties lose their separators in the discovery script, so the
  # environment travels as a command prefix (`env K=V ... test`) instead.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "env;${_env}")
  set(_props TIMEOUT 300)
  if(T_LABELS)
    list(JOIN T_LABELS "," _labels)
    list(APPEND _props LABELS "${_labels}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ${_props})
endfunction()

# wrenlo_add_bench(NAME name SOURCES ... [LIBS ...])
function(wrenlo_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  # The rounds, the spread and the figures for ./dev bench's closing table.
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
