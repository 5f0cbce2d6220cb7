#!/usr/bin/env python3
"""Prints, one a line in reading order, the runs a document writes raised or
lowered, as "KIND TEXT": super and sub for script runs, up and down for runs
moved off the baseline at their own size.

  raised_runs.py TYPE FILE    TYPE: docx, rtf, pptx, pages, numbers or key

Word, RTF and PowerPoint are read from their own markup; the iWork documents
through libetonyek's raw dumps (pages2raw, numbers2raw, key2raw), as a reader
sees them.
"""
import re
import subprocess
import sys
import zipfile


def docx(path):
    xml = zipfile.ZipFile(path).read("word/document.xml").decode("utf-8")
    for run in re.findall(r"<w:r>.*?</w:r>", xml, re.S):
        text = "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", run)).strip()
        align = re.search(r'<w:vertAlign w:val="(\w+)"', run)
        position = re.search(r'<w:position w:val="(-?\d+)"', run)
        if align:
            yield ("super" if align.group(1) == "superscript" else "sub"), text
        elif position and int(position.group(1)) != 0:
            yield ("up" if int(position.group(1)) > 0 else "down"), text


def rtf(path):
    data = open(path, encoding="latin-1").read()
    for control, text in re.findall(r"\{\\(super|sub|up\d+|dn\d+)(?:\\fs\d+)? ([^{}]*)\}", data):
        kind = control if control in ("super", "sub") else ("up" if control.startswith("up") else "down")
        yield kind, text.strip()


def pptx(path):
    package = zipfile.ZipFile(path)
    slides = sorted((n for n in package.namelist() if re.match(r"ppt/slides/slide\d+\.xml$", n)),
                    key=lambda n: int(re.search(r"(\d+)", n).group(1)))
    for slide in slides:
        xml = package.read(slide).decode("utf-8")
        for run in re.findall(r"<a:r>.*?</a:r>", xml, re.S):
            text = "".join(re.findall(r"<a:t>([^<]*)</a:t>", run)).strip()
            baseline = re.search(r'<a:rPr[^>]*\bbaseline="(-?\d+)"', run)
            if baseline and int(baseline.group(1)) != 0:
                yield ("super" if int(baseline.group(1)) > 0 else "sub"), text


def iwork(tool, path):
    dump = subprocess.run([tool, path], check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    position = None
    for line in dump.decode("utf-8", "replace").splitlines():
        line = line.strip()
        if line.startswith("openSpan("):
            found = re.search(r"style:text-position: ([^,)]*)", line)
            position = found.group(1) if found else None
        elif line.startswith("closeSpan("):
            position = None
        elif line.startswith("insertText(") and position:
            text = re.sub(r"^insertText\((text: )?", "", line)[:-1].strip()
            if position in ("super", "sub"):
                yield position, text
            else:
                shift = float(position.split("%")[0])
                if shift:
                    yield ("up" if shift > 0 else "down"), text


def main():
    kind, path = sys.argv[1], sys.argv[2]
    readers = {"docx": docx, "rtf": rtf, "pptx": pptx,
               "pages": lambda p: iwork("pages2raw", p), "numbers": lambda p: iwork("numbers2raw", p),
               "key": lambda p: iwork("key2raw", p)}
    for how, text in readers[kind](path):
        print(how, text)


if __name__ == "__main__":
    main()
