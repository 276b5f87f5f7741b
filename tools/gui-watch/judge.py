#!/usr/bin/env python3
"""The roads' judge of the GUI thread's watch (tools/gui-watch/GuiThreadWatch.c):
reads the logs the watch wrote (one a process of the program), names each
call's stack and sorts the calls into those on the list of Qt's own first
loads (tools/gui-watch/allowed.ini) and the rest, which it prints grouped by
the chain of functions that made them, the most first.

    judge.py LOG-FOLDER [--allow FILE] [--report FILE]

Exit status: 0 when every call is on the list, 1 when one is not, 2 when the
watch did not watch (no log, or the kernel refused it).

The list (an INI file), a section a kind of load:
    why    what it is and why it may stay (for the reader)
    calls  the kinds of call it covers: open truncate sync rename remove stat
           access mkdir readlink read lock write list other, or "any"
    paths  the paths, as shell patterns separated by blanks, "*" matching
           any text ("/" included), "~" the program's HOME
    via    regular expressions, one a line: each must match one of the
           frames that made the call ("function  [object file:line]"),
           searched among the frames below the program's own code (the
           call's own place up to the first frame of the program); none: any
           caller
A call is on the list when one section covers its kind and each of its paths,
and its stack passes that section's "via".
"""
import bisect
import configparser
import fnmatch
import glob
import importlib.util
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "read_samples", os.path.join(HERE, "..", "stall-sampler", "read-samples.py"))
read_samples = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(read_samples)


class Call:
    def __init__(self, process, syscall, kind, paths, addresses):
        self.process = process      # the Process it was made in
        self.syscall = syscall      # "statx"
        self.kind = kind            # "stat"
        self.paths = paths          # one, or two for a rename or link
        self.addresses = addresses  # return addresses, the call's own place first
        self.frames = []            # "function  [object file:line]", named later
        self.ours = []              # for each frame: the program's own code


class Process:
    def __init__(self, log):
        self.log = log
        self.pid = ""
        self.program = ""
        self.home = ""
        self.refused = ""
        self.maps = []  # (low, high, offset, path), sorted
        self.calls = []


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n"}.get(m.group(1), m.group(1)), text)


def load(log):
    process = Process(log)
    maps = {}
    in_maps = False
    current = None
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "maps":
                in_maps = True
                continue
            if line == "end maps":
                in_maps = False
                continue
            if in_maps:
                parts = line.split(None, 5)
                if len(parts) == 6 and "x" in parts[1]:
                    low, high = (int(x, 16) for x in parts[0].split("-"))
                    maps[(low, high)] = (low, high, int(parts[2], 16), read_samples.on_disk(parts[5]))
                continue
            if line.startswith("watch "):
                head, *fields = line.split("\t")
                for word in head.split()[1:]:
                    key, _, value = word.partition("=")
                    if key == "pid":
                        process.pid = value
                for field in fields:
                    key, _, value = field.partition("=")
                    if key == "program":
                        process.program = unescape(value)
                    elif key == "home":
                        process.home = unescape(value)
            elif line.startswith("refused "):
                process.refused = line[len("refused "):]
            elif line.startswith("call "):
                head, *paths = line.split("\t")
                words = head.split()
                current = Call(process, words[3], words[4], [unescape(p) for p in paths], [])
                process.calls.append(current)
            elif line.startswith("frames") and current is not None:
                current.addresses = [int(a, 16) for a in line.split()[1:]]
                current = None
    process.maps = sorted(maps.values())
    return process


