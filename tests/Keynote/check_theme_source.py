#!/usr/bin/env python3
"""The committed Keynote theme equals what its generator writes now.

  check_theme_source.py RESOURCE_DIR

Its figures are pinned by the C++ theme test, on the text as the program
embeds it; this one catches a file edited by hand or a generator changed
without writing the file again. Exit status 0 when equal, 1 otherwise.
"""
import filecmp
import os
import subprocess
import sys
import tempfile


def main():
    folder = os.path.join(sys.argv[1], "KeynoteRes")
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(folder, "make_theme.py"), fresh], check=True)
        same = filecmp.cmp(os.path.join(folder, "Theme.xml"), os.path.join(fresh, "Theme.xml"), shallow=False)
    if not same:
        print("Theme.xml differs from what make_theme.py writes")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
