#!/usr/bin/python3
"""The Windows-side benchmark: the real program under Wine against cjpeg and
ImageMagick, and the library alone through its exports.

    bench/run-wine.sh                       builds, makes the corpus, runs this
    bench/wine_bench.py [ROUNDS] [PART...]  PART: bmp48 mixed memory many perfile percore

Timings (parts bmp48 and mixed) come in interleaved rounds: each round runs
every command once, in turn, so that load from elsewhere on the machine falls
on all of them alike; a warm-up round goes first. Reported: the median wall
time of each command, and the median of its per-round ratio to cjpeg and to
ImageMagick. Every run starts from the same folder: the outputs of the run
before are deleted, outside the timing.

- program: `dodozuzado.exe "?<folder>"`, the unattended batch (the settings
  in this benchmark's own prefix: "Use as default conversion filetype" and
  "Don't prompt for overwrite" ticked, the folder's file type, quality 85),
  Wine's start of the process and the window included;
- library: dll_bench.exe, NViewLibLoad + NViewLibSaveAsJPG for the same
  files in one Wine process (it also reports the time inside the two calls);
- cjpeg: `cjpeg -quality 85 -optimize`, a process per file, in a shell loop;
- ImageMagick: one `mogrify -format jpg -quality 85` over the folder, one
  thread (`-limit thread 1`, MAGICK_THREAD_LIMIT=1), optimised Huffman tables
  made certain with `-define jpeg:optimize-coding=true`.

With BENCH_BEFORE=<folder> (an older build's dodozuzado.exe, NViewLib.dll
and dll_bench.exe) the older program and library join the same rounds.

The prefix's server is kept running for the whole benchmark (as Windows
keeps its session), so each command pays for its own process, not for
booting Wine; and, as no window manager runs on the benchmark's X display,
Wine is told so ("Managed" = "N"), or it would wait 2 s for one when the
window closes, which no Windows does. The desktop is kept open too
(bench/win32/desktop_keeper.cpp), as a Windows session's shell keeps it:
Wine closes it about a second after the last program that used it has
ended, and a program started later waits for a new desktop process
(0.1 s), so that a command run after ImageMagick's second paid for it and
one run at once after another Wine program did not. Memory (part memory): the program's peak resident size during
the 48-picture batch (VmHWM of its Wine process) less its resident size idle
(the same batch window waiting, without "Use as default"), against one
picture's 24-bit size. Part many: a 500-file batch of four sizes, with the
program's resident size and GDI objects (bench/win32/gdi_watch.cpp) as the
files are done. Part perfile: the program's own cost per file, the
unattended batch over 200 copies of a 1x1 BMP against one copy (the
difference over 199), beside the library's calls for the same 200 files.
Part percore: on 1, 2 and all processors, the batch's own cost (24 of the
3000x2000 BMPs, and the 18 mixed files, less the same batch over one 1x1 BMP,
which is Wine's start and end of the process and window) against a peer run
on as many files at once as there are processors (`xargs -P N` of cjpeg, and
of ImageMagick's convert), everything pinned with taskset to the same
processors: in each round the N least busy in the half second before it.
"""
import os
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "build", "bench-wine-corpus")
WORK = os.path.join(ROOT, "build", "bench-wine")
APP = os.path.join(WORK, "app")
PREFIX = os.path.join(ROOT, "build", "wineprefix-bench")
SETTINGS_KEY = r"HKCU\Software\jex\dodozuzado"
ALL_FORMATS = "*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle"
PICTURE_BYTES = 3000 * 2000 * 3

ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
           MAGICK_THREAD_LIMIT="1")


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(*args, **kwargs):
    return subprocess.run(["wine", *args], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          check=True, **kwargs)


