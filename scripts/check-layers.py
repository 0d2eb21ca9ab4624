#!/usr/bin/env python3
"""Fails on any #include that goes against the program's layers, and names it.

    app/          may include  app, conversion, shell, settings, runtime
    conversion/   may include  conversion, settings, runtime
    shell/        may include  shell, settings, runtime
    settings/     may include  settings, runtime
    runtime/      may include  runtime
    nviewlib/     may include  nviewlib
A win32/ (or posix/) subfolder may also include the win32/ (posix/) files of
the folders its own folder may include. The four product folders never
include <windows.h>: they reach the platform through runtime/ only. Inside
runtime/win32/ the port adapters (ports/) never include the view (view/).

Usage: check-layers.py [repository root]
"""
import pathlib
import re
import sys

ALLOWED = {
    "app": {"app", "conversion", "shell", "settings", "runtime"},
    "conversion": {"conversion", "settings", "runtime"},
    "shell": {"shell", "settings", "runtime"},
    "settings": {"settings", "runtime"},
    "runtime": {"runtime"},
    "nviewlib": {"nviewlib"},
}
PRODUCT = {"app", "conversion", "shell", "settings"}
PLATFORM_FOLDERS = {"win32", "posix"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".c", ".in"}
# Folders inside a layer that never include another folder of it.
NEVER = {"runtime/win32/ports": {"runtime/win32/view"}}


def platform_of(parts):
    """The platform subfolder a path lies in ("win32", "posix"), or None."""
    return next((p for p in parts[1:] if p in PLATFORM_FOLDERS), None)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    violations = []
    for layer in ALLOWED:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root)
            own_platform = platform_of(relative.parts)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, target = match.groups()
                where = f"{relative}:{number}"
                if bracket == "<":
                    if layer in PRODUCT and own_platform is None and target.lower() == "windows.h":
                        violations.append(f"{where}: {layer}/ -> <windows.h> (product code reaches the platform "
                                          f"through runtime/ only)")
                    continue
                parts = pathlib.PurePosixPath(target).parts
                if len(parts) < 2 or parts[0] not in ALLOWED:
                    continue  # a file beside the includer, or outside the layers
                if parts[0] not in ALLOWED[layer]:
                    violations.append(f"{where}: {layer}/ -> {parts[0]}/ ({target}); {layer}/ may include only "
                                      f"{', '.join(sorted(ALLOWED[layer]))}")
                    continue
                folder = relative.parent.as_posix()
                barred = next((f for f in NEVER.get(folder, ()) if target.startswith(f + "/")), None)
                if barred is not None:
                    violations.append(f"{where}: {folder}/ -> {barred}/ ({target}); {folder}/ never includes "
                                      f"{barred}/")
                    continue
                target_platform = platform_of(parts)
                if target_platform is not None and target_platform != own_platform:
                    violations.append(f"{where}: portable {layer}/ code -> {target} ({target_platform}/ files are "
                                      f"for {target_platform}/ code only)")
    for violation in violations:
        print(f"layer violation: {violation}")
    if violations:
        return 1
    print("layers: every include edge keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
