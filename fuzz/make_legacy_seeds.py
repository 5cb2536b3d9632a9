#!/usr/bin/python3
"""Writes the seeds of the 97-2003 fuzz targets into the folder given as the first argument, one
subfolder per target, from the document fixtures: LibreOffice saves the generated contract and
presentation (make_documents.py --legacy) as .doc and .ppt, and the streams the readers use are
taken out of them (python3-olefile) and packed again, small enough for the fuzzer's input cap
(the thumbnail LibreOffice stores in a presentation is larger than the whole of the rest).

  compound_file/  whole files holding only the readers' streams, with 128-byte sectors and every
                  stream in the mini stream (and one with 512-byte sectors and regular chains)
  word97/         the document stream's length (2 bytes, little-endian), the document stream and
                  the table stream, as fuzz/targets/word97.cpp takes them
  ppt97/          the presentation stream, as fuzz/targets/ppt97.cpp takes it

Nothing written here is committed: scripts/fuzz makes the seeds before each run.
"""

import os
import struct
import subprocess
import sys
import tempfile

import olefile

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kovra-engine", "tests",
                        "document", "fixtures", "make_documents.py")
END, FREE, FAT_SECTOR = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def pad(data, unit):
    return data + b"\0" * (-len(data) % unit)


def compound_file(streams, shift=7, cutoff=0x7FFFFFFF):
    """A compound file holding `streams` (name -> bytes) in the order given: header, FAT,
    directory, mini FAT, mini stream, then the regular streams, each chain contiguous."""
    size = 1 << shift
    mini, mini_fat, starts = b"", [], {}
    for name, data in streams.items():
        if len(data) < cutoff and data:
            count = (len(data) + 63) // 64
            start = len(mini) // 64
            starts[name] = start
            mini_fat += [start + i + 1 if i + 1 < count else END for i in range(count)]
            mini += pad(data, 64)
    chains = {}
    names = list(streams)
    directory_bytes = (len(names) + 1) * 128
    mini_fat_bytes = b"".join(struct.pack("<I", v) for v in mini_fat)
    content = [("directory", pad(b"\0" * directory_bytes, size)),
               ("minifat", pad(mini_fat_bytes, size)), ("ministream", pad(mini, size))]
    content += [(n, pad(d, size)) for n, d in streams.items() if n not in starts and d]
    reserved = 512 // size - 1 if size < 512 else 0
    sectors = sum(len(d) // size for _, d in content)
    fat_sectors = 1
    while fat_sectors * (size // 4) < reserved + fat_sectors + sectors:
        fat_sectors += 1
    fat = [FREE] * (fat_sectors * size // 4)
    n = reserved
    for i in range(fat_sectors):
        fat[n] = FAT_SECTOR
        n += 1
    for name, data in content:
        count = len(data) // size
        chains[name] = n if count else END
        for i in range(count):
            fat[n] = n + 1 if i + 1 < count else END
            n += 1
    for name in streams:
        if name in chains:
            starts[name] = chains[name]

    def entry(name, kind, start, length, child, right):
        wide = name.encode("utf-16-le")
        return (pad(wide, 64)[:64] + struct.pack("<HBB", len(wide) + 2, kind, 1)
                + struct.pack("<III", FREE, right, child) + b"\0" * 36
                + struct.pack("<IIII", start, length, 0, 0)[:12])

    directory = entry("Root Entry", 5, chains["ministream"], len(mini), 1 if names else FREE, FREE)
    for i, name in enumerate(names):
        data = streams[name]
        directory += entry(name, 2, starts.get(name, END), len(data), FREE,
                           i + 2 if i + 1 < len(names) else FREE)
    header = bytearray(512)
    header[0:8] = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"
    struct.pack_into("<HHHHH", header, 24, 0x3E, 3, 0xFFFE, shift, 6)
    struct.pack_into("<IIIIIIII", header, 44, fat_sectors, chains["directory"], 0, 4096 if
                     cutoff == 0x7FFFFFFF else cutoff, chains["minifat"],
                     len(mini_fat_bytes) // size, END, 0)
    struct.pack_into("<I", header, 56, cutoff)
    for i in range(109):
        struct.pack_into("<I", header, 76 + 4 * i, reserved + i if i < fat_sectors else FREE)
    out = bytearray(max(512, size))
    out[0:512] = header

    def put(start, data):
        if start == END or not data:
            return
        at = (start + 1) * size
        if len(out) < at + len(data):
            out.extend(b"\0" * (at + len(data) - len(out)))
        out[at:at + len(data)] = data

    put(reserved, b"".join(struct.pack("<I", v) for v in fat))
    put(chains["directory"], pad(directory, size))
    put(chains["minifat"], pad(mini_fat_bytes, size))
    put(chains["ministream"], pad(mini, size))
    for name, data in streams.items():
        if name in chains:
            put(chains[name], pad(data, size))
    return bytes(out)


def streams_of(path, names):
    ole = olefile.OleFileIO(path)
    return {n: ole.openstream(n).read() for n in names if ole.exists(n)}


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["/usr/bin/python3", FIXTURES, work, "--legacy"], check=True)
        word = streams_of(os.path.join(work, "legacy", "contract.doc"), ["WordDocument", "1Table"])
        ppt = streams_of(os.path.join(work, "legacy", "deck.ppt"),
                         ["PowerPoint Document", "Current User"])
    w, t = word["WordDocument"], word["1Table"]
    write(os.path.join(out, "word97"), "contract", struct.pack("<H", len(w)) + w + t)
    write(os.path.join(out, "ppt97"), "deck", ppt["PowerPoint Document"])
    write(os.path.join(out, "compound_file"), "contract.doc", compound_file(word))
    write(os.path.join(out, "compound_file"), "deck.ppt", compound_file(ppt))
    write(os.path.join(out, "compound_file"), "regular-chains.doc",
          compound_file({"WordDocument": w[:1024], "1Table": t[:4200]}, shift=9, cutoff=4096))


if __name__ == "__main__":
    main()
