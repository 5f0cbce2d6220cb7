#!/usr/bin/env python3
"""Writes Theme.xml, the fixed theme every Keynote presentation carries,
from the tables below.

The theme is the root style sheet "SFSStylesheet-0" (defaults, tables, text
boxes, shapes, lines, pictures, notes, connection lines and charts), the
fourteen master slides with their own sheets, and the master order. The
program writes the theme's opening and size itself and this text after it;
the presentation's slide list follows.

Objects that are referred to carry an sfa:ID and are written in full where
they are first used; every later use becomes an "-ref" element, so no
reference can stand before its object. Numbers are given per kind in the
order of the text, from 0, except the ids the program and the slides write
themselves (NSMutableArray-0, -42, -199 of the frame; the numbers the slides
take are left free). The file holds one element a line for reading; the
build drops the line breaks and the indentation after them. Run this after
changing a table and commit its output: a test checks that the file still
equals what it writes, and another pins the theme's figures.

    python3 make_theme.py [output folder]
"""

import os
import struct
import sys

# --- Elements -------------------------------------------------------------------


class E:
    """One element: attributes in the order written after its sfa:ID, and
    children. An element with a kind is an object: its sfa:ID is given when
    it is first written (or fixed by oid), and every later use of the same
    E is written as "<name-ref sfa:IDREF=.../>"."""

    __slots__ = ("name", "attrs", "kids", "kind", "oid")

    def __init__(self, name, attrs=(), kids=(), kind=None, oid=None):
        self.name = name
        self.attrs = [a for a in attrs if a is not None]
        self.kids = [k for k in kids if k is not None]
        self.kind = kind
        self.oid = oid


# Numbers that the text must not hand out: the frame's own arrays and the
# one-number ids the slides write.
RESERVED = {
    "NSMutableArray": {0, 42, 199},
}
# Kinds whose numbers start elsewhere than 0.
FIRST = {"NSMutableDictionary": 122}


class Writer:
    def __init__(self):
        self.next = {}
        self.fixed = set()
        self.written = set()
        self.lines = []

    def new_id(self, kind):
        n = self.next.get(kind, FIRST.get(kind, 0))
        while n in RESERVED.get(kind, ()) or "%s-%d" % (kind, n) in self.fixed:
            n += 1
        self.next[kind] = n + 1
        return "%s-%d" % (kind, n)

    def write(self, e, depth=0):
        pad = " " * depth
        if id(e) in self.written:
            self.lines.append('%s<%s-ref sfa:IDREF="%s"/>' % (pad, e.name, e.oid))
            return
        if e.kind is not None or e.oid is not None:
            if e.oid is None:
                e.oid = self.new_id(e.kind)
            self.written.add(id(e))
        attrs = ([("sfa:ID", e.oid)] if e.oid is not None else []) + e.attrs
        head = pad + "<" + e.name + "".join(' %s="%s"' % a for a in attrs)
        if not e.kids:
            self.lines.append(head + "/>")
            return
        self.lines.append(head + ">")
        for k in e.kids:
            self.write(k, depth + 1)
        self.lines.append(pad + "</" + e.name + ">")


def fixed_ids(e, into):
    if e.oid is not None:
        into.add(e.oid)
    for k in e.kids:
        fixed_ids(k, into)


# --- Values ---------------------------------------------------------------------


def F(v):
    """A number as the program's float form prints it: single precision, six
    significant digits, no trailing zeros."""
    if isinstance(v, str):
        return v
    return "%g" % struct.unpack("f", struct.pack("f", v))[0]


def num(v, t="f"):
    return E("sf:number", [("sfa:number", F(v)), ("sfa:type", t)])


def real(v):
    return num(v, "f")


def integer(v):
    return num(v, "i")


def flag(v):
    return num(1 if v else 0, "c")


def decimal(v):
    return E("sf:decimal-number", [("sfa:number", F(v)), ("sfa:type", "d")])


def string(s):
    return E("sf:string", [("sfa:string", s)])


def white(w, a=1):
    return E("sf:color", [("xsi:type", "sfa:calibrated-white-color-type"), ("sfa:w", F(w)), ("sfa:a", F(a))])


def rgb(r, g, b, a=1):
    return E("sf:color", [("xsi:type", "sfa:calibrated-rgb-color-type"), ("sfa:r", F(r)), ("sfa:g", F(g)),
                          ("sfa:b", F(b)), ("sfa:a", F(a))])


def null():
    return E("sf:null")


def box(name, w, h):
    return E(name, [("sfa:w", F(w)), ("sfa:h", F(h))])


def position(x, y):
    return E("sf:position", [("sfa:x", F(x)), ("sfa:y", F(y))])


def geometry(w, h, x, y, locked="sf:sizesLocked", natural=None, size_h=None):
    nw, nh = natural if natural else (w, h)
    return E("sf:geometry", [(locked, "true")] if locked else [], [
        box("sf:naturalSize", nw, nh), box("sf:size", w, size_h if size_h else h), position(x, y)],
        kind="SFDAffineGeometry")


def pattern(solid):
    return E("sf:pattern", [("sf:phase", "0"), ("sf:type", "solid" if solid else "empty")], [E("sf:pattern")],
             kind="SFRStrokePattern")


def stroke(width, color=None, solid=True, pat=None):
    return E("sf:stroke", [("sf:miter-limit", "4"), ("sf:width", F(width)), ("sf:cap", "butt"), ("sf:join", "miter")],
             [color if color is not None else white(0), pat if pat is not None else pattern(solid)], kind="SFRStroke")


def shadow(angle, offset, radius, opacity):
    return E("sf:shadow", [("sf:angle", F(angle)), ("sf:offset", F(offset)), ("sf:radius", F(radius)),
                           ("sf:opacity", F(opacity))], [white(0)], kind="SFRShadow")


# The one shadow that means "none"; every style without a shadow names it.
NULL_SHADOW = E("sf:shadow", [("sf:is-null", "true")], kind="SFRShadow")


def padding(p):
    return E("sf:padding", [("sf:top", F(p)), ("sf:left", F(p)), ("sf:bottom", F(p)), ("sf:right", F(p))],
             kind="SFWPPadding")


def levels(items):
    return E("sf:array", kids=items, kind="NSArray")


def numbers(values):
    # Level indents are plain numbers: an array without identity, as the
    # Pages style sheet writes them.
    return E("sf:array", kids=[real(v) for v in values])


# --- Pictures -------------------------------------------------------------------

TILES = ["blue", "green", "red", "gray", "yellow", "purple"]


def tile_path(colour):
    return "Charts/Fills/Images/Construction Paper.sfcimage/theme-files/tile_paper_%s.jpg" % colour


TILE_BINARY = {c: E("sf:unfiltered", kids=[
    box("sf:size", 300, 300),
    E("sf:data", [("sf:path", tile_path(c)), ("sf:displayname", tile_path(c)), ("sf:resource-type", "1"),
                  ("sf:hfs-type", "0")], kind="SFEData")], kind="SFRImageBinary") for c in TILES}


def textured_fill(colour):
    return E("sf:textured-fill", [("sf:technique", "tile")], [
        box("sf:size", 300, 300),
        E("sf:filtered-image", kids=[TILE_BINARY[colour]], kind="SFRFilteredImage")], kind="SFDTexturedImageFill")


PHOTO_BINARY = {}


def photo_binary(name, w, h):
    if name not in PHOTO_BINARY:
        PHOTO_BINARY[name] = E("sf:unfiltered", kids=[
            box("sf:size", w, h),
            E("sf:data", [("sf:path", "Shared/" + name), ("sf:displayname", name), ("sf:resource-type", "1")],
              kind="SFEData")], kind="SFRImageBinary")
    return PHOTO_BINARY[name]


# One descriptor per filter class, shared by every filter of that class.
FILTER_CLASS = {c: E("sf:core-image-filter-descriptor", [("sf:filterClassName", c)], kind="SFRCIFilterDescriptor")
                for c in ("SFIUDropShadow", "SFIUReflection")}


def filters(cls):
    return E("sf:array", kids=[
        E("sf:core-image-filter-info", kids=[FILTER_CLASS[cls]], kind="SFRCIFilterInfo")], kind="NSMutableArray")


def line_end():
    # No arrowhead: the end of a line as drawn.
    return E("sf:line-end", [("sf:identifier", "none")], kind="SFRLineEnd")