def set_settings(pattern, unattended):
    values = {"DefaultQuality": "0", "LastQualityUsed": "85", "LastBatchType": pattern,
              "DefaultBatchType": "1" if unattended else "0", "PromptBatchOverwrite": "1"}
    for name, value in values.items():
        wine("reg", "add", SETTINGS_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f")


class Folder:
    """A folder of sources that every run finds the same: outputs deleted.
    Under "All formats" the batch leaves JPEG sources alone and says so in a
    message box at the end, which would wait for an answer: that folder
    holds the other six kinds only (the JPEG decoder is timed natively)."""

    def __init__(self, name, pattern):
        self.pattern = pattern
        self.source = os.path.join(CORPUS, name)
        self.path = os.path.join(WORK, name)
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path)
        for entry in sorted(os.listdir(self.source)):
            if not entry.endswith(".jpg"):
                os.link(os.path.join(self.source, entry), os.path.join(self.path, entry))
        self.reset()

    def entries(self):
        suffixes = tuple(p[1:] for p in self.pattern.split(";"))
        return [e for e in sorted(os.listdir(self.path)) if e.endswith(suffixes)]

    def reset(self):
        for entry in os.listdir(self.path):
            if entry.endswith(".jpg"):
                os.remove(os.path.join(self.path, entry))

    def outputs(self):
        return {e[:-4] + ".jpg" for e in self.entries()}

    def check(self, who):
        missing = [o for o in self.outputs() if not os.path.isfile(os.path.join(self.path, o))
                   or os.path.getsize(os.path.join(self.path, o)) == 0]
        if missing:
            sys.exit(f"wine_bench: {who} wrote no {missing[0]} (and {len(missing) - 1} more)")


def commands(folder):
    globs = " ".join(f"{folder.path}/{p}" for p in folder.pattern.split(";")
                     if any(e.endswith(p[1:]) for e in folder.entries()))
    out = {
        "program": ["wine", os.path.join(APP, "dodozuzado.exe"), "?" + winpath(folder.path)],
        "library": ["wine", os.path.join(APP, "dll_bench.exe"), winpath(folder.path), folder.pattern.split(";")[0]]
        if ";" not in folder.pattern else None,
        "cjpeg": ["sh", "-c", f'for f in {globs}; do cjpeg -quality 85 -optimize -outfile "${{f%.*}}.jpg" "$f"; done']
        if folder.pattern == "*.bmp" else None,
        "ImageMagick": ["sh", "-c", "mogrify -limit thread 1 -format jpg -quality 85 "
                        f"-define jpeg:optimize-coding=true {globs}"],
    }
    # An older build to compare with, paired in the same rounds: a folder
    # holding its dodozuzado.exe, NViewLib.dll and dll_bench.exe.
    before = os.environ.get("BENCH_BEFORE")
    if before:
        out["program, before"] = [out["program"][0], os.path.join(before, "dodozuzado.exe"), *out["program"][2:]]
        if out["library"] is not None:
            out["library, before"] = [out["library"][0], os.path.join(before, "dll_bench.exe"), *out["library"][2:]]
    return {k: v for k, v in out.items() if v is not None}


