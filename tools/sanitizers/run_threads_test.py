#!/usr/bin/env python3
"""What run-threads.py lets through and what it fails, on logs shaped as
ThreadSanitizer writes them."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("run_threads", os.path.join(HERE, "run-threads.py"))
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


if __name__ == "__main__":
    unittest.main()