# --- Styles ---------------------------------------------------------------------


class Style:
    """A style: its element and kind, its naming attributes and its
    properties (name, value or None for an empty property)."""

    def __init__(self, element, kind, ident=None, parent=None, name=None, before=(), after=(), oid=None):
        self.element, self.kind, self.oid = element, kind, oid
        self.ident, self.parent, self.name = ident, parent, name
        self.before, self.after = list(before), list(after)
        self.props = []
        self._e = None

    def set(self, prop, value=None):
        self.props.append((prop, value))
        return self

    def e(self):
        if self._e is None:
            attrs = [("sf:name", self.name) if self.name else None] + self.before + [
                ("sf:ident", self.ident) if self.ident else None,
                ("sf:parent-ident", self.parent) if self.parent else None] + self.after
            self._e = E(self.element, attrs, kind=self.kind, oid=self.oid)
            pmap = E("sf:property-map")
            for prop, value in self.props:
                if value is None:
                    pmap.kids.append(E(prop))
                else:
                    pmap.kids.append(E(prop, kids=[value.e() if isinstance(value, Style) else value]))
            self._e.kids = [pmap]
        return self._e


def paragraph(ident, parent="paragraph-style-default", font=None, size=None):
    s = Style("sf:paragraphstyle", "SFWPParagraphStyle", ident, parent)
    if font:
        s.set("sf:fontName", string(font))
    if size:
        s.set("sf:fontSize", real(size))
    return s


def layout(ident, parent="layout-style-default"):
    return Style("sf:layoutstyle", "SFWPLayoutStyle", ident, parent)


ZEROS = [0] * 9
DEFAULT_TEXT_INDENTS = [0, 36, 72, 108, 144, 180, 216, 252, 288]
TEXTBOX_LABEL_INDENTS = [0, 27, 54, 81, 108, 135, 162, 189, 216]


def none_type():
    return E("sf:list-label-typeinfo", [("sf:type", "none")], kind="SFWPListLabelTypeInfo")


def label_geometry(scale="1"):
    return E("sf:list-label-geometry", [("sf:align", "left"), ("sf:scale", scale), ("sf:offset", "0"),
                                        ("sf:scale-with-text", "true")], kind="SFWPListLabelGeometry")


def plain_list(ident, parent, label_indents, text_indents, name=None, arrays=None):
    """A list without labels. A list that repeats another of its sheet names
    that list's level arrays."""
    s = Style("sf:liststyle", "SFWPListStyle", ident, parent, name)
    types, geoms = arrays if arrays else (levels([none_type() for _ in range(9)]),
                                          levels([label_geometry() for _ in range(9)]))
    s.arrays = (types, geoms)
    s.set("sf:listLabelTypes", types).set("sf:listLabelGeometries", geoms)
    s.set("sf:listLabelIndents", numbers(label_indents)).set("sf:listTextIndents", numbers(text_indents))
    return s


def default_paragraph(chart=False):
    """The text defaults: every paragraph property, listed empty or null.
    The chart's default has the contents-table properties instead of the
    outline and list ones, and keeps lines together; the other has the tab
    stops and the size."""
    if chart:
        s = Style("sf:paragraphstyle", "SFWPParagraphStyle", "chart-paragraph-style-default")
        s.set("sf:defaultTabStops")
    else:
        s = Style("sf:paragraphstyle", "SFWPParagraphStyle", "paragraph-style-default", name="Free Form")
        s.set("sf:defaultTabStops", real(46))
    for p in ("tabs", "firstTopicNumber", "fontName", "alignment", "word_underline", "language", "strikethru",
              "widowControl", "keepWithNext", "paragraphRuleWidth", "lineSpacing", "paragraphRuleOffset",
              "superscript"):
        if not (chart and p == "firstTopicNumber"):
            s.set("sf:" + p)
    s.set("sf:keepLinesTogether", flag(1) if chart else None)
    s.set("sf:paragraphStroke", null()).set("sf:firstLineIndent").set("sf:underlineColor", null())
    s.set("sf:atsuFontFeatures").set("sf:fontSize", None if chart else real(14))
    for p in ("hidden", "capitalization", "rightIndent", "leftIndent", "word_strikethrough", "underline", "outline",
              "bold", "ligatures", "tracking"):
        s.set("sf:" + p)
    s.set("sf:outlineColor", null())
    for p in ("textShadow", "spaceAfter", "strikethruWidth", "pageBreakBefore"):
        s.set("sf:" + p)
    s.set("sf:paragraphFill", null())
    for p in ("underlineWidth", "spaceBefore", "kerning"):
        s.set("sf:" + p)
    if chart:
        for p in ("showInTOC", "decimalTab", "tocStyle"):
            s.set("sf:" + p)
    else:
        s.set("sf:listStyle", null()).set("sf:outlineLevel")
    for p in ("dropCap", "fontColor", "paragraphBorderType", "italic", "hyphenate", "baselineShift"):
        s.set("sf:" + p)
    s.set("sf:textBackground", null()).set("sf:strikethruColor", null()).set("sf:followingParagraphStyle", null())
    return s


def default_layout():
    s = Style("sf:layoutstyle", "SFWPLayoutStyle", "layout-style-default", name="Normal")
    s.set("sf:padding").set("sf:followingLayoutStyle", null()).set("sf:verticalAlignment").set("sf:layoutMargins")
    s.set("sf:layoutParagraphStyle", null()).set("sf:columns").set("sf:layoutContinuous")
    return s


def graphic(ident, parent=None):
    return Style("sf:graphic-style", "SFDGraphicStyle", ident, parent)


# --- The theme sheet --------------------------------------------------------------

CELLS = [  # x of the cell style, y of its text and layout, header look, centred, defined inside the table style
    ("body", "body", False, False, False),
    ("header-row", "header-row", True, True, False),
    ("header-column", "header-col", True, True, False),
    ("footer-row", "footer", True, True, False),
    ("grl-0", "grl-0", True, False, True),
    ("grl-1", "grl-1", True, False, False),
    ("grl-2", "grl-2", True, False, False),
    ("grl-3", "grl-3", True, False, False),
    ("grl-4", "grl-4", True, False, True),
]
VECTORS = ["body", "border", "header-body", "header-border", "header-separator", "footer-body", "footer-border",
           "footer-separator", "grl-0", "grl-1", "grl-2", "grl-3", "grl-4"]
CELL_PROPERTIES = ["Body", "HeaderRow", "HeaderColumn", "FooterRow"] + ["GroupingRow%d" % i for i in range(5)]
VECTOR_PROPERTIES = ["Body", "Border", "HeaderBody", "HeaderBorder", "HeaderSeparator", "FooterBody", "FooterBorder",
                     "FooterSeparator"] + ["GroupingLevel%d" % i for i in range(5)]
SERIES_TILES = ["blue", "red", "yellow", "green", "gray", "purple"]
SERIES_LINES = [(0.208, 0.306, 0.400), (0.549, 0.275, 0.290), (0.753, 0.576, 0.184), (0.227, 0.357, 0.173),
                (0.271, 0.259, 0.259), (0.322, 0.271, 0.424)]
CHART_TEXTS = ["SFCChartTitle", "SFCLegend", "SFCCategoryAxis", "SFCCategoryAxisTitle", "SFCValueAxis",
               "SFCValueAxisTitle", "SFCValueAxisY2", "SFCValueAxisY2Title", "SFCTrendlineEquation",
               "SFCTrendlineRSquared"]
CHART_3D_TYPES = ["Area", "Bar", "Column", "Line", "Pie", "StackedArea"]
SERIES_2D_TYPES = ["Area", "Bar", "Column", "Line", "Mixed", "Pie", "Scatter"]
SERIES_3D_TYPES = ["Area", "Bar", "Column", "Line", "Pie"]
SIDES = ["Bottom", "Left", "Right", "Top"]


