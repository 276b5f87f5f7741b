#!/usr/bin/env python3
"""Reads back the stall sampler's file: each sample's time and the GUI
thread's stack, one function a line (file:line where the file has it).

    read-samples.py SAMPLES [--from T0 --to T1]   (monotonic seconds)
"""
import bisect
import os
import re
import struct
import subprocess
import sys

# The soak and the walks run a copy of the program ("VOQVR-soak-<pid>",
# "VOQVR-<road>-<pid>") that they remove at the end; the build's own VOQVR
# beside it is the same file.
def on_disk(path):
    if not os.path.exists(path):
        plain = re.sub(r"-[a-z-]+-\d+$", "", path)
        if os.path.exists(plain):
            return plain
    return path


def load(path):
    maps, samples, cur = [], [], None
    in_maps = False
    for line in open(path, errors="replace"):
        line = line.rstrip("\n")
        if line == "maps":
            in_maps = True
            continue
        if line == "end maps":
            in_maps = False
            continue
        if in_maps:
            parts = line.split()
            if len(parts) >= 6 and "x" in parts[1]:
                lo, hi = (int(x, 16) for x in parts[0].split("-"))
                maps.append((lo, hi, int(parts[2], 16), on_disk(parts[5])))
            continue
        if line.startswith("sample "):
            cur = (float(line.split()[1]), [])
            samples.append(cur)
        elif line.startswith("0x") and cur:
            cur[1].append(int(line, 16))
    maps.sort()
    return maps, samples


# The loadable segments of an ELF file: (file offset, virtual address, size
# in the file) of each PT_LOAD program header; none for a file that is not ELF.
def load_segments(path):
    try:
        with open(path, "rb") as f:
            head = f.read(64)
            if len(head) < 52 or head[:4] != b"\x7fELF":
                return []
            wide = head[4] == 2
            end = "<" if head[5] == 1 else ">"
            if wide:
                phoff, = struct.unpack_from(end + "Q", head, 32)
                phentsize, phnum = struct.unpack_from(end + "HH", head, 54)
            else:
                phoff, = struct.unpack_from(end + "I", head, 28)
                phentsize, phnum = struct.unpack_from(end + "HH", head, 42)
            f.seek(phoff)
            table = f.read(phentsize * phnum)
    except OSError:
        return []
    segments = []
    for i in range(phnum):
        at = i * phentsize
        if wide:
            kind, _, offset, vaddr, _, filesz = struct.unpack_from(end + "IIQQQQ", table, at)
        else:
            kind, offset, vaddr, _, filesz = struct.unpack_from(end + "IIIII", table, at)
        if kind == 1:  # PT_LOAD
            segments.append((offset, vaddr, filesz))
    return segments


class Symbols:
    def __init__(self):
        self.cache = {}
        self.dynsyms = {}
        self.segments = {}

    # addr2line and the symbol tables speak in virtual addresses, the memory
    # map in file offsets: a linker may lay a segment out at another address
    # than its offset (mold puts the code a page above it).
    def address(self, path, off):
        if path not in self.segments:
            self.segments[path] = load_segments(path)
        for offset, vaddr, size in self.segments[path]:
            if offset <= off < offset + size:
                return off - offset + vaddr
        return off

    def nearest_dynamic(self, path, off):
        if path not in self.dynsyms:
            rows = []
            try:
                out = subprocess.run(["nm", "-D", "--defined-only", "-C", path], capture_output=True, text=True).stdout
                for l in out.splitlines():
                    p = l.split(" ", 2)
                    if len(p) == 3 and p[1] in "TtWw":
                        rows.append((int(p[0], 16), p[2]))
            except OSError:
                pass
            rows.sort()
            self.dynsyms[path] = rows
        rows = self.dynsyms[path]
        i = bisect.bisect_right(rows, (off, "\uffff")) - 1
        return rows[i][1] if i >= 0 else "??"

    # The function at a file offset of the mapped file.
    def name(self, path, off):
        key = (path, off)
        if key not in self.cache:
            at = self.address(path, off)
            out = subprocess.run(["addr2line", "-f", "-C", "-e", path, hex(at)], capture_output=True, text=True).stdout.split("\n")
            fn = out[0] if out and out[0] else "??"
            where = out[1] if len(out) > 1 else ""
            if fn == "??":
                fn = self.nearest_dynamic(path, at)
            self.cache[key] = f"{fn}  [{path.rsplit('/', 1)[-1]}{'' if where.startswith('??') else ' ' + where.rsplit('/', 1)[-1]}]"
        return self.cache[key]


def main():
    args = sys.argv[1:]
    t0 = float(args[args.index("--from") + 1]) if "--from" in args else 0
    t1 = float(args[args.index("--to") + 1]) if "--to" in args else 1e18
    maps, samples = load(args[0])
    starts = [m[0] for m in maps]
    syms = Symbols()
    for at, frames in samples:
        if not (t0 <= at <= t1):
            continue
        print(f"sample {at:.6f}")
        for addr in frames[2:]:  # the handler and the signal frame
            i = bisect.bisect_right(starts, addr) - 1
            if i < 0 or addr >= maps[i][1]:
                print(f"  {hex(addr)}")
                continue
            lo, _, off, path = maps[i]
            print("  " + syms.name(path, addr - lo + off - 1))


if __name__ == "__main__":
    main()
