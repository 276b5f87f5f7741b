#!/usr/bin/env python3
"""The thread run sees races: each race of thread-run-probe (built with
ThreadSanitizer, tests/support/program/ThreadRunProbe.cpp) fails run-threads.py
with its two lines named, the same program with the int atomic passes clean,
and the orders Qt makes, each handing a plain int over, pass clean.

    run_threads_probe_test.py PROBE_PROGRAM PROBE_SOURCE
"""
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run-threads.py")
RACES = ["signal", "event", "queued", "argument", "readers"]

PROBE = None
SOURCE = None


def marked_line(source, mark):
    """The number of the source's one line that carries the comment mark."""
    with open(source, encoding="utf-8") as f:
        found = [n for n, line in enumerate(f, start=1) if line.rstrip().endswith("// " + mark)]
    if len(found) != 1:
        raise AssertionError(f"{source}: {len(found)} lines marked '{mark}'")
    return found[0]


def run(*args):
    done = subprocess.run([sys.executable, RUNNER, PROBE, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace", timeout=300)
    return done.returncode, done.stdout


class ThreadRunSeesRaces(unittest.TestCase):
    def test_each_race_fails_with_its_two_lines(self):
        name = os.path.basename(SOURCE)
        write = f"{name}:{marked_line(SOURCE, 'the racing write')}"
        read = f"{name}:{marked_line(SOURCE, 'the racing read')}"
        for race in RACES:
            with self.subTest(race):
                code, output = run(race, "plain")
                self.assertNotEqual(code, 0, output)
                self.assertIn("WARNING: ThreadSanitizer: data race", output)
                reports = re.findall(r"WARNING: ThreadSanitizer: data race.*?SUMMARY", output, re.S)
                self.assertTrue(any(write in r and read in r for r in reports),
                                f"no report names {write} and {read}:\n{output}")

    def test_each_race_with_the_int_atomic_passes_clean(self):
        for race in RACES:
            with self.subTest(race):
                code, output = run(race, "atomic")
                self.assertEqual(code, 0, output)
                self.assertNotIn("WARNING: ThreadSanitizer", output)

    def test_the_orders_qt_makes_pass_clean(self):
        code, output = run("ordered")
        self.assertEqual(code, 0, output)
        self.assertNotIn("WARNING: ThreadSanitizer", output)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    PROBE, SOURCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])
