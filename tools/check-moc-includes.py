#!/usr/bin/env python3
"""Every class with a meta-object in the engine's folders and the widget kit
has its moc output compiled with its own source: the source ends with
#include "moc_<name>.cpp". Otherwise the build puts that output into the
folder library's one shared moc object, and a program that uses any class of
the folder then takes every class of it, and every library those need.

Prints each source that lacks the line and exits 1; exits 0 when none does.

    check-moc-includes.py [source root]
"""
import os
import re
import sys

FOLDERS = ["platform", "app", "data", "store", "drivers", "engine", "widgets"]
META = re.compile(r"\bQ_(OBJECT|GADGET)\b")


def missing(root):
    lacking = []
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                header = os.path.join(directory, name)
                with open(header, errors="replace") as f:
                    if not META.search(f.read()):
                        continue
                source = header[:-2] + ".cpp"
                if not os.path.exists(source):
                    continue  # a header-only class stays in the shared object
                line = '#include "moc_%s.cpp"' % name[:-2]
                with open(source, errors="replace") as f:
                    if line not in f.read():
                        lacking.append((os.path.relpath(source, root), line))
    return lacking


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    lacking = missing(root)
    for source, line in lacking:
        print("%s: add at its end: %s" % (source, line))
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
