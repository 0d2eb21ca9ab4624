#!/usr/bin/env python3
"""The layer check finds and names each kind of edge against the layers, and passes a tree that keeps them."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check-layers.py"

# Files the includes below find, as in the repository.
TREE = {
    "app/Form1.h": "", "conversion/OutputName.h": "", "settings/Settings.h": "", "settings/Registry.h": "",
    "runtime/Platform.h": "", "runtime/win32/FormView.h": "", "runtime/win32/Y.h": "", "shell/Setup.h": "",
    "nviewlib/Library.h": "", "nviewlib/LoadStatus.h": "", "nviewlib/codecs/Status.h": "",
    "nviewlib/codecs/Canvas.h": "", "nviewlib/codecs/TaskRunner.h": "", "nviewlib/win32/NViewLib.h": "",
    "nviewlib/win32/DibSectionCanvas.h": "",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in {**TREE, **files}.items():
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
        ("clean library", {"nviewlib/codecs/Bmp.cpp": '#include <string>\n#include <jpeglib.h>\n#include "Status.h"\n'
                                                      '#include "Canvas.h"\n',
                           "nviewlib/Library.cpp": '#include "codecs/Status.h"\n#include "LoadStatus.h"\n',
                           "nviewlib/posix/TaskRunnerPosix.cpp": '#include <sys/stat.h>\n#include "codecs/TaskRunner.h"\n',
                           "nviewlib/win32/exports.cpp": '#include <windows.h>\n#include "Library.h"\n'
                                                         '#include "win32/NViewLib.h"\n',
                           "runtime/win32/ImageLibraryWin.cpp": '#include "nviewlib/win32/NViewLib.h"\n'}, 0, []),
        ("upward edge", {"conversion/Save.cpp": '#include <string>\n#include "app/Form1.h"\n'}, 1,
         ["conversion/Save.cpp:2: conversion/ -> app/ (app/Form1.h)"]),
        ("upward edge, angled", {"conversion/Save.cpp": "#include <app/Form1.h>\n"}, 1,
         ["conversion/Save.cpp:1: conversion/ -> app/ (app/Form1.h)"]),
        ("upward edge, relative", {"conversion/Save.cpp": '#include "../app/Form1.h"\n'}, 1,
         ["conversion/Save.cpp:1: conversion/ -> app/ (app/Form1.h)"]),
        ("upward edge, relative from a subfolder", {"shell/win32/X.cpp": '#include "../../app/Form1.h"\n'}, 1,
         ["shell/win32/X.cpp:1: shell/ -> app/ (app/Form1.h)"]),
        ("sideways edge", {"shell/Install.cpp": '  #  include "conversion/JpegWriter.h"\n'}, 1,
         ["shell/Install.cpp:1: shell/ -> conversion/"]),
        ("run time into the product", {"runtime/TextNumbers.h": '#include "app/Form1.h"\n'}, 1,
         ["runtime/TextNumbers.h:1: runtime/ -> app/"]),
        ("platform header in product code", {"settings/Registry.cpp": "#include <Windows.h>\n"}, 1,
         ["settings/Registry.cpp:1: settings/ -> <windows.h>"]),
        ("other Windows headers in portable folders",
         {"settings/Registry.cpp": "#include <winreg.h>\n", "shell/Setup.cpp": "#include <shlobj.h>\n",
          "runtime/Ansi.cpp": '#include "windows.h"\n', "app/Form1.cpp": "#include <commctrl.h>\n",
          "nviewlib/codecs/Gif.cpp": "#include <synchapi.h>\n", "nviewlib/FileReader.cpp": "#include <windows.h>\n",
          "nviewlib/posix/X.cpp": "#include <winbase.h>\n"}, 1,
         ["settings/Registry.cpp:1: settings/ -> <winreg.h>", "shell/Setup.cpp:1: shell/ -> <shlobj.h>",
          'runtime/Ansi.cpp:1: runtime/ -> "windows.h"', "app/Form1.cpp:1: app/ -> <commctrl.h>",
          "nviewlib/codecs/Gif.cpp:1: nviewlib/codecs/ -> <synchapi.h>",
          "nviewlib/FileReader.cpp:1: nviewlib/ -> <windows.h>", "nviewlib/posix/X.cpp:1: nviewlib/posix/ -> <winbase.h>"]),
        ("port adapter into the view", {"runtime/win32/ports/GdiWin.cpp": '#include "runtime/win32/view/X.h"\n'}, 1,
         ["runtime/win32/ports/GdiWin.cpp:1: runtime/win32/ports/ -> runtime/win32/view/"]),
        ("portable code on a platform file", {"runtime/Controls.cpp": '#include "runtime/win32/FormView.h"\n'}, 1,
         ["runtime/Controls.cpp:1: portable runtime/ code -> runtime/win32/FormView.h"]),
        ("codecs reaching the core", {"nviewlib/codecs/Gif.cpp": '#include "Library.h"\n#include "../LoadStatus.h"\n'},
         1, ["nviewlib/codecs/Gif.cpp:1: nviewlib/codecs/ -> nviewlib/ (nviewlib/Library.h)",
             "nviewlib/codecs/Gif.cpp:2: nviewlib/codecs/ -> nviewlib/ (nviewlib/LoadStatus.h)"]),
        ("codecs or the core reaching win32",
         {"nviewlib/codecs/Jpeg.cpp": '#include "win32/DibSectionCanvas.h"\n',
          "nviewlib/Library.cpp": '#include <win32/NViewLib.h>\n'}, 1,
         ["nviewlib/codecs/Jpeg.cpp:1: nviewlib/codecs/ -> nviewlib/win32/ (nviewlib/win32/DibSectionCanvas.h)",
          "nviewlib/Library.cpp:1: nviewlib/ -> nviewlib/win32/ (nviewlib/win32/NViewLib.h)"]),
        ("the library and the program apart",
         {"nviewlib/Library.cpp": '#include "runtime/Platform.h"\n', "conversion/Load.cpp": '#include "nviewlib/Library.h"\n',
          "runtime/win32/GdiWin.cpp": '#include "nviewlib/win32/DibSectionCanvas.h"\n',
          "app/win32/main.cpp": '#include "nviewlib/win32/NViewLib.h"\n'}, 1,
         ["nviewlib/Library.cpp:1: nviewlib/ -> runtime/Platform.h (the library never includes the program",
          "conversion/Load.cpp:1: conversion/ -> nviewlib/Library.h (the program never includes the library",
          "runtime/win32/GdiWin.cpp:1: runtime/ -> nviewlib/win32/DibSectionCanvas.h",
          "app/win32/main.cpp:1: app/ -> nviewlib/win32/NViewLib.h"]),
        ("an angled name found through the library's include path",
         {"settings/Registry.cpp": "#include <../shell/Setup.h>\n"}, 1,
         ["settings/Registry.cpp:1: settings/ -> shell/ (shell/Setup.h)"]),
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
    print(f"{len(cases)} cases as expected" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
