"""The step both whole-program runners share: run a test program with its
output passed through, then read the report files its processes wrote."""
import os
import subprocess
import sys


def run_and_read_reports(command, env, reports, tag):
    """Runs command with env, its output passed through as it comes; answers
    (the program failed, [(report file name, its lines), ...] in name order)."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    for raw in proc.stdout:
        sys.stdout.buffer.write(raw)
        sys.stdout.buffer.flush()
    rc = proc.wait()
    if rc != 0:
        print(f"{tag}: the program failed (exit {rc})")
    found = []
    for name in sorted(os.listdir(reports)):
        with open(os.path.join(reports, name), encoding="utf-8", errors="replace") as f:
            found.append((name, f.read().splitlines()))
    return rc != 0, found
