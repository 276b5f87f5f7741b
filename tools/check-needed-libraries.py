#!/usr/bin/env python3
"""The program starts without the web engine: none of the shared libraries
its ELF file names (DT_NEEDED) is one of Qt WebEngine's, nor one only the
engine brings (Qt Quick, QML, WebChannel, Positioning). The engine is loaded
from libvoq_webengine.so on the first web view. Reads the dynamic section
itself, so nothing but Python is needed.

Prints each such library and exits 1; exits 0 when there is none.

    check-needed-libraries.py <program>
"""
import struct
import sys

ENGINE_ONLY = ("libQt5WebEngine", "libQt5Quick", "libQt5Qml", "libQt5WebChannel", "libQt5Positioning")
DT_NEEDED, DT_STRTAB = 1, 5


def needed(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise SystemExit(f"{path}: not a 64-bit little-endian ELF file")
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    loads, dynamic = [], None
    for i in range(phnum):
        p_type, _, p_offset, p_vaddr, _, p_filesz, _, _ = struct.unpack_from("<IIQQQQQQ", data, phoff + i * phentsize)
        if p_type == 1:
            loads.append((p_vaddr, p_offset, p_filesz))
        elif p_type == 2:
            dynamic = (p_offset, p_filesz)
    if dynamic is None:
        return []
    entries, strtab = [], None
    for off in range(dynamic[0], dynamic[0] + dynamic[1], 16):
        tag, value = struct.unpack_from("<qQ", data, off)
        if tag == 0:
            break
        if tag == DT_STRTAB:
            strtab = value
        entries.append((tag, value))

    def file_offset(vaddr):
        for start, offset, size in loads:
            if start <= vaddr < start + size:
                return offset + vaddr - start
        raise SystemExit(f"{path}: string table outside the loaded segments")

    base = file_offset(strtab)
    names = []
    for tag, value in entries:
        if tag == DT_NEEDED:
            end = data.index(b"\0", base + value)
            names.append(data[base + value:end].decode())
    return names


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    names = needed(sys.argv[1])
    if not names:
        print(f"{sys.argv[1]}: no needed libraries found")
        return 1
    found = [n for n in names if n.startswith(ENGINE_ONLY)]
    for name in found:
        print(f"{sys.argv[1]} needs {name} at start")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
