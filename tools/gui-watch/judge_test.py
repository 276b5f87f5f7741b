#!/usr/bin/env python3
"""What the judge of the GUI thread's watch (judge.py) lets through and what it
fails, on calls whose stacks are already named; and that the list the roads
use (allowed.ini) reads and keeps the program's own calls off it."""
import configparser
import importlib.util
import io
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("judge", os.path.join(HERE, "judge.py"))
judge = importlib.util.module_from_spec(spec)
spec.loader.exec_module(judge)

PROGRAM = "/build/VOQVR-main-road-1"
HOME = "/tmp/road/home"


def call(kind, paths, frames, syscall="openat"):
    """frames: (text, ours) from the call's own place outwards."""
    process = judge.Process("watch-1.log")
    process.program, process.home = PROGRAM, HOME
    c = judge.Call(process, syscall, kind, paths, [])
    c.frames = [f for f, _ in frames]
    c.ours = [o for _, o in frames]
    process.calls.append(c)
    return c


def rules(text):
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(text)
    return [judge.Rule(name, parser[name]) for name in parser.sections()]


FONTS = rules("""
[fonts]
calls = open stat read
paths = /usr/share/fonts/* ~/.cache/fontconfig/*
via = libfontconfig\\.so
""")

FC_OPEN = [("__libc_open64  [libc.so.6]", False), ("FcFileScan  [libfontconfig.so.1]", False),
           ("QFontDatabase::load  [libQt5Gui.so.5]", False), ("Card::paintEvent  [VOQVR-main-road-1 Card.cpp:9]", True)]
OURS_OPEN = [("__libc_open64  [libc.so.6]", False), ("QFile::open  [libQt5Core.so.5]", False),
             ("Card::ReadFont  [VOQVR-main-road-1 Card.cpp:20]", True),
             ("FcFini  [libfontconfig.so.1]", False), ("main  [VOQVR-main-road-1 main.cpp:1]", True)]


class Rules(unittest.TestCase):
    def test_covers(self):
        cases = [
            ("a font file opened by fontconfig", call("open", ["/usr/share/fonts/a.ttf"], FC_OPEN), True),
            ("fontconfig's cache under the program's HOME", call("stat", [HOME + "/.cache/fontconfig/x"], FC_OPEN), True),
            ("the same cache under another HOME", call("stat", ["/root/.cache/fontconfig/x"], FC_OPEN), False),
            ("a kind of call the section does not cover", call("write", ["/usr/share/fonts/a.ttf"], FC_OPEN), False),
            ("a path outside the section's", call("open", ["/etc/localtime"], FC_OPEN), False),
            # fontconfig lies above the program's own frame that made the
            # call: it did not make it.
            ("the program's own open of a font file", call("open", ["/usr/share/fonts/a.ttf"], OURS_OPEN), False),
            ("a rename with one path outside",
             call("rename", ["/usr/share/fonts/a", "/tmp/b"], FC_OPEN, "rename"), False),
        ]
        fonts_and_renames = FONTS + rules("[moves]\ncalls = rename\npaths = /usr/share/fonts/*\n")
        for name, c, covered in cases:
            with self.subTest(name):
                self.assertEqual(any(r.covers(c) for r in fonts_and_renames), covered)

    def test_verdict(self):
        cases = [
            ("nothing watched", [], 2),
            ("every call on the list", [call("open", ["/usr/share/fonts/a.ttf"], FC_OPEN)], 0),
            ("one call off the list", [call("open", ["/usr/share/fonts/a.ttf"], FC_OPEN),
                                       call("open", ["/usr/share/fonts/a.ttf"], OURS_OPEN)], 1),
        ]
        for name, calls, status in cases:
            with self.subTest(name):
                processes = list({id(c.process): c.process for c in calls}.values())
                out = io.StringIO()
                self.assertEqual(judge.judge(processes, FONTS, out), status, out.getvalue())
                if status == 1:
                    self.assertIn("Card::ReadFont  [VOQVR-main-road-1 Card.cpp:20]", out.getvalue())
                    self.assertIn("1 call(s) not on the list", out.getvalue())

    def test_a_refused_watch_fails(self):
        process = judge.Process("watch-1.log")
        process.refused = "Invalid argument"
        out = io.StringIO()
        self.assertEqual(judge.judge([process], FONTS, out), 2)
        self.assertIn("could not watch: Invalid argument", out.getvalue())

    def test_calls_are_grouped_by_the_chain_that_made_them(self):
        made = [call("stat", ["/etc/localtime"], [("__tzfile_read  [libc.so.6]", False),
                                                   ("A::Paint  [VOQVR-main-road-1 A.cpp:1]", True)], "newfstatat")
                for _ in range(3)]
        made.append(call("stat", ["/etc/localtime"], [("__tzfile_read  [libc.so.6]", False),
                                                       ("B::Show  [VOQVR-main-road-1 B.cpp:1]", True)], "newfstatat"))
        processes = list({id(c.process): c.process for c in made}.values())
        out = io.StringIO()
        judge.judge(processes, [], out)
        self.assertIn("by 2 chain(s)", out.getvalue())
        self.assertIn("#1: 3 call(s) (newfstatat x3) on /etc/localtime", out.getvalue())


class RoadsList(unittest.TestCase):
    def test_the_roads_list_reads_and_each_section_says_why(self):
        read = judge.load_rules(os.path.join(HERE, "allowed.ini"))
        self.assertTrue(read)
        for rule in read:
            with self.subTest(rule.name):
                self.assertTrue(rule.why)

    def test_the_programs_own_calls_are_not_on_it(self):
        read = judge.load_rules(os.path.join(HERE, "allowed.ini"))
        own = [
            call("stat", ["/etc/localtime"], [("__tzfile_read  [libc.so.6]", False), ("qTzSet  [libQt5Core.so.5]", False),
                                               ("Card::Date  [VOQVR-main-road-1 Card.cpp:3]", True)]),
            call("access", [HOME + "/.Xauthority"], [("XauGetBestAuthByAddr  [libXau.so.6]", False),
                                                     ("XOpenDisplay  [libX11.so.6]", False),
                                                     ("X11WindowFinder::Raise  [VOQVR-main-road-1 WindowFinder.cpp:1]",
                                                      True)]),
            call("open", [HOME + "/VOQVR_Data/registry.ini"], [("__libc_open64  [libc.so.6]", False),
                                                               ("QSettings::value  [libQt5Core.so.5]", False),
                                                               ("Registry::Read  [VOQVR-main-road-1 Registry.cpp:9]",
                                                                True)]),
            call("open", ["/proc/12/cmdline"], [("__libc_open64  [libc.so.6]", False),
                                                ("QFile::open  [libQt5Core.so.5]", False),
                                                ("ProcessTable::Scan  [VOQVR-main-road-1 ProcessTable.cpp:9]", True)]),
        ]
        for c in own:
            with self.subTest(c.paths[0]):
                self.assertFalse(any(r.covers(c) for r in read), [r.name for r in read if r.covers(c)])


if __name__ == "__main__":
    unittest.main()
