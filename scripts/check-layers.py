#!/usr/bin/env python3
"""Fails on any #include that goes against the program's layers, and names it.

Each include is resolved as the compiler resolves it: a quoted name first
beside the including file, then on the include paths; an angled one on the
include paths only ("..", "." and every other relative step followed). An
include that resolves to a file of the repository is checked against the
table; one that resolves nowhere in it is a system or third-party header,
checked against the Windows SDK's names.

The program:
    app/          may include  app, conversion, shell, settings, runtime
    conversion/   may include  conversion, settings, runtime
    shell/        may include  shell, settings, runtime
    settings/     may include  settings, runtime
    runtime/      may include  runtime
The library, inside nviewlib/:
    nviewlib/codecs/   may include  codecs
    nviewlib/          may include  the core (its own files) and codecs
    nviewlib/win32/, nviewlib/posix/   may include  their own files, the core and codecs
The two never include each other, but for the library's one public header,
nviewlib/win32/NViewLib.h (its exports, their types, the load-status
numbers), which the program's adapter in runtime/win32/ includes. A win32/ (or posix/) subfolder may also
include the win32/ (posix/) files of the folders its own folder may include;
portable code (outside win32/) never includes a Windows SDK header. Inside
runtime/win32/ the port adapters (ports/) never include the view (view/).

Usage: check-layers.py [repository root]
"""
import pathlib
import posixpath
import re
import sys

PROGRAM = {
    "app": {"app", "conversion", "shell", "settings", "runtime"},
    "conversion": {"conversion", "settings", "runtime"},
    "shell": {"shell", "settings", "runtime"},
    "settings": {"settings", "runtime"},
    "runtime": {"runtime"},
}
# The library's layers, by their folder inside the repository.
LIBRARY = {
    "nviewlib/codecs": {"nviewlib/codecs"},
    "nviewlib": {"nviewlib", "nviewlib/codecs"},
    "nviewlib/win32": {"nviewlib/win32", "nviewlib", "nviewlib/codecs"},
    "nviewlib/posix": {"nviewlib/posix", "nviewlib", "nviewlib/codecs"},
}
# The library's public header: what the program's adapter binds to.
PUBLIC_HEADER = "nviewlib/win32/NViewLib.h"
PLATFORM_FOLDERS = {"win32", "posix"}
# Folders inside a layer that never include another folder of it.
NEVER = {"runtime/win32/ports": {"runtime/win32/view"}}
# Where the build looks for angled and (after the includer's folder) quoted
# names: the repository root (the program's folders), nviewlib/ (the library's
# "codecs/..." and core names). Both for every file: an include that only
# compiles by luck of a search path is still an edge.
INCLUDE_PATHS = ["", "nviewlib"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".c", ".in"}

# The Windows SDK's headers (names compared in lower case). Beyond these, any
# bare name that begins with "win" or ends in "api.h" is one of them.
WINDOWS_HEADERS = {
    "windows.h", "windowsx.h", "windef.h", "winbase.h", "winuser.h", "wingdi.h", "winnt.h", "winerror.h",
    "winreg.h", "winnls.h", "wincon.h", "winver.h", "winsock.h", "winsock2.h", "ws2tcpip.h", "winioctl.h",
    "winsvc.h", "winspool.h", "wininet.h", "winhttp.h", "wincrypt.h", "wincodec.h", "minwindef.h",
    "minwinbase.h", "basetsd.h", "guiddef.h", "initguid.h", "shlobj.h", "shlobj_core.h", "shellapi.h",
    "shlwapi.h", "shobjidl.h", "shobjidl_core.h", "shtypes.h", "knownfolders.h", "commctrl.h", "commdlg.h",
    "cderr.h", "dlgs.h", "objbase.h", "objidl.h", "ole2.h", "oleauto.h", "olectl.h", "unknwn.h", "combaseapi.h",
    "comdef.h", "comutil.h", "propkey.h", "propvarutil.h", "mmsystem.h", "uxtheme.h", "dwmapi.h", "gdiplus.h",
    "d2d1.h", "dwrite.h", "strsafe.h", "tchar.h", "versionhelpers.h", "dbghelp.h", "psapi.h", "tlhelp32.h",
    "userenv.h", "aclapi.h", "sddl.h", "lmcons.h", "imm.h", "richedit.h", "setupapi.h", "cfgmgr32.h",
    "ntstatus.h", "ntdef.h", "rpc.h", "rpcndr.h", "sal.h", "wtypes.h", "oaidl.h", "ocidl.h", "servprov.h",
    "exdisp.h", "mshtml.h", "atlbase.h", "wrl.h", "process.h", "direct.h", "io.h", "conio.h",
}


