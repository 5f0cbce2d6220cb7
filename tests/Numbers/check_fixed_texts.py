#!/usr/bin/env python3
"""Checks the fixed texts of the Numbers writer: the default style sheet, the
table style of converted tables and the table-prototypes block.

  check_fixed_texts.py RESOURCE_DIR

The committed XML files must equal what make_templates.py writes now, and
each text must keep the form documents rely on: its length, its children in
order, IDs unique and numbered without gaps, every reference to an earlier
ID, every parent a style of the same sheet. Exit status 0 when all hold, 1
with one line per fault.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

WRAP = '<r xmlns:ls="urn:ls" xmlns:sf="urn:sf" xmlns:sfa="urn:sfa" xmlns:xsi="urn:xsi">%s</r>'
TAG = re.compile(r'<(/?)([^ >/]+)([^>]*?)(/?)>')
ATTR = re.compile(r' ([^=]+)="([^"]*)"')

faults = []


def fault(text):
    faults.append(text)


def read(folder, name):
    with open(os.path.join(folder, name), encoding="ascii") as f:
        return f.read().rstrip("\n")


def top_children(text):
    """(start, end, name, attributes) of each child of the root element."""
    out, depth = [], 0
    for m in TAG.finditer(text):
        closing, name, attrs, empty = m.groups()
        if closing:
            depth -= 1
            if depth == 1:
                out[-1][1] = m.end()
            continue
        if depth == 1:
            out.append([m.start(), m.end(), name, dict(ATTR.findall(attrs))])
        if not empty:
            depth += 1
    return out


def check_form(label, text, sorted_attrs=True, earlier=()):
    """Well-formed when wrapped; IDs unique; references to earlier IDs (of
    the text itself or of `earlier`, the IDs standing before it)."""
    try:
        ET.fromstring(WRAP % text)
    except ET.ParseError as e:
        fault("%s: not well formed: %s" % (label, e))
    if re.search(r'<([^ >/]+)(?: [^>]*[^/>])?></\1>', text):
        fault("%s: an element without content has an end tag" % label)
    if re.search(r'>\s+<', text) or not all(ord(c) < 128 for c in text):
        fault("%s: white space between tags or a character outside ASCII" % label)
    seen, before = set(), set(earlier)
    for m in TAG.finditer(text):
        if m.group(1):
            continue
        attrs = ATTR.findall(m.group(3))
        names = [a for a, _ in attrs]
        if sorted_attrs and names != sorted(names):
            fault("%s: attributes of %s out of order: %s" % (label, m.group(2), names))
        values = dict(attrs)
        for key in ("sfa:IDREF", "sf:s"):
            if key in values and values[key] not in seen and values[key] not in before:
                fault("%s: %s %s names no earlier ID" % (label, key, values[key]))
        if "sfa:ID" in values:
            if values["sfa:ID"] in seen:
                fault("%s: ID %s twice" % (label, values["sfa:ID"]))
            seen.add(values["sfa:ID"])
    return seen


def numbering(text):
    """For each ID form, its numbers in text order."""
    forms = {}
    for ident in re.findall(r'sfa:ID="([^"]+)"', text):
        form, number = ident.rsplit("-", 1)
        forms.setdefault(form, []).append(int(number))
    return forms


def check_sheet(text):
    """Returns the sheet's IDs."""
    label = "default style sheet"
    if len(text) != 300527 or not text.startswith("<sf:styles>") or not text.endswith("</sf:styles>"):
        fault("%s: %d characters" % (label, len(text)))
    ids = check_form(label, text)
    if len(ids) != 737 or len(re.findall(r'sfa:IDREF="', text)) != 183:
        fault("%s: %d IDs, %d references" % (label, len(ids), len(re.findall(r'sfa:IDREF="', text))))
    for form, numbers in numbering(text).items():
        if numbers != list(range(len(numbers))):
            fault("%s: %s numbered %s" % (label, form, numbers))
    for stroke, pattern in re.findall(r'<sf:stroke [^>]*sfa:ID="sf:stroke-(\d+)"><sf:pattern [^>]*sfa:ID="sf:pattern-(\d+)"', text):
        if stroke != pattern:
            fault("%s: stroke %s holds pattern %s" % (label, stroke, pattern))
    idents = set(re.findall(r' sf:ident="([^"]+)"', text))
    for parent in re.findall(r'sf:parent-ident="([^"]+)"', text):
        if parent not in idents:
            fault("%s: parent %s is no style of the sheet" % (label, parent))
    children = top_children(text)
    if len(children) != 115:
        fault("%s: %d children" % (label, len(children)))
        return ids
    # Places and lengths that the rest of the document and the readers rely on.
    expected = {
        0: ("sf:paragraphstyle", "tabular-default-footer-cell-paragraph-style-id", None),
        21: ("ls:workspace-style", "workspace-style", None),
        23: ("sf:graphic-style", "graphic-textbox-style-default", None),
        29: ("sf:paragraphstyle", "paragraph-style-default", None),
        35: ("sf:chart-series-style", "Series_1", 26342), 36: ("sf:chart-series-style", "Series_4", 24841),
        43: ("sf:tabular-style", "tabular-default-style-id", 28961),
        48: ("sf:chart-series-style", "Series_3", 29468), 54: ("sf:chart-series-style", "Series_0", 24861),
        64: ("sf:paragraphstyle", "chart-paragraph-style-default", 1526),
        77: ("sf:graphic-style", "graphic-shape-style-default", None),
        78: ("sf:graphic-style", "graphic-image-style-default", None),
        86: ("sf:chart-series-style", "Series_5", 23303), 99: ("sf:chart-series-style", "Series_2", 21800),
        102: ("sf:chart-style", "chart-style-default", 24206),
        114: ("sf:paragraphstyle-ref", None, None),
    }
    for index, (name, ident, length) in expected.items():
        start, end, element, attrs = children[index]
        if element != name or (ident and attrs.get("sf:ident") != ident) or (length and end - start != length):
            fault("%s: child %d is %s %s, %d characters" % (label, index, element, attrs.get("sf:ident"), end - start))
    root = text[children[64][0]:children[64][1]]
    chart_map = root[root.index("<sf:property-map>"):root.index("</sf:property-map>") + len("</sf:property-map>")]
    if len(chart_map) != 1416:
        fault("%s: the chart text property map has %d characters" % (label, len(chart_map)))
    members = re.findall(r'<sf:paragraphstyle sf:ident="[^"]+" sf:parent-ident="chart-paragraph-style-default" '
                         r'sfa:ID="[^"]+">(.*?)</sf:paragraphstyle>', text)
    if len(members) != 40 or any(m != chart_map for m in members):
        fault("%s: the chart text styles do not all carry the root's property map" % label)
    references = [c for c in children if c[2].endswith("-ref")]
    if len(references) != 49 or len(set(c[3]["sfa:IDREF"] for c in references)) != 49:
        fault("%s: %d top-level references" % (label, len(references)))
    return ids


