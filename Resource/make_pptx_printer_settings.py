#!/usr/bin/env python3
"""Writes the printer-settings part of the presentation package: the same
device-mode record as the workbook's (A4, 200 dpi, no device name, no driver
data), turned to landscape for slides.

It stands outside PptxRes because that skeleton is copied into every
package whole.

Run: python3 make_pptx_printer_settings.py  (writes PptxRes/ppt/printerSettings/printerSettings1.bin)
"""
import os
import runpy

HERE = os.path.dirname(os.path.abspath(__file__))


if __name__ == "__main__":
    # The workbook's generator, loaded as a file: its folder is no package.
    generator = runpy.run_path(os.path.join(HERE, "XlsxRes", "make_printer_settings.py"))
    folder = os.path.join(HERE, "PptxRes", "ppt", "printerSettings")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "printerSettings1.bin"), "wb") as out:
        out.write(generator["devmode"](generator["DMORIENT_LANDSCAPE"]))
