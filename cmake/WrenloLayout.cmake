# Where an installed Wrenlo keeps its parts (GNUInstallDirs), and the same places as paths
# relative to the programs' folder, which is all the programs are built with: an installed
# tree can move, and the build folder keeps its own layout (bin/, lib/, plugins/, share/).
include_guard(GLOBAL)
# Debian's multiarch folder for every prefix, as Debian's own packaging passes it.
# (GNUInstallDirs picks it only for the prefix /usr, and Qt's packages may include it first.)
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
endif()

# Private shared libraries and the host's plug-in folder: lib/<triplet>/wrenlo[/plugins].
set(WRENLO_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/wrenlo")
set(WRENLO_INSTALL_PLUGINDIR "${WRENLO_INSTALL_LIBDIR}/plugins")
# Bundles, string tables, reports and the help page.
set(WRENLO_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/wrenlo")

function(_wrenlo_relative_to_bindir out dir)
  file(RELATIVE_PATH _rel "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_PREFIX}/${dir}")
  set(${out} "${_rel}" PARENT_SCOPE)
endfunction()
_wrenlo_relative_to_bindir(WRENLO_PLUGINDIR_FROM_BINDIR "${WRENLO_INSTALL_PLUGINDIR}")
_wrenlo_relative_to_bindir(WRENLO_DATADIR_FROM_BINDIR "${WRENLO_INSTALL_DATADIR}")
_wrenlo_relative_to_bindir(WRENLO_LIBDIR_FROM_BINDIR "${WRENLO_INSTALL_LIBDIR}")
