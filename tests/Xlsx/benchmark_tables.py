#!/usr/bin/env python3
"""Pages per second of .xlsx and CSV output, from detected tables
(--detect-method 1) and from text positions (2), on a 50-page statement of
ruled tables written for the run (not committed).

  benchmark_tables.py CONVERT_TOOL   (use a release build for figures)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = 50


def main():
    tool = sys.argv[1]
    work = tempfile.mkdtemp(prefix="folvane-xlsx-bench-")
    try:
        pdf = os.path.join(work, "statement.pdf")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "fixtures", "xlsx", "make_fixtures.py"),
                        "--benchmark", pdf], check=True)
        for method, kind in (("1", "xlsx"), ("1", "csv"), ("2", "xlsx"), ("2", "csv")):
            best = None
            for run in range(3):
                out = os.path.join(work, "%s-%s-%d" % (method, kind, run))
                os.mkdir(out)
                start = time.monotonic()
                subprocess.run([tool, "--type", kind, "--detect-method", method, "--out", out, pdf], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                elapsed = time.monotonic() - start
                best = elapsed if best is None else min(best, elapsed)
            print("method %s %s: %d pages in %.2f s, %.1f pages/s (best of 3)" % (method, kind, PAGES, best,
                                                                               PAGES / best))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
