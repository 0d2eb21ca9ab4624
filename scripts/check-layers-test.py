#!/usr/bin/env python3
"""The layer check finds and names each kind of edge against the layers, and passes a tree that keeps them."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check-layers.py"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return result.returncode, result.stdout


def main():
    failures = []
    cases = [
        ("clean tree", {"app/Form1.cpp": '#include "conversion/OutputName.h"\n#include "settings/Settings.h"\n',
                        "conversion/A.cpp": '#include "runtime/Platform.h"\n#include "settings/Registry.h"\n',
                        "runtime/win32/X.cpp": "#include <windows.h>\n#include \"runtime/win32/Y.h\"\n",
                        "app/win32/main.cpp": '#include "runtime/win32/view/FormView.h"\n',
                        "runtime/win32/view/V.cpp": '#include "runtime/win32/ports/SystemText.h"\n'}, 0, []),
        ("upward edge", {"conversion/Save.cpp": '#include <string>\n#include "app/Form1.h"\n'}, 1,
         ["conversion/Save.cpp:2: conversion/ -> app/ (app/Form1.h)"]),
        ("sideways edge", {"shell/Install.cpp": '  #  include "conversion/JpegWriter.h"\n'}, 1,
         ["shell/Install.cpp:1: shell/ -> conversion/"]),
        ("run time into the product", {"runtime/TextNumbers.h": '#include "app/Form1.h"\n'}, 1,
         ["runtime/TextNumbers.h:1: runtime/ -> app/"]),
        ("platform header in product code", {"settings/Registry.cpp": "#include <Windows.h>\n"}, 1,
         ["settings/Registry.cpp:1: settings/ -> <windows.h>"]),
        ("port adapter into the view", {"runtime/win32/ports/GdiWin.cpp": '#include "runtime/win32/view/X.h"\n'}, 1,
         ["runtime/win32/ports/GdiWin.cpp:1: runtime/win32/ports/ -> runtime/win32/view/"]),
        ("portable code on a platform file", {"runtime/Controls.cpp": '#include "runtime/win32/FormView.h"\n'}, 1,
         ["runtime/Controls.cpp:1: portable runtime/ code -> runtime/win32/FormView.h"]),
    ]
    for name, files, code, named in cases:
        got, output = run(files)
        if got != code:
            failures.append(f"{name}: exit code {got}, expected {code}\n{output}")
        for text in named:
            if text not in output:
                failures.append(f"{name}: the output does not name '{text}':\n{output}")
    for failure in failures:
        print(failure)
    print(f"{len(cases) - len(failures)} of {len(cases)} cases as expected" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
