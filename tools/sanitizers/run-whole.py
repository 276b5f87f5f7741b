#!/usr/bin/env python3
"""Runs one test program under the sanitizers and judges what they report.

    run-whole.py PROGRAM [ARGS...]

The program's output passes through unchanged. Every process of the run
(the program and the programs its tests start) writes its sanitizer report
to a file of its own and keeps its own exit code. The run passes when the
program ends with 0, no report holds a sanitizer error, and every leak the
leak checker listed is a foreign leak named in
tools/sanitizers/foreign-leaks.txt. Those leaks cannot be suppressed by name:
they are allocated where the library has no symbols. So each is named by the
library file, its build id, the size of the object and the return addresses
of its allocation (innermost first), and an object the library itself
allocated counts only as hanging from that named leak (the leak checker lists
it as indirect). Our own objects are never allocated inside such a library,
so any leak of ours stays a failure. A newer build of the library (another
build id) matches nothing here: its leaks fail the run until they are
checked again and named.

The platform plugin's objects made when the application starts are named
one by one the same way ("block" lines: the object's size and the return
addresses of its allocation, each in its library), and nothing is let
through for hanging from them: an object of ours that only a leaked screen
still reaches stays a failure. What each name-based suppression of
lsan.supp took, and each block set aside, is printed for every report.
"""
import os
import re
import subprocess
import sys
import tempfile

from sanitized_run import run_and_read_reports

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


def _known_lines():
    with open(KNOWN, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                yield words


def read_known():
    """[(library file name, build id, size, [offsets])]: the roots whose
    library's own objects may hang from them."""
    return [(name, build_id.lower(), int(size), [int(o, 16) for o in offsets])
            for name, build_id, size, *offsets in _known_lines() if name not in ("library", "block")]


def read_blocks():
    """({library file name: build id}, [(size, [(library file name, offset)])]):
    single objects, each set aside alone."""
    libraries, blocks = {}, []
    for words in _known_lines():
        if words[0] == "library":
            libraries[words[1]] = words[2].lower()
        elif words[0] == "block":
            frames = [w.rsplit("+", 1) for w in words[2:]]
            blocks.append((int(words[1]), [(name, int(offset, 16)) for name, offset in frames]))
    return libraries, blocks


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


def known_block(record, libraries, blocks):
    """The index of the named block the record is, or None."""
    _, size, count, frames = record
    for index, (bsize, chain) in enumerate(blocks):
        if size != bsize * count:
            continue
        got = frames[1:1 + len(chain)]
        if len(got) != len(chain):
            continue
        if all(mod and os.path.basename(mod) == name and off == want and build_id(mod) == libraries.get(name)
               for (_, mod, off), (name, want) in zip(got, chain)):
            return index
    return None


def suppressions_used(lines):
    """The leak checker's table of what each suppression took, as printed."""
    table, inside = [], False
    for line in lines:
        if line.startswith("Suppressions used:"):
            inside = True
        elif inside and line.startswith("-----"):
            break
        elif inside and line.strip() and not line.split()[0] == "count":
            table.append(" ".join(line.split()))
    return table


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


def judge_report(lines, set_aside=None):
    """(None, []) when one process's report holds only known foreign leaks,
    else (why not, a line for each leak not known). set_aside, a list, gets
    the size of each named block found."""
    text = "\n".join(lines)
    if SANITIZER_ERROR.search(text):
        return "a sanitizer reported an error", []
    known = read_known()
    libraries, blocks = read_blocks()
    names = {k[0] for k in known}
    all_records = list(records(lines))
    roots = {known_direct(r, known) for r in all_records} - {None}
    left = []
    for r in all_records:
        if known_direct(r, known):
            continue
        if r[0] == "Indirect" and allocated_inside(r, names) in roots:
            continue
        block = known_block(r, libraries, blocks)
        if block is not None:
            if set_aside is not None:
                set_aside.append(r[1])
            continue
        left.append(r)
    if left:
        # One line a record, printed after the report (a log cut to its end
        # still shows what failed): where each was allocated, ours first.
        unknown = []
        for kind, size, count, frames in left:
            where = next((t for t, m, _ in frames[1:] if not (m and (m.startswith("/lib/") or m.startswith("/usr/lib/")))),
                         frames[1][0] if len(frames) > 1 else "?")
            unknown.append(f"run-whole: not a known foreign leak: {kind} {size} byte(s): {where}")
        return f"{len(left)} leak record(s) of ours or unknown", unknown
    if LEAK_HEADER not in text and not suppressions_used(lines) and text.strip():
        return "a report that is neither an error nor a leak list", []
    return None, []


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    with tempfile.TemporaryDirectory(prefix="sanitizer-reports-") as reports:
        # Every process of the run, the programs the tests start too, writes
        # its report to a file of its own and keeps its exit code: a test sees
        # its child end as the child's code says, and every report is judged
        # here by the same rule.
        env = dict(os.environ)
        for var in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            env[var] = env.get(var, "") + f":log_path={reports}/report:exitcode=0"
        failed, found = run_and_read_reports(sys.argv[1:], env, reports, "run-whole")
        for name, lines in found:
            set_aside = []
            why, unknown = judge_report(lines, set_aside)
            for used in suppressions_used(lines):
                print(f"run-whole: {name}: suppressed (objects, bytes, name): {used}")
            if set_aside:
                print(f"run-whole: {name}: set aside: {len(set_aside)} named start-up object(s), {sum(set_aside)} bytes")
            if why:
                print("\n".join(lines))
                if unknown:
                    print("\n".join(unknown))
                print(f"run-whole: {name}: {why}")
                failed = True
            else:
                print(f"run-whole: {name}: only the known foreign leaks")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
