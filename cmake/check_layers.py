#!/usr/bin/env python3
"""Fails when an include or a link crosses a layer the wrong way.

Layers, lowest first: toolkit (core, then widgets), host, framework, plug-in, examples. A file may
include headers of its own layer and of the layers below it. Of the host, only host/api is
open to the layers above; its other folders are its own. toolkit/core includes no Qt Widgets.
A target may link only targets defined in its own layer or below (the host executable links no
framework library).
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
LAYERS = ["toolkit", "host", "framework", "plugin", "examples"]
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
WIDGETS = re.compile(r"^(QtWidgets/|Q(Abstract(Button|ItemView|ScrollArea|Slider|SpinBox)|Action|Application|BoxLayout|"
                     r"CheckBox|ComboBox|Dialog|DialogButtonBox|FormLayout|Frame|GridLayout|GroupBox|HBoxLayout|HeaderView|"
                     r"Label|Layout|LineEdit|ListView|ListWidget|MainWindow|Menu|MenuBar|MessageBox|PlainTextEdit|"
                     r"PushButton|RadioButton|ScrollArea|Splitter|StackedWidget|StyleOption\w*|TabWidget|TableView|"
                     r"TableWidget|TextEdit|ToolButton|TreeView|TreeWidget|VBoxLayout|Widget|WidgetAction)$)")


def layer_of(rel):
    top = rel.split("/", 1)[0]
    return top if top in LAYERS else None


def walk(folder):
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, f), ROOT)


CMAKE_CALL = re.compile(r"\b(add_library|add_executable|wrenlo_framework_library|target_link_libraries)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)", re.S)
CMAKE_WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_.+-]*")


def cmake_files(folder):
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                yield os.path.relpath(os.path.join(base, f), ROOT)


def cmake_calls(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    for m in CMAKE_CALL.finditer(text):
        # Variables name no target here (${name} in a helper function).
        yield m.group(1), re.sub(r"\$\{[^}]*\}", " ", m.group(2)), text.count("\n", 0, m.start()) + 1


def link_faults():
    """Targets linking targets of a layer above the one that defines them."""
    defined = {}
    for layer in LAYERS:
        for rel in cmake_files(layer):
            for command, arguments, _ in cmake_calls(rel):
                if command != "target_link_libraries":
                    words = CMAKE_WORD.findall(arguments)
                    if words:
                        defined.setdefault(words[0], layer)
    faults = []
    for layer in LAYERS:
        for rel in cmake_files(layer):
            for command, arguments, number in cmake_calls(rel):
                if command == "target_link_libraries":
                    words = CMAKE_WORD.findall(arguments)[1:]
                elif command == "wrenlo_framework_library":
                    words = CMAKE_WORD.findall(arguments)[2:]
                else:
                    continue
                for word in words:
                    there = defined.get(word)
                    if there and LAYERS.index(there) > LAYERS.index(layer):
                        faults.append(f"{rel}:{number}: {layer} links {word}, a target of {there}, a layer above it")
    return faults


def main():
    headers = {}
    for layer in LAYERS:
        for rel in walk(layer):
            if rel.endswith(".h"):
                headers.setdefault(os.path.basename(rel), []).append(rel)
    faults = []
    for layer in LAYERS:
        for rel in walk(layer):
            with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                if rel.startswith("toolkit/core/") and WIDGETS.match(name):
                    faults.append(f"{rel}:{number}: toolkit/core includes Qt Widgets ({name})")
                    continue
                targets = headers.get(os.path.basename(name), [])
                if not targets:
                    continue  # Qt, the C++ library, system headers, generated files
                target = targets[0]
                if len(targets) > 1:
                    own = [t for t in targets if os.path.dirname(t) == os.path.dirname(rel)]
                    target = own[0] if own else target
                there = layer_of(target)
                if LAYERS.index(there) > LAYERS.index(layer):
                    faults.append(f"{rel}:{number}: {layer} includes {target}, a layer above it")
                elif there == "host" and layer != "host" and not target.startswith("host/api/"):
                    faults.append(f"{rel}:{number}: includes {target}, which the host keeps to itself (only host/api is open)")
                elif rel.startswith("toolkit/core/") and target.startswith("toolkit/widgets/"):
                    faults.append(f"{rel}:{number}: toolkit/core includes {target} of toolkit/widgets")
    faults += link_faults()
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or link(s) cross a layer the wrong way", file=sys.stderr)
        return 1
    print("no include or link crosses a layer the wrong way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
