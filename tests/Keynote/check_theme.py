#!/usr/bin/env python3
"""Checks the theme and the style chains of a Keynote '09 package.

  check_theme.py PACKAGE.key

Checked: the theme sheet holds exactly the root idents below; the fourteen
masters carry their names, ids and order; every slide sheet derives from
"SFSStylesheet-4", which derives from "SFSStylesheet-0"; every
sf:parent-ident of every sheet resolves up its own chain; and the table cell
styles resolve, through the chain of a slide, to their text and fill.
Exit status 0 when all hold, 1 with one line per fault.
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

SF = "{http://developer.apple.com/namespaces/sf}"
SFA = "{http://developer.apple.com/namespaces/sfa}"
KEY = "{http://developer.apple.com/namespaces/keynote2}"
XSI = "{http://www.w3.org/2001/XMLSchema-instance}"

CELL_Y = ["header-col", "header-row", "body", "footer"] + ["grl-%d" % i for i in range(5)]
CELL_X = ["header-column", "header-row", "body", "footer-row"] + ["grl-%d" % i for i in range(5)]
VECTOR_X = ["body", "border", "header-body", "header-border", "header-separator", "footer-body",
            "footer-border", "footer-separator"] + ["grl-%d" % i for i in range(5)]
CHART_TEXTS = ["SFCChartTitle", "SFCLegend", "SFCCategoryAxis", "SFCCategoryAxisTitle", "SFCValueAxis",
               "SFCValueAxisTitle", "SFCValueAxisY2", "SFCValueAxisY2Title", "SFCTrendlineEquation",
               "SFCTrendlineRSquared"]


def root_idents():
    """The idents the root sheet must hold, by kind."""
    return {
        "vector-style": {"tabular-default-%s-vector-style-id" % x for x in VECTOR_X},
        "cell-style": {"tabular-default-%s-cell-style-id" % x for x in CELL_X},
        "tabular-style": {"tabular-default-style-id"},
        "paragraphstyle": {"paragraph-style-default", "chart-paragraph-style-default"}
        | {"tabular-default-%s-cell-paragraph-style-id" % y for y in CELL_Y}
        | {x + "ParagraphStyleID" for x in ("textbox", "shape", "stickyNote", "line", "slideNotes",
                                            "kSFTErrorWarning")}
        | {"Series_%d_SFC%sSeriesValueParagraphStyleProperty" % (i, t)
           for i in range(6) for t in ("Pie", "Line", "Mixed", "Bar", "Area")}
        | {t + "ParagraphStyleProperty" for t in CHART_TEXTS},
        "layoutstyle": {"layout-style-default"} | {"tabular-default-%s-cell-layout-style-id" % y for y in CELL_Y}
        | {x + "LayoutStyleID" for x in ("textbox", "shape", "stickyNote", "line", "kSFTErrorWarning")},
        "liststyle": {"list-style-default"} | {x + "ListStyleID" for x in ("textbox", "shape", "stickyNote", "line",
                                                                          "kSFTErrorWarning")},
        "characterstyle": {"character-style-null"},
        "graphic-style": {"shapeStyleID", "textboxStyleID", "stickyNoteStyleID", "webStyleID", "imageStyleID",
                          "quicktimeStyleID", "lineStyleID", "kSFTErrorWarningBubbleStyleID"},
        "connection-style": {"connectionLineID"},
        "chart-style": {"chart-style-default"},
        "chart-series-style": {"Series_%d" % i for i in range(6)},
    }


MASTER_NAMES = ["Bullets", "Title & Bullets", "Title - Center", "Title & Subtitle", "Photo - Horizontal",
                "Photo - Horizontal Reflection", "Photo - Vertical", "Photo - Vertical Reflection", "Title - Top",
                "Blank", "Title & Bullets - Left", "Title & Bullets - 2 Column", "Title & Bullets - Right",
                "Title, Bullets & Photo"]
MASTER_ORDER = [3, 1, 11, 0, 9, 8, 2, 4, 5, 6, 7, 13, 10, 12]


class Document:
    def __init__(self, root):
        self.ids = {}
        for e in root.iter():
            if SFA + "ID" in e.attrib:
                self.ids[e.attrib[SFA + "ID"]] = e
        self.sheets = {}  # id -> (members by ident, parent sheet id)
        for sheet in root.iter():
            if sheet.tag not in (KEY + "stylesheet", SF + "stylesheet"):
                continue
            members = {}
            for group in (SF + "styles", SF + "anon-styles"):
                holder = sheet.find(group)
                for entry in (holder if holder is not None else []):
                    style = self.deref(entry)
                    if style is not None and SF + "ident" in style.attrib:
                        members[style.attrib[SF + "ident"]] = style
            parent = sheet.find(SF + "parent-ref")
            self.sheets[sheet.attrib[SFA + "ID"]] = (sheet, members,
                                                     parent.attrib[SFA + "IDREF"] if parent is not None else None)

    def deref(self, element):
        ref = element.attrib.get(SFA + "IDREF")
        return self.ids.get(ref) if ref is not None else element

    def find(self, ident, sheet_id):
        """The style of an ident, looked up from a sheet towards the root."""
        while sheet_id is not None:
            _, members, parent = self.sheets[sheet_id]
            if ident in members:
                return members[ident], sheet_id
            sheet_id = parent
        return None, None

    def parent_of(self, style, sheet_id):
        parent = style.attrib.get(SF + "parent-ident")
        if parent is None:
            return None, None
        # A style that restates its own ident derives from the sheet above.
        start = self.sheets[sheet_id][2] if parent == style.attrib.get(SF + "ident") else sheet_id
        return self.find(parent, start)

    def value(self, style, sheet_id, name):
        """A property's value element, inherited through parent idents."""
        while style is not None:
            pmap = style.find(SF + "property-map")
            prop = pmap.find(SF + name) if pmap is not None else None
            if prop is not None and len(prop):
                return self.deref(prop[0])
            style, sheet_id = self.parent_of(style, sheet_id)
        return None

    def styles_of(self, sheet):
        """Every style written inside a sheet, listed or nested."""
        return [e for e in sheet.iter() if e.find(SF + "property-map") is not None and e is not sheet]


