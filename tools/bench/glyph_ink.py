#!/usr/bin/env python3
"""The heavy Type 3 pages as page images: for each build, the png of the
hostile glyph pages at each --dpi, its user+sys CPU seconds, peak memory and
ink (mean darkness of the pixels, 0 white to 1 black) as a share of
`mutool draw`'s ink at the same resolution, and what the converter said it
left out.

  glyph_ink.py [--build DIR]... [--dpi N,...] [FIXTURE.pdf...]

Without fixtures: hostile/heavy-glyph.pdf (a comb of 30,000 segments) and
hostile/walk-glyph.pdf (a random walk of 30,000 steps), each at 115 sizes.
Run it through bench.py (`bench.py glyph_ink ...`) or on its own.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bench  # noqa: E402


def ink(png):
    """The mean darkness of an image's pixels, as ImageMagick reads them."""
    gray = subprocess.run(["convert", png, "-colorspace", "gray", "-depth", "8", "gray:-"], capture_output=True,
                          check=True).stdout
    return 1 - sum(gray) / (255.0 * len(gray)) if gray else 0


def main():
    p = argparse.ArgumentParser(prog="bench.py glyph_ink")
    p.add_argument("--build", action="append", default=[], help="build tree (repeat to compare builds)")
    p.add_argument("--dpi", default="96,300")
    p.add_argument("fixtures", nargs="*")
    a = p.parse_args()
    tools = bench.tools_of(a.build)
    fixtures = a.fixtures or [os.path.join(bench.FIXTURES, "hostile", f) for f in ("heavy-glyph.pdf",
                                                                                   "walk-glyph.pdf")]
    for i, tool in enumerate(tools):
        print("converter %d: %s" % (i + 1, tool))
    print("| file | dpi | mutool ink | %s |" % " | ".join("build %d: CPU s, peak MB, ink share, left out" % (i + 1)
                                                          for i in range(len(tools))))
    print("|---|---|---|%s" % ("---|" * len(tools)))
    with tempfile.TemporaryDirectory(prefix="glyph-ink-") as work:
        for pdf in fixtures:
            for dpi in (int(d) for d in a.dpi.split(",")):
                mutool_out = bench.fresh(os.path.join(work, "mutool"))
                bench.run_usage(bench.mutool_draw_args(pdf, mutool_out, dpi))
                reference = ink(glob.glob(os.path.join(mutool_out, "*.png"))[0])
                cells = []
                for tool in tools:
                    out = bench.fresh(os.path.join(work, "out"))
                    args = bench.convert_args(tool, "png", ["--dpi", str(dpi)], out, pdf)
                    _, seconds, kb = bench.run_usage(args)
                    err = subprocess.run(args, capture_output=True, text=True).stderr
                    left = re.search(r"(\d+) paths? too complex", err)
                    drawn = ink(sorted(glob.glob(os.path.join(out, "**", "*.png"), recursive=True))[0])
                    cells.append("%.2f, %.0f, %.1f %%, %s" % (seconds, kb / 1024, 100 * drawn / reference,
                                                            left.group(1) if left else "0"))
                print("| %s | %d | %.4f | %s |" % (os.path.basename(pdf), dpi, reference, " | ".join(cells)))


if __name__ == "__main__":
    main()
