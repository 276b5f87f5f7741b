#!/usr/bin/env python3
"""Runs one test program under ThreadSanitizer and judges what it reports.

    run-threads.py PROGRAM [ARGS...]

The program's output passes through unchanged. Every process of the run (the
program and the programs its tests start, all built with ThreadSanitizer)
writes its reports to a file of its own and keeps its own exit code, so a
test sees its child end as the child's code says. The run passes when the
program ends with 0 and no process reported anything: what is not ours and
was checked is suppressed in tools/sanitizers/tsan.supp, and what each
suppression took is printed.

A program that was not built with ThreadSanitizer (no __tsan_init among its
symbols, no libtsan among the libraries it needs) is refused unrun: its run
would report nothing and prove nothing.

Where the kernel maps memory where ThreadSanitizer cannot work ("unexpected
memory mapping", a large mmap random range), tools/test-threads.sh sets
VOQ_TSAN_NO_ASLR=1 and the program runs with address randomisation off
(setarch -R), which moves nothing the tests look at.
"""
import os
import platform
import re
import struct
import sys
import tempfile

from sanitized_run import run_and_read_reports

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPRESSIONS = os.path.join(HERE, "tsan.supp")

REPORT = re.compile(r"WARNING: ThreadSanitizer:|ERROR: ThreadSanitizer|ThreadSanitizer: reported")
BAD_MAPPING = "unexpected memory mapping"
SUPPRESSED = re.compile(r"^\s*(\d+)\s+(\S+)\s*$")


def suppressions_used(lines):
    """The "ThreadSanitizer: Matched N suppressions" table, one line each."""
    table, inside = [], False
    for line in lines:
        if "Matched" in line and "suppressions" in line and "ThreadSanitizer" in line:
            inside = True
            continue
        if inside:
            m = SUPPRESSED.match(line)
            if m:
                table.append(f"{m.group(1)} {m.group(2)}")
            elif line.strip():
                inside = False
    return table


def judge_report(lines):
    """None when one process's log holds nothing but the table of the
    suppressions used, else why. ThreadSanitizer ends a process it cannot
    go on with (a suppressions file it cannot read, a memory map it cannot
    use) with the exit code it is given, 0 here: its log is then all there
    is to tell, so anything else in a log fails the run."""
    text = "\n".join(lines)
    if BAD_MAPPING in text:
        return "ThreadSanitizer could not start (the memory map)"
    if REPORT.search(text):
        return "ThreadSanitizer reported"
    inside = False
    for line in lines:
        if "Matched" in line and "suppressions" in line and "ThreadSanitizer" in line:
            inside = True
            continue
        if inside and SUPPRESSED.match(line):
            continue
        inside = False
        if line.strip():
            return "ThreadSanitizer wrote something other than a report"
    return None


SHT_SYMTAB, SHT_DYNAMIC, SHT_DYNSYM = 2, 6, 11
DT_NEEDED = 1


def elf_names(path):
    """(the libraries a 64-bit little-endian ELF file needs, the names in its
    symbol tables), or None when the file is not one."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 64 or data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return None
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    if shoff == 0 or shentsize < 64 or shoff + shnum * shentsize > len(data):
        return None
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]

    def string(table, offset):
        start = sections[table][4] + offset
        end = data.find(b"\0", start)
        return data[start:end if end >= 0 else len(data)].decode("utf-8", "replace")

    needed, symbols = [], set()
    for _name, kind, _flags, _addr, offset, size, link, _info, _align, entsize in sections:
        if link >= shnum or offset + size > len(data):
            continue
        if kind in (SHT_SYMTAB, SHT_DYNSYM) and entsize >= 24:
            for at in range(offset, offset + size - entsize + 1, entsize):
                name, = struct.unpack_from("<I", data, at)
                if name:
                    symbols.add(string(link, name))
        elif kind == SHT_DYNAMIC and entsize >= 16:
            for at in range(offset, offset + size - entsize + 1, entsize):
                tag, value = struct.unpack_from("<qQ", data, at)
                if tag == DT_NEEDED:
                    needed.append(string(link, value))
    return needed, symbols


def built_with_thread_sanitizer(path):
    """Whether the program at path was built with ThreadSanitizer: its code
    calls __tsan_init, from libtsan or linked in."""
    names = elf_names(path)
    if names is None:
        return False
    needed, symbols = names
    return "__tsan_init" in symbols or any(lib.startswith("libtsan.so") for lib in needed)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not built_with_thread_sanitizer(sys.argv[1]):
        print(f"run-threads: {sys.argv[1]} was not built with ThreadSanitizer "
              "(no __tsan_init, no libtsan): its run would check nothing")
        return 1
    failed = False
    with tempfile.TemporaryDirectory(prefix="tsan-reports-") as reports:
        env = dict(os.environ)
        options = [env.get("TSAN_OPTIONS", ""),
                   f"suppressions={SUPPRESSIONS}", "print_suppressions=1",
                   "halt_on_error=0", "second_deadlock_stack=1",
                   f"log_path={reports}/report", "exitcode=0"]
        env["TSAN_OPTIONS"] = " ".join(o for o in options if o)
        command = sys.argv[1:]
        # tools/test-threads.sh finds out once, with a program of the build.
        if os.environ.get("VOQ_TSAN_NO_ASLR") == "1":
            command = ["setarch", platform.machine(), "-R"] + command
        failed, found = run_and_read_reports(command, env, reports, "run-threads")
        for name, lines in found:
            for used in suppressions_used(lines):
                print(f"run-threads: {name}: suppressed (reports, name): {used}")
            why = judge_report(lines)
            if why:
                print("\n".join(lines))
                print(f"run-threads: {name}: {why}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
