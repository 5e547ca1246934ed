# dl_add_bundle_resources(TARGET t IDENTIFIER id DIR folder [INFO_PLIST file])
#
# Embeds a bundle into target t under the resource folder ":/bundles/<id>/":
#   <folder>/Info.plist          -> :/bundles/<id>/Info.plist   (or INFO_PLIST, e.g. one made at build time)
#   <folder>/Resources/<file>    -> :/bundles/<id>/Resources/<file>   (found by name and type)
#   <folder>/strings/*.ts        -> :/bundles/<id>/tables/<name>.qm   (compiled with lrelease)
#   <folder>/strings/<code>/*.ts -> :/bundles/<id>/tables/<code>/<name>.qm   (the same tables in
#                                   language <code>; a key they lack reads in English)
# A .ts file's context is the table name and its source text the key; a bundle may have
# several .ts files, and a lookup tries each of them.
# The host finds embedded bundles by themselves: it scans ":/bundles/" and reads the
# classes a bundle holds from Info.plist key "DLBundleClassNames" (an array of class
# names; a trailing "*" makes a prefix pattern, e.g. "KR*").
# Works for static libraries too (the resources travel with the library's objects).
include_guard(GLOBAL)

function(dl_add_bundle_resources)
  cmake_parse_arguments(B "" "TARGET;IDENTIFIER;DIR;INFO_PLIST" "" ${ARGN})
  if(NOT B_TARGET OR NOT B_IDENTIFIER OR NOT B_DIR)
    message(FATAL_ERROR "dl_add_bundle_resources: TARGET, IDENTIFIER and DIR are required")
  endif()
  get_filename_component(_dir "${B_DIR}" ABSOLUTE)
  string(MAKE_C_IDENTIFIER "${B_IDENTIFIER}" _rid)
  # What an install puts in share/wrenlo/bundles/<id> (cmake/WrenloInstall.cmake).
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/dlbundle_tables/${B_IDENTIFIER}")
  set_property(TARGET ${B_TARGET} APPEND PROPERTY DL_BUNDLES "${B_IDENTIFIER}|${_dir}|${_out}")

  set(_files)
  if(B_INFO_PLIST)
    get_filename_component(_info_dir "${B_INFO_PLIST}" DIRECTORY)
    qt_add_resources(${B_TARGET} "dlbundle_${_rid}_info"
      PREFIX "/bundles/${B_IDENTIFIER}"
      BASE "${_info_dir}"
      FILES "${B_INFO_PLIST}")
  elseif(EXISTS "${_dir}/Info.plist")
    list(APPEND _files "${_dir}/Info.plist")
  endif()
  file(GLOB_RECURSE _res CONFIGURE_DEPENDS "${_dir}/Resources/*")
  list(APPEND _files ${_res})
  if(_files)
    qt_add_resources(${B_TARGET} "dlbundle_${_rid}"
      PREFIX "/bundles/${B_IDENTIFIER}"
      BASE "${_dir}"
      FILES ${_files})
  endif()

  file(GLOB_RECURSE _ts CONFIGURE_DEPENDS "${_dir}/strings/*.ts")
  if(_ts)
    # lrelease directly (not qt_add_lrelease), so one target may carry several bundles.
    set(_qm)
    foreach(ts ${_ts})
      file(RELATIVE_PATH _rel "${_dir}/strings" "${ts}")
      get_filename_component(_sub "${_rel}" DIRECTORY)
      get_filename_component(_name "${ts}" NAME_WE)
      set(_folder "${_out}")
      if(_sub)
        set(_folder "${_out}/${_sub}")
      endif()
      set(_file "${_folder}/${_name}.qm")
      add_custom_command(OUTPUT "${_file}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${_folder}"
        COMMAND Qt6::lrelease -silent "${ts}" -qm "${_file}"
        DEPENDS "${ts}" Qt6::lrelease
        VERBATIM)
      list(APPEND _qm "${_file}")
    endforeach()
    qt_add_resources(${B_TARGET} "dlbundle_${_rid}_tables"
      PREFIX "/bundles/${B_IDENTIFIER}/tables"
      BASE "${_out}"
      FILES ${_qm})
  endif()
endfunction()
