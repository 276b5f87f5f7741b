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

Where the kernel maps memory where ThreadSanitizer cannot work ("unexpected
memory mapping", a large mmap random range), tools/test-threads.sh sets
VOQ_TSAN_NO_ASLR=1 and the program runs with address randomisation off
(setarch -R), which moves nothing the tests look at.
"""
import os
import platform
import re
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


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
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
