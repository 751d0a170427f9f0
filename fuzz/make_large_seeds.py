#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the seeds that run past the readers' first 64 KiB block, so that
# every mutation of them makes a reader refill its block (and read a line or
# record that two blocks share): a version-32 collection file and a version-5
# and a version-3 text export, each of 1 nm spectra from 380 to 780 nm, as the
# program writes them. The text exports carry a long collection note (one
# line, as the exports write a note), so that they pass the first block with
# a few specimens and a run stays quick. Run from anywhere:
# python3 fuzz/make_large_seeds.py
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BLOCK = 64 * 1024
WAVELENGTHS = range(380, 781)


def value(row, k):
    return 0.05 + 0.9 * ((row * 37 + k) % 401) / 400.0


def collection_v32(records=12):
    def text(t):
        b = t.encode()
        return bytes([len(b)]) + b

    out = struct.pack("<hi", 32, records) + text("records past one block")
    for r in range(records):
        out += b"".join(text(t) for t in (f"Tile {r + 1}", "b", "", "Paper", "Maker", "Model", "SN1", "2021",
                                          "Matte", "Lab", "2021-03-04 10:00:00", "note", "i1Pro"))
        out += struct.pack("<h", 3)  # reflective
        out += b"".join(text(t) for t in ("UV cut", "45/0", "4 mm", "", "D50", "White"))
        out += struct.pack("<h", 3) + text("")
        out += struct.pack("<hhhh", 380, 780, 1, len(WAVELENGTHS))
        for k in range(len(WAVELENGTHS)):
            v = value(r, k)
            out += struct.pack("<ffff", v, v - 0.01, v + 0.01, 0.005)
    return out


NOTE = "Records past one block. " + "A long note of the collection, as the user wrote it. " * 760

HEADER = [
    'FILE_DESCRIPTOR\t"' + NOTE + '"', "NUMBER_OF_SETS\t{sets}", 'ORIGINATOR\t"Lab"',
    'CREATED\t"2021-03-04 10:00:00"', 'MANUFACTURER\t"Maker"', 'SPECTRUM_TYPE\t"Reflective"', 'MATERIAL\t"Paper"',
    'INSTRUMENTATION\t"i1Pro"', 'MEASUREMENT_GEOMETRY\t"45/0"', 'MEASUREMENT_SOURCE\t"D50"',
    'MEASUREMENT_APERTURE\t"4 mm"', 'MEASUREMENT_FILTER\t"UV cut"', "NSAMPLES\t3", 'OBSERVER\t"2 degree"',
    'ILLUMINANT\t"D65"', 'RGB_SPACE\t"sRGB"',
]
NAMES = ("SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B\tRGB_R\tRGB_G\tRGB_B\t"
         "RGB_OUT_OF_GAMUT\tSTATUS_V\tSTATUS_A_R\tSTATUS_A_G\tSTATUS_A_B")
COLOUR = '41.20\t21.30\t1.93\t53.24\t-3.25\t67.20\t128\t255\t32\t"True"\t0.500\t0.100\t-0.200\t0.300'


def text_export(version, rows):
    n = len(WAVELENGTHS)
    lines = [f"Quorvel\t{version}.0"] + [h.format(sets=rows) for h in HEADER]
    if version == 5:
        lines.insert(9, 'INSTRUMENT_SERIAL_NUMBER\t"IS9"')
        lines.insert(14, 'SAMPLE_BACKING\t"White"')
        lines += [f"NUMBER_OF_FIELDS\t{17 + 2 * n}", "BEGIN_DATA_FORMAT",
                  NAMES + "\tSPECTRAL_NM\tSPECTRAL_VAL" * n, "END_DATA_FORMAT", "BEGIN_DATA"]
        for r in range(rows):
            lines.append(f'"Tile {r + 1}"\t"b"\t""\t{COLOUR}\t')
            lines += [f"{wl}\t{value(r, k):.6E}" for k, wl in enumerate(WAVELENGTHS)]
    else:
        lines += [f"NUMBER_OF_FIELDS\t{17 + 3 + n}", "BEGIN_DATA_FORMAT",
                  NAMES + "\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC" + "\tSPECTRAL_VAL" * n, "END_DATA_FORMAT",
                  "BEGIN_DATA"]
        for r in range(rows):
            values = "\t".join(f"{value(r, k):.6f}" for k in range(n))
            lines.append(f'"Tile {r + 1}"\t"b"\t""\t{COLOUR}\t380\t780\t1\t{values}')
    lines.append("END_DATA")
    return ("\r\n".join(lines) + "\r\n").encode()


def write(folder, name, data):
    assert len(data) > BLOCK, (name, len(data))
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
        f.write(data)


write("collection_file", "v32_past_one_block.qv3", collection_v32())
write("quorvel5_text", "past_one_block.txt", text_export(5, 4))
write("quorvel3_text", "past_one_block.txt", text_export(3, 8))