class Names:
    """Names of return addresses, addr2line run once for each file (with the
    functions inlined at each address, the innermost first), the exported
    symbols of a file without debugging information."""

    def __init__(self):
        self.symbols = read_samples.Symbols()
        self.sizes = {}

    def exported(self, path, at):
        if path not in self.sizes:
            rows = []
            try:
                out = subprocess.run(["nm", "-D", "-S", "--defined-only", "-C", path],
                                     capture_output=True, text=True).stdout
                for line in out.splitlines():
                    p = line.split(" ", 3)
                    if len(p) == 4 and p[2] in "TtWwi":
                        rows.append((int(p[0], 16), int(p[1], 16), p[3].split("@")[0]))
            except OSError:
                pass
            rows.sort()
            self.sizes[path] = rows
        rows = self.sizes[path]
        i = bisect.bisect_right(rows, (at, float("inf"), "")) - 1
        if i < 0:
            return "??"
        start, size, name = rows[i]
        # Inside a function the file does not export: say so.
        return name if at < start + size else f"?? (after {name})"

    def resolve(self, offsets_of_file):
        """offsets_of_file: {path: set(file offset)} -> {(path, offset): [names]}"""
        named = {}
        for path, offsets in offsets_of_file.items():
            offsets = sorted(offsets)
            short = path.rsplit("/", 1)[-1]
            at = [self.symbols.address(path, off) for off in offsets]
            lines = {}
            for start in range(0, len(at), 300):
                chunk = at[start:start + 300]
                try:
                    out = subprocess.run(["addr2line", "-a", "-f", "-C", "-i", "-e", path] + [hex(a) for a in chunk],
                                         capture_output=True, text=True).stdout.split("\n")
                except OSError:
                    out = []
                current = None
                i = 0
                while i < len(out):
                    if out[i].startswith("0x") and (i + 1 >= len(out) or not out[i + 1].startswith("0x")):
                        current = int(out[i], 16)
                        lines.setdefault(current, [])
                        i += 1
                        continue
                    if current is not None and i + 1 < len(out):
                        lines[current].append((out[i], out[i + 1]))
                    i += 2
            for off, address in zip(offsets, at):
                names = []
                # Without debugging information addr2line names the nearest
                # symbol before the address, however far: the exported ones
                # are taken with their sizes instead.
                for function, where in lines.get(address, []):
                    if function == "??" or where.startswith("??"):
                        continue
                    names.append(f"{function}  [{short} {where.split(' ')[0].rsplit('/', 1)[-1]}]")
                if not names:
                    exported = self.exported(path, address)
                    guessed = next((f for f, _ in lines.get(address, []) if f != "??"), "??")
                    names.append(f"{guessed if exported == '??' else exported}  [{short}]")
                named[(path, off)] = names
        return named


def is_ours(process, path):
    """The program's own code: its executable (or the build's copy of it) and
    our libraries, never the road's tools preloaded into it."""
    name = path.rsplit("/", 1)[-1]
    program = process.program.rsplit("/", 1)[-1]
    if name == program or read_samples.on_disk(process.program) == path:
        return True
    return name.startswith("libvoq_") and not name.startswith("libvoq_slow_disk")


def name_calls(processes, names=None):
    names = names or Names()
    wanted = {}
    places = {}
    for process in processes:
        starts = [m[0] for m in process.maps]
        for call in process.calls:
            spots = []
            for address in call.addresses:
                i = bisect.bisect_right(starts, address) - 1
                if i < 0 or address >= process.maps[i][1]:
                    spots.append(None)
                    continue
                low, _, offset, path = process.maps[i]
                # A return address: the call is the byte before it.
                off = address - low + offset - 1
                wanted.setdefault(path, set()).add(off)
                spots.append((path, off))
            places[id(call)] = spots
    named = names.resolve(wanted)
    for process in processes:
        for call in process.calls:
            call.frames, call.ours = [], []
            for address, spot in zip(call.addresses, places[id(call)]):
                if spot is None:
                    call.frames.append(hex(address))
                    call.ours.append(False)
                    continue
                for name in named.get(spot, ["??"]):
                    call.frames.append(name)
                    call.ours.append(is_ours(process, spot[0]))


class Rule:
    def __init__(self, name, section):
        self.name = name
        self.why = section.get("why", "").strip()
        self.calls = set(section.get("calls", "any").split())
        self.paths = section.get("paths", "*").split()
        self.via = [re.compile(line.strip()) for line in section.get("via", "").splitlines() if line.strip()]

    def covers(self, call):
        if "any" not in self.calls and call.kind not in self.calls:
            return False
        home = call.process.home.rstrip("/")
        patterns = [home + p[1:] if p.startswith("~") else p for p in self.paths]
        if not all(any(fnmatch.fnmatchcase(path, p) for p in patterns) for path in call.paths):
            return False
        below = made_by(call)
        return all(any(via.search(frame) for frame in below) for via in self.via)


def made_by(call):
    """The frames from the call's own place up to the program's own code."""
    frames = []
    for frame, ours in zip(call.frames, call.ours):
        if ours:
            break
        frames.append(frame)
    return frames


def load_rules(path):
    parser = configparser.ConfigParser(interpolation=None)
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return [Rule(name, parser[name]) for name in parser.sections()]