def resolved_text(doc, cell, sheet_id):
    """(font, size, white level) of a cell style's text, and its fill element."""
    text = doc.value(cell, sheet_id, "paragraphStyle")
    text_sheet = sheet_id
    fields = []
    for name in ("fontName", "fontSize", "fontColor"):
        v = doc.value(text, text_sheet, name) if text is not None else None
        if v is None:
            fields.append(None)
        elif name == "fontName":
            fields.append(v.attrib.get(SFA + "string"))
        elif name == "fontSize":
            fields.append(float(v.attrib[SFA + "number"]))
        else:
            fields.append(v.attrib.get(SFA + "w"))
    return tuple(fields), doc.value(cell, sheet_id, "fill")


def fill_tile(doc, fill):
    if fill is None or fill.tag == SF + "null":
        return None
    image = fill.find(SF + "filtered-image")
    binary = doc.deref(image[0]) if image is not None and len(image) else None
    data = binary.find(SF + "data") if binary is not None else None
    return data.attrib.get(SF + "path") if data is not None else fill.tag


def check(doc, root):
    faults = []
    theme = doc.sheets.get("SFSStylesheet-0")
    if theme is None:
        return ["no SFSStylesheet-0"]
    sheet, members, parent = theme
    if parent is not None:
        faults.append("the root sheet has a parent")
    expected = root_idents()
    found = {}
    for entry in sheet.find(SF + "styles"):
        style = doc.deref(entry)
        found.setdefault(style.tag.replace(SF, ""), set()).add(style.attrib.get(SF + "ident"))
    for kind in sorted(set(expected) | set(found)):
        if expected.get(kind, set()) != found.get(kind, set()):
            faults.append("root %s idents differ: missing %s, extra %s" % (
                kind, sorted(expected.get(kind, set()) - found.get(kind, set())),
                sorted(found.get(kind, set()) - expected.get(kind, set()))))
    if sheet.find(SF + "anon-styles") is None or len(sheet.find(SF + "anon-styles")):
        faults.append("the root sheet's anon-styles are not present and empty")

    # Masters: names, id patterns, parents, order.
    masters = root.find(".//" + KEY + "master-slides")
    for k, master in enumerate(masters if masters is not None else []):
        name = master.attrib.get(KEY + "name")
        if master.attrib.get(SFA + "ID") != "BGMasterSlide-%d" % k or name != MASTER_NAMES[k]:
            faults.append("master %d is %s %s" % (k, master.attrib.get(SFA + "ID"), name))
        ms = master.find(KEY + "stylesheet")
        if ms is None or ms.attrib.get(SFA + "ID") != "SFSStylesheet-%d" % (k + 1) or \
                doc.sheets[ms.attrib[SFA + "ID"]][2] != "SFSStylesheet-0":
            faults.append("master %d sheet is not SFSStylesheet-%d under the root" % (k, k + 1))
        ref = master.find(KEY + "style-ref")
        if ref is None or ref.attrib.get(SFA + "IDREF") != "BGSlideStyle-%d" % k:
            faults.append("master %d slide style" % k)
        for tag, kind, number in (("title-placeholder", "BGTitlePlaceholderInfo", 4 * k),
                                  ("body-placeholder", "BGBodyPlaceholderInfo", 4 * k + 3),
                                  ("object-placeholder", "BGObjectPlaceholderInfo", 4 * k + 2),
                                  ("slide-number-placeholder", "BGSlideNumberPlaceholderInfo", 4 * k + 1)):
            p = master.find(KEY + tag)
            style = p.find(SF + "style")[0] if p is not None and p.find(SF + "style") is not None else None
            target = doc.deref(style) if style is not None else None
            if p is None or p.attrib.get(SFA + "ID") != "%s-%d" % (kind, k) or target is None or \
                    target.attrib.get(SFA + "ID") != "BGPlaceholderStyle-%d" % number:
                faults.append("master %d %s" % (k, tag))
        page = master.find(KEY + "page")
        layers = [l.attrib.get(SFA + "ID") for l in page.iter(SF + "layer")] if page is not None else []
        if page is None or page.attrib.get(SFA + "ID") != "SFDPageInfo-%d" % k or \
                layers != ["SFDLayerInfo-%d" % (2 * k), "SFDLayerInfo-%d" % (2 * k + 1)]:
            faults.append("master %d page or layers %s" % (k, layers))
    if masters is None or len(masters) != len(MASTER_NAMES):
        faults.append("not fourteen masters")
    order = root.find(".//" + KEY + "master-order")
    refs = [r.attrib.get(SFA + "IDREF") for r in (order if order is not None else [])]
    if refs != ["BGMasterSlide-%d" % k for k in MASTER_ORDER]:
        faults.append("master order %s" % refs)

    # Chains: slides -> SFSStylesheet-4 -> SFSStylesheet-0, every parent ident resolving.
    slides = list(root.iter(KEY + "slide"))
    for slide in slides:
        ss = slide.find(KEY + "stylesheet")
        if ss is None or doc.sheets[ss.attrib[SFA + "ID"]][2] != "SFSStylesheet-4":
            faults.append("slide %s sheet not under SFSStylesheet-4" % slide.attrib.get(SFA + "ID"))
    for sheet_id, (sheet, _, _) in doc.sheets.items():
        for style in doc.styles_of(sheet):
            if SF + "parent-ident" in style.attrib and doc.parent_of(style, sheet_id)[0] is None:
                faults.append("%s: %s parent %s unresolved" % (sheet_id, style.attrib.get(SFA + "ID"),
                                                                style.attrib[SF + "parent-ident"]))

    # The table cells as a slide sees them.
    start = slides[0].find(KEY + "stylesheet").attrib[SFA + "ID"] if slides else "SFSStylesheet-4"
    blue = "Charts/Fills/Images/Construction Paper.sfcimage/theme-files/tile_paper_blue.jpg"
    for x, text, tile in (("body", ("GillSans", 36.0, "0"), None), ("header-row", ("GillSans", 40.0, "1"), blue),
                          ("header-column", ("GillSans", 40.0, "1"), blue), ("grl-4", ("GillSans", 40.0, "1"), blue)):
        cell, at = doc.find("tabular-default-%s-cell-style-id" % x, start)
        if cell is None:
            faults.append("cell style %s not found" % x)
            continue
        got_text, fill = resolved_text(doc, cell, at)
        if got_text != text or fill_tile(doc, fill) != tile:
            faults.append("cell %s resolves to %s, fill %s" % (x, got_text, fill_tile(doc, fill)))
    return faults


def main():
    with zipfile.ZipFile(sys.argv[1]) as z:
        root = ET.fromstring(z.read("index.apxl"))
    faults = check(Document(root), root)
    for f in faults:
        print("%s: %s" % (sys.argv[1], f))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