def timed(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = child.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"wine_bench: {argv} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime, output


def speed(name, pattern, rounds):
    folder = Folder(name, pattern)
    set_settings(pattern, unattended=True)
    runs = commands(folder)
    times = {who: [] for who in runs}
    inside = {}
    for round_number in range(rounds + 1):
        for who, argv in runs.items():
            folder.reset()
            wall, cpu, output = timed(argv)
            folder.check(who)
            if round_number == 0:
                continue  # warm-up
            times[who].append((wall, cpu))
            if who.startswith("library"):
                fields = output.split()
                inside.setdefault(who, []).append((float(fields[3]), float(fields[5])))
    folder.reset()
    print(f"\n{name}: {len(folder.entries())} files, {rounds} interleaved rounds after a warm-up round")
    print(f"| command | median wall | CPU (process) | / cjpeg | / ImageMagick |")
    print(f"|:---|---:|---:|---:|---:|")
    for who, samples in times.items():
        wall = statistics.median(s[0] for s in samples)
        cpu = statistics.median(s[1] for s in samples)
        ratios = []
        for base in ("cjpeg", "ImageMagick"):
            if base in times and base != who:
                ratios.append("%.2f" % statistics.median(a[0] / b[0] for a, b in zip(samples, times[base])))
            else:
                ratios.append("")
        print(f"| {who} | {wall:.2f} s | {cpu:.2f} s | {ratios[0]} | {ratios[1]} |")
    for who, calls in inside.items():
        load = statistics.median(i[0] for i in calls) / 1000
        save = statistics.median(i[1] for i in calls) / 1000
        line = f"{who}, inside the calls: load {load:.2f} s + save {save:.2f} s = {load + save:.2f} s"
        if "cjpeg" in times:
            ratio = statistics.median((i[0] + i[1]) / 1000 / c[0] for i, c in zip(calls, times["cjpeg"]))
            line += f", {ratio:.2f} x cjpeg"
        print(line)


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def memory():
    folder = Folder("bmp48", "*.bmp")
    argv = ["wine", os.path.join(APP, "dodozuzado.exe"), "?" + winpath(folder.path)]
    # Idle: the batch window, waiting for "Convert".
    set_settings("*.bmp", unattended=False)
    child = subprocess.Popen(argv, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    last, steady_since = None, time.time()
    while time.time() - steady_since < 1.5:
        time.sleep(0.1)
        rss = status_kb(child.pid, "VmRSS")
        if rss != last:
            last, steady_since = rss, time.time()
    idle = last
    child.send_signal(signal.SIGTERM)
    child.wait()
    # Peak: the unattended batch.
    set_settings("*.bmp", unattended=True)
    peak = 0
    child = subprocess.Popen(argv, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while child.poll() is None:
        peak = max(peak, status_kb(child.pid, "VmHWM") or 0)
        time.sleep(0.01)
    folder.check("program")
    folder.reset()
    added = (peak - idle) * 1024
    print(f"\nmemory, 48 x 3000x2000 BMP batch: idle {idle * 1024 / 1e6:.0f} MB, peak {peak * 1024 / 1e6:.0f} MB, "
          f"peak - idle {added / 1e6:.0f} MB = {added / PICTURE_BYTES:.2f} x one picture's 24-bit size (18 MB)")


def many():
    folder = Folder("many", "*.bmp")
    set_settings("*.bmp", unattended=True)
    watch = subprocess.Popen(["wine", os.path.join(APP, "gdi_watch.exe"), "dodozuzado.exe", winpath(folder.path)],
                             env=ENV, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    child = subprocess.Popen(["wine", os.path.join(APP, "dodozuzado.exe"), "?" + winpath(folder.path)],
                             env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rss_by_done = {}
    while child.poll() is None:
        rss = status_kb(child.pid, "VmRSS")
        done = sum(1 for e in os.listdir(folder.path) if e.endswith(".jpg"))
        if rss is not None:
            rss_by_done.setdefault(done, rss)
        time.sleep(0.02)
    gdi_by_done = {}
    for line in watch.communicate()[0].decode().splitlines():
        fields = line.split()
        if len(fields) == 4 and int(fields[3]) >= 0:
            gdi_by_done.setdefault(int(fields[1]), int(fields[3]))
    folder.check("program")
    folder.reset()
    print("\n500-file batch (1024x768, 640x480, 1600x1200, 800x600 in turn): after N files")
    print("| N | resident MB | GDI objects |")
    print("|---:|---:|---:|")
    for n in (10, 50, 100, 200, 300, 400, 490):
        rss = next((rss_by_done[k] for k in sorted(rss_by_done) if k >= n), None)
        gdi = next((gdi_by_done[k] for k in sorted(gdi_by_done) if k >= n), None)
        print(f"| {n} | {rss * 1024 / 1e6 if rss else float('nan'):.1f} | {gdi if gdi is not None else '-'} |")


def tiny_bmp():
    """A 1x1 24-bit Windows bitmap: a file whose conversion costs the library
    next to nothing."""
    pixels = bytes([50, 100, 200, 0])  # one blue-green-red pixel, its row padded to four bytes

    def le(value, size):
        return value.to_bytes(size, "little")

    info = (le(40, 4) + le(1, 4) + le(1, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(len(pixels), 4) +
            le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4))
    return b"BM" + le(14 + len(info) + len(pixels), 4) + le(0, 4) + le(14 + len(info), 4) + info + pixels


def per_file(rounds, count=200):
    folders = {}
    for n in (1, count):
        path = os.path.join(WORK, f"perfile-{n}")
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        for i in range(n):
            with open(os.path.join(path, f"p{i:03d}.bmp"), "wb") as out:
                out.write(tiny_bmp())
        folders[n] = path
    set_settings("*.bmp", unattended=True)
    programs = {"program": os.path.join(APP, "dodozuzado.exe")}
    before = os.environ.get("BENCH_BEFORE")
    if before:
        programs["program, before"] = os.path.join(before, "dodozuzado.exe")

    def reset(path):
        for entry in os.listdir(path):
            if entry.endswith(".jpg"):
                os.remove(os.path.join(path, entry))

    def run(argv, path, n):
        reset(path)
        wall, _, output = timed(argv)
        done = sum(1 for e in os.listdir(path) if e.endswith(".jpg"))
        if done != n:
            sys.exit(f"wine_bench: {argv} wrote {done} of {n} files")
        return wall, output

    walls = {(who, n): [] for who in programs for n in folders}
    inside = []
    for round_number in range(rounds + 1):
        for who, exe in programs.items():
            for n, path in folders.items():
                wall, _ = run(["wine", exe, "?" + winpath(path)], path, n)
                if round_number > 0:
                    walls[(who, n)].append(wall)
        _, output = run(["wine", os.path.join(APP, "dll_bench.exe"), winpath(folders[count]), "*.bmp"],
                        folders[count], count)
        fields = output.split()
        if round_number > 0:
            inside.append(float(fields[3]) + float(fields[5]))
    for path in folders.values():
        reset(path)
    print(f"\nperfile: the unattended batch of 1 and of {count} copies of a 1x1 BMP, {rounds} interleaved rounds")
    print(f"| command | 1 file | {count} files | per file |")
    print("|:---|---:|---:|---:|")
    for who in programs:
        one, many = walls[(who, 1)], walls[(who, count)]
        per = statistics.median((b - a) / (count - 1) for a, b in zip(one, many))
        print(f"| {who} | {statistics.median(one) * 1000:.0f} ms | {statistics.median(many) * 1000:.0f} ms | "
              f"{per * 1000:.2f} ms |")
    print(f"library's calls (dll_bench.exe, load + save) per file: {statistics.median(inside) / count:.2f} ms")


def pinned_env(cpus):
    """The environment of a run on `cpus`: Wines that know WINE_CPU_TOPOLOGY
    report that many processors; others (Debian's 8.0) report the machine's,
    and the process's affinity mask says which it may use."""
    return dict(ENV, WINE_CPU_TOPOLOGY="%d:%s" % (len(cpus), ",".join(str(c) for c in cpus)))


def timed_in(argv, env):
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"wine_bench: {argv} failed ({status})")
    return wall


def quiet_cores(n, cores, seconds=0.5):
    """The n of `cores` that were least busy over the last `seconds`: on a
    machine others share, their builds then take as little as can be of the
    processors a run is pinned to."""
    def busy():
        out = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0][3:].isdigit():
                    ticks = [int(f) for f in fields[1:]]
                    out[int(fields[0][3:])] = (sum(ticks), ticks[3] + ticks[4])  # all, idle + iowait
        return out
    before = busy()
    time.sleep(seconds)
    after = busy()
    def load(cpu):
        total = after[cpu][0] - before[cpu][0]
        return 1 - (after[cpu][1] - before[cpu][1]) / total if total > 0 else 0
    return sorted(sorted(cores, key=load)[:n])


def per_core(rounds):
    """Our batch's own cost against peers that use N processors the way batch
    converters do: one file per processor."""
    cores = sorted(os.sched_getaffinity(0))
    counts = [n for n in (1, 2) if n < len(cores)] + [len(cores)]
    tiny = os.path.join(WORK, "percore-tiny")
    shutil.rmtree(tiny, ignore_errors=True)
    os.makedirs(tiny)
    with open(os.path.join(tiny, "p000.bmp"), "wb") as out:
        out.write(tiny_bmp())
    bmp24 = os.path.join(WORK, "percore-bmp24")
    shutil.rmtree(bmp24, ignore_errors=True)
    os.makedirs(bmp24)
    for entry in sorted(e for e in os.listdir(os.path.join(CORPUS, "bmp48")) if e.endswith(".bmp"))[:24]:
        os.link(os.path.join(CORPUS, "bmp48", entry), os.path.join(bmp24, entry))
    mixed = Folder("mixed", ALL_FORMATS).path

    def sources(path):
        return [e for e in sorted(os.listdir(path)) if not e.endswith(".jpg")]

    def reset(path):
        for entry in os.listdir(path):
            if entry.endswith(".jpg"):
                os.remove(os.path.join(path, entry))

    def peer(path, n, tool):
        files = " ".join(shlex.quote(e) for e in sources(path))
        return ["sh", "-c", f"cd {shlex.quote(path)} && printf '%s\\n' {files} | xargs -P {n} -I{{}} {tool}"]

    cjpeg = "cjpeg -optimize -quality 85 -outfile {}.jpg {}"
    convert = "/usr/bin/convert -limit thread 1 {} -quality 85 -define jpeg:optimize-coding=true {}.jpg"
    programs = {"": os.path.join(APP, "dodozuzado.exe")}
    before = os.environ.get("BENCH_BEFORE")
    if before:
        programs[", before"] = os.path.join(before, "dodozuzado.exe")
    sets = [("24 BMP 3000x2000", bmp24, "*.bmp", "cjpeg", cjpeg),
            ("18 mixed files, six kinds", mixed, ALL_FORMATS, "ImageMagick", convert)]
    walls = {}
    loads = [os.getloadavg()]
    for round_number in range(rounds + 1):
        for name, path, pattern, _, tool in sets:
            set_settings(pattern, unattended=True)
            for n in counts:
                cpus = quiet_cores(n, cores)
                env = pinned_env(cpus)
                pin = ["taskset", "-c", ",".join(str(c) for c in cpus)]
                runs = {"peer": (pin + peer(path, n, tool), path)}
                for suffix, program in programs.items():
                    runs["batch" + suffix] = (pin + ["wine", program, "?" + winpath(path)], path)
                    runs["one tiny file" + suffix] = (pin + ["wine", program, "?" + winpath(tiny)], tiny)
                for who, (argv, where) in runs.items():
                    reset(where)
                    wall = timed_in(argv, env)
                    done = sum(1 for e in os.listdir(where) if e.endswith(".jpg"))
                    if done != len(sources(where)):
                        sys.exit(f"wine_bench: {argv} wrote {done} of {len(sources(where))} files")
                    if round_number > 0:
                        walls.setdefault((name, n, who), []).append(wall)
        loads.append(os.getloadavg())
    reset(tiny)
    reset(bmp24)
    reset(mixed)
    print(f"\npercore: {rounds} interleaved rounds after a warm-up round, the commands of a round pinned "
          f"(taskset) to the N processors least busy just before it; load average (1 min) "
          f"{min(l[0] for l in loads):.1f}-{max(l[0] for l in loads):.1f}")
    print("| folder | N | program | batch | one tiny file | batch's own cost | per picture | peer, N at once | ratio |")
    print("|:---|---:|:---|---:|---:|---:|---:|---:|---:|")
    for name, path, _, peer_name, _ in sets:
        pictures = len(sources(path))
        for n in counts:
            other = walls[(name, n, "peer")]
            for suffix in programs:
                batch, one = walls[(name, n, "batch" + suffix)], walls[(name, n, "one tiny file" + suffix)]
                own = statistics.median(b - a for b, a in zip(batch, one))
                ratio = statistics.median((b - a) / p for b, a, p in zip(batch, one, other))
                print(f"| {name} | {n} | {'before' if suffix else 'now'} | {statistics.median(batch):.2f} s | "
                      f"{statistics.median(one):.2f} s | {own:.2f} s | {own / pictures * 1000:.1f} ms | "
                      f"{peer_name} {statistics.median(other):.2f} s | **{ratio:.2f}** |")


def main():
    args = sys.argv[1:]
    rounds = int(args.pop(0)) if args and args[0].isdigit() else 5
    parts = args or ["bmp48", "mixed", "memory", "many"]
    subprocess.run(["wineserver", "-p"], env=ENV)  # kept until the end (or already running)
    keeper = None
    try:
        # No window manager runs on the benchmark's X display: told so, Wine
        # does not wait for one (2 s) when the program's window goes away.
        wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f")
        keeper = subprocess.Popen(["wine", os.path.join(APP, "desktop_keeper.exe")], env=ENV,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if keeper.stdout.readline().strip() != b"ready":
            sys.exit("wine_bench: desktop_keeper.exe did not start")
        for part in parts:
            if part == "bmp48":
                speed("bmp48", "*.bmp", rounds)
            elif part == "mixed":
                speed("mixed", ALL_FORMATS, rounds)
            elif part == "memory":
                memory()
            elif part == "many":
                many()
            elif part == "perfile":
                per_file(rounds)
            elif part == "percore":
                per_core(rounds)
            else:
                sys.exit(f"wine_bench: unknown part {part}")
    finally:
        if keeper is not None:
            keeper.stdin.close()  # it ends when its input closes
            keeper.wait()
        subprocess.run(["wineserver", "-k"], env=ENV)


if __name__ == "__main__":
    main()