def check_table_style(text, sheet_ids):
    label = "table style"
    if len(text) != 4511:
        fault("%s: %d characters" % (label, len(text)))
    # It stands after the default style sheet, whose styles it names.
    check_form(label, text, sorted_attrs=False, earlier=sheet_ids)
    wanted = ["sf:paragraphstyle-36"] * 2
    if re.findall(r'<sf:paragraphstyle-ref sfa:IDREF="([^"]+)"/>', text) != wanted:
        fault("%s: its paragraph references do not name the table-name paragraph style" % label)
    children = top_children("<r>%s</r>" % text)
    if [(c[2], c[3].get("sfa:ID")) for c in children] != [("sf:layoutstyle", "sf:layoutstyle-new-23"),
                                                          ("sf:tabular-style", "sf:tabular-style-new-1")]:
        fault("%s: children %s" % (label, [c[2] for c in children]))


# Each kind of ID in the block: its first number and its count per prototype
# (Headers, Basic, Sums, Plain, Checklist, Sums Checklist).
BLOCK_KINDS = {
    "ls:tabular-prototype": (0, [1] * 6), "ls:stylesheet": (1, [1] * 6),
    "sf:cell-style": (19, [16, 14, 15, 14, 15, 16]), "sf:layoutstyle": (26, [11] * 6),
    "sf:paragraphstyle": (68, [11] * 6), "sf:padding": (26, [2] * 6),
    "sf:number-format": (19, [9, 9, 10, 9, 10, 12]), "sf:date-format": (10, [1] * 6),
    "sf:duration-format": (10, [4] * 6), "sf:vector-style": (27, [18] * 6), "sf:stroke": (140, [12] * 6),
    "sf:pattern": (140, [12] * 6), "sf:tabular-style": (2, [2] * 6), "sf:shadow": (12, [1, 0, 0, 0, 0, 0]),
    "sf:external-text-wrap": (7, [1] * 6), "sf:geometry": (3, [3] * 6), "sf:characterstyle": (1, [1] * 6),
    "sf:liststyle": (6, [1] * 6), "sf:mutable-array": (19, [4] * 6), "sf:list-label-typeinfo": (37, [9] * 6),
    "sf:list-label-geometry": (45, [9] * 6), "ls:tabular-info": (0, [1] * 6), "sf:tabular-model": (1, [1] * 6),
    "sf:grid": (1, [1] * 6), "sf:datasource": (1, [1] * 6), "sf:filterset": (0, [1] * 6),
    "sf:filterspec": (0, [1] * 6), "sf:sort": (0, [1] * 6), "sf:sort-spec": (0, [1] * 6),
    "sf:cell-comment-mapping": (0, [1] * 6), "ls:thumbnail": (0, [1] * 6), "sf:data": (1, [1] * 6),
    "sf:fo": (0, [0, 0, 4, 0, 0, 1]), "sf:rn": (0, [0, 0, 4, 0, 0, 1]), "sf:cf": (0, [0, 0, 1, 0, 0, 1]),
}