class Theme:
    def __init__(self):
        self.styles = {}  # theme style by ident
        self.date_format = E("sf:date-format", [("sf:format-string", "M/d/yy, h:mm a")], kind="SFUDateFormat")
        self.duration_format = E("sf:duration-format", [("sf:format-string", "hhh mmm sss")],
                                 kind="SFUDurationFormat")
        self.cell_tabs = E("sf:tabs", kids=[E("sf:tabstop", [("sf:pos", "72"), ("sf:align", "left")])],
                           kind="SFWPTabs")

    def keep(self, s):
        self.styles[s.ident] = s
        return s

    def number_format(self, currency, fmt="#,##0.###;-#,##0.###"):
        return E("sf:number-format", [("sf:format-string", fmt), ("sf:currency-code", currency)],
                 kind="SFUNumberFormat")

    def cell(self, x, y, header, centred, pad):
        text = self.keep(paragraph("tabular-default-%s-cell-paragraph-style-id" % y, font="GillSans",
                                   size=40 if header else 36))
        text.set("sf:defaultTabStops", real(0)).set("sf:tabs", self.cell_tabs).set("sf:keepLinesTogether", flag(1))
        text.set("sf:fontColor", white(1 if header else 0))
        if centred:
            text.set("sf:alignment", integer(2))
        if header:
            text.set("sf:textShadow", shadow(90, 2, 2, 0.6))
        lay = self.keep(layout("tabular-default-%s-cell-layout-style-id" % y))
        lay.set("sf:padding", pad).set("sf:verticalAlignment", integer(1))
        c = self.keep(Style("sf:cell-style", "SFTCellStyle", "tabular-default-%s-cell-style-id" % x))
        c.set("sf:opacity", real(1)).set("sf:SFTCellTextWrapProperty", flag(1))
        c.set("sf:SFTCellStylePropertyFormatType", integer(255))
        c.set("sf:SFTCellStylePropertyNumberFormat", self.number_format("USD"))
        c.set("sf:SFTCellStylePropertyDateTimeFormat", self.date_format)
        c.set("sf:SFTCellStylePropertyDurationFormat", self.duration_format)
        c.set("sf:paragraphStyle", text)
        c.set("sf:fill", textured_fill("blue") if header else null())
        c.set("sf:layoutStyle", lay)
        return c

    def series(self, i):
        name = "Series_%d" % i
        s = self.keep(Style("sf:chart-series-style", "SFCSeriesStyle", name, name=name,
                            after=[("sf:seriesIndex", str(i))]))
        colour = SERIES_TILES[i]
        r, g, b = SERIES_LINES[i]
        # The bar and mixed charts fill their bars as the column chart does:
        # one fill, named again.
        column = textured_fill(colour)
        fills = {"Column": column, "Bar": column, "Area": textured_fill(colour), "Pie": textured_fill(colour),
                 "Line": null(), "Mixed": column, "Scatter": null()}
        labels = []
        # 2D: fill, stroke, shadow and opacity of every chart type.
        strokes = {}
        for t in SERIES_2D_TYPES:
            s.set("sf:SFC2D%sFillProperty" % t, fills[t])
            strokes[t] = stroke(6, rgb(r, g, b)) if t == "Line" else stroke(1, rgb(r, g, b), solid=t == "Scatter")
            s.set("sf:SFC2D%sStrokeProperty" % t, strokes[t])
            s.set("sf:SFC2D%sShadowProperty" % t, NULL_SHADOW)
            s.set("sf:SFC2D%sOpacityProperty" % t, real(1))
        # Data-point symbols of the line and scatter charts.
        for t in ("Line", "Scatter"):
            s.set("sf:SFC2D%sSymbolProperty" % t, integer(i % 5 + 1))
            s.set("sf:SFC2D%sSymbolPathProperty" % t,
                  E("sf:bezier", [("sfa:path", "M 0 0 L 6 0 L 6 6 L 0 6 Z")], kind="NSBezierPath"))
            s.set("sf:SFC2D%sSymbolSizeProperty" % t, real(9))
            s.set("sf:SFC2D%sSymbolFillProperty" % t, rgb(r, g, b))
        # 3D: a texture package per chart type, edged with the type's 2D
        # stroke, without shadow.
        for k, t in enumerate(SERIES_3D_TYPES):
            s.set("sf:SFC3D%sFillProperty" % t, self.texture_package(i, k))
            s.set("sf:SFC3D%sStrokeProperty" % t, strokes[t])
            s.set("sf:SFC3D%sShadowProperty" % t, NULL_SHADOW)
        # Value labels: their style, position and what they show.
        for t in ("Pie", "Line", "Mixed", "Bar", "Area"):
            label = self.keep(paragraph("%s_SFC%sSeriesValueParagraphStyleProperty" % (name, t),
                                        "chart-paragraph-style-default", "GillSans", 24 if t == "Pie" else 20))
            if t == "Pie":
                label.set("sf:alignment", integer(2))
            if t in ("Pie", "Bar", "Mixed"):
                label.set("sf:fontColor", white(1)).set("sf:textShadow", shadow(90, 1, 3, 0.5))
            elif t == "Area":
                label.set("sf:fontColor", white(0))
            s.set("sf:SFC%sSeriesValueParagraphStyleProperty" % t, label)
            labels.append(label)
        for t in SERIES_2D_TYPES:
            s.set("sf:SFC%sSeriesValueLabelPositionProperty" % t, integer(0))
            s.set("sf:SFC%sSeriesShowValueLabelsProperty" % t, flag(0))
        s.set("sf:SFCSeriesValueLabelNumberFormat", self.number_format("CNY"))
        s.set("sf:SFCSeriesValueLabelFormatTypeProperty", integer(0))
        s.set("sf:SFCSeriesValueLabelDateTimeFormat", self.date_format)
        s.set("sf:SFCSeriesValueLabelDurationFormat", self.duration_format)
        s.set("sf:SFCSeriesValueLabelShowSeriesNameProperty", flag(0))
        s.set("sf:SFCSeriesValueLabelShowCategoryNameProperty", flag(0))
        # Error bars and trend lines.
        s.set("sf:SFCSeriesErrorBarStrokeProperty", stroke(1, white(0)))
        s.set("sf:SFCSeriesErrorBarShadowProperty", NULL_SHADOW)
        for p in ("ErrorBarTypeProperty", "ErrorBarStyleProperty", "ErrorBarFixedValueProperty",
                  "ErrorBarPercentValueProperty", "ErrorBarStdDevValueProperty", "ErrorBarScatterXTypeProperty",
                  "ErrorBarScatterXStyleProperty", "ErrorBarScatterXFixedValueProperty",
                  "ErrorBarScatterXPercentValueProperty", "ErrorBarScatterXStdDevValueProperty"):
            s.set("sf:SFCSeries" + p, integer(0) if "Type" in p or "Style" in p else real(1))
        s.set("sf:SFCSeriesTrendlineTypeProperty", integer(0))
        s.set("sf:SFCSeriesTrendlineShadowProperty", NULL_SHADOW)
        for p in ("TrendlineShowEquationProperty", "TrendlineShowRSquaredProperty", "TrendlineOrderProperty",
                  "TrendlinePeriodProperty", "TrendlineLabelProperty"):
            s.set("sf:SFCSeries" + p, integer(2) if "Order" in p or "Period" in p else flag(0))
        s.set("sf:SFCSeriesTrendlineEquationOpacityProperty", real(1))
        s.set("sf:SFCSeriesTrendlineRSquaredOpacityProperty", real(1))
        s.labels = labels
        return s

    def texture_package(self, i, k):
        """A 3D fill: the texture of marble bar i (flat on the bar chart,
        shaded on the area chart, none on the others) and its lighting
        parameters, 25 entries."""
        letter = "ABCDEF"[i]
        pairs = []

        def pair(key, value):
            pairs.append(E("sfa:pair", [("sfa:key", key)], [value]))

        def value(v, t="f"):
            return E("sfa:value", kids=[num(v, t)])

        def sub(keys, array=False):
            inner = [E("sfa:pair", [("sfa:key", kk)], [value(vv)]) for kk, vv in keys]
            if array:
                inner.append(E("sfa:pair", [("sfa:key", "SFCTextureComponentsKey")], [
                    E("sfa:value", kids=[E("sfa:mutable-array", kids=[real(1), real(1), real(1), real(1)],
                                           kind="NSMutableArray")])]))
            return E("sfa:value", kids=[E("sfa:mutable-dictionary", kids=inner, kind="NSMutableDictionary")])

        colour = SERIES_LINES[i]
        pair("SFCTextureBaseColorKey", sub([("SFCTextureRedKey", colour[0]), ("SFCTextureGreenKey", colour[1]),
                                            ("SFCTextureBlueKey", colour[2]), ("SFCTextureAlphaKey", 1)], True))
        pair("SFCTextureSpecularColorKey", sub([("SFCTextureRedKey", 1), ("SFCTextureGreenKey", 1),
                                                ("SFCTextureBlueKey", 1), ("SFCTextureAlphaKey", 1)], True))
        pair("SFCTextureEmissiveColorKey", sub([("SFCTextureRedKey", 0), ("SFCTextureGreenKey", 0),
                                                ("SFCTextureBlueKey", 0), ("SFCTextureAlphaKey", 1)], True))
        pair("SFCTextureTransformKey", sub([("SFCTextureScaleXKey", 1), ("SFCTextureScaleYKey", 1),
                                            ("SFCTextureOffsetXKey", 0), ("SFCTextureOffsetYKey", 0)]))
        kind = {"Area": "grad", "Bar": "flat"}.get(SERIES_3D_TYPES[k])
        if kind:
            path = "Charts/Fills/Textures/Marble.sfctex/stone_marble_bar%s_%s_hi-Layer0Image.jpg" % (letter, kind)
            pair("SFCTextureImageKey", E("sfa:value", [("sf:path", path), ("sf:displayname", path),
                                                       ("sf:resource-type", "1"), ("sf:hfs-type", "0")],
                                         kind="SFEData"))
        else:
            pair("SFCTextureImageKey", value(0, "i"))
        for key, v, t in (("SFCTextureBaseShininessKey", 0.5, "f"), ("SFCTextureBaseOpacityKey", 1, "f"),
                          ("SFCTextureBumpinessKey", 0, "f"), ("SFCTextureReflectivityKey", 0.1, "f"),
                          ("SFCTextureRimLightingIntensityKey", 0.2, "f"), ("SFCTextureRimLightingWidthKey", 0.1, "f"),
                          ("SFCTextureMappingKey", 1, "i"), ("SFCTextureWrapKey", 1, "i"),
                          ("SFCTextureTilingKey", 1, "i"), ("SFCTextureScaleKey", 1, "f"),
                          ("SFCTextureRotationKey", 0, "f"), ("SFCTextureBlendModeKey", 0, "i"),
                          ("SFCTextureLightingModelKey", 1, "i"), ("SFCTextureAmbientKey", 0.3, "f"),
                          ("SFCTextureDiffuseKey", 0.8, "f"), ("SFCTextureSpecularKey", 0.4, "f"),
                          ("SFCTextureEmissiveKey", 0, "f"), ("SFCTextureGlossKey", 0.5, "f"),
                          ("SFCTextureFresnelKey", 0, "f"), ("SFCTextureVersionKey", 1, "i")):
            pair(key, value(v, t))
        assert len(pairs) == 25
        return E("sf:texture-fill", [("sf:technique", "texture")], [E("sf:dictionary", kids=pairs)],
                 kind="SFC3DTexturePackage")

    def chart(self, series):
        c = self.keep(Style("sf:chart-style", "SFCChartStyle", "chart-style-default"))
        empty = pattern(False)
        # 2D: borders, tick marks and grid lines on four sides, the plot's
        # background, the gaps between sets and bars.
        for n, side in enumerate(SIDES):
            c.set("sf:SFC2D%sBorderStrokeProperty" % side, stroke(1, white(0.5)))
            c.set("sf:SFC2D%sBorderShadowProperty" % side, NULL_SHADOW)
            c.set("sf:SFC2D%sBorderOpacityProperty" % side, real(1))
            c.set("sf:SFC2D%sMajorTickmarksProperty" % side, integer(0))
            c.set("sf:SFC2D%sMinorTickmarksProperty" % side, integer(0))
            c.set("sf:SFC2D%sTickmarksStrokeProperty" % side, stroke(1, white(0)))
            c.set("sf:SFC2D%sMajorGridlinesStrokeProperty" % side, stroke(1, white(0.75)))
            c.set("sf:SFC2D%sMinorGridlinesStrokeProperty" % side, stroke(1, white(0.75), pat=empty))
            c.set("sf:SFC2D%sGridlinesShadowProperty" % side, NULL_SHADOW)
        c.set("sf:SFC2DInterSetGapProperty", real(40)).set("sf:SFC2DInterBarGapProperty", real(0))
        c.set("sf:SFC2DBackgroundFillProperty", null())
        c.set("sf:SFC2DBackgroundStrokeProperty", stroke(1, white(0), pat=empty))
        c.set("sf:SFC2DBackgroundShadowProperty", NULL_SHADOW)
        c.set("sf:SFC2DBackgroundOpacityProperty", real(1))
        # 3D: scene, camera, lighting, material, floor, walls, bevels,
        # shadows, reflections; a scale and a lighting package per chart type.
        c.set("sf:SFC3DSceneRotationProperty",
              E("sf:vector3", [("sf:x", "18.5"), ("sf:y", "-18.125"), ("sf:z", "0")], kind="SFC3DVector"))
        for p, v in (("CameraTypeProperty", integer(0)), ("CameraDistanceProperty", real(1)),
                     ("FieldOfViewProperty", real(30)), ("LightingPackageProperty", string("Soft Light")),
                     ("MaterialPackageProperty", string("Default")), ("LightingIntensityProperty", real(1)),
                     ("AmbientLightProperty", real(0.3)), ("FloorProperty", flag(0)), ("FloorDepthProperty", real(2)),
                     ("FloorFillProperty", white(0.9)), ("FloorOpacityProperty", real(1)),
                     ("WallsProperty", flag(0)), ("WallFillProperty", white(0.95)), ("WallOpacityProperty", real(1)),
                     ("BevelEdgesProperty", flag(0)), ("BevelSizeProperty", real(1)),
                     ("ChartDepthProperty", real(1)), ("ShadowsProperty", flag(1)),
                     ("ShadowOpacityProperty", real(0.5)), ("ShadowAngleProperty", real(315)),
                     ("ReflectionsProperty", flag(0)), ("ReflectionOpacityProperty", real(0.5)),
                     ("SpecularHighlightsProperty", flag(1)), ("SmoothEdgesProperty", flag(1)),
                     ("InteriorShadingProperty", flag(1)), ("LabelsFacingProperty", flag(1)),
                     ("PieDepthProperty", real(1)), ("AreaDepthProperty", real(1)),
                     ("LineDepthProperty", real(1))):
            c.set("sf:SFC3D" + p, v)
        for t in CHART_3D_TYPES:
            c.set("sf:SFC3D%sScaleProperty" % t,
                  E("sf:vector3", [("sf:x", "1"), ("sf:y", "1"), ("sf:z", "1")], kind="SFC3DVector"))
            c.set("sf:SFC3D%sLightingPackageProperty" % t, string("Soft Light"))
            c.set("sf:SFC3D%sEdgeStrokeProperty" % t, stroke(0.5, white(0, 0.5)))
        # Axes, labels, legend, title, trend lines and number formats.
        chart_labels = []
        for t in CHART_TEXTS:
            label = self.keep(paragraph(t + "ParagraphStyleProperty", "chart-paragraph-style-default", "GillSans",
                                        26 if t == "SFCLegend" else 24))
            label.set("sf:fontColor", white(0))
            c.set("sf:%sParagraphStyleProperty" % t, label)
            chart_labels.append(label)
        c.set("sf:SFCChartDefaultSeriesCountProperty", integer(6)).set("sf:SFCChartNewSeriesCountProperty", integer(2))
        c.set("sf:SFCChartTitleVisibleProperty", flag(0)).set("sf:SFCLegendPositionProperty", integer(1))
        c.set("sf:SFCChartDefaultBoundsProperty", E("sf:geometry", kids=[box("sf:size", 395, 340),
                                                                         position(529, 304)], kind="SFDAffineGeometry"))
        c.set("sf:SFCLegendDefaultBoundsProperty", E("sf:geometry", kids=[box("sf:size", 395, 31),
                                                                          position(529, 241)], kind="SFDAffineGeometry"))
        c.set("sf:SFCValueAxisStepsProperty", integer(4))
        c.set("sf:SFCValueAxisY2StepsProperty", integer(4))
        c.set("sf:externalTextWrap", E("sf:external-text-wrap", [
            ("sf:wrap-style", "regular"), ("sf:floating-wrap-enabled", "true"), ("sf:direction", "both"),
            ("sf:attachment-wrap-type", "aligned"), ("sf:floating-wrap-type", "directional"), ("sf:margin", "12"),
            ("sf:alpha-threshold", "0.5")], kind="SFWPExternalTextWrap"))
        c.set("sf:SFCChartHiddenSeriesProperty", E("sf:set", kind="NSSet"))
        for axis in ("CategoryAxis", "ValueAxis", "ValueAxisY2"):
            c.set("sf:SFC%sStrokeProperty" % axis, stroke(1, white(0)))
            c.set("sf:SFC%sShadowProperty" % axis, NULL_SHADOW)
            c.set("sf:SFC%sOpacityProperty" % axis, real(1))
            c.set("sf:SFC%sVisibleProperty" % axis, flag(1))
            c.set("sf:SFC%sTitleVisibleProperty" % axis, flag(0))
            c.set("sf:SFC%sLabelsVisibleProperty" % axis, flag(1))
            c.set("sf:SFC%sLabelAngleProperty" % axis, real(0))
            c.set("sf:SFC%sNumberFormat" % axis, self.number_format("USD"))
            c.set("sf:SFC%sFormatTypeProperty" % axis, integer(0))
            c.set("sf:SFC%sTickmarksProperty" % axis, integer(1))
            c.set("sf:SFC%sDateTimeFormat" % axis, self.date_format)
        for axis in ("ValueAxis", "ValueAxisY2"):
            c.set("sf:SFC%sDurationFormat" % axis,
                  E("sf:duration-format", [("sf:format-string", "hh:mm:ss")], kind="SFUDurationFormat"))
            for p, v in (("MinimumProperty", null()), ("MaximumProperty", null()), ("ScaleTypeProperty", integer(0)),
                         ("ShowMinimumProperty", flag(0)), ("ShowMaximumProperty", flag(0)),
                         ("MinorStepsProperty", integer(0)), ("UnitsProperty", string("")),
                         ("PrefixProperty", string("")), ("SuffixProperty", string(""))):
                c.set("sf:SFC%s%s" % (axis, p), v)
        c.set("sf:SFCLegendStrokeProperty", stroke(1, white(0), pat=empty))
        c.set("sf:SFCLegendFillProperty", null())
        c.set("sf:SFCLegendShadowProperty", shadow(315, 2, 4, 0.4))
        c.set("sf:SFCLegendOpacityProperty", real(1))
        c.set("sf:SFCLegendVisibleProperty", flag(1))
        c.set("sf:SFCChartTitleStrokeProperty", stroke(1, white(0), solid=False))
        c.set("sf:SFCChartTitleShadowProperty", shadow(315, 2, 4, 0.4))
        c.set("sf:SFCChartTitleOpacityProperty", real(1))
        c.set("sf:SFCChartTitlePositionProperty", integer(0))
        c.set("sf:SFCChartBackgroundShadowProperty", shadow(315, 3, 6, 0.4))
        c.set("sf:SFCChartTrendlineStrokeProperty", stroke(1, white(0)))
        c.set("sf:SFCChartTrendlineShadowProperty", NULL_SHADOW)
        c.set("sf:SFCChartTrendlineHeadLineEndProperty", line_end())
        c.set("sf:SFCChartTrendlineTailLineEndProperty", line_end())
        c.set("sf:SFCSeriesErrorBarHeadLineEndProperty", line_end())
        c.set("sf:SFCSeriesErrorBarTailLineEndProperty", line_end())
        c.set("sf:SFCTrendlineEquationStrokeProperty", stroke(1, white(0), solid=False))
        c.set("sf:SFCTrendlineRSquaredStrokeProperty", stroke(1, white(0), solid=False))
        c.set("sf:SFCValueAxisTitleShadowProperty", shadow(315, 2, 4, 0.4))
        c.set("sf:SFCCategoryAxisDurationFormat",
              E("sf:duration-format", [("sf:format-string", "hh:mm")], kind="SFUDurationFormat"))
        c.set("sf:SFCTrendlineEquationNumberFormat", self.number_format("USD", "0.00"))
        c.set("sf:SFCTrendlineRSquaredNumberFormat", self.number_format("USD", "0.0000"))
        c.set("sf:SFCPieWedgeExplosionProperty", real(0))
        c.set("sf:SFCPieStartAngleProperty", real(90))
        c.set("sf:SFCPieLabelDistanceProperty", real(0.5))
        c.set("sf:SFCPieValueNumberFormat", self.number_format("USD", "0%"))
        c.set("sf:SFCMixedValueNumberFormat", self.number_format("USD"))
        c.set("sf:SFCScatterValueNumberFormat", self.number_format("USD"))
        for p, v in (("SFCCategoryAxisTitleShadowProperty", NULL_SHADOW), ("SFCValueAxisY2TitleShadowProperty",
                                                                            NULL_SHADOW),
                     ("SFCTrendlineEquationShadowProperty", NULL_SHADOW), ("SFCValueAxisCrossesProperty", integer(0)),
                     ("SFCChartSeriesDirectionProperty", integer(0)), ("SFCChartPlotAreaInsetProperty", real(0)),
                     ):
            c.set("sf:" + p, v)
        c.set("sf:SFCChartCategoryLabelsProperty", E("sf:mutable-array", kind="NSMutableArray"))
        c.set("sf:SFCChartSeriesNamesProperty", E("sf:mutable-array", kind="NSMutableArray"))
        c.set("sf:SFCChartDataRowsProperty", E("sf:mutable-array", kind="NSMutableArray"))
        c.set("sf:SFCChartDataColumnsProperty", E("sf:mutable-array", kind="NSMutableArray"))
        for i, s in enumerate(series):
            c.set("sf:Series_%d" % i, s)
        c.chart_labels = chart_labels
        return c

    def sheet(self):
        e = []
        t = self
        par = t.keep(default_paragraph())
        lay = t.keep(default_layout())
        lst = t.keep(plain_list("list-style-default", None, ZEROS, DEFAULT_TEXT_INDENTS, name="Free Form"))
        char = t.keep(Style("sf:characterstyle", "SFWPCharacterStyle", "character-style-null", name="None"))
        e += [par, lay, lst, char]

        # Tables. The grouping rows 1 to 4 name the padding of row 0, as
        # their cells are alike.
        grl_pad = padding(4)
        cells = {}
        for x, y, header, centred, nested in CELLS:
            cells[x] = t.cell(x, y, header, centred, grl_pad if x.startswith("grl") else padding(4))
            e.append(t.styles["tabular-default-%s-cell-paragraph-style-id" % y])
        for x, y, header, centred, nested in CELLS:
            if not nested:
                e += [cells[x], t.styles["tabular-default-%s-cell-layout-style-id" % y]]
        vectors = []
        shared = None
        for i, x in enumerate(VECTORS):
            v = t.keep(Style("sf:vector-style", "SFTVectorStyle", "tabular-default-%s-vector-style-id" % x))
            st = stroke(2)
            if i == 6:
                shared = st
            v.set("sf:SFTStrokeProperty", st if i < 7 else shared)
            v.set("sf:SFTBackgroundProperty", flag(0)).set("sf:opacity", real(1))
            vectors.append(v)
            e.append(v)
        table = t.keep(Style("sf:tabular-style", "SFTTableStyle", "tabular-default-style-id",
                             before=[("sf:tabular-style-name-internal", "default")]))
        order = ["body", "header-row", "header-column", "footer-row", "grl-0", "grl-1", "grl-2", "grl-3", "grl-4"]
        for prop, x in zip(CELL_PROPERTIES, order):
            table.set("sf:SFTDefault%sCellStyleProperty" % prop, cells[x])
        for prop, v in zip(VECTOR_PROPERTIES, vectors):
            table.set("sf:SFTDefault%sVectorStyleProperty" % prop, v)
        table.set("sf:SFTTableRowCountProperty", integer(3)).set("sf:SFTTableColumnCountProperty", integer(3))
        table.set("sf:SFTHeaderRowCountProperty", integer(0)).set("sf:SFTHeaderColumnCountProperty", integer(0))
        table.set("sf:SFTFooterRowCountProperty", integer(0))
        table.set("sf:SFTHeaderRowRepeatsProperty", flag(1)).set("sf:SFTHeaderColumnRepeatsProperty", flag(1))
        table.set("sf:SFTTableBandedRowsProperty", flag(0))
        table.set("sf:SFTTableBandedCellFillProperty", rgb(0.723, 0.733, 0.740, 0.3))
        table.set("sf:SFTGroupingRowFillProperty", null()).set("sf:SFTAutoResizeProperty", flag(0))
        table.set("sf:SFTableNameDisplayProperty", flag(0)).set("sf:SFTTableBehaviorProperty", integer(1))
        table.set("sf:SFTDefaultGeometryProperty", geometry(954, 533, 35, 117, locked=None))
        table.set("sf:shadow", NULL_SHADOW).set("sf:fill", null()).set("sf:opacity", real(1))
        table.set("sf:externalTextWrap", E("sf:external-text-wrap", [
            ("sf:wrap-style", "tight"), ("sf:floating-wrap-enabled", "true"), ("sf:direction", "both"),
            ("sf:attachment-wrap-type", "aligned"), ("sf:floating-wrap-type", "directional"), ("sf:margin", "12"),
            ("sf:alpha-threshold", "0.5")], kind="SFWPExternalTextWrap"))
        e.append(table)
        for g in ("grl-0", "grl-4"):
            e += [cells[g], t.styles["tabular-default-%s-cell-layout-style-id" % g]]

        # Text boxes, shapes, lines, notes and the error bubble: a graphic
        # style holding its layout, which holds its text, which holds its list.
        def trio(prefix, font, size, lst):
            text = t.keep(paragraph(prefix + "ParagraphStyleID", font=font, size=size))
            text.set("sf:keepLinesTogether", flag(1))
            return text, t.keep(layout(prefix + "LayoutStyleID"))

        def eight(g, width, solid, lay, fill, ends):
            g.set("sf:stroke", stroke(width, white(0), solid))
            g.set("sf:tailLineEnd", line_end() if ends else null()).set("sf:blendMode").set("sf:filters")
            g.set("sf:layoutStyle", lay if lay else null()).set("sf:fill", fill)
            g.set("sf:headLineEnd", line_end() if ends else null()).set("sf:opacity", real(1))

        # The slides' text boxes and table cells derive their text from the
        # text box and body cell styles and write their alignment empty: a
        # centred value here would centre every line the page has left-aligned.
        # Shapes and lines share the text box's padding, and shapes its list
        # levels.
        box_pad = padding(4)
        textbox_list = None
        for prefix, size, colour, centred, text_shadow, width, solid, fill, ends in (
                ("textbox", 42, 0, False, False, 1, False, null(), False),
                ("shape", 40, 1, True, True, 2, True, textured_fill("blue"), False),
                ("line", 42, 0, True, False, 3, True, null(), True)):
            if prefix == "line":
                lst_p = t.keep(Style("sf:liststyle", "SFWPListStyle", "lineListStyleID", "list-style-default"))
            else:
                lst_p = t.keep(plain_list(prefix + "ListStyleID", "list-style-default", TEXTBOX_LABEL_INDENTS, ZEROS,
                                          arrays=textbox_list.arrays if textbox_list else None))
                textbox_list = textbox_list or lst_p
            text, plo = trio(prefix, "GillSans", size, lst_p)
            text.set("sf:fontColor", white(colour))
            if centred:
                text.set("sf:alignment", integer(2))
            if text_shadow:
                text.set("sf:textShadow", shadow(90, 1, 3, 0.5))
            text.set("sf:listStyle", lst_p)
            plo.set("sf:padding", box_pad).set("sf:verticalAlignment", integer(1)).set("sf:layoutParagraphStyle", text)
            g = t.keep(graphic(prefix + "StyleID"))
            eight(g, width, solid, plo, fill, ends)
            e += [g, plo, text, lst_p]

        note_list = t.keep(plain_list("stickyNoteListStyleID", "list-style-default", ZEROS, DEFAULT_TEXT_INDENTS,
                                      arrays=lst.arrays))
        text, nlay = trio("stickyNote", "MarkerFelt-Thin", 16, note_list)
        text.set("sf:fontColor", white(0.2)).set("sf:listStyle", note_list)
        nlay.set("sf:padding", padding(20)).set("sf:layoutParagraphStyle", text)
        g = t.keep(graphic("stickyNoteStyleID"))
        g.set("sf:stroke", stroke(1, white(0), False)).set("sf:filters", filters("SFIUDropShadow"))
        g.set("sf:layoutStyle", nlay).set("sf:fill", rgb(0.980, 0.941, 0.529)).set("sf:opacity", real(1))
        e += [g, nlay, text, note_list]

        for ident, ends in (("webStyleID", True), ("imageStyleID", False), ("quicktimeStyleID", True)):
            g = t.keep(graphic(ident))
            eight(g, 1, False, None, null(), ends)
            e.append(g)

        error_list = t.keep(Style("sf:liststyle", "SFWPListStyle", "kSFTErrorWarningListStyleID", "list-style-default"))
        text, elay = trio("kSFTErrorWarning", "LucidaGrande", 11, error_list)
        text.set("sf:listStyle", error_list)
        elay.set("sf:layoutParagraphStyle", text)
        g = t.keep(graphic("kSFTErrorWarningBubbleStyleID"))
        g.set("sf:stroke", stroke(1, white(0.753))).set("sf:filters", filters("SFIUDropShadow"))
        g.set("sf:layoutStyle", elay)
        stops = [E("sf:gradient-stop", [("sf:fraction", F(at))], [white(1 if at == 0 else 0.85)], kind="SFRGradientStop")
                 for at in (0, 1)]
        g.set("sf:fill", E("sf:angle-gradient", [("sf:opacity", "1"), ("sf:type", "linear"), ("sf:angle", "90")], [
            E("sf:stops", kids=stops, kind="NSMutableArray")], kind="SFRAngleGradient"))
        g.set("sf:tailLineEnd", line_end()).set("sf:headLineEnd", line_end()).set("sf:opacity", real(1))
        e += [g, elay, text, error_list]

        notes = t.keep(paragraph("slideNotesParagraphStyleID", font="LucidaGrande", size=22))
        notes.set("sf:keepLinesTogether", flag(1))
        e.append(notes)

        conn = t.keep(Style("sf:connection-style", "SFDConnectionLineStyle", "connectionLineID"))
        conn.set("sf:stroke", stroke(3)).set("sf:headOffset", real(0)).set("sf:tailOffset", real(0))
        conn.set("sf:opacity", real(1))
        e.append(conn)

        # Charts: the chart text default, the series and the chart style; the
        # series 2 and 5 are written inside the chart style.
        e.append(t.keep(default_paragraph(chart=True)))
        series = [t.series(i) for i in range(6)]
        for i in (0, 1, 3, 4):
            e.append(series[i])
            e += series[i].labels
        chart = t.chart(series)
        e.append(chart)
        e += chart.chart_labels
        for i in (2, 5):
            e.append(series[i])
            e += series[i].labels
        return e


