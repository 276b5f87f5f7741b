#!/usr/bin/env python3
"""What run-whole.py lets through and what it fails, on reports shaped as the
leak checker prints them."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("run_whole", os.path.join(HERE, "run-whole.py"))
run_whole = importlib.util.module_from_spec(spec)
spec.loader.exec_module(run_whole)

KNOWN = run_whole.read_known()
ENGINE_NAME, ENGINE_ID, ENGINE_SIZE, ENGINE_CHAIN = KNOWN[0]
ENGINE = "/lib/x86_64-linux-gnu/" + ENGINE_NAME


def engine_frame(n, offset):
    return f"    #{n} 0x7f0000000000  ({ENGINE}+{offset:#x})"


def record(kind, size, frames):
    lines = [f"{kind} leak of {size} byte(s) in 1 object(s) allocated from:",
             "    #0 0x7f00 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95"]
    lines += frames
    return lines + [""]


ENGINE_ROOT = record("Direct", ENGINE_SIZE, [engine_frame(i + 1, o) for i, o in enumerate(ENGINE_CHAIN)] + [
    "    #3 0x7f00 in QObject::event(QEvent*) (/lib/x86_64-linux-gnu/libQt5Core.so.5+0x2dd54c)"])
ENGINE_CHILD = record("Indirect", 8, [engine_frame(1, 0x2b3522c), engine_frame(2, 0x25efbf1)])
ENGINE_VIA_QT = record("Indirect", 112, [
    "    #1 0x7f00 in QArrayData::allocate(unsigned long) (/lib/x86_64-linux-gnu/libQt5Core.so.5+0xd6ed1)",
    engine_frame(2, 0x4dd2c21),
    "    #3 0x55 in MainPageNews::MainPageNews(int) ../legacy/browse/MainPageNews.cpp:62"])
OURS_DIRECT = record("Direct", 64, [
    "    #1 0x55 in NewNode ../drivers/models/SkItem_DataDriver_Menus.cpp:25",
    "    #2 0x55 in main ../tests/support/TestMain.cpp:45"])
# A leaked widget is a cycle: every record of it is indirect.
OURS_CYCLE = record("Indirect", 264, [
    "    #1 0x7f00 in QGridLayout::QGridLayout() (/lib/x86_64-linux-gnu/libQt5Widgets.so.5+0x17e372)",
    "    #2 0x55 in I_MainPageMatCenter::BuildRightColumn() ../library/materials/I_MainPageMatCenter.cpp:119"])
OTHER_ENGINE_DIRECT = record("Direct", 72, [engine_frame(1, 0x4b69d4f), engine_frame(2, 0x4b75f77)])
WRONG_SIZE_ROOT = record("Direct", ENGINE_SIZE + 8, [engine_frame(i + 1, o) for i, o in enumerate(ENGINE_CHAIN)])

# The offscreen platform's start-up objects, named one by one, and an object
# of ours that only the leaked screen reaches (a child of it).
LIBRARIES, BLOCKS = run_whole.read_blocks()
LIBRARY_PATHS = {"libqoffscreen.so": "/usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqoffscreen.so"}


def block_record(size, chain):
    frames = [f"    #{i + 1} 0x7f0000000000  ({LIBRARY_PATHS.get(n, '/lib/x86_64-linux-gnu/' + n)}+{o:#x})"
              for i, (n, o) in enumerate(chain)]
    return record("Indirect", size, frames + ["    #9 0x55 in main ../tests/support/TestMain.cpp:47"])


START_UP = [block_record(size, chain) for size, chain in BLOCKS]
SCREEN_SIZE, SCREEN_CHAIN = BLOCKS[0]
OURS_ON_THE_SCREEN = record("Indirect", 16, [
    "    #1 0x7f00 in QObject::QObject(QObject*) (/lib/x86_64-linux-gnu/libQt5Core.so.5+0x2e76f3)",
    "    #2 0x55 in ScreenWatch::ScreenWatch(QScreen*) ../shell/ScreenWatch.cpp:12"])
SCREEN_OTHER_SIZE = block_record(SCREEN_SIZE + 8, SCREEN_CHAIN)
SCREEN_SHORT_CHAIN = block_record(SCREEN_SIZE, SCREEN_CHAIN[:-1] + [("libQt5Gui.so.5", 0x1)])
SUPPRESSED_ONLY = ["-----------------------------------------------------", "Suppressions used:",
                   "  count      bytes template", "      1        264 FcInitLoadConfigAndFonts",
                   "-----------------------------------------------------"]

HEADER = ["", "=================================================================",
          "==1==ERROR: LeakSanitizer: detected memory leaks", ""]


class Judge(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(ENGINE) or run_whole.build_id(ENGINE) != ENGINE_ID:
            raise unittest.SkipTest("this machine's web engine is another build than the one named")

    def test_reports(self):
        cases = [
            ("the engine's leak and what hangs from it", [ENGINE_ROOT, ENGINE_CHILD, ENGINE_VIA_QT], True),
            ("a direct leak of ours beside it", [ENGINE_ROOT, ENGINE_CHILD, OURS_DIRECT], False),
            ("a leaked cycle of ours beside it", [ENGINE_ROOT, OURS_CYCLE], False),
            ("engine objects without the named root", [ENGINE_CHILD], False),
            ("another engine leak", [ENGINE_ROOT, OTHER_ENGINE_DIRECT], False),
            ("the root's chain with another size", [WRONG_SIZE_ROOT], False),
        ]
        for name, records, passes in cases:
            with self.subTest(name):
                lines = HEADER + [line for r in records for line in r]
                self.assertEqual(run_whole.judge_report(lines)[0] is None, passes)

    def test_start_up_objects(self):
        for path in [LIBRARY_PATHS.get(n, "/lib/x86_64-linux-gnu/" + n) for n in LIBRARIES]:
            if not os.path.exists(path) or run_whole.build_id(path) != LIBRARIES[os.path.basename(path)]:
                self.skipTest("this machine's Qt is another build than the one named")
        cases = [
            ("every start-up object", START_UP, True),
            ("an object of ours hanging from the screen", START_UP + [OURS_ON_THE_SCREEN], False),
            ("the screen's chain with another size", [SCREEN_OTHER_SIZE], False),
            ("another allocation past the screen's start", [SCREEN_SHORT_CHAIN], False),
        ]
        for name, records, passes in cases:
            with self.subTest(name):
                lines = HEADER + [line for r in records for line in r]
                set_aside = []
                self.assertEqual(run_whole.judge_report(lines, set_aside)[0] is None, passes)
        set_aside = []
        run_whole.judge_report(HEADER + [line for r in START_UP for line in r], set_aside)
        self.assertEqual(sum(set_aside), sum(size for size, _ in BLOCKS))

    def test_a_report_of_suppressions_alone_passes_and_its_table_is_read(self):
        self.assertIsNone(run_whole.judge_report(SUPPRESSED_ONLY)[0])
        self.assertEqual(run_whole.suppressions_used(SUPPRESSED_ONLY),
                         ["1 264 FcInitLoadConfigAndFonts"])
        self.assertIsNotNone(run_whole.judge_report(["something else entirely"])[0])

    def test_errors_are_never_set_aside(self):
        for error in ["==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020",
                      "../store/X.cpp:10:5: runtime error: member access within null pointer"]:
            with self.subTest(error):
                self.assertIsNotNone(run_whole.judge_report([error] + HEADER + ENGINE_ROOT)[0])
                self.assertIsNotNone(run_whole.judge_report([error])[0])


if __name__ == "__main__":
    unittest.main()
