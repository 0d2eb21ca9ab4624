#!/usr/bin/env python3
"""check-release.py VERSION ZIP EXE DLL [SOURCES]: checks what a release holds.

- EXE and DLL carry no debug sections (i686-w64-mingw32-objdump -h);
- their version resources name the company, the copyright and VERSION;
- ZIP holds exactly the program, the library, the read-me, the licence and
  the third-party notices, each the same as the files it was made from;
- THIRD-PARTY-NOTICES.txt holds, unaltered, the licence texts of the
  libraries built into the program, as the source packages unpacked under
  SOURCES (build/deps-i686-src) give them, when that folder exists.

Prints one line for each failed check and exits 1 if any failed.
"""
import pathlib
import re
import subprocess
import sys
import zipfile

COMPANY = "The DODOzuzado developers"
OBJDUMP = "i686-w64-mingw32-objdump"

failures = []


def fail(message):
    failures.append(message)
    print(f"check-release: {message}", file=sys.stderr)


def section_names(binary):
    out = subprocess.run([OBJDUMP, "-h", str(binary)], check=True, capture_output=True, text=True).stdout
    # Section lines read "Idx Name Size VMA ...".
    return [m.group(1) for m in re.finditer(r"^\s*\d+\s+(\S+)\s", out, re.M)]


def version_strings(binary):
    """The StringFileInfo values: each key is followed, after its zero and
    the padding to a 32-bit boundary, by its value, all UTF-16."""
    data = binary.read_bytes()
    values = {}
    for start in (0, 1):
        text = data[start:].decode("utf-16-le", errors="replace")
        for key in ("CompanyName", "LegalCopyright", "FileVersion", "ProductVersion", "FileDescription"):
            m = re.search(key + r"\x00+([^\x00]+)\x00", text)
            if m and key not in values:
                values[key] = m.group(1)
    return values


def check_binary(binary, version):
    if not binary.is_file():
        fail(f"{binary} is missing")
        return
    debug = [name for name in section_names(binary) if name.startswith(".debug") or name.startswith(".zdebug")]
    if debug:
        fail(f"{binary.name} is not stripped: {' '.join(debug)}")
    strings = version_strings(binary)
    if strings.get("CompanyName") != COMPANY:
        fail(f"{binary.name}: CompanyName is {strings.get('CompanyName')!r}, not {COMPANY!r}")
    if COMPANY not in strings.get("LegalCopyright", ""):
        fail(f"{binary.name}: LegalCopyright {strings.get('LegalCopyright')!r} does not name {COMPANY!r}")
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            fail(f"{binary.name}: {key} is {strings.get(key)!r}, not {version!r}")


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def check_zip(zip_path, root, version, exe, dll):
    folder = f"DODOzuzado-{version}/"
    expected = {
        folder + "dodozuzado.exe": exe.read_bytes(),
        folder + "NViewLib.dll": dll.read_bytes(),
        folder + "README.txt": crlf((root / "docs/README-user.txt").read_text(encoding="utf-8")).encode("utf-8"),
        folder + "LICENSE.txt": crlf((root / "LICENSE").read_text(encoding="utf-8")).encode("utf-8"),
        folder + "THIRD-PARTY-NOTICES.txt": crlf((root / "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")).encode("utf-8"),
    }
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        for name in sorted(set(names) - set(expected)):
            fail(f"{zip_path.name} holds an unexpected {name}")
        for name, content in expected.items():
            if name not in names:
                fail(f"{zip_path.name} lacks {name}")
            elif archive.read(name) != content:
                fail(f"{zip_path.name}: {name} differs from the file it was made from")


def check_notices(root, sources):
    notices = (root / "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")
    jpeg = sorted(sources.glob("libjpeg-turbo-*"))
    gif = sorted(sources.glob("giflib-*"))
    if not jpeg or not gif:
        print(f"check-release: no unpacked sources in {sources}; notice texts not compared")
        return
    jpeg, gif = jpeg[-1], gif[-1]
    ijg = (jpeg / "README.ijg").read_text(encoding="utf-8")
    legal = ijg[ijg.index("LEGAL ISSUES\n") : ijg.index("REFERENCES\n")].rstrip() + "\n"
    simd = (jpeg / "simd/nasm/jsimdext.inc").read_text(encoding="utf-8")
    zlib = simd[simd.index("; This software is provided 'as-is'") : simd.index("source distribution.") + len("source distribution.")]
    zlib = re.sub(r"^; ?", "", zlib, flags=re.M)
    texts = {
        f"{jpeg.name}/LICENSE.md": (jpeg / "LICENSE.md").read_text(encoding="utf-8"),
        f"{jpeg.name}/README.ijg (LEGAL ISSUES)": legal,
        f"{jpeg.name}/simd/nasm/jsimdext.inc (zlib licence)": zlib,
        f"{gif.name}/COPYING": (gif / "COPYING").read_text(encoding="utf-8"),
    }
    for where, text in texts.items():
        if text.strip() not in notices:
            fail(f"THIRD-PARTY-NOTICES.txt lacks the text of {where}, unaltered")
    if "based in part on the work of the Independent JPEG Group" not in notices:
        fail("THIRD-PARTY-NOTICES.txt lacks the IJG's acknowledgement")


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    version, zip_path, exe, dll = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    root = pathlib.Path(__file__).resolve().parent.parent
    check_binary(exe, version)
    check_binary(dll, version)
    if exe.is_file() and dll.is_file():
        check_zip(zip_path, root, version, exe, dll)
    if len(sys.argv) == 6:
        check_notices(root, pathlib.Path(sys.argv[5]))
    if failures:
        print(f"check-release: {len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
    print(f"check-release: {zip_path.name}: stripped, version resources, contents and notices all right")


main()