# --- Masters ----------------------------------------------------------------------

MASTERS = [  # name, title and body shown, title box, body box, object box (w, h, x, y), thumbnail number
    ("Bullets", 0, 1, (824, 192, 100, 20), (824, 568, 100, 100), (395, 403, 529, 182), 0),
    ("Title &amp; Bullets", 1, 1, (824, 192, 100, 20), (824, 450, 100, 218), (395, 403, 529, 241), 4),
    ("Title - Center", 1, 0, (824, 300, 100, 234), (824, 186, 100, 542), (727, 449, 148, 235), 14),
    ("Title &amp; Subtitle", 1, 1, (824, 260, 100, 129), (824, 89, 100, 396), (727, 449, 148, 235), 3),
    ("Photo - Horizontal", 1, 0, (824, 134, 100, 580), (824, 48, 100, 720), (727, 449, 148, 235), 15),
    ("Photo - Horizontal Reflection", 1, 0, (824, 134, 100, 580), (824, 48, 100, 720), (727, 449, 148, 235), 16),
    ("Photo - Vertical", 1, 1, (462, 260, 50, 111), (462, 260, 50, 377), (395, 403, 529, 241), 17),
    ("Photo - Vertical Reflection", 1, 1, (462, 260, 50, 111), (462, 260, 50, 377), (395, 403, 529, 241), 18),
    ("Title - Top", 1, 0, (824, 192, 100, 20), (824, 450, 100, 218), (727, 449, 148, 235), 13),
    ("Blank", 0, 0, (824, 192, 100, 20), (824, 450, 100, 218), (825, 569, 99, 99), 12),
    ("Title &amp; Bullets - Left", 1, 1, (824, 192, 100, 20), (397, 450, 100, 218), (395, 403, 529, 241), 20),
    ("Title &amp; Bullets - 2 Column", 1, 1, (824, 192, 100, 20), (824, 450, 100, 218), (395, 403, 529, 241), 11),
    ("Title &amp; Bullets - Right", 1, 1, (824, 192, 100, 20), (312, 450, 612, 218), (395, 403, 132, 241), 21),
    ("Title, Bullets &amp; Photo", 1, 1, (824, 192, 100, 20), (397, 450, 100, 218), (395, 403, 529, 241), 19),
]
MASTER_ORDER = [3, 1, 11, 0, 9, 8, 2, 4, 5, 6, 7, 13, 10, 12]
GUIDES = {1: ([116, 443], []), 8: ([116, 443], []), 11: ([116, 443], []), 3: ([259, 441], []),
          4: ([309, 647], []), 5: ([309, 647], []), 6: ([241, 507], [281, 727]), 7: ([241, 507], [281, 727]),
          10: ([116, 443], [299, 727]), 13: ([116, 443], [299, 727]), 12: ([116, 443], [330, 768])}
