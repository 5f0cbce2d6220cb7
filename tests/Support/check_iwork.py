#!/usr/bin/env python3
"""Checks the main XML part of an iWork '09 package (Pages, Numbers, Keynote).

  check_iwork.py [--main NAME] PACKAGE...

NAME is the part's name in each package ("index.xml" by default; Keynote
"index.apxl"). Checked: the root is an iWork document root in its
namespace and carries the version 92008102400; every sfa:ID is defined
once; every sfa:IDREF names an identifier defined earlier in the text;
every sf:parent-ident names a style identifier of the document; every
style reference (sf:style, sf:layoutstyle, a cell's sf:s) names a defined
identifier or style. Exit status 0 when all hold, 1 with one line per
fault (prefixed with the package), 2 when a part cannot be read.
"""
import io
import sys
import xml.etree.ElementTree as ET
import zipfile

SF = "http://developer.apple.com/namespaces/sf"
SFA = "http://developer.apple.com/namespaces/sfa"
ROOTS = {
    "{http://developer.apple.com/namespaces/sl}document",
    "{http://developer.apple.com/namespaces/ls}document",
    "{http://developer.apple.com/namespaces/keynote2}presentation",
}
VERSION = "92008102400"
CELLS = {"{%s}t" % SF, "{%s}g" % SF, "{%s}s" % SF, "{%s}n" % SF, "{%s}d" % SF, "{%s}du" % SF, "{%s}b" % SF}


def check(data):
    """The faults of one main part; None when it is not well formed."""
    faults = []
    ids, idents = set(), set()
    parents, references = [], []
    root = None
    try:
        for _, element in ET.iterparse(io.BytesIO(data), events=("start",)):
            if root is None:
                root = element
            a = element.attrib
            ident = a.get("{%s}ID" % SFA)
            if ident is not None:
                if ident in ids:
                    faults.append("sfa:ID %s defined twice" % ident)
                ids.add(ident)
            ref = a.get("{%s}IDREF" % SFA)
            if ref is not None and ref not in ids:
                faults.append("sfa:IDREF %s before (or without) its definition" % ref)
            if "{%s}ident" % SF in a:
                idents.add(a["{%s}ident" % SF])
            if "{%s}parent-ident" % SF in a:
                parents.append(a["{%s}parent-ident" % SF])
            for attribute in ("{%s}style" % SF, "{%s}layoutstyle" % SF):
                if attribute in a:
                    references.append(a[attribute])
            if element.tag in CELLS and "{%s}s" % SF in a:
                references.append(a["{%s}s" % SF])
    except ET.ParseError as error:
        print("not well formed: %s" % error, file=sys.stderr)
        return None
    if root.tag not in ROOTS:
        faults.append("root %s is no iWork document root" % root.tag)
    versions = [v for k, v in root.attrib.items() if k.endswith("}version")]
    if versions != [VERSION]:
        faults.append("version %s, not %s" % (versions, VERSION))
    for parent in parents:
        if parent not in idents:
            faults.append("parent %s is no style of the document" % parent)
    for reference in references:
        if reference not in ids and reference not in idents:
            faults.append("style %s is not defined" % reference)
    return sorted(set(faults))


def main():
    args = sys.argv[1:]
    name = "index.xml"
    if len(args) >= 2 and args[0] == "--main":
        name, args = args[1], args[2:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    status = 0
    for package in args:
        try:
            with zipfile.ZipFile(package) as archive:
                data = archive.read(name)
        except (OSError, KeyError, zipfile.BadZipFile) as error:
            print("%s: cannot read %s: %s" % (package, name, error), file=sys.stderr)
            return 2
        faults = check(data)
        if faults is None:
            return 2
        for fault in faults:
            print("%s: %s" % (package, fault))
        if faults:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
