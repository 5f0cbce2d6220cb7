#!/usr/bin/env python3
"""The committed Pages templates equal what their generator writes now.

  check_templates.py RESOURCE_DIR

Their figures are pinned by the C++ template test, on the texts as the
program embeds them; this one catches a file edited by hand or a generator
changed without writing its files again. Exit status 0 when they are
equal, 1 with a line per file that differs.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

NAMES = ("SectionPrototypes.xml", "DefaultStyles.xml", "TableStyle.xml")


def main():
    folder = os.path.join(sys.argv[1], "PagesRes")
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(folder, "make_templates.py"), fresh], check=True)
        differ = [n for n in NAMES if not filecmp.cmp(os.path.join(folder, n), os.path.join(fresh, n), shallow=False)]
    for name in differ:
        print("%s differs from what make_templates.py writes" % name)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