# Photo: picture, natural size, geometry (w, h as written, x, y), crop box, placeholder size.
GIRLS = ("Happy Girls.jpg", (914, 567), (640, "397.02407836914062", 192, 129), (640, 359, 192, 129),
         ("639.32037353515625", "359.61770629882812"))
SNOWCONE = ("Girl and Snowcone.jpg", (509, 764), (332, "498.32614135742188", 561, 127), (332, 443, 561, 155),
            ("332.25", "443"))
SNOWCONE_SMALL = ("Girl and Snowcone.jpg", (509, 764), (323, "484.81729125976562", 565, 200), (323, 431, 565, 227),
                  ("323.25", "431"))
PHOTOS = {4: GIRLS, 5: GIRLS, 6: SNOWCONE, 7: SNOWCONE, 13: SNOWCONE_SMALL}
BULLET_LABELS = [0, 25, 60, 95, 130, 165, 193, 221, 249]
PLAIN_LABELS = [0, 0, 0, 0, 0, 0, 28, 56, 84]
CROPS = {}


def bulleted(k):
    return k <= 1 or k >= 8


def media(k, style):
    name, natural, (gw, gh, gx, gy), crop, (pw, ph) = PHOTOS[k]
    cw, ch, cx, cy = crop
    # A reflection master shows the photo of its plain twin: one crop box.
    if crop not in CROPS:
        CROPS[crop] = geometry(cw, ch, cx, cy, locked=None)
    return E("sf:media", [("sf:placeholder", "true"), ("key:inheritance", "prototype"), ("key:tag", "Media")], [
        geometry(gw, 0, gx, gy, locked="sf:aspectRatioLocked", natural=natural, size_h=gh),
        E("sf:style", kids=[style.e()]),
        E("sf:placeholder-size", [("sfa:w", pw), ("sfa:h", ph)]),
        E("sf:masking-shape-path-source", kids=[E("sf:bezier-path", kids=[
            E("sf:bezier", [("sfa:path", "M 0 0 L %s 0 L %s %s L 0 %s Z M 0 0" % (F(cw), F(cw), F(ch), F(ch)))],
              kind="NSBezierPath")], kind="SFDBezierPathSource")]),
        E("sf:crop-geometry", kids=[CROPS[crop]]),
        E("sf:content", kids=[E("sf:image-media", kids=[
            E("sf:filtered-image", kids=[photo_binary(name, *natural)], kind="SFRFilteredImage")],
            kind="SFDImageMedia")])], kind="SFDImageInfoDowngrader")


