#!/usr/bin/env python3
"""Writes the three printer-settings parts of the workbook package: a
device-mode record (the 220-byte wide-character form) asking for A4 paper,
portrait, 200 dpi, with no device name and no driver data.

Run: python3 make_printer_settings.py  (writes xl/printerSettings/*.bin)
"""
import os
import struct

DM_ORIENTATION, DM_PAPERSIZE, DM_PRINTQUALITY, DM_YRESOLUTION = 0x1, 0x2, 0x400, 0x2000
DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMPAPER_A4 = 1, 2, 9


def devmode(orientation=DMORIENT_PORTRAIT):
    record = b"\0" * 64                                   # device name
    record += struct.pack("<HHHH", 0x0401, 0, 220, 0)    # record version, driver version, size, driver extra
    record += struct.pack("<I", DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION)
    record += struct.pack("<8h", orientation, DMPAPER_A4, 0, 0, 100, 1, 0, 200)
    record += struct.pack("<5h", 0, 0, 200, 0, 0)        # colour, duplex, y resolution, TrueType, collate
    record += b"\0" * 64                                  # form name
    record += struct.pack("<H", 0)                       # logical pixels
    record += struct.pack("<3I", 0, 0, 0)                # bits per pixel, width, height
    record += struct.pack("<2I", 0, 0)                   # display flags, frequency
    record += struct.pack("<6I", 0, 0, 0, 0, 0, 0)       # colour management, media, dithering, reserved
    record += struct.pack("<2I", 0, 0)                   # panning
    assert len(record) == 220
    return record


if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xl", "printerSettings")
    os.makedirs(folder, exist_ok=True)
    for k in (1, 2, 3):
        with open(os.path.join(folder, "printerSettings%d.bin" % k), "wb") as out:
            out.write(devmode())
