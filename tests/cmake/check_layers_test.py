#!/usr/bin/env python3
"""The layer check passes a tree whose layers point down and names every crossing planted in it."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "check_layers.py")

# A small tree in the shape of the real one: every include and link points down.
TREE = {
    "toolkit/core/TKThing.h": "#pragma once\n",
    "toolkit/CMakeLists.txt": "add_library(wrenlo_toolkit_core STATIC TKThing.cpp)\n",
    "host/api/DLThing.h": "#pragma once\n#include <TKThing.h>\n",
    "host/app/DLInner.h": "#pragma once\n",
    "host/app/main.cpp": '#include "DLInner.h"\n#include <DLThing.h>\n',
    "host/CMakeLists.txt": "add_library(dlhost_app SHARED a.cpp)\ntarget_link_libraries(dlhost_app PUBLIC wrenlo_toolkit_core)\n",
    "host/app/CMakeLists.txt": "# the executable\nadd_executable(wrenlo-host main.cpp)\n"
                               "target_link_libraries(wrenlo-host PRIVATE dlhost_app)\n",
    "framework/report/KRTViewer.h": "#pragma once\n#include <DLThing.h>\n",
    "framework/CMakeLists.txt": "function(wrenlo_framework_library name dir)\n  add_library(${name} STATIC x.cpp)\n"
                                "endfunction()\nwrenlo_framework_library(wrenlo_framework_core core dlhost_app)\n",
    "framework/report/CMakeLists.txt": "add_library(wrenlo_framework_report STATIC KRTViewer.cpp)\n"
                                       "target_link_libraries(wrenlo_framework_report PUBLIC\n  wrenlo_framework_core)\n",
    "plugin/module/CMakeLists.txt": "add_library(Wrenlo MODULE m.cpp)\n"
                                    'target_link_libraries(Wrenlo PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,wrenlo_framework_report>")\n',
}


def check(planted=None):
    with tempfile.TemporaryDirectory() as root:
        files = dict(TREE)
        for path, text in (planted or {}).items():
            files[path] = files.get(path, "") + text
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class LayerCheck(unittest.TestCase):
    def test_a_tree_whose_layers_point_down_passes(self):
        self.assertEqual(check(), (0, "no include or link crosses a layer the wrong way\n"))

    def test_each_planted_crossing_is_named(self):
        cases = [
            ({"host/app/CMakeLists.txt": "target_link_libraries(wrenlo-host PRIVATE\n  dlhost_app wrenlo_framework_report)\n"},
             "host/app/CMakeLists.txt:4: host links wrenlo_framework_report, a target of framework, a layer above it"),
            ({"framework/CMakeLists.txt": "wrenlo_framework_library(wrenlo_framework_ui ui Wrenlo)\n"},
             "framework/CMakeLists.txt:5: framework links Wrenlo, a target of plugin, a layer above it"),
            ({"host/app/main.cpp": '#include "KRTViewer.h"\n'},
             "host/app/main.cpp:3: host includes framework/report/KRTViewer.h, a layer above it"),
            ({"framework/report/KRTViewer.h": "#include <DLInner.h>\n"},
             "framework/report/KRTViewer.h:3: includes host/app/DLInner.h, which the host keeps to itself (only host/api is open)"),
            ({"toolkit/core/TKThing.h": "#include <QWidget>\n"},
             "toolkit/core/TKThing.h:2: toolkit/core includes Qt Widgets (QWidget)"),
        ]
        for planted, said in cases:
            with self.subTest(said=said):
                code, out = check(planted)
                self.assertEqual(code, 1)
                self.assertEqual(out.splitlines(), [said])


if __name__ == "__main__":
    unittest.main()