def check_block(text):
    label = "table-prototypes block"
    if len(text) != 311925:
        fault("%s: %d characters" % (label, len(text)))
    ids = check_form(label, text)
    root = ET.fromstring(WRAP % text)
    elements = sum(1 for _ in root.iter()) - 1
    names = [c.tag.split("}")[1] for c in root]
    if elements != 5504 or names != ["tabular-prototypes", "doc-info", "custom-cell-formats"]:
        fault("%s: %d elements, children %s" % (label, elements, names))
    counts = (len(ids), len(re.findall(r'sfa:IDREF="', text)), len(re.findall(r' sf:s="', text)))
    if counts != (856, 529, 42):
        fault("%s: %d IDs, %d references, %d cell styles" % ((label,) + counts))
    prototypes = re.split(r'(?=<ls:tabular-prototype )', text)[1:]
    for form, (first, per_prototype) in BLOCK_KINDS.items():
        numbers = numbering(text).get(form, [])
        if numbers != list(range(first, first + sum(per_prototype))):
            fault("%s: %s numbered %s" % (label, form, numbers))
        have = [len(re.findall(r'sfa:ID="%s-\d+"' % re.escape(form), p)) for p in prototypes]
        if have != per_prototype:
            fault("%s: %s per prototype %s" % (label, form, have))
    printer = re.findall(r'<ls:LSFormattingPrinterIDProperty><sf:string sfa:string="([^"]*)"/>', text)
    if len(printer) != 1 or len(printer[0]) != 29 or '<sf:string sfa:string="iso-a4"/>' not in text:
        fault("%s: printer %s" % (label, printer))


def main():
    folder = sys.argv[1]
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(folder, "make_templates.py"), fresh], check=True)
        for name in ("DefaultStyles.xml", "TableStyle.xml", "TablePrototypes.xml"):
            if read(fresh, name) != read(folder, name):
                fault("%s differs from what make_templates.py writes" % name)
    sheet_ids = check_sheet(read(folder, "DefaultStyles.xml"))
    check_table_style(read(folder, "TableStyle.xml"), sheet_ids)
    check_block(read(folder, "TablePrototypes.xml"))
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