def master_sheet(theme, k):
    m = MASTERS[k]
    e = []

    restated = {}

    def restate(ident):
        base = theme.styles[ident]
        restated[ident] = Style(base.element, base.kind, ident, ident)
        e.append(restated[ident])

    for x in VECTORS:
        restate("tabular-default-%s-vector-style-id" % x)
    for x in ("header-column", "header-row", "body", "footer-row", "grl-0", "grl-1", "grl-2", "grl-3", "grl-4"):
        restate("tabular-default-%s-cell-style-id" % x)
    restate("tabular-default-style-id")
    ys = [c[1] for c in [CELLS[2], CELLS[1], CELLS[0], CELLS[3]] + CELLS[4:]]
    for y in ys:
        restate("tabular-default-%s-cell-paragraph-style-id" % y)
    for y in ys:
        restate("tabular-default-%s-cell-layout-style-id" % y)
    for x in ("textbox", "shape", "stickyNote"):
        restate(x + "ParagraphStyleID")
        restate(x + "LayoutStyleID")
        restate(x + "StyleID")
    # A restated style keeps the theme's properties: the same values and
    # objects, its nested styles being the sheet's own restatements. The
    # table and cell styles stay empty: every table property comes from the
    # theme's table style and its cells.
    for ident, style in restated.items():
        if style.kind in ("SFTCellStyle", "SFTTableStyle"):
            continue
        for prop, value in theme.styles[ident].props:
            if isinstance(value, Style):
                value = restated.get(value.ident, value)
            style.set(prop, value)

    par = Style("sf:paragraphstyle", "SFWPParagraphStyle", "paragraph-style-default", name="Free Form")
    par.set("sf:defaultTabStops", real(46)).set("sf:fontSize", real(14))
    chart_text = Style("sf:paragraphstyle", "SFWPParagraphStyle", "chart-paragraph-style-default")
    chart_text.set("sf:keepLinesTogether", flag(1))
    lay = Style("sf:layoutstyle", "SFWPLayoutStyle", "layout-style-default", name="Normal")
    char_null = Style("sf:characterstyle", "SFWPCharacterStyle", "character-style-null", name="None")
    char_default = Style("sf:characterstyle", "SFWPCharacterStyle", "character-style-default", name="Normal")
    char_default.set("sf:fontSize", real(14))
    lst = plain_list("list-style-default", None, ZEROS, DEFAULT_TEXT_INDENTS, name="Free Form")

    # The headline list: bullets from level 2 on the bulleted masters. Its
    # first level, without a label, is the default list's first level.
    headline = Style("sf:liststyle", "SFWPListStyle", "headlineListStyleID")
    bullet = None
    types, geoms = lst.arrays
    if bulleted(k):
        bullet = Style("sf:characterstyle", "SFWPCharacterStyle", parent="character-style-null")
        bullet.set("sf:fontSize", real(70))
        labels = []
        for level in range(1, 9):
            # Levels 7 to 9 are drawn with the label of level 6.
            if level <= 5:
                label = E("sf:text-label", [("sf:type", "bullet"), ("sf:format", "&#x2022;")],
                          [E("sf:label-style", kids=[bullet.e()])], kind="SFWPTextLabelFormat")
            labels.append(E("sf:list-label-typeinfo", [("sf:type", "text")], [label], kind="SFWPListLabelTypeInfo"))
        headline.set("sf:listLabelTypes", levels([types.kids[0]] + labels))
        headline.set("sf:listLabelGeometries",
                     levels([geoms.kids[0]] + [label_geometry("1.7100000381469727") for _ in range(8)]))
        headline.set("sf:listLabelIndents", numbers(BULLET_LABELS))
        headline.set("sf:listTextIndents", numbers([0] + [38.94653 if k >= 10 else 45] * 8))
    else:
        headline.set("sf:listLabelTypes", levels([none_type() for _ in range(9)]))
        headline.set("sf:listLabelGeometries", levels([label_geometry() for _ in range(9)]))
        headline.set("sf:listLabelIndents", numbers(PLAIN_LABELS))
        headline.set("sf:listTextIndents", numbers(ZEROS))

    vertical_photo = k in (6, 7)

    def placeholder_text(ident, size):
        s = paragraph(ident, font="GillSans", size=size)
        s.set("sf:fontColor", white(0))
        return s

    title = placeholder_text("titleHeadlineParagraphStyleID", 70 if vertical_photo else 84)
    title.set("sf:alignment", integer(2)).set("sf:keepLinesTogether", flag(1)).set("sf:listStyle", headline)
    level_styles = []
    for level in range(1, 6):
        size, space = 36, 0
        if k == 0:
            size, space = 42, 48
        elif k in (1, 8, 9):
            size, space = 42, 24
        elif k >= 10:
            size, space = 32, 38
        elif vertical_photo:
            size = 34
        s = placeholder_text("level%dHeadlineParagraphStyleID" % level, size)
        if space:
            s.set("sf:spaceBefore", real(space)).set("sf:spaceAfter", real(space))
        else:
            s.set("sf:alignment", integer(2))
        s.set("sf:listStyle", headline)
        level_styles.append(s)
    object_text = placeholder_text("kBGObjectPlaceholderParagraphStyleID", 40).set("sf:alignment", integer(2))
    number_text = placeholder_text("kBGSlideNumberPlaceholderParagraphStyleID", 18).set("sf:alignment", integer(2))

    def placeholder_layout(ident, text, alignment, columns=None):
        s = layout(ident)
        s.set("sf:padding", padding(4))
        if alignment:
            s.set("sf:verticalAlignment", integer(alignment))
        if columns:
            s.set("sf:columns", columns)
        s.set("sf:layoutParagraphStyle", text)
        return s

    body_aligned = k in (0, 1, 8, 9, 10, 12, 13)
    # The two-column master sets its body in two columns.
    columns = E("sf:columns", [("sf:equal-columns", "true"), ("sf:count", "2"), ("sf:gap", "36")],
                kind="SFWPColumns") if k == 11 else None
    title_layout = placeholder_layout("titlePlaceholderLayoutStyleID", title, 2 if k in (3, 6, 7) else 1)
    body_layout = placeholder_layout("bodyPlaceholderLayoutStyleID", level_styles[0], 1 if body_aligned else 0,
                                     columns)
    object_layout = placeholder_layout("kBGObjectPlaceholderLayoutStyleID", object_text, 2 if k == 3 else 1)
    number_layout = placeholder_layout("kBGSlideNumberPlaceholderLayoutStyleID", number_text, 1)
    placeholders = []
    for i, (ident, rect, plo, va) in enumerate((
            ("titlePlaceholderStyleID", m[3], title_layout, 0),
            ("slideNumberPlaceholderStyleID", (27, 29, 498, 729), number_layout, 2),
            ("objectPlaceholderStyleID", m[5], object_layout, 1),
            ("bodyPlaceholderStyleID", m[4], body_layout, 0))):
        s = Style("sf:placeholder-style", "BGPlaceholderStyle", ident, before=[("sfa:sfclass", "")],
                  oid="BGPlaceholderStyle-%d" % (4 * k + i))
        s.set("sf:geometry", geometry(*rect))
        s.set("sf:layoutStyle", plo).set("sf:opacity", real(1)).set("sf:fill", null())
        s.set("sf:shadow", NULL_SHADOW).set("sf:stroke", stroke(1, white(0), False))
        if va:
            s.set("sf:verticalAlignment", integer(va))
        placeholders.append(s)
    slide = Style("sf:slide-style", "BGSlideStyle", "slideStyleID", before=[("sfa:sfclass", "")],
                  oid="BGSlideStyle-%d" % k)
    slide.set("sf:titlePlaceholderVisibility", flag(m[1])).set("sf:bodyPlaceholderVisibility", flag(m[2]))
    slide.set("sf:objectPlaceholderVisibility", flag(0)).set("sf:slideNumberPlaceholderVisibility", flag(0))
    slide.set("sf:fill", white(1))
    slide.set("sf:transition", E("sf:transition-attributes", [("key:type", "none")], [
        E("key:animationAuto", kids=[flag(0)]), E("key:animationDelay", kids=[real(0)])],
        kind="BGTransitionAttributes"))
    slide.set("sf:animationAutoPlay", flag(0)).set("sf:animationDuration", decimal(1))
    slide.set("sf:animationDelay", decimal(0))

    front = [par, chart_text, lay, lst, char_null, char_default, headline, title] + level_styles + [
        object_text, number_text, title_layout, body_layout, object_layout, number_layout] + placeholders + [slide]
    e = front + e
    media_style = None
    if k in PHOTOS:
        media_style = graphic("Media", "imageStyleID")
        e.append(media_style)
    if k in (5, 7):
        image = graphic("imageStyleID", "imageStyleID")
        image.set("sf:filters", filters("SFIUReflection"))
        e.append(image)
    sheet = E("key:stylesheet", kids=[
        E("sf:styles", kids=[s.e() for s in e]),
        E("sf:anon-styles", kids=[bullet.e()] if bullet else []),
        E("sf:parent-ref", [("sfa:IDREF", "SFSStylesheet-0")])], oid="SFSStylesheet-%d" % (k + 1))
    return sheet, slide, placeholders, media_style


