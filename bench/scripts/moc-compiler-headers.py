#!/usr/bin/env python3
"""moc with and without the compiler's own include directories, side by side, over every class of a configured build.

For each file that automoc hands to moc (a class with Q_OBJECT, Q_GADGET or Q_NAMESPACE), runs moc the way automoc
gives it (the target's include directories and the compiler's) and the way the build runs it
(cmake/moc-without-compiler-headers.sh.in: without the compiler's), in turn, and prints the CPU seconds of each and
every file whose generated code differs; a difference would mean moc needs a header from the compiler's directories.
Usage: moc-compiler-headers.py [build folder (default build)]
"""
import glob
import json
import os
import re
import resource
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
compiler_info = glob.glob(os.path.join(build, "CMakeFiles", "*", "CMakeCXXCompiler.cmake"))[0]
implicit_list = re.search(r'CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "([^"]*)"', open(compiler_info).read()).group(1)
implicit = set(implicit_list.split(";"))


def cpu_of(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    output = subprocess.run(command, capture_output=True, text=True).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return output, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


totals = [0.0, 0.0]
files = differing = 0
for info_path in glob.glob(os.path.join(build, "**", "AutogenInfo.json"), recursive=True):
    info = json.load(open(info_path))
    common = ["-D" + d for d in info["MOC_DEFINITIONS"]]
    if info.get("MOC_PREDEFS_FILE"):
        common += ["--include", info["MOC_PREDEFS_FILE"]]
    every = [arg for d in info["MOC_INCLUDES"] for arg in ("-I", d)]
    own = [arg for d in info["MOC_INCLUDES"] if d not in implicit for arg in ("-I", d)]
    for path in [h[0] for h in info["HEADERS"]] + [s[0] for s in info["SOURCES"]]:
        if not re.search(r"\b(Q_OBJECT|Q_GADGET|Q_NAMESPACE)\b", open(path, errors="replace").read()):
            continue
        files += 1
        outputs = []
        for index, includes in enumerate((every, own)):
            output, cpu = cpu_of([info["QT_MOC_EXECUTABLE"]] + common + includes + [path])
            outputs.append(output)
            totals[index] += cpu
        if outputs[0] != outputs[1]:
            differing += 1
            print(f"differs: {path}")
print(f"{files} files; moc CPU with the compiler's include directories {totals[0]:.1f} s, without {totals[1]:.1f} s; "
      f"{differing} differ")
sys.exit(1 if differing else 0)
