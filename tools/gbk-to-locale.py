#!/usr/bin/env python3
"""Passes VOQVR's standard output on line by line, from GBK into the locale's
encoding.

The program writes its console lines in GBK whenever its standard output is
not a terminal (a pipe, a file), while Qt's messages and those of the programs
it starts go to standard error in UTF-8; the run command sends the standard
output alone through this, so the two read alike on one screen. (iconv would
hold every line back until the program ends.) A Ctrl-C is the program's to
answer: this goes on to the end of its input, so the program's last lines
still show.

    build/VOQVR | python3 tools/gbk-to-locale.py
"""
import signal
import sys


def main():
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    sys.stdout.reconfigure(errors="replace")
    try:
        for line in sys.stdin.buffer:
            sys.stdout.write(line.decode("gb18030", errors="replace"))
            sys.stdout.flush()
    except BrokenPipeError:
        pass  # no one reads any more; the program's writes fail alone


if __name__ == "__main__":
    main()