def chain(call):
    """What is printed of a call's stack: the library frames that made it (the
    first ten and the last three), then the program's own frames and what lies
    between them, up to 24 lines; and the key calls are grouped by."""
    lines = []
    below = made_by(call)
    # The call's own place and what led there, and the library functions
    # the program called.
    if len(below) > 13:
        lines.extend(below[:10])
        lines.append(f"... {len(below) - 13} more frame(s) of the libraries")
        lines.extend(below[-3:])
    else:
        lines.extend(below)
    # Grouped by the first two functions outside the C library that led to
    # the call (the C library's own frames say only how it was made), the
    # program's call into the libraries, and the program's first frames.
    outside = [f for f in below if not re.search(r"\[(libc\.so|ld-linux)", f)]
    key = outside[:2] + below[-2:]
    skipped = set()
    ours_seen = 0
    for frame, ours in list(zip(call.frames, call.ours))[len(below):]:
        if len(lines) >= 24:
            break
        if not ours:
            skipped.add(frame.rsplit("[", 1)[-1].split(" ")[0].rstrip("]"))
            continue
        if skipped:
            lines.append("... frames of " + ", ".join(sorted(skipped)))
            skipped = set()
        lines.append(frame)
        ours_seen += 1
        if ours_seen <= 3:
            key.append(frame)
    return lines or ["(no stack)"], tuple(key)


def judge(processes, rules, out):
    """Prints the verdict; returns the exit status."""
    if not processes:
        out.write("gui-watch: no log: the watch never watched (the program not preloaded with it, "
                  "or it never painted)\n")
        return 2
    refused = [p for p in processes if p.refused]
    for p in refused:
        out.write(f"gui-watch: process {p.pid}: the watch could not watch: {p.refused}\n")
    calls = [c for p in processes for c in p.calls]
    allowed = {}
    offending = []
    for call in calls:
        rule = next((r for r in rules if r.covers(call)), None)
        if rule:
            allowed[rule.name] = allowed.get(rule.name, 0) + 1
        else:
            offending.append(call)
    programs = sorted({p.program.rsplit("/", 1)[-1] for p in processes})
    out.write(f"gui-watch: {len(processes)} start(s) of {', '.join(programs)}, watched from the first paint: "
              f"{len(calls)} file call(s) on the GUI thread\n")
    if allowed:
        out.write("gui-watch: on the list of Qt's own: "
                  + ", ".join(f"{name} {n}" for name, n in sorted(allowed.items(), key=lambda x: -x[1])) + "\n")
    groups = {}
    for call in offending:
        lines, key = chain(call)
        group = groups.setdefault(key, {"lines": lines, "count": 0, "kinds": {}, "paths": set()})
        group["count"] += 1
        name = f"{call.syscall}"
        group["kinds"][name] = group["kinds"].get(name, 0) + 1
        for path in call.paths:
            home = call.process.home.rstrip("/")
            group["paths"].add("~" + path[len(home):] if home and path.startswith(home + "/") else path)
    if not offending:
        out.write("gui-watch: every call is on the list\n")
    else:
        out.write(f"gui-watch: {len(offending)} call(s) not on the list, by {len(groups)} chain(s):\n")
        ordered = sorted(groups.values(), key=lambda g: -g["count"])
        for number, group in enumerate(ordered, 1):
            kinds = ", ".join(f"{k} x{n}" for k, n in sorted(group["kinds"].items(), key=lambda x: -x[1]))
            paths = sorted(group["paths"])
            shown = ", ".join(paths[:3]) + (f" and {len(paths) - 3} more" if len(paths) > 3 else "")
            out.write(f"  #{number}: {group['count']} call(s) ({kinds}) on {shown}\n")
            for line in group["lines"]:
                out.write(f"      {line}\n")
    if refused:
        return 2
    return 1 if offending else 0


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    folder = args[0]
    allow = args[args.index("--allow") + 1] if "--allow" in args else os.path.join(HERE, "allowed.ini")
    report = args[args.index("--report") + 1] if "--report" in args else None
    processes = [load(log) for log in sorted(glob.glob(os.path.join(folder, "watch-*.log")))]
    name_calls(processes)
    rules = load_rules(allow)

    class Both:
        def __init__(self, files):
            self.files = files

        def write(self, text):
            for f in self.files:
                f.write(text)

    files = [sys.stdout]
    if report:
        files.append(open(report, "w", encoding="utf-8"))
    status = judge(processes, rules, Both(files))
    for f in files[1:]:
        f.close()
    sys.exit(status)


if __name__ == "__main__":
    main()
