#!/usr/bin/env python3
"""What run-threads.py lets through and what it fails, on logs shaped as
ThreadSanitizer writes them."""
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "run-threads.py")
sys.path.insert(0, HERE)
spec = importlib.util.spec_from_file_location("run_threads", RUNNER)
run_threads = importlib.util.module_from_spec(spec)
spec.loader.exec_module(run_threads)

RACE = ["==================",
        "WARNING: ThreadSanitizer: data race (pid=1)",
        "  Write of size 1 at 0x7b0400001e50 by thread T2:",
        "    #0 operator() ../tests/app/MMSCMibSingletonTest.cpp:110 (test_app+0x2d3e12)",
        "",
        "SUMMARY: ThreadSanitizer: data race ../tests/app/MMSCMibSingletonTest.cpp:110 in operator()",
        "==================",
        "ThreadSanitizer: reported 1 warnings"]
SUPPRESSED = ["ThreadSanitizer: Matched 2 suppressions (pid=1):",
              "1 called_from_lib:libQt5Core.so.5",
              "1 mutex:xcb_get_extension_data"]
BAD_MAPPING = ["FATAL: ThreadSanitizer: unexpected memory mapping 0x3ffff6872000-0x3ffff6d00000"]
NO_SUPPRESSIONS_FILE = ["ThreadSanitizer: failed to read suppressions file '/x/tsan.supp'"]
DEADLY = ["ThreadSanitizer:DEADLYSIGNAL",
          "==1==ERROR: ThreadSanitizer: SEGV on unknown address 0x0"]


class Judge(unittest.TestCase):
    def test_logs(self):
        cases = [
            ("nothing at all", [], True),
            ("only the table of suppressions used", SUPPRESSED, True),
            ("a race", RACE, False),
            ("a race beside the table", SUPPRESSED + RACE, False),
            ("a memory map it cannot use", BAD_MAPPING, False),
            ("a suppressions file it cannot read", NO_SUPPRESSIONS_FILE, False),
            ("a crash", DEADLY, False),
            ("text after the table", SUPPRESSED + ["something else"], False),
        ]
        for name, lines, passes in cases:
            with self.subTest(name):
                self.assertEqual(run_threads.judge_report(lines) is None, passes)

    def test_the_table_is_read(self):
        self.assertEqual(run_threads.suppressions_used(SUPPRESSED),
                         ["1 called_from_lib:libQt5Core.so.5", "1 mutex:xcb_get_extension_data"])


def elf(needed=(), symbols=()):
    """A 64-bit ELF file with only a string table, a dynamic section naming
    the libraries it needs and a dynamic symbol table."""
    strings, at = b"\0", {}
    for name in list(needed) + list(symbols):
        at[name] = len(strings)
        strings += name.encode() + b"\0"
    dynamic = b"".join(struct.pack("<qQ", 1, at[lib]) for lib in needed) + struct.pack("<qQ", 0, 0)
    dynsym = b"\0" * 24 + b"".join(struct.pack("<IBBHQQ", at[name], 0x12, 0, 0, 0, 0) for name in symbols)
    strings_at = 64
    dynamic_at = strings_at + len(strings)
    dynsym_at = dynamic_at + len(dynamic)
    sections_at = dynsym_at + len(dynsym)
    sections = [(0,) * 10,
                (0, 3, 0, 0, strings_at, len(strings), 0, 0, 1, 0),
                (0, 6, 0, 0, dynamic_at, len(dynamic), 1, 0, 8, 16),
                (0, 11, 0, 0, dynsym_at, len(dynsym), 1, 1, 8, 24)]
    header = b"\x7fELF" + bytes([2, 1, 1, 0]) + b"\0" * 8 + struct.pack(
        "<HHIQQQIHHHHHH", 3, 62, 1, 0, 0, sections_at, 0, 64, 56, 0, 64, len(sections), 0)
    return header + strings + dynamic + dynsym + b"".join(struct.pack("<IIQQQQIIQQ", *s) for s in sections)


class BuiltWithThreadSanitizer(unittest.TestCase):
    def test_programs(self):
        cases = [
            ("needs libtsan", elf(needed=["libtsan.so.2", "libc.so.6"], symbols=["__tsan_init"]), True),
            ("libtsan linked in", elf(needed=["libc.so.6"], symbols=["__tsan_init", "main"]), True),
            ("needs libtsan, its symbols stripped", elf(needed=["libtsan.so.2"]), True),
            ("built without it", elf(needed=["libQt5Core.so.5", "libc.so.6"], symbols=["main"]), False),
            ("a script", b"#!/bin/sh\nexit 0\n", False),
            ("an ELF header cut short", elf(needed=["libtsan.so.2"])[:40], False),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, content, built in cases:
                with self.subTest(name):
                    path = os.path.join(folder, "program")
                    with open(path, "wb") as f:
                        f.write(content)
                    self.assertEqual(run_threads.built_with_thread_sanitizer(path), built)

    def test_a_program_without_it_is_refused_unrun(self):
        run = subprocess.run([sys.executable, RUNNER, sys.executable, "-c", "print('the program ran')"],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("was not built with ThreadSanitizer", run.stdout)
        self.assertNotIn("the program ran", run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