def master(theme, k):
    m = MASTERS[k]
    sheet, slide, placeholders, media_style = master_sheet(theme, k)
    kids = [sheet, E("key:style-ref", [("sfa:IDREF", "BGSlideStyle-%d" % k)])]
    infos = {}
    for tag, kind, i in (("key:title-placeholder", "BGTitlePlaceholderInfo", 0),
                         ("key:body-placeholder", "BGBodyPlaceholderInfo", 3),
                         ("key:object-placeholder", "BGObjectPlaceholderInfo", 2),
                         ("key:slide-number-placeholder", "BGSlideNumberPlaceholderInfo", 1)):
        infos[tag] = E(tag, kids=[E("sf:style", kids=[placeholders[i].e()])], oid="%s-%d" % (kind, k))
        kids.append(infos[tag])
    drawables = []
    if m[1]:
        drawables.append(E("sf:title-placeholder-ref", [("sfa:IDREF", "BGTitlePlaceholderInfo-%d" % k)]))
    if m[2]:
        drawables.append(E("sf:body-placeholder-ref", [("sfa:IDREF", "BGBodyPlaceholderInfo-%d" % k)]))
    horizontal, vertical = GUIDES.get(k, ([], []))
    guides = [E("sf:alignment-guide", [("sf:orientation", o), ("sf:offset", str(v))], kind="SFDAlignmentGuideInfo")
              for o, vs in (("horizontal", horizontal), ("vertical", vertical)) for v in vs]

    def layer(n, type_name, drawn, guide_list):
        return E("sf:layer", kids=[
            E("sf:type", kids=[string(type_name)], kind="NSArray"),
            E("sf:drawables", kids=drawn, kind="NSMutableArray"),
            E("sf:guides", kids=guide_list, kind="NSMutableSet")], oid="SFDLayerInfo-%d" % n)

    photo = [media(k, media_style)] if media_style else []
    kids.append(E("key:page", kids=[
        geometry(0, 0, 0, 0),
        E("sf:layers", kids=[layer(2 * k, "BGMasterSlideLayer", drawables, guides),
                             layer(2 * k + 1, "BGMasterSlidePrototypeLayer", photo, [])], kind="NSMutableArray")],
        oid="SFDPageInfo-%d" % k))
    thumb = "thumbs/mt0-%d.jpg" % m[6]
    kids.append(E("key:thumbnails", kids=[E("key:binary", kids=[
        box("sf:size", 60, 45),
        E("sf:data", [("sf:path", thumb), ("sf:displayname", "thumbs/mt0-%d.jpg" % k), ("sf:hfs-type", "1246774599"),
                      ("sf:delay-archiving", "true"), ("sf:sharable", "false")], kind="SFEData")],
        kind="SFRImageBinary")], kind="NSMutableArray"))
    for tag in ("key:events", "key:sticky-notes", "key:build-chunks"):
        kids.append(E(tag, kind="NSMutableArray"))
    return E("key:master-slide", [("key:name", m[0])], kids, oid="BGMasterSlide-%d" % k)


def theme_text():
    theme = Theme()
    root_sheet = E("key:stylesheet", kids=[E("sf:styles", kids=[s.e() for s in theme.sheet()]), E("sf:anon-styles")],
                   oid="SFSStylesheet-0")
    masters = E("key:master-slides", kids=[master(theme, k) for k in range(14)], oid="NSMutableArray-42")
    order = E("key:master-order", kids=[E("key:master-slide-ref", [("sfa:IDREF", "BGMasterSlide-%d" % k)])
                                        for k in MASTER_ORDER], oid="NSMutableArray-199")
    w = Writer()
    for part in (root_sheet, masters, order):
        fixed_ids(part, w.fixed)
    w.write(root_sheet)
    w.write(masters)
    w.lines.append("</key:theme>")
    w.lines.append("</key:theme-list>")
    w.write(order)
    return "\n".join(w.lines) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "Theme.xml"), "w", encoding="ascii", newline="\n") as f:
        f.write(theme_text())


if __name__ == "__main__":
    main()