def is_windows_header(name):
    lower = name.lower().replace("\\", "/")
    if lower in WINDOWS_HEADERS:
        return True
    return "/" not in lower and lower.endswith(".h") and (lower.startswith("win") or lower.endswith("api.h"))


def layer_of(relative):
    """(table, layer, platform) of a repository path, or None outside the layers."""
    parts = relative.split("/")
    if parts[0] == "nviewlib":
        folder = "nviewlib/" + parts[1] if len(parts) > 2 and parts[1] in {"codecs", "win32", "posix"} else "nviewlib"
        platform = parts[1] if folder in {"nviewlib/win32", "nviewlib/posix"} else None
        return LIBRARY, folder, platform
    if parts[0] in PROGRAM:
        platform = next((p for p in parts[1:-1] if p in PLATFORM_FOLDERS), None)
        return PROGRAM, parts[0], platform
    return None


def resolve(root, includer, bracket, name):
    """The repository path (posix, relative to root) the include names, or None."""
    bases = ([posixpath.dirname(includer)] if bracket == '"' else []) + INCLUDE_PATHS
    name = name.replace("\\", "/")
    joined = [posixpath.normpath(posixpath.join(base, name)) for base in bases]
    inside = [path for path in joined if path != ".." and not path.startswith("../")]
    for path in inside:
        if (root / path).is_file():
            return path
    # A file that is not there (yet), named by a path: where it would be
    # found, when that is in the layers ("app/Form1.h" from the root,
    # "codecs/Canvas.h" from nviewlib/, "../app/Form1.h" from the includer).
    # A name that is nowhere ("string.h", "sys/stat.h") is the system's.
    first = name.split("/")[0]
    if first in PROGRAM or first == "nviewlib":
        return posixpath.normpath(name)
    if first in {"codecs", "win32", "posix"} and includer.startswith("nviewlib/"):
        return posixpath.normpath("nviewlib/" + name)
    if first == ".." and bracket == '"' and inside and layer_of(inside[0]) is not None:
        return inside[0]
    return None


def check_edge(includer, target):
    """The reason the edge includer -> target breaks the layers, or None."""
    own, target_layer = layer_of(includer), layer_of(target)
    if own is None or target_layer is None:
        return None
    table, layer, platform = own
    target_table, target_folder, target_platform = target_layer
    if target == PUBLIC_HEADER and table is PROGRAM and layer == "runtime" and platform == "win32":
        return None
    if target_table is not table:
        side, other = ("the library", "the program") if table is LIBRARY else ("the program", "the library")
        return f"{layer}/ -> {target} ({side} never includes {other}: they meet through the DLL's exports only)"
    if target_folder not in table[layer]:
        return f"{layer}/ -> {target_folder}/ ({target}); {layer}/ may include only {', '.join(sorted(table[layer]))}"
    folder = posixpath.dirname(includer)
    barred = next((f for f in NEVER.get(folder, ()) if target.startswith(f + "/")), None)
    if barred is not None:
        return f"{folder}/ -> {barred}/ ({target}); {folder}/ never includes {barred}/"
    if table is PROGRAM and target_platform is not None and target_platform != platform:
        return f"portable {layer}/ code -> {target} ({target_platform}/ files are for {target_platform}/ code only)"
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    violations = []
    for top in list(PROGRAM) + ["nviewlib"]:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            includer = path.relative_to(root).as_posix()
            own = layer_of(includer)
            if own is None:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, name = match.groups()
                where = f"{includer}:{number}"
                shown = f"{bracket}{name.lower()}{'>' if bracket == '<' else chr(34)}"
                target = resolve(root, includer, bracket, name)
                if target is None:
                    if own[2] != "win32" and is_windows_header(name):
                        violations.append(f"{where}: {own[1]}/ -> {shown} (a Windows header in portable code: "
                                          f"the platform is reached through a win32/ folder only)")
                    continue
                reason = check_edge(includer, target)
                if reason:
                    violations.append(f"{where}: {reason}")
    for violation in violations:
        print(f"layer violation: {violation}")
    if violations:
        return 1
    print("layers: every include edge keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
