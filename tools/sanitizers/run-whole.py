#!/usr/bin/env python3
"""Runs one test program under the sanitizers and judges what they report.

    run-whole.py PROGRAM [ARGS...]

The program's output passes through unchanged. The run passes when the
program ends with 0; or when its tests all passed, no sanitizer error was
reported, and every leak the leak checker listed is a foreign leak named in
tools/sanitizers/foreign-leaks.txt. Those leaks cannot be suppressed by name:
they are allocated where the library has no symbols. So each is named by the
library file, its build id, the size of the object and the return addresses
of its allocation (innermost first), and an object the library itself
allocated counts only as hanging from that named leak (the leak checker lists
it as indirect). Our own objects are never allocated inside such a library,
so any leak of ours stays a failure. A newer build of the library (another
build id) matches nothing here: its leaks fail the run until they are
checked again and named.
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KNOWN = os.path.join(HERE, "foreign-leaks.txt")

SANITIZER_ERROR = re.compile(
    r"ERROR: AddressSanitizer|AddressSanitizer:DEADLYSIGNAL|runtime error:|ERROR: UndefinedBehaviorSanitizer")
LEAK_HEADER = "ERROR: LeakSanitizer: detected memory leaks"
RECORD = re.compile(r"^(Direct|Indirect) leak of (\d+) byte\(s\) in (\d+) object\(s\) allocated from:")
FRAME = re.compile(r"^\s+#(\d+) 0x[0-9a-f]+ (.*)$")
MODULE = re.compile(r"\(([^()]+)\+(0x[0-9a-f]+)\)\s*$")
# glibc's own frames carry its source paths; they decide nothing.
SYSTEM_SOURCE = re.compile(r" \.\./(sysdeps|nptl|csu|stdlib|misc)/| \.\./\.\./\.\./\.\./src/libsanitizer/")


def read_known():
    """[(library file name, build id, size, [offsets])]"""
    known = []
    with open(KNOWN, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, build_id, size, *offsets = line
            known.append((name, build_id.lower(), int(size), [int(o, 16) for o in offsets]))
    return known


_build_ids = {}


def build_id(path):
    if path not in _build_ids:
        try:
            out = subprocess.run(["readelf", "-n", path], capture_output=True, text=True, check=False).stdout
        except OSError:
            out = ""
        m = re.search(r"Build ID:\s*([0-9a-f]+)", out)
        _build_ids[path] = m.group(1).lower() if m else None
    return _build_ids[path]


def records(lines):
    """Yields (kind, size, count, frames); a frame is (text, module or None, offset or None)."""
    current = None
    for line in lines:
        m = RECORD.match(line)
        if m:
            if current:
                yield current
            current = (m.group(1), int(m.group(2)), int(m.group(3)), [])
            continue
        if current is None:
            continue
        f = FRAME.match(line)
        if f:
            text = f.group(2)
            mod = MODULE.search(text)
            current[3].append((text, mod.group(1) if mod else None, int(mod.group(2), 16) if mod else None))
        else:
            yield current
            current = None
    if current:
        yield current


def known_direct(record, known):
    kind, size, count, frames = record
    if kind != "Direct":
        return None
    for name, bid, ksize, offsets in known:
        if size != ksize * count:
            continue
        chain = frames[1:1 + len(offsets)]
        if len(chain) != len(offsets):
            continue
        if all(mod and os.path.basename(mod) == name and off == want for (_, mod, off), want in zip(chain, offsets)):
            if build_id(chain[0][1]) == bid:
                return name
    return None


def allocated_inside(record, names):
    """The listed library that allocated the object, or None when the first
    deciding frame is not one (ours, or no library of the list)."""
    for text, mod, _ in record[3][1:]:
        if mod and os.path.basename(mod) in names:
            return os.path.basename(mod)
        if SYSTEM_SOURCE.search(text):
            continue
        if mod and (mod.startswith("/lib/") or mod.startswith("/usr/lib/")):
            continue  # another system library between: look further in
        return None
    return None


def judge(lines, rc):
    text = "\n".join(lines)
    if SANITIZER_ERROR.search(text):
        return rc or 1, "a sanitizer reported an error"
    if LEAK_HEADER not in text:
        return rc, "the program failed"
    if not re.search(r"^\[  PASSED  \] \d+ tests?\.", text, re.M) or re.search(r"^\[  FAILED  \]", text, re.M):
        return rc or 1, "tests failed"
    known = read_known()
    names = {k[0] for k in known}
    all_records = list(records(lines))
    roots = {known_direct(r, known) for r in all_records} - {None}
    left = []
    set_aside = 0
    for r in all_records:
        if known_direct(r, known):
            set_aside += 1
        elif r[0] == "Indirect" and allocated_inside(r, names) in roots:
            set_aside += 1
        else:
            left.append(r)
    if left:
        for kind, size, count, frames in left:
            where = next((t for t, m, _ in frames[1:] if not (m and (m.startswith("/lib/") or m.startswith("/usr/lib/")))),
                         frames[1][0] if len(frames) > 1 else "?")
            print(f"run-whole: not a known foreign leak: {kind} {size} byte(s): {where}")
        return rc or 1, f"{len(left)} leak record(s) of ours or unknown"
    print(f"run-whole: {set_aside} leak record(s) set aside as the known foreign leaks of {', '.join(sorted(roots))}")
    return 0, None


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = []
    for raw in proc.stdout:
        sys.stdout.buffer.write(raw)
        sys.stdout.buffer.flush()
        lines.append(raw.decode("utf-8", "replace").rstrip("\n"))
    rc = proc.wait()
    if rc == 0:
        return 0
    result, why = judge(lines, rc)
    if why:
        print(f"run-whole: {why} (exit {rc})")
    return result


if __name__ == "__main__":
    sys.exit(main())
