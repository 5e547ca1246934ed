# Install rules: the programs, the private libraries, the plug-in and the data of an
# installed Wrenlo, in two components: Runtime (package wrenlo) and Tools (wrenlo-tools,
# the loopback gateways). Every folder comes from cmake/WrenloLayout.cmake.
include_guard(GLOBAL)
include(cmake/WrenloLayout.cmake)

# Every shared library of the product (not of the tests, benchmarks, examples or fuzzers), so
# a library added later is installed without a change here.
function(_wrenlo_shared_libraries dir out)
  set(_found)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${_targets})
    get_target_property(_type ${t} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY")
      list(APPEND _found ${t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${d})
    if(NOT _rel MATCHES "^(tests|bench|examples|fuzz)(/|$)")
      _wrenlo_shared_libraries(${d} _more)
      list(APPEND _found ${_more})
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
_wrenlo_shared_libraries(${CMAKE_SOURCE_DIR} _wrenlo_libraries)
set(_wrenlo_programs wrenlo-host wrenlo-send)

# Relative run paths only: the installed tree finds its own libraries wherever it lies.
set_target_properties(${_wrenlo_programs} wrenlo-gateway PROPERTIES INSTALL_RPATH "$ORIGIN/${WRENLO_LIBDIR_FROM_BINDIR}")
foreach(t ${_wrenlo_libraries})
  if(TARGET ${t})
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()
set_target_properties(Wrenlo PROPERTIES INSTALL_RPATH "$ORIGIN/..")

install(TARGETS ${_wrenlo_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
foreach(t ${_wrenlo_libraries})
  if(TARGET ${t})
    install(TARGETS ${t} LIBRARY DESTINATION ${WRENLO_INSTALL_LIBDIR} COMPONENT Runtime)
  endif()
endforeach()
install(TARGETS Wrenlo LIBRARY DESTINATION ${WRENLO_INSTALL_PLUGINDIR} COMPONENT Runtime)
install(TARGETS wrenlo-gateway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)

# Bundles: each one's compiled string tables (every .qm, whatever languages there are) and
# resources (the help page among them) in share/wrenlo/bundles/<id>; the programs read
# them before the copies compiled in.
foreach(t dlhost_app wrenlo_plugin_core)
  if(NOT TARGET ${t})
    continue()
  endif()
  get_target_property(_bundles ${t} DL_BUNDLES)
  if(NOT _bundles)
    continue()
  endif()
  foreach(b ${_bundles})
    string(REPLACE "|" ";" _parts "${b}")
    list(GET _parts 0 _id)
    list(GET _parts 1 _dir)
    list(GET _parts 2 _tables)
    install(DIRECTORY "${_tables}/" DESTINATION ${WRENLO_INSTALL_DATADIR}/bundles/${_id}/tables
      COMPONENT Runtime OPTIONAL FILES_MATCHING PATTERN "*.qm")
    if(IS_DIRECTORY "${_dir}/Resources")
      install(DIRECTORY "${_dir}/Resources/" DESTINATION ${WRENLO_INSTALL_DATADIR}/bundles/${_id}/Resources
        COMPONENT Runtime)
    endif()
  endforeach()
endforeach()

# The host's reports.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/resources/reports/ DESTINATION ${WRENLO_INSTALL_DATADIR}/reports
  COMPONENT Runtime)

add_subdirectory(${CMAKE_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)
