#!/usr/bin/env python3
"""Writes the fixed style texts of the Pages writer from the tables below.

SectionPrototypes.xml holds the two page designs "Text Page" and "Blank",
each with its own style sheet, sample text and thumbnail; DefaultStyles.xml
the default style sheet every Pages document carries (the named styles the
user picks from, the defaults of every kind of object and the styles they
nest); TableStyle.xml the table style every converted table names. The
Pages writer for recognised pages uses the same three texts.

Objects that are referred to carry an sfa:ID and are written in full where
they are first used; every later use becomes an "-ref" element, so no
reference can stand before its object. The texts are one line each in the
program; the files break them before each style for reading, and the build
drops those breaks. Run this after changing a table and commit its output:
a test checks that the files still equal what it writes, and another pins
the figures of the texts themselves.

    python3 make_templates.py [output folder]
"""

import os
import sys

# --- Elements -------------------------------------------------------------------


class E:
    """One element: attributes in the order written, children (elements or
    character data). An element with an sfa:ID is an object: written in full
    at its first use, as "<name-ref sfa:IDREF=.../>" after that."""

    __slots__ = ("name", "attrs", "kids")

    def __init__(self, name, attrs=(), kids=()):
        self.name = name
        self.attrs = [a for a in attrs if a is not None]
        self.kids = [k for k in kids if k is not None]

    def oid(self):
        for key, value in self.attrs:
            if key == "sfa:ID":
                return value
        return None


# Containers whose children the files put on lines of their own.
BROKEN = {"sl:section-prototypes", "sl:prototype", "sf:styles"}


class Writer:
    """Writes elements; objects it has written once become references. One
    writer serves the texts in their order in the document, so the style
    sheet can refer to what the prototypes define."""

    def __init__(self):
        self.written = set()

    def write(self, e, out):
        if isinstance(e, str):
            out.append(e)
            return
        oid = e.oid()
        if oid is not None and oid in self.written:
            out.append('<%s-ref sfa:IDREF="%s"/>' % (e.name, oid))
            return
        if oid is not None:
            self.written.add(oid)
        out.append("<" + e.name + "".join(' %s="%s"' % a for a in e.attrs))
        if not e.kids:
            out.append("/>")
            return
        out.append(">")
        brk = "\n" if e.name in BROKEN else ""
        for k in e.kids:
            out.append(brk)
            self.write(k, out)
        out.append(brk + "</" + e.name + ">")


def ID(value):
    return ("sfa:ID", value)


# --- Values ---------------------------------------------------------------------


def num(value, kind):
    return E("sf:number", [("sfa:number", str(value)), ("sfa:type", kind)])


def f(v):
    return num(v, "f")


def i(v):
    return num(v, "i")


def c(v):
    return num(v, "c")


def d(v):
    return E("sf:decimal-number", [("sfa:number", str(v)), ("sfa:type", "d")])


def string(v):
    return E("sf:string", [("sfa:string", v)])


def null():
    return E("sf:null")


def rgb(r, g, b, a="1"):
    return E("sf:color", [("xsi:type", "sfa:calibrated-rgb-color-type"), ("sfa:r", str(r)), ("sfa:g", str(g)),
                          ("sfa:b", str(b)), ("sfa:a", str(a))])


def white(w, a="1"):
    return E("sf:color", [("xsi:type", "sfa:calibrated-white-color-type"), ("sfa:w", str(w)), ("sfa:a", str(a))])


def cmyk(cc, m, y, k, a="1"):
    return E("sf:color", [("xsi:type", "sfa:device-cmyk-color-type"), ("sfa:c", cc), ("sfa:m", m), ("sfa:y", y),
                          ("sfa:k", k), ("sfa:a", a)])


def black():
    return white("0")


def pattern(kind, oid=None, dashes=()):
    inner = E("sf:pattern", kids=[E("sf:element", [("sf:val", v)]) for v in dashes])
    return E("sf:pattern", [ID(oid) if oid else None, ("sf:phase", "0"), ("sf:type", kind)], [inner])


def stroke(width, kind="solid", color=None, oid=None, cap="butt", pat=None):
    """pat: an sf:pattern object to share (written in full once)."""
    return E("sf:stroke", [ID(oid) if oid else None, ("sf:miter-limit", "4"), ("sf:width", str(width)),
                           ("sf:cap", cap), ("sf:join", "miter")],
             [color if color is not None else black(), pat if pat is not None else pattern(kind)])


def shadow(angle, offset, opacity, radius, oid):
    return E("sf:shadow", [ID(oid), ("sf:angle", angle), ("sf:offset", offset), ("sf:radius", radius),
                           ("sf:opacity", opacity)], [black()])


def padding(value, oid=None):
    v = str(value)
    return E("sf:padding", [ID(oid) if oid else None, ("sf:top", v), ("sf:left", v), ("sf:bottom", v),
                            ("sf:right", v)])


def tabs(stops, oid=None):
    return E("sf:tabs", [ID(oid) if oid else None],
             [E("sf:tabstop", [("sf:pos", str(pos)), ("sf:align", align)]) for pos, align in stops])


def wrap(style, floating, inline, attachment, floating_type, margin, alpha):
    """inline None: the attribute is left out."""
    return E("sf:external-text-wrap", [
        ("sf:wrap-style", style), ("sf:floating-wrap-enabled", floating),
        ("sf:inline-wrap-enabled", inline) if inline is not None else None,
        ("sf:direction", "both"), ("sf:attachment-wrap-type", attachment), ("sf:floating-wrap-type", floating_type),
        ("sf:margin", margin), ("sf:alpha-threshold", alpha)])


def geometry(w, h, x, y, locked=None):
    return E("sf:geometry", [("sf:sizesLocked", locked) if locked else None], [
        E("sf:naturalSize", [("sfa:w", w), ("sfa:h", h)]), E("sf:size", [("sfa:w", w), ("sfa:h", h)]),
        E("sf:position", [("sfa:x", x), ("sfa:y", y)])])


def array(kids, mutable=False):
    return E("sf:mutable-array" if mutable else "sf:array", kids=kids)


def prop(name, value=None):
    return E(name, kids=[value] if value is not None else [])


def style(kind, ident=None, name=None, parent=None, oid=None, props=(), extra=()):
    attrs = [("sf:ident", ident) if ident else None, ("sf:name", name) if name else None,
             ("sf:parent-ident", parent) if parent else None, ID(oid) if oid else None] + list(extra)
    return E(kind, attrs, [E("sf:property-map", kids=list(props))])


def listed(vocabulary, values, omit=()):
    """The properties of a vocabulary in its order: a value from values, an
    sf:null for "null", an empty property for the rest; omit leaves some out."""
    out = []
    for p in vocabulary:
        if p in omit:
            continue
        v = values.get(p)
        if v == "null":
            v = null()
        out.append(prop("sf:" + p, v))
    for p in values:
        if p not in vocabulary:
            raise SystemExit("%s is no property of its vocabulary" % p)
    return out


# --- Text styles ------------------------------------------------------------------

PARAGRAPH = [
    "fontName", "fontSize", "fontColor", "bold", "italic", "outline", "outlineColor", "capitalization",
    "underline", "underlineColor", "underlineWidth", "word_underline", "strikethru", "strikethruColor",
    "strikethruWidth", "word_strikethrough", "textShadow", "superscript", "baselineShift", "tracking", "kerning",
    "ligatures", "atsuFontFeatures", "textBackground", "language", "hidden", "alignment", "firstLineIndent",
    "leftIndent", "rightIndent", "lineSpacing", "spaceBefore", "spaceAfter", "defaultTabStops", "tabs",
    "decimalTab", "keepLinesTogether", "keepWithNext", "pageBreakBefore", "widowControl", "hyphenate", "dropCap",
    "paragraphFill", "paragraphBorderType", "paragraphStroke", "paragraphRuleOffset", "paragraphRuleWidth",
    "listStyle", "firstTopicNumber", "outlineLevel", "outlineStyleType", "showInTOC", "tocStyle",
    "followingParagraphStyle",
]
TOC = [p for p in PARAGRAPH if p not in ("outlineStyleType", "showInTOC", "tocStyle")] + [
    "SLTOCEnabledStyles", "SLTOCDisabledStyles", "SLTOCEntryStyle", "SLTOCPageNumberStyle", "SLTOCShowPageNumber"]
# The explicit nulls of the text styles: language, fills, strokes and the
# decoration colours.
NULLS = {p: "null" for p in ("outlineColor", "underlineColor", "strikethruColor", "textBackground", "language",
                             "paragraphFill", "paragraphStroke")}
# What a text style leaves out of the vocabulary.
RARE = ("dropCap", "decimalTab", "firstTopicNumber")
HEADING_OMIT = RARE + ("spaceAfter",)

CHART_ROOT = "chart-paragraph-style-default"


def paragraph(ident=None, name=None, parent=None, oid=None, values=None, omit=RARE, nulls=True):
    v = dict(NULLS) if nulls else {}
    v.update(values or {})
    return style("sf:paragraphstyle", ident, name, parent, oid, listed(PARAGRAPH, v, omit))


def toc(ident, name, oid, values, vocabulary_omit=RARE):
    v = dict(NULLS)
    v.update({"fontColor": black(), "spaceBefore": f(12), "SLTOCShowPageNumber": c(1),
              "SLTOCEnabledStyles": array([]), "SLTOCDisabledStyles": array([])})
    v.update(values)
    return style("sf:tocstyle", ident, name, None, oid, listed(TOC, v, vocabulary_omit),
                 extra=[("sfa:sfclass", "paragraphstyle")])


def list_style(ident, name, oid, labels, label_indents, text_indents, offset="0", parent=None, empty=False,
               classed=False):
    """classed: the indents carry their class, as the labelled lists do."""
    if empty:
        return style("sf:liststyle", ident, name, parent, oid)

    def numbers(values):
        if classed:
            return array([E("sf:number", [("sfa:number", str(v)), ("sfa:type", "f"), ("sfa:sfclass", "number")])
                          for v in values])
        return array([f(v) for v in values])

    def typeinfo(label):
        if label is None:
            return E("sf:list-label-typeinfo", [("sf:type", "none")])
        kind, fmt, first = label
        return E("sf:list-label-typeinfo", [("sf:type", "text")], [
            E("sf:text-label", [("sf:type", kind), ("sf:format", fmt), ("sf:first", str(first))])])

    geometry_ = E("sf:list-label-geometry", [("sf:align", "left"), ("sf:offset", offset), ("sf:scale", "1"),
                                              ("sf:scale-with-text", "true")])
    return style("sf:liststyle", ident, name, parent, oid, [
        prop("sf:listLabelGeometries", array([geometry_] * 9)),
        prop("sf:listLabelIndents", numbers(label_indents)),
        prop("sf:listLabelTypes", array([typeinfo(label) for label in labels])),
        prop("sf:listTextIndents", numbers(text_indents))])


STEP18 = [0, 18, 36, 54, 72, 90, 108, 126, 144]


def list_none(oid, ident="list-style-default"):
    return list_style(ident, "None", oid, [None] * 9, [0] * 9, [0, 36, 72, 108, 144, 180, 216, 252, 288])


def error_list(oid):
    return list_style("kSFTErrorWarningListStyleID", None, oid, None, None, None, parent="list-style-default",
                      empty=True)


SECTION = ["evenPageMaster", "firstPageMaster", "inheritPreviousHF", "oddPageMaster",
           "pageMasterFirstPageDifferent", "pageMasterLeftRightPagesDifferent", "sectionLayoutStyle",
           "sectionPageNumberKind", "sectionPageNumberStart", "startKind"]


def section(ident, name, oid=None, masters="named"):
    """masters: "named" the default headers and footers, "blank" empty names,
    "bare" page masters without any, None an empty property map."""
    if masters is None:
        return style("sf:sectionstyle", ident, name, None, oid)

    def master(kind):
        if masters == "bare":
            return E("sf:pagemaster")
        names = {"named": ("SFWPDefault%sHeaderIdentifier" % kind, "SFWPDefault%sFooterIdentifier" % kind),
                 "blank": ("", "")}[masters]
        return E("sf:pagemaster", [("sl:header", names[0]), ("sl:footer", names[1])])

    return style("sf:sectionstyle", ident, name, None, oid, listed(SECTION, {
        "evenPageMaster": master("Even"), "firstPageMaster": master("First"), "inheritPreviousHF": c(1),
        "oddPageMaster": master("Odd"), "pageMasterFirstPageDifferent": c(0),
        "pageMasterLeftRightPagesDifferent": c(0), "sectionLayoutStyle": "null", "sectionPageNumberKind": i(0),
        "sectionPageNumberStart": i(1), "startKind": i(0)}))


LAYOUT = ["columns", "followingLayoutStyle", "layoutContinuous", "layoutMargins", "layoutParagraphStyle",
          "padding", "verticalAlignment"]


def layout(ident=None, name=None, parent=None, oid=None, values=None, omit=()):
    return style("sf:layoutstyle", ident, name, parent, oid, listed(LAYOUT, values or {}, omit))


def plain_layout(ident, name):
    return layout(ident, name, values={"followingLayoutStyle": "null", "layoutParagraphStyle": "null"})


def character(ident, name=None, parent=None, props=()):
    return style("sf:characterstyle", ident, name, parent, None, [prop("sf:" + k, v) for k, v in props])


# --- Object styles ----------------------------------------------------------------

GRAPHIC = ["blendMode", "externalTextWrap", "fill", "filters", "headLineEnd", "layoutStyle", "opacity", "stroke",
           "tailLineEnd"]
CONNECTION = ["blendMode", "externalTextWrap", "fill", "filters", "headOffset", "layoutStyle", "opacity", "stroke",
              "tailOffset"]


def graphic(ident, name, values, parent=None, vocabulary=GRAPHIC, kind="sf:graphic-style", omit=()):
    return style(kind, ident, name, parent, None, listed(vocabulary, values, omit))


def variant(base, k, values):
    """Variant k of a base object style: named after the base, one higher."""
    return graphic("%s-%d" % (base, k), "%s %d" % (base, k + 1), values, parent=base)


SHAPE_GREEN = rgb("0.41568627953529358", "0.66274511814117432", "0.39215686917304993")


def drop_shadow(descriptor):
    return array([E("sf:core-image-filter-info", kids=[
        descriptor,
        E("sf:overrides", kids=[prop("sf:inputColor", black()), prop("sf:inputDistance", f(2)),
                                prop("sf:inputOpacity", f("0.3")), prop("sf:inputRadius", i(2))])])], mutable=True)


def bubble_fill():
    grey = ("0.96859997510910034", "0.81959998607635498")
    return E("sf:angle-gradient", [("sf:type", "linear"), ("sf:angle", "-1.5707963705062866")], [
        E("sf:stops", kids=[E("sf:gradient-stop", [("sf:fraction", fraction)],
                              [rgb(g, g, g, "0.95999997854232788")])
                            for fraction, g in (("0", grey[0]), ("1", grey[1]))])])


def bubble(descriptor, layout_style, values=None, omit=()):
    v = {"fill": bubble_fill(), "stroke": stroke(1, color=rgb(*(["0.75290000438690186"] * 3))),
         "filters": drop_shadow(descriptor), "layoutStyle": layout_style, "opacity": f(1)}
    v.update(values or {})
    return graphic("kSFTErrorWarningBubbleStyleID", None, v, omit=omit)


def filter_descriptor():
    return E("sf:core-image-filter-descriptor", [ID("SFRCIFilterDescriptor-0"),
                                                 ("sf:filterClassName", "SFIUDropShadow")])


# --- Tables -----------------------------------------------------------------------

GROUPING = rgb("0.69019609689712524", "0.70196080207824707", "0.69803923368453979")
HEADER_COLUMN = rgb("0.86274510622024536", "0.87058824300765991", "0.86666667461395264")
VECTOR_ROLES = ["grl-3", "footer-body", "grl-2", "grl-1", "grl-0", "footer-border", "body", "header-border",
                "footer-separator", "grl-4", "border", "header-separator", "header-body"]
OWN_STROKES = {"footer-body": "SFRStroke-15", "footer-border": "SFRStroke-19", "body": "SFRStroke-20",
               "footer-separator": "SFRStroke-21"}
SHARED_STROKE = {"header-body": "footer-body", "header-border": "footer-border", "header-separator":
                 "footer-separator", "border": "body"}


class TableStyles:
    """The vector and cell styles of the default table, made once so that
    their later uses refer to them."""

    def __init__(self):
        strokes = {}
        self.vector = {}
        for n, role in enumerate(VECTOR_ROLES):
            if role in OWN_STROKES:
                strokes[role] = stroke(1, oid=OWN_STROKES[role])
            line = strokes[SHARED_STROKE[role]] if role in SHARED_STROKE else strokes.get(role)
            if line is None:
                line = stroke(2 if role.startswith("grl") else 1)
            self.vector[role] = style("sf:vector-style", "tabular-default-%s-vector-style-id" % role, None, None,
                                      "SFTVectorStyle-%d" % n, [prop("sf:SFTStrokeProperty", line),
                                                                 prop("sf:SFTBackgroundProperty", c(0)),
                                                                 prop("sf:opacity", f(1))])
        # Cell text: "SFWPParagraphStyle-12" below Heading 2, in a 5-point
        # padding layout; the body's Body text without padding.
        self.cell_paragraph = paragraph(parent="paragraph-style-33", oid="SFWPParagraphStyle-12", nulls=False,
                                        values={"alignment": i(2)},
                                        omit=[p for p in PARAGRAPH if p not in
                                              ("alignment", "leftIndent", "rightIndent", "spaceBefore",
                                               "spaceAfter")])
        pad5 = padding(5, "SFWPPadding-4")
        self.cell_layout = layout(parent="layout-style-default", oid="SFWPLayoutStyle-13",
                                  values={"layoutParagraphStyle": self.cell_paragraph, "padding": pad5,
                                          "verticalAlignment": i(0)}, omit=("columns", "layoutContinuous"))
        self.header_layout = layout(parent="layout-style-default", oid="SFWPLayoutStyle-16",
                                    values={"layoutParagraphStyle": self.cell_paragraph, "padding": pad5,
                                            "verticalAlignment": i(0)}, omit=("columns", "layoutContinuous"))
        self.number = E("sf:number-format", [ID("SFUNumberFormat-0")] + NUMBER_FORMAT)
        self.date = E("sf:date-format", [ID("SFUDateFormat-0"), ("sf:fmt", "M/d/yy h:mm a")])
        self.duration = E("sf:duration-format", [ID("SFUDurationFormat-0"), ("sf:fmt", "hhh mmm sss")])
        self.cell = {}

    def cell_style(self, role, oid, body=None):
        """body: the Body paragraph style, for the body cells."""
        number, duration = self.number, self.duration
        if role in OWN_NUMBER_FORMAT:
            number = E("sf:number-format", NUMBER_FORMAT)
        if role in OWN_DURATION_FORMAT:
            duration = E("sf:duration-format", [("sf:fmt", "hhh mmm sss")])
        if body is not None:
            fill, text_wrap, paragraph_style = null(), 0, body
            layout_style = layout(parent="layout-style-default", oid="SFWPLayoutStyle-14", values={
                "layoutParagraphStyle": body, "padding": padding(0), "verticalAlignment": i(0)},
                omit=("columns", "layoutContinuous"))
        else:
            fill = HEADER_COLUMN if role == "header-column" else GROUPING
            text_wrap, paragraph_style = 1, self.cell_paragraph
            layout_style = self.header_layout if role == "header-column" else self.cell_layout
        made = style("sf:cell-style", "tabular-default-%s-cell-style-id" % role, None, None, oid, [
            prop("sf:fill", fill), prop("sf:opacity", f(1)), prop("sf:SFTCellTextWrapProperty", i(text_wrap)),
            prop("sf:SFTCellStylePropertyLayoutStyle", layout_style),
            prop("sf:SFTCellStylePropertyParagraphStyle", paragraph_style),
            prop("sf:SFTCellStylePropertyNumberFormat", number),
            prop("sf:SFTCellStylePropertyDateTimeFormat", self.date),
            prop("sf:SFTCellStylePropertyDurationFormat", duration),
            prop("sf:SFTCellStylePropertyFormatType", i(255)),
            prop("sf:SFTCellStylePropertyImplicitFormatType", i(255))])
        self.cell[role] = made
        return made


NUMBER_FORMAT = [("sf:format-type", "0"), ("sf:format-string", "#,##0.###;-#,##0.###"),
                 ("sf:format-decimal-places", "2"), ("sf:format-currency-code", "USD"),
                 ("sf:format-negative-style", "0"), ("sf:format-show-thousands-separator", "true"),
                 ("sf:format-fraction-accuracy", "-1"), ("sf:format-use-accounting-style", "false")]
# Cell styles whose formats stand on their own rather than refer to the
# first cell style's.
OWN_NUMBER_FORMAT = {"footer-row"}
OWN_DURATION_FORMAT = {"footer-row", "grl-4", "header-column"}


def tabular_style(t, shadow0):
    g = t.cell
    v = t.vector
    props = [
        prop("sf:externalTextWrap", wrap("regular", "false", "false", "aligned", "neither", "12", "0")),
        prop("sf:fill", white("1")), prop("sf:opacity", f(1)), prop("sf:shadow", shadow0),
        prop("sf:SFTTableBehaviorProperty", i(1)),
        prop("sf:SFTDefaultRowCountProperty", i(4)), prop("sf:SFTDefaultColumnCountProperty", i(3)),
        prop("sf:SFTDefaultHeaderRowCountProperty", i(1)), prop("sf:SFTDefaultHeaderColumnCountProperty", i(0)),
        prop("sf:SFTDefaultFooterRowCountProperty", i(0)),
        prop("sf:SFTHeaderRowRepeatsProperty", c(1)), prop("sf:SFTHeaderColumnRepeatsProperty", c(1)),
        prop("sf:SFTTableBandedRowsProperty", c(0)),
        prop("sf:SFTTableBandedCellFillProperty", white("0.92000001668930054")),
        prop("sf:SFTDefaultTableNameIsDisplayedProperty", c(0)), prop("sf:SFTAutoResizeProperty", c(1)),
        prop("sf:SFTGroupingRowFillProperty", null()),
        prop("sf:SFTDefaultGeometryProperty", geometry("350", "100", "131", "281", "true")),
        prop("sf:SFTDefaultInlineGeometryProperty", geometry("467", "100", "0", "0")),
        prop("sf:SFTDefaultBodyCellStyleProperty", g["body"]),
        prop("sf:SFTDefaultGroupingRow3CellStyleProperty", g["grl-3"]),
        prop("sf:SFTDefaultGroupingRow1CellStyleProperty", g["grl-1"]),
        prop("sf:SFTDefaultGroupingRow2CellStyleProperty", t.cell_style("grl-2", "SFTCellStyle-5")),
        prop("sf:SFTDefaultHeaderRowCellStyleProperty", t.cell_style("header-row", "SFTCellStyle-6")),
        prop("sf:SFTDefaultGroupingRow0CellStyleProperty", t.cell_style("grl-0", "SFTCellStyle-7")),
        prop("sf:SFTDefaultFooterRowCellStyleProperty", g["footer-row"]),
        prop("sf:SFTDefaultGroupingRow4CellStyleProperty", g["grl-4"]),
        prop("sf:SFTDefaultHeaderColumnCellStyleProperty", t.cell_style("header-column", "SFTCellStyle-8")),
    ]
    for label, role in (("Border", "border"), ("Body", "body"), ("HeaderBorder", "header-border"),
                        ("HeaderSeparator", "header-separator"), ("HeaderBody", "header-body"),
                        ("FooterBorder", "footer-border"), ("FooterSeparator", "footer-separator"),
                        ("FooterBody", "footer-body")):
        props.append(prop("sf:SFTDefault%sVectorStyleProperty" % label, v[role]))
    props += [prop("sf:SFTDefaultGroupingLevel%dVectorStyleProperty" % n, v["grl-%d" % n]) for n in range(5)]
    return style("sf:tabular-style", "tabular-default-style-id", None, None, None, props,
                 extra=[("sf:tabular-style-name-internal", "default")])


# --- Charts -----------------------------------------------------------------------

CHART_KINDS = ["Pie", "Area", "Line", "Bar", "Mixed"]
AXIS_TEXT = ["SFCValueAxisParagraphStyleProperty", "SFCValueAxisTitleParagraphStyleProperty",
             "SFCValueAxisY2ParagraphStyleProperty", "SFCValueAxisY2TitleParagraphStyleProperty",
             "SFCCategoryAxisParagraphStyleProperty", "SFCCategoryAxisTitleParagraphStyleProperty",
             "SFCChartTitleParagraphStyleProperty", "SFCLegendParagraphStyleProperty",
             "SFCTrendlineEquationParagraphStyleProperty", "SFCTrendlineRSquaredParagraphStyleProperty"]
SERIES_FILLS = {
    0: ("0.17647059261798859", "0", "0.22352941334247589"),
    1: ("0.16862745583057404", "0.4117647111415863", "0.56862747669219971"),
    2: ("0.40784314274787903", "0.63529413938522339", "0.18431372940540314"),
    3: ("0.75686275959014893", "0.047058824449777603", "0.12941177189350128"),
    4: ("0.90196079015731812", "0.55686277151107788", "0.14117647707462311"),
    5: ("0.92941176891326904", "0.78823530673980713", "0.14901961386203766"),
}
# The chart text styles at the top of the sheet, in their order there.
TOP_CHART_TEXT = [
    "Series_2_SFCBarSeriesValueParagraphStyleProperty", "Series_2_SFCPieSeriesValueParagraphStyleProperty",
    "Series_1_SFCAreaSeriesValueParagraphStyleProperty", "Series_5_SFCMixedSeriesValueParagraphStyleProperty",
    "Series_3_SFCMixedSeriesValueParagraphStyleProperty", "Series_1_SFCMixedSeriesValueParagraphStyleProperty",
    "SFCTrendlineRSquaredParagraphStyleProperty", "Series_4_SFCAreaSeriesValueParagraphStyleProperty",
    "SFCLegendParagraphStyleProperty", "Series_3_SFCLineSeriesValueParagraphStyleProperty",
    "Series_1_SFCBarSeriesValueParagraphStyleProperty", "Series_0_SFCAreaSeriesValueParagraphStyleProperty",
    "Series_1_SFCPieSeriesValueParagraphStyleProperty", "Series_4_SFCMixedSeriesValueParagraphStyleProperty",
    "Series_2_SFCMixedSeriesValueParagraphStyleProperty", "Series_0_SFCMixedSeriesValueParagraphStyleProperty",
    "Series_1_SFCLineSeriesValueParagraphStyleProperty", "SFCValueAxisTitleParagraphStyleProperty",
    "SFCTrendlineEquationParagraphStyleProperty", "SFCValueAxisY2ParagraphStyleProperty",
    "Series_3_SFCAreaSeriesValueParagraphStyleProperty", "Series_4_SFCPieSeriesValueParagraphStyleProperty",
    "SFCValueAxisY2TitleParagraphStyleProperty", "SFCValueAxisParagraphStyleProperty",
    "SFCCategoryAxisTitleParagraphStyleProperty", "SFCCategoryAxisParagraphStyleProperty",
    "Series_2_SFCLineSeriesValueParagraphStyleProperty",
    # after the shapes' sixth variant
    "Series_0_SFCBarSeriesValueParagraphStyleProperty", "Series_0_SFCPieSeriesValueParagraphStyleProperty",
    None,  # Heading 7
    "Series_0_SFCLineSeriesValueParagraphStyleProperty", "SFCChartTitleParagraphStyleProperty",
    "Series_5_SFCBarSeriesValueParagraphStyleProperty", "Series_5_SFCPieSeriesValueParagraphStyleProperty",
    "Series_5_SFCLineSeriesValueParagraphStyleProperty",
    "Series_2_SFCAreaSeriesValueParagraphStyleProperty", "Series_3_SFCBarSeriesValueParagraphStyleProperty",
    "Series_3_SFCPieSeriesValueParagraphStyleProperty",
]
NESTED_CHART_TEXT = {"Series_5_SFCAreaSeriesValueParagraphStyleProperty": "SFWPParagraphStyle-62",
                     "Series_4_SFCLineSeriesValueParagraphStyleProperty": "SFWPParagraphStyle-63",
                     "Series_4_SFCBarSeriesValueParagraphStyleProperty": "SFWPParagraphStyle-64"}
# The properties the chart text styles leave out of the vocabulary.
CHART_TEXT_OMIT = ("bold", "italic", "outline", "hidden", "tabs")


def chart_text(ident, oid):
    kind = ident.split("_SFC")[-1].replace("SeriesValueParagraphStyleProperty", "") if ident.startswith(
        "Series_") else None
    values = {}
    if kind in ("Bar", "Area", "Mixed"):
        values = {"fontSize": i(14), "fontColor": white("1")}
    elif kind == "Pie":
        values = {"fontSize": f(16), "fontColor": rgb(1, 1, 1), "alignment": i(2)}
    elif kind == "Line":
        values = {"fontSize": f(14)}
    return paragraph(ident, None, CHART_ROOT, oid, values, omit=CHART_TEXT_OMIT)


class ChartText:
    """The chart text styles, made at their first use, so later uses refer."""

    def __init__(self):
        self.styles = {}
        number = 23
        for ident in TOP_CHART_TEXT:
            if ident is None:
                continue
            if number in (52, 58):
                number += 1
            self.styles[ident] = chart_text(ident, "SFWPParagraphStyle-%d" % number)
            number += 1
        for ident, oid in NESTED_CHART_TEXT.items():
            self.styles[ident] = chart_text(ident, oid)

    def __getitem__(self, ident):
        return self.styles[ident]


POINT_WHITE = ("1", "0.99997437000274658", "0.99999129772186279")
NEAR_WHITE = ("0.99989223480224609", "0.99998199939727783", "0.99983745813369751")
AREA_GREY = ("0.15989552438259125", "0.15989075601100922", "0.15989343822002411")


def line_end():
    return E("sf:line-end", [("sf:filled", "false"), ("sf:scale", "1"), ("sf:identifier", "line")], [
        E("sf:path", [("sfa:path", "M 0.000000 0.000000 L 6.000000 0.000000")]), E("sf:end-point", [("sfa:x", "3"), ("sfa:y", "0")])])


def fill_colour(series):
    return rgb(*SERIES_FILLS[series])


class SeriesStrokes:
    """The strokes of one series style: some shared under an ID (the first
    use writes them), the others standing alone."""

    def __init__(self, series, ids, shared_pattern):
        colour = SERIES_FILLS[series]
        self.line = stroke(2, color=rgb(*colour), oid=ids[0], pat=shared_pattern) if ids else None
        self.empty = stroke(1, "empty", rgb(*NEAR_WHITE), oid=ids[1]) if len(ids) > 1 else None
        self.error = stroke(1, oid=ids[2]) if len(ids) > 2 else None
        self.colour = colour

    def get(self, name):
        made = getattr(self, name)
        if made is not None:
            return made
        if name == "line":
            return stroke(2, color=rgb(*self.colour))
        if name == "empty":
            return stroke(1, "empty", rgb(*NEAR_WHITE))
        return stroke(1)


def series_style(series, oid, text, strokes, shadows, shadow0):
    ident = "Series_%d" % series
    s = strokes
    rows = [
        ("SFCPieShowValueLabelProperty", c(1)), ("SFCAreaShowValueLabelProperty", c(0)),
        ("SFCLineShowValueLabelProperty", c(0)), ("SFCBarShowValueLabelProperty", c(0)),
        ("SFCMixedShowValueLabelProperty", c(0)), ("SFCScatterShowValueLabelProperty", c(0)),
        ("SFCPieShowSeriesNameLabelProperty", c(0)), ("SFCPieValueLabelPositionProperty", i(13)),
        ("SFCPieValueLabelPosition2Property", f(67)), ("SFCAreaValueLabelPositionProperty", i(10)),
        ("SFCLineValueLabelPositionProperty", i(4)), ("SFCBarValueLabelPositionProperty", i(0)),
        ("SFCStackedAreaValueLabelPositionProperty", i(10)), ("SFCStackedBarValueLabelPositionProperty", i(0)),
        ("SFCScatterValueLabelPositionProperty", i(10)), ("SFCMixedLineValueLabelPositionProperty", i(4)),
        ("SFCMixedAreaValueLabelPositionProperty", i(10)), ("SFCMixedColumnValueLabelPositionProperty", i(0)),
    ]
    for kind in CHART_KINDS:
        name = "SFC%sSeriesValueParagraphStyleProperty" % kind
        rows.append((name, text["%s_%s" % (ident, name)]))
    for kind in ("Bar", "Line", "Pie", "Column", "Area"):
        rows.append(("SFC3D%sFillProperty" % kind, fill_colour(series)))
    for kind in ("Bar", "Line", "Pie", "Column", "Area"):
        rows.append(("SFC3D%sOpacityProperty" % kind, f(1)))
    rows.append(("SFC3DPieWedgeExplosionProperty", f(0)))
    for kind in ("Bar", "Pie", "Column", "Area", "MixedArea", "MixedColumn"):
        rows.append(("SFC2D%sFillProperty" % kind, fill_colour(series)))
    rows += [
        ("SFC2DLineStrokeProperty", s.get("line")), ("SFC2DBarStrokeProperty", s.get("empty")),
        ("SFC2DPieStrokeProperty", s.get("empty")), ("SFC2DAreaStrokeProperty", stroke(1, "empty", rgb(*AREA_GREY))),
        ("SFC2DScatterStrokeProperty", s.get("line")), ("SFC2DColumnStrokeProperty", s.get("empty")),
        ("SFC2DMixedLineStrokeProperty", s.get("line")),
        ("SFC2DMixedAreaStrokeProperty", stroke(1, "empty", rgb(*AREA_GREY))),
        ("SFC2DMixedColumnStrokeProperty", stroke(1, "empty", rgb(*NEAR_WHITE))),
    ]
    rows.append(("SFC2DLineShadowProperty", shadows[0]))
    for kind in ("Bar", "Pie", "Area", "Scatter", "Column", "MixedLine", "MixedArea"):
        rows.append(("SFC2D%sShadowProperty" % kind, shadow0))
    rows.append(("SFC2DOpacityProperty", f(1)))
    for kind in ("Line", "Scatter", "MixedLine", "MixedArea", "Area"):
        rows.append(("SFC2D%sDataPointSymbolProperty" % kind, i(1)))
    for kind in ("Line", "Scatter", "Area"):
        rows.append(("SFC2D%sDataPointSymbolSizeProperty" % kind, f(10)))
    rows.append(("SFC2DScatterConnectedPointsProperty", c(0)))
    for kind in ("Line", "Area", "Scatter", "MixedLine", "MixedArea"):
        rows.append(("SFC2D%sDataPointFillProperty" % kind, rgb(*POINT_WHITE)))
    for kind in ("Line", "Area", "Scatter", "MixedLine", "MixedArea"):
        rows.append(("SFC2D%sDataPointStrokeProperty" % kind,
                     s.get("line") if kind == "Line" else stroke(2, color=rgb(*SERIES_FILLS[series]))))
    for kind in ("Line", "Area", "Scatter", "MixedLine", "MixedArea"):
        rows.append(("SFC2D%sUseStrokeColorForDataPointFillProperty" % kind, c(0)))
    rows += [
        ("SFCLabelOpacityProperty", f(1)), ("SFCLabelShadowProperty", shadow0),
        ("SFCSeriesValueLabelFormatTypeProperty", i(255)), ("SFCSeriesValueLabelPieFormatTypeProperty", i(258)),
        ("SFCSeriesValueLabelDateTimeFormatProperty", string("M/d/yy")),
        ("SFCSeriesValueLabelDurationFormatProperty", string("hhh mmm sss")),
        ("SFCErrorBarXAxisStrokeProperty", s.get("error")), ("SFCErrorBarYAxisStrokeProperty", s.get("error")),
        ("SFCErrorBarXAxisShadowProperty", shadow0), ("SFCErrorBarYAxisShadowProperty", shadow0),
        ("SFCErrorBarXLineEndProperty", line_end()), ("SFCErrorBarYLineEndProperty", line_end()),
        ("SFCTrendLineStrokeProperty", stroke(2, color=rgb(*SERIES_FILLS[series]))),
        ("SFCTrendLineShadowProperty", shadows[1]), ("SFCPieWedgeExplosionProperty", f(0)),
    ]
    names = [n for n, _ in rows]
    if len(rows) != 97 or len(set(names)) != 97:
        raise SystemExit("%s has %d properties" % (ident, len(rows)))
    return style("sf:chart-series-style", ident, ident, None, oid, [prop("sf:" + n, v) for n, v in rows],
                 extra=[("sf:seriesIndex", str(series))])


def chart_style(text, series_styles, shadow0):
    """series_styles: the six series styles in the order of their numbers;
    the first two are written before, the others here."""
    axis_grey = white("0.60000002384185791")
    grid_grey = ("0.66648441553115845", "0.66659092903137207", "0.66643816232681274")
    grid = stroke("0.5", color=rgb(*grid_grey), oid="SFRStroke-90")
    border = stroke(1, oid="SFRStroke-91")
    major, minor = stroke(1, oid="SFRStroke-88"), stroke(1, color=axis_grey, oid="SFRStroke-89")
    dashed = ("0.0010000000474974513", "2")
    value_format = E("sf:number-format", [ID("SFUNumberFormat-15")] + [
        ("sf:format-type", "0"), ("sf:format-string", "#,##0.###;-#,##0.###"), ("sf:format-decimal-places", "65534"),
        ("sf:format-currency-code", "USD"), ("sf:format-negative-style", "0"),
        ("sf:format-show-thousands-separator", "false"), ("sf:format-fraction-accuracy", "-1"),
        ("sf:format-use-accounting-style", "false")])

    def vec(x, y, z):
        return E("sf:vector3d", [("sf:x", x), ("sf:y", y), ("sf:z", z)])

    def frame(x, y, w, h):
        return E("sf:value", kids=[E("sfa:rect", [("sfa:x", x), ("sfa:y", y), ("sfa:w", w), ("sfa:h", h)])])

    rows = [("SFCNumberOfDefinedSeriesStylesProperty", i(6)), ("SFCInitialNumberOfSeriesProperty", i(3))]
    for n in (0, 1, 2, 5, 4, 3):
        rows.append(("Series_%d" % n, series_styles[n]))
    rows += [("externalTextWrap", wrap("regular", "false", "false", "aligned", "neither", "12", "0")),
             ("opacity", f(1)), ("shadow", shadow0)]
    # Axes, labels and titles.
    for axis in ("ValueAxis", "ValueAxisY2", "CategoryAxis"):
        rows += [
            ("SFC%sShowMajorTickMarksProperty" % axis, c(0)), ("SFC%sShowMinorTickMarksProperty" % axis, c(0)),
            ("SFC%sTickMarkLocationProperty" % axis, i(1)), ("SFC%sMajorTickStrokeProperty" % axis, major),
            ("SFC%sMinorTickStrokeProperty" % axis, minor), ("SFC%sMajorTickLengthProperty" % axis, f(6)),
            ("SFC%sMinorTickLengthProperty" % axis, f(4)), ("SFC%sLabelsOpacityProperty" % axis, f(1)),
            ("SFC%sLabelsOrientationProperty" % axis, f(0)), ("SFC%sShowLabelsProperty" % axis, c(1)),
            ("SFC%sShowTitleProperty" % axis, c(0)),
        ]
    for axis in ("ValueAxis", "ValueAxisY2", "ValueAxisHorizontal"):
        rows += [
            ("SFC%sFormatTypeProperty" % axis, i(255)),
            ("SFC%sNumberFormatProperty" % axis, value_format if axis != "ValueAxisHorizontal" else
             E("sf:number-format", value_format.attrs[1:])),
            ("SFC%sDateTimeFormatProperty" % axis, string("M/d/yy h:mm a")),
            ("SFC%sDurationFormatProperty" % axis, string("hhh mmm sss")),
            ("SFC%sShowMinimumValueProperty" % axis, c(1)), ("SFC%sNumberOfStepsProperty" % axis, i(4)),
            ("SFC%sNumberOfDecadesProperty" % axis, i(2)), ("SFC%sLogarithmicProperty" % axis, c(0)),
            ("SFC%sPercentageProperty" % axis, c(0)),
        ]
    rows += [(name, text[name]) for name in AXIS_TEXT]
    rows += [
        ("SFCCategoryAxisLabelsDepthProperty", f(1)), ("SFCShowCategoryAxisSeriesLabelsProperty", c(0)),
        ("SFCShowLastCategoryAxisLabelsProperty", c(0)), ("SFCCategoryHorizontalSpacingProperty", f(0)),
        ("SFCCategoryVerticalSpacingProperty", f(0)), ("SFCValueAxisLabelsPositionProperty", i(3)),
        ("SFCValueAxisY2LabelsPositionProperty", i(3)),
        ("SFCDefaultChartAngleProperty", f(0)), ("SFCDefaultLegendAngleProperty", f(0)),
        ("SFCShowPieLabelAsPercentageProperty", c(1)), ("SFCPieSeriesStartAngleProperty", f(0)),
        ("SFCInterBarGapProperty", f(10)), ("SFCInterSetGapProperty", f(40)),
        ("SFCLegendPositionProperty", i(1)), ("SFCLegendFillProperty", null()),
        ("SFCLegendStrokeProperty", stroke(1, "empty")), ("SFCLegendOpacityProperty", f(1)),
        ("SFCShowChartTitleProperty", c(0)), ("SFCShowLegendProperty", c(1)), ("SFCShowHiddenDataProperty", c(0)),
        ("SFCChartTitleFrameProperty", frame("0", "0", "200", "32")),
        ("SFCLegendFrameProperty", frame("0", "0", "120", "60")),
        ("SFCTrendlineEquationOpacityProperty", f(1)), ("SFCTrendlineRSquaredOpacityProperty", f(1)),
        ("SFCLabelOpacityProperty", f(1)), ("SFCPieWedgeGroupingsProperty", E("sf:set")),
        ("SFCChartBackgroundFillProperty", null()), ("SFCChartBackgroundOpacityProperty", f(1)),
        ("SFCDataSeriesDirectionProperty", i(0)), ("SFCChartTypeProperty", i(2)),
        ("SFCShowValueAxisProperty", c(1)), ("SFCShowCategoryAxisProperty", c(1)),
        ("SFCShowValueY2AxisProperty", c(0)), ("SFCErrorBarStyleProperty", i(0)),
    ]
    rows += [
        ("SFC2DShowValueDirectionGridLinesProperty", c(1)), ("SFC2DShowCategoryDirectionGridLinesProperty", c(0)),
        ("SFC2DValueDirectionGridLineStrokeProperty", grid), ("SFC2DCategoryDirectionGridLineStrokeProperty", grid),
        ("SFC2DValueDirectionGridLineShadowProperty", shadow0),
        ("SFC2DCategoryDirectionGridLineShadowProperty", shadow0),
        ("SFC2DValueDirectionGridLineOpacityProperty", f(1)), ("SFC2DCategoryDirectionGridLineOpacityProperty", f(1)),
        ("SFC2DShowValueDirectionMinorGridLinesProperty", c(0)),
        ("SFC2DShowCategoryDirectionMinorGridLinesProperty", c(0)),
        ("SFC2DValueDirectionMinorGridLineStrokeProperty",
         stroke(1, color=rgb(*grid_grey), cap="round", pat=pattern("pattern", dashes=dashed))),
        ("SFC2DCategoryDirectionMinorGridLineStrokeProperty",
         stroke(1, color=rgb(*grid_grey), cap="round", pat=pattern("pattern", dashes=dashed))),
        ("SFC2DValueDirectionMinorGridLineOpacityProperty", f(1)),
        ("SFC2DCategoryDirectionMinorGridLineOpacityProperty", f(1)),
        ("SFC2DCategoryDirectionMinorGridLineIntervalProperty", i(1)),
        ("SFC2DValueDirectionMinorGridLineIntervalProperty", i(1)),
        ("SFC2DChartBackgroundFillProperty", null()), ("SFC2DChartBackgroundOpacityProperty", f(1)),
        ("SFC2DChartBackgroundStrokeProperty", stroke(1, "empty")),
    ]
    for side in ("Top", "Left", "Bottom", "Right"):
        rows += [("SFC2DShow%sBorderProperty" % side, c(1 if side == "Bottom" else 0)),
                 ("SFC2D%sBorderStrokeProperty" % side, border), ("SFC2D%sBorderOpacityProperty" % side, f(1))]
    rows += [
        ("SFC2DShowLeftTicksProperty", c(0)), ("SFC2DShowBottomTicksProperty", c(0)),
        ("SFC2DCombineLayersProperty", c(0)), ("SFC2DAntialiasingModeProperty", i(1)),
        ("SFC2DPieStartAngleProperty", f(0)), ("SFC2DInterBarGapProperty", f(10)), ("SFC2DInterSetGapProperty", f(40)),
        ("SFC2DShowValueAxisProperty", c(1)), ("SFC2DShowCategoryAxisProperty", c(1)),
        ("SFC2DValueAxisLineStrokeProperty", stroke(1)), ("SFC2DCategoryAxisLineStrokeProperty", stroke(1)),
    ]
    rows += [
        ("SFC3DInterSetDepthGapProperty", f(1)), ("SFC3DInterBarDepthGapProperty", f(1)),
        ("SFC3DSeriesDepthProperty", f(1)), ("SFC3DChartRotationProperty", vec("18.5", "-18.125", "0")),
        ("SFC3DChartScaleProperty", vec("1.471", "1.337", "1.3")),
        ("SFC3DPieChartScaleProperty", vec("2.3022151", "2.2120619", "1.101159")),
        ("SFC3DLineChartScaleProperty", vec("1.3528889", "1.413767", "1.33803")),
        ("SFC3DAreaChartScaleProperty", vec("1.439471", "1.561725", "0.86662298")),
        ("SFC3DBarChartScaleProperty", vec("0.63115501", "2.9839711", "1.303221")),
        ("SFC3DColumnChartScaleProperty", vec("1.499513", "1.727968", "0.63551003")),
        ("SFC3DValueDirectionGridLineStrokeProperty", grid), ("SFC3DCategoryDirectionGridLineStrokeProperty", grid),
        ("SFC3DShowValueDirectionGridLinesProperty", c(1)), ("SFC3DShowCategoryDirectionGridLinesProperty", c(0)),
        ("SFC3DValueDirectionGridLineOpacityProperty", f(1)), ("SFC3DCategoryDirectionGridLineOpacityProperty", f(1)),
    ]
    for kind in ("", "Pie", "Column", "Bar", "Line", "Area"):
        rows.append(("SFC3D%sLightingPackageProperty" % kind, string("Default")))
    rows += [("SFC3DBevelEdgesProperty", c(0)), ("SFC3DPieBevelEdgesProperty", c(0)),
             ("SFC3DColumnBevelEdgesProperty", c(0)), ("SFC3DBarShapeProperty", i(0)),
             ("SFC3DColumnShapeProperty", i(0))]
    for wall in ("Floor", "BackWall", "SideWall"):
        rows += [("SFC3DShow%sProperty" % wall, c(1)), ("SFC3D%sFillProperty" % wall, white("0.94999998807907104")),
                 ("SFC3D%sOpacityProperty" % wall, f(1))]
    rows += [("SFC3DFloorDepthProperty", d("0.10000000000000001")), ("SFC3DWallDepthProperty", d("0.10000000000000001")),
             ("SFC3DCameraTypeProperty", i(0)), ("SFC3DCameraFieldOfViewProperty", f(30)),
             ("SFC3DLightingIntensityProperty", f(1)), ("SFC3DAmbientLightProperty", f("0.5")),
             ("SFC3DShowLabelsInFrontProperty", c(0)), ("SFC3DLabelsDepthProperty", f(1)),
             ("SFC3DScaleToFitProperty", c(1))]
    names = [n for n, _ in rows]
    kinds = {"2D": sum(n.startswith("SFC2D") for n in names), "3D": sum(n.startswith("SFC3D") for n in names)}
    other = sum(n.startswith("SFC") for n in names) - kinds["2D"] - kinds["3D"]
    if len(rows) != 202 or len(set(names)) != 202 or (kinds["2D"], kinds["3D"], other) != (42, 45, 106):
        raise SystemExit("the chart style has %d properties (%s, %d other)" % (len(rows), kinds, other))
    return style("sf:chart-style", "chart-style-default", None, None, None, [prop("sf:" + n, v) for n, v in rows])


# --- Text styles the sheet and the prototypes share ------------------------------------

HEADINGS = {n: "paragraph-style-%d" % (3179 + n) for n in range(3, 10)}
HEADINGS[1], HEADINGS[2] = "paragraph-style-35", "paragraph-style-33"
BOLD = "Helvetica-Bold"
# The TOC styles by level (0: "TOC"): ident, name, what they set beside
# black text, 12 points before and the right tab.
TOC_STYLES = {
    1: ("toc-paragraph-style-1", "TOC Heading 1", {"bold": c(1), "fontSize": f(18), "spaceAfter": f(3)}),
    2: ("toc-paragraph-style-2", "TOC Heading 2", {"bold": c(1), "fontSize": f(14), "firstLineIndent": f(18),
                                                   "leftIndent": f(18), "spaceAfter": f(3)}),
    3: ("toc-paragraph-style-3", "TOC Heading 3", {"bold": c(1), "italic": c(1), "firstLineIndent": f(36),
                                                   "leftIndent": f(36)}),
    0: ("toc-paragraph-style-default", "TOC", {"bold": c(1), "fontSize": f(18), "spaceAfter": f(3)}),
    4: ("toc-paragraph-style-4", "TOC Heading 4", {"firstLineIndent": f(36), "leftIndent": f(36)}),
}
# The styles both texts carry list their whole vocabulary.
SHARED_TOC = (1, 2, 3)
TOC_OMIT = {0: RARE + ("baselineShift",), 4: RARE}


def toc_style(level, oid, tab):
    ident, name, values = TOC_STYLES[level]
    return toc(ident, name, oid, dict(values, tabs=tab), () if level in SHARED_TOC else TOC_OMIT[level])


def body_style(oid, none):
    return paragraph("paragraph-style-32", "Body", oid=oid, values={"outlineStyleType": i(1), "listStyle": none},
                     omit=())


def free_form_style(oid, none):
    return paragraph("paragraph-style-default", "Free Form", oid=oid,
                     values={"fontColor": rgb(0, 0, 0), "listStyle": none}, omit=("dropCap",))


def heading_style(level, toc_level_style, none, body, omit):
    values = {"fontName": string(BOLD), "bold": c(1), "keepWithNext": c(1), "outlineStyleType": i(2),
              "outlineLevel": i(max(level - 1, 0)), "tocStyle": toc_level_style, "listStyle": none,
              "followingParagraphStyle": body}
    if level == 1:
        values["fontSize"] = f(18)
    return paragraph(HEADINGS[level], "Heading %d" % level, values=values, omit=omit)


def title_style(toc_style_, none, body):
    return paragraph("paragraph-style-38", "Title", values={
        "fontName": string(BOLD), "fontSize": f(28), "bold": c(1), "keepWithNext": c(1), "outlineLevel": i(0),
        "showInTOC": c(1), "tocStyle": toc_style_, "listStyle": none, "followingParagraphStyle": body}, omit=())


# --- The default style sheet ------------------------------------------------------------


class SheetStyles:
    """Every style of the default sheet, made once; the sheet lists them in
    its order, and a style used before its place in the list is written
    where it is first used."""

    def __init__(self, descriptor):
        self.tabs = tabs([(446, "right")], "SFWPTabs-1")
        self.none = list_none("SFWPListStyle-4")
        self.bullet = list_style("list-style-2", "Bullet", "SFWPListStyle-9", [("bullet", "&#x2022;", 0)] * 9, STEP18,
                                 [9] * 9, offset="-1", classed=True)
        self.toc = {level: toc_style(level, oid, self.tabs) for level, oid in (
            (3, "SLTOCParagraphStyle-3"), (1, "SLTOCParagraphStyle-4"), (2, "SLTOCParagraphStyle-5"), (0, None),
            (4, None))}
        self.body = body_style("SFWPParagraphStyle-10", self.none)
        self.free_form = free_form_style("SFWPParagraphStyle-18", self.none)
        self.headings = {level: heading_style(level, self.toc[2 if level == 1 else 3], self.none, self.body,
                                              () if level in (1, 2) else HEADING_OMIT) for level in range(1, 10)}
        self.title = title_style(self.toc[1], self.none, self.body)
        self.others = {
            "paragraph-style-2": paragraph("paragraph-style-2", "Body Bullet", values={"listStyle": self.bullet},
                                           omit=HEADING_OMIT),
            "paragraph-style-37": paragraph("paragraph-style-37", "Header &amp; Footer", values={
                "fontSize": f(10), "fontColor": black(), "tabs": tabs([(468, "right")]), "listStyle": self.none},
                omit=HEADING_OMIT),
            "paragraph-style-36": paragraph("paragraph-style-36", "Caption", values={
                "fontName": string("Helvetica-Oblique"), "fontSize": f(11), "italic": c(1), "listStyle": self.none,
                "followingParagraphStyle": self.body}, omit=HEADING_OMIT),
            "kSFWPFootnoteTextStyleIdentifier": paragraph("kSFWPFootnoteTextStyleIdentifier", "Footnote Text", values={
                "fontSize": f(10), "fontColor": black(), "listStyle": self.none}, omit=HEADING_OMIT),
        }
        self.chart_root = paragraph(CHART_ROOT, values={"listStyle": "null", "followingParagraphStyle": "null"},
                                    omit=CHART_TEXT_OMIT)
        self.chart_text = ChartText()
        # The warning bubble: its layout, text and list styles nest in it.
        self.error_list = error_list("SFWPListStyle-7")
        self.error_paragraph = style("sf:paragraphstyle", "kSFTErrorWarningParagraphStyleID", None,
                                     "paragraph-style-default", "SFWPParagraphStyle-11", [
                                         prop("sf:fontName", string("LucidaGrande")), prop("sf:fontSize", f(11)),
                                         prop("sf:fontColor"), prop("sf:alignment"),
                                         prop("sf:keepLinesTogether", c(1)), prop("sf:spaceBefore"),
                                         prop("sf:spaceAfter"), prop("sf:listStyle", self.error_list),
                                         prop("sf:tocStyle")])
        self.error_layout = layout("kSFTErrorWarningLayoutStyleID", None, "layout-style-default",
                                   "SFWPLayoutStyle-12", {"layoutParagraphStyle": self.error_paragraph,
                                                          "padding": padding(4), "verticalAlignment": i(0)},
                                   omit=("columns", "layoutContinuous"))
        self.bubble = bubble(descriptor, self.error_layout, {
            "externalTextWrap": wrap("tight", "true", "false", "aligned", "directional", "12", "0.5")})
        self.table = TableStyles()
        for role, oid in (("grl-3", "SFTCellStyle-0"), ("grl-1", "SFTCellStyle-1"), ("footer-row", "SFTCellStyle-3"),
                          ("grl-4", "SFTCellStyle-4")):
            self.table.cell_style(role, oid)
        self.table.cell_style("body", "SFTCellStyle-2", body=self.body)
        self.shadow0 = E("sf:shadow", [ID("SFRShadow-0"), ("sf:is-null", "true")])
        self.tabular = tabular_style(self.table, self.shadow0)
        self.graphics = object_defaults()
        pattern32 = pattern("solid", "SFRStrokePattern-32")
        shadows = (shadow("120", "2", "0.25", "1", "SFRShadow-1"), shadow("122", "2", "0.25", "1", "SFRShadow-3"))
        stroke_ids = {0: ("SFRStroke-32", "SFRStroke-33", "SFRStroke-34"),
                      1: ("SFRStroke-42", "SFRStroke-43", "SFRStroke-44"),
                      2: ("SFRStroke-51", "SFRStroke-52", "SFRStroke-53"),
                      5: ("SFRStroke-60", "SFRStroke-61", "SFRStroke-62"),
                      4: ("SFRStroke-71", "SFRStroke-73", "SFRStroke-74"),
                      3: ("SFRStroke-75", "SFRStroke-76")}
        numbers = {0: 0, 1: 1, 2: 2, 5: 3, 4: 4, 3: 5}
        self.series = {n: series_style(n, "SFCSeriesStyle-%d" % numbers[n], self.chart_text,
                                       SeriesStrokes(n, stroke_ids[n], pattern32), shadows, self.shadow0)
                       for n in range(6)}
        self.chart = chart_style(self.chart_text, self.series, self.shadow0)
        self.layouts = {
            "graphic-line-layout-style-default": layout("graphic-line-layout-style-default", values={
                "layoutParagraphStyle": self.free_form, "padding": padding(0), "columns": "null",
                "verticalAlignment": i(0)}),
            "layout-style-default": plain_layout("layout-style-default", "Normal"),
            "graphic-textbox-layout-style-default": layout(
                "graphic-textbox-layout-style-default", None, "layout-style-default",
                values={"layoutParagraphStyle": self.free_form}, omit=("layoutContinuous", "layoutMargins")),
            "graphic-shape-layout-style-default": layout(
                "graphic-shape-layout-style-default", None, "layout-style-default",
                values={"layoutParagraphStyle": self.free_form, "padding": padding(8)},
                omit=("layoutContinuous", "layoutMargins")),
            "layout-style-20": plain_layout("layout-style-20", "Normal 22"),
        }
        self.characters = {
            "character-style-0": character("character-style-0", "Emphasis", props=[("bold", c(1))]),
            "character-style-null": character("character-style-null", "None"),
            "kSLImportStylesHeadingStyleIdentifier": character(
                "kSLImportStylesHeadingStyleIdentifier", None, "character-style-null",
                [("fontName", string("LucidaGrande")), ("fontSize", f(13)), ("fontColor", white("0.5"))]),
            "character-style-2": character("character-style-2", "Underline",
                                           props=[("underline", i(1)), ("underlineColor", null())]),
            "character-style-3": character("character-style-3", "Strikethrough",
                                           props=[("strikethru", i(1)), ("strikethruColor", null())]),
        }
        self.sections = {"section-style-0": section("section-style-0", "Normal 2", "SFWPSectionStyle-6", "blank"),
                         "section-style-null": section("section-style-null", "[Null]", masters=None),
                         "section-style-default": section("section-style-default", "Normal")}
        self.lists = {
            "list-style-7": list_style("list-style-7", "Harvard", None, [
                ("upper-roman", "%L.", 1), ("upper-alpha", "%L.", 1), ("decimal", "%L.", 1), ("lower-alpha", "%L)", 1),
                ("decimal", "(%L)", 1), ("lower-alpha", "(%L)", 1), ("lower-roman", "%L)", 1), ("decimal", "(%L)", 1),
                ("lower-alpha", "(%L)", 1)], [0, 18, 36, 54, 72, "95.4", "118.8", "136.8", "160.2"],
                ["23.4", 18, 18, 18, "23.4", "23.4", "17.99999", "23.39999", "23.39999"], classed=True),
            "list-style-4": list_style("list-style-4", "Legal", None, [("decimal", "%P%L.", 1)] * 9, STEP18,
                                       [18, "32.4", "43.2", "52.56", "62.64", 72, "82.79999", "92.16", "102.96"],
                                       classed=True),
            "list-style-1": list_style("list-style-1", "Numbered List", None, [("decimal", "%L.", 1)] * 9, STEP18,
                                       [18] * 9, classed=True),
        }
        self.connection = graphic("graphic-connection-line-style-default", "graphic-connection-line-style-default", {
            "externalTextWrap": wrap("tight", "true", "false", "aligned", "directional", "12", "0.5"),
            "fill": "null", "filters": array([], mutable=True), "headOffset": f(0), "tailOffset": f(0),
            "layoutStyle": "null", "opacity": f(1), "stroke": stroke(2), "blendMode": i(0)},
            vocabulary=CONNECTION, kind="sf:connection-style")

    def children(self):
        """The 143 children of sf:styles, in their order."""
        t, h, o, ct = self.table, self.headings, self.others, self.chart_text
        g, lay, ch, sec, li = self.graphics, self.layouts, self.characters, self.sections, self.lists
        kids = [t.vector[role] for role in VECTOR_ROLES]
        kids += [h[6], sec["section-style-0"], li["list-style-7"], self.connection, li["list-style-4"], self.bubble,
                 t.cell["grl-3"], li["list-style-1"], self.body, o["paragraph-style-37"], self.toc[1],
                 ch["character-style-0"], g["graphic-shape-style-default"], g["graphic-shape-style-default-5"],
                 t.cell["grl-1"], g["graphic-shape-style-default-4"], t.cell["body"], h[8],
                 g["graphic-shape-style-default-3"], h[3], t.cell["footer-row"], g["graphic-image-style-default"],
                 o["paragraph-style-2"], g["graphic-shape-style-default-2"], t.cell["grl-4"], self.toc[2], h[1]]
        kids += [g[n] for n in ("graphic-textbox-style-default", "graphic-textbox-style-default-3",
                                "graphic-textbox-style-default-1", "graphic-textbox-style-default-5",
                                "graphic-textbox-style-default-7", "graphic-shape-style-default-1",
                                "graphic-shape-style-default-9")]
        kids += [lay["graphic-line-layout-style-default"], ch["character-style-null"], self.bullet, h[5],
                 g["graphic-shape-style-default-8"], ch["kSLImportStylesHeadingStyleIdentifier"],
                 g["graphic-movie-style-default"], g["graphic-movie-style-default-2"],
                 g["graphic-movie-style-default-1"], self.tabular, self.none, g["graphic-shape-style-default-7"],
                 self.toc[0], h[2], self.toc[3], self.title, ch["character-style-2"], self.chart_root]
        top = [n for n in TOP_CHART_TEXT]
        kids += [ct[n] for n in top[:27]]
        kids += [g["graphic-shape-style-default-6"], self.free_form, ct[top[27]], ct[top[28]], h[7], ct[top[30]],
                 ct[top[31]], sec["section-style-null"], ct[top[32]], ct[top[33]], ct[top[34]], self.toc[4],
                 t.cell["header-row"], o["paragraph-style-36"], self.series[0], g["graphic-image-style-default-2"],
                 ct[top[35]], g["graphic-line-style-default"], g["graphic-line-style-default-2"],
                 g["graphic-line-style-default-1"], ct[top[36]], ct[top[37]], ch["character-style-3"], self.series[1],
                 lay["layout-style-default"], lay["graphic-textbox-layout-style-default"],
                 lay["graphic-shape-layout-style-default"], self.error_layout, self.chart, self.series[2],
                 lay["layout-style-20"], g["graphic-image-style-default-1"], g["graphic-textbox-style-default-2"],
                 self.series[3], g["graphic-textbox-style-default-4"], g["graphic-textbox-style-default-6"],
                 g["graphic-textbox-style-default-8"], self.series[4], h[9], t.cell["header-column"], h[4],
                 self.series[5], t.cell["grl-2"], o["kSFWPFootnoteTextStyleIdentifier"],
                 ct["Series_5_SFCAreaSeriesValueParagraphStyleProperty"], sec["section-style-default"],
                 t.cell["grl-0"], ct["Series_4_SFCBarSeriesValueParagraphStyleProperty"], self.error_list,
                 self.error_paragraph, ct["Series_4_SFCLineSeriesValueParagraphStyleProperty"]]
        return kids


def object_defaults():
    """The default styles of shapes, text boxes, pictures, movies and lines,
    with their numbered variants."""
    solid = stroke(1)
    hidden = stroke(1, "empty")
    green = rgb("0.40784314274787903", "0.63529413938522339", "0.18431372940540314")
    g = {
        "graphic-shape-style-default": graphic("graphic-shape-style-default", "graphic-shape-style-default", {
            "filters": array([], mutable=True), "fill": green, "stroke": solid, "opacity": f(1), "blendMode": i(0), "headLineEnd": "null",
            "tailLineEnd": "null", "externalTextWrap": wrap("tight", "false", "false", "aligned", "directional",
                                                            "12", "0")}),
        "graphic-textbox-style-default": graphic("graphic-textbox-style-default", "graphic-textbox-style-default", {
            "filters": array([], mutable=True), "fill": "null", "stroke": hidden, "opacity": f(1), "blendMode": i(0),
            "externalTextWrap": wrap("regular", "true", "true", "aligned", "directional", "12", "0")}),
        "graphic-image-style-default": graphic("graphic-image-style-default", "graphic-image-style-default", {
            "filters": array([], mutable=True), "fill": "null", "stroke": stroke(1, "empty"), "opacity": f(1), "blendMode": i(0),
            "externalTextWrap": wrap("tight", "true", "false", "unaligned", "directional", "12", "0.5")}),
        "graphic-movie-style-default": graphic("graphic-movie-style-default", "graphic-movie-style-default", {
            "filters": array([], mutable=True), "fill": "null", "stroke": stroke(1, "empty"), "opacity": f(1), "blendMode": i(0),
            "externalTextWrap": wrap("tight", "true", "false", "unaligned", "directional", "12", "0")}),
        "graphic-line-style-default": graphic("graphic-line-style-default", "graphic-line-style-default", {
            "filters": array([], mutable=True), "fill": "null", "stroke": stroke(2), "opacity": f(1), "blendMode": i(0), "headLineEnd": "null",
            "tailLineEnd": "null",
            "externalTextWrap": wrap("tight", "true", "true", "aligned", "directional", "12", "0")}),
    }
    for k in range(1, 10):
        values = {"layoutStyle": "null"}
        if k == 1:
            values["fill"] = cmyk("0", "0", "0", "0.34999999403953552")
        else:
            values["fill"] = SHAPE_GREEN
        if k == 9:
            values["filters"] = array([], mutable=True)
        g["graphic-shape-style-default-%d" % k] = variant("graphic-shape-style-default", k, values)
    for k in range(1, 9):
        values = {"filters": array([], mutable=True)} if k >= 7 else {
            "layoutStyle": "null", "fill": "null", "stroke": stroke(1, "empty")}
        g["graphic-textbox-style-default-%d" % k] = variant("graphic-textbox-style-default", k, values)
    for base in ("graphic-image-style-default", "graphic-movie-style-default", "graphic-line-style-default"):
        for k in (1, 2):
            g["%s-%d" % (base, k)] = variant(base, k, {"filters": array([], mutable=True)})
    return g


# --- The section prototypes --------------------------------------------------------------

PROTOTYPE_GRAPHIC = [p for p in GRAPHIC if p not in ("blendMode", "filters")]
PROTOTYPE_LINE = [p for p in PROTOTYPE_GRAPHIC if p not in ("headLineEnd", "tailLineEnd")]
PROTOTYPE_CONNECTION = [p for p in CONNECTION if p not in ("blendMode", "filters")]


def prototype_wrap(floating="true"):
    return wrap("tight", floating, None, "aligned", "directional", "12", "0.5")


class PrototypeStyles:
    """The styles of one prototype's style sheet: copies of the main sheet's
    under the prototype's own IDs, and object defaults of their own. extras
    names, per style, the optional properties it lists (unset)."""

    def __init__(self, ids, descriptor, extras):
        def left_out(key, optional):
            return tuple(p for p in optional if p not in extras.get(key, ()))

        self.none = list_none(ids["list"])
        self.error_list = error_list(ids["error-list"])
        zero = padding(0, ids["padding"])
        graphic_layout = ("layoutContinuous", "layoutMargins")
        self.layouts = {
            "layout-style-default": plain_layout("layout-style-default", "Normal"),
            "graphic-textbox-layout-style-default": layout("graphic-textbox-layout-style-default", values={
                "layoutParagraphStyle": "null", "padding": zero}, omit=left_out("textbox-layout", graphic_layout)),
            "graphic-shape-layout-style-default": layout("graphic-shape-layout-style-default", values={
                "layoutParagraphStyle": "null", "padding": padding(4), "verticalAlignment": i(1)},
                omit=left_out("shape-layout", graphic_layout)),
            "layout-style-20": plain_layout("layout-style-20", "Normal 22"),
            "graphic-line-layout-style-default": layout("graphic-line-layout-style-default", values={
                "layoutParagraphStyle": "null", "padding": zero}, omit=left_out("line-layout", graphic_layout)),
        }
        self.error_paragraph = style("sf:paragraphstyle", "kSFTErrorWarningParagraphStyleID", None,
                                     "paragraph-style-default", ids["error-paragraph"], [
                                         prop("sf:fontName", string("LucidaGrande")), prop("sf:fontSize", f(11)),
                                         prop("sf:keepLinesTogether", c(1)), prop("sf:listStyle", self.error_list)] +
                                     [prop("sf:" + p) for p in extras.get("error-paragraph", ())])
        self.error_layout = layout("kSFTErrorWarningLayoutStyleID", None, "layout-style-default",
                                   ids["error-layout"], {"layoutParagraphStyle": self.error_paragraph,
                                                         "padding": padding(ids["error-padding"])},
                                   omit=left_out("error-layout", ("columns", "layoutContinuous", "layoutMargins",
                                                                  "followingLayoutStyle", "verticalAlignment")))
        self.bubble = bubble(descriptor, self.error_layout, {"externalTextWrap": prototype_wrap()},
                             omit=("blendMode",))
        self.sections = {"section-style-default": section("section-style-default", "Normal"),
                         "section-style-10": section("section-style-10", "Normal 8", masters="bare"),
                         "section-style-null": section("section-style-null", "[Null]", masters=None),
                         "section-style-0": section("section-style-0", "Normal 2", masters="blank")}
        hidden = stroke(1, "empty")
        self.graphics = {
            "graphic-image-style-default": graphic("graphic-image-style-default", "graphic-image-style-default", {
                "fill": "null", "stroke": hidden, "opacity": f(1), "externalTextWrap": prototype_wrap()},
                vocabulary=PROTOTYPE_GRAPHIC, omit=left_out("image", ("headLineEnd", "tailLineEnd", "layoutStyle"))),
            "graphic-shape-style-default": graphic("graphic-shape-style-default", "graphic-shape-style-default", {
                "fill": SHAPE_GREEN, "stroke": stroke(1), "opacity": f(1), "headLineEnd": "null",
                "tailLineEnd": "null", "externalTextWrap": prototype_wrap("false")}, vocabulary=PROTOTYPE_GRAPHIC),
            "graphic-textbox-style-default": graphic("graphic-textbox-style-default",
                                                     "graphic-textbox-style-default", {
                "fill": "null", "stroke": stroke(1, "empty"), "opacity": f(1), "externalTextWrap": prototype_wrap()},
                vocabulary=PROTOTYPE_GRAPHIC, omit=left_out("textbox", ("headLineEnd", "tailLineEnd"))),
            "graphic-movie-style-default": graphic("graphic-movie-style-default", "graphic-movie-style-default", {
                "fill": "null", "stroke": stroke(1, "empty"), "opacity": f(1), "externalTextWrap": prototype_wrap()},
                vocabulary=PROTOTYPE_GRAPHIC, omit=left_out("movie", ("headLineEnd", "tailLineEnd", "layoutStyle"))),
            "graphic-line-style-default": graphic("graphic-line-style-default", "graphic-line-style-default", {
                "fill": "null", "stroke": stroke(2), "opacity": f(1), "externalTextWrap": prototype_wrap()},
                vocabulary=PROTOTYPE_LINE),
        }
        self.connection = graphic("graphic-connection-line-style-default", "graphic-connection-line-style-default", {
            "externalTextWrap": prototype_wrap(), "fill": "null", "headOffset": f(0), "tailOffset": f(0),
            "layoutStyle": "null", "opacity": f(1), "stroke": stroke(2)},
            vocabulary=PROTOTYPE_CONNECTION, kind="sf:connection-style")
        self.free_form = free_form_style(None, self.none)
        self.character = character("character-style-null", "None")


ALL_EXTRAS = {"error-paragraph": ("bold", "italic", "tabs", "hidden"),
              "error-layout": ("columns", "layoutContinuous", "layoutMargins", "followingLayoutStyle"),
              "textbox": ("headLineEnd", "tailLineEnd"),
              "image": ("headLineEnd", "tailLineEnd", "layoutStyle"), "movie": ("headLineEnd", "tailLineEnd", "layoutStyle"),
              "textbox-layout": ("layoutContinuous", "layoutMargins"), "shape-layout": ("layoutContinuous", "layoutMargins"),
              "line-layout": ("layoutContinuous", "layoutMargins")}
TEXT_PAGE_EXTRAS = dict(ALL_EXTRAS, **{
    "error-paragraph": ("followingParagraphStyle", "paragraphRuleOffset", "superscript", "hidden", "ligatures"),
    "error-layout": ALL_EXTRAS["error-layout"] + ("verticalAlignment",)})
BLANK_EXTRAS = {"error-paragraph": ("bold", "italic", "tabs", "hidden", "ligatures"),
                "error-layout": ("columns", "layoutMargins", "verticalAlignment"),
                "textbox": ("headLineEnd", "tailLineEnd"),
                "image": ("headLineEnd", "tailLineEnd", "layoutStyle")}


def text_page_styles(descriptor):
    s = PrototypeStyles({"list": "SFWPListStyle-0", "error-list": "SFWPListStyle-1", "padding": "SFWPPadding-0",
                         "error-layout": "SFWPLayoutStyle-3", "error-paragraph": "SFWPParagraphStyle-0",
                         "error-padding": "4"}, descriptor, TEXT_PAGE_EXTRAS)
    tab = tabs([(446, "right")], "SFWPTabs-0")
    tocs = [toc_style(level, "SLTOCParagraphStyle-%d" % (level - 1), tab) for level in (1, 2, 3)]
    body = body_style("SFWPParagraphStyle-2", s.none)
    title = title_style(tocs[0], s.none, body)
    lay, sec, gr = s.layouts, s.sections, s.graphics
    kids = [s.none, lay["layout-style-default"], sec["section-style-default"], tocs[0], tocs[1],
            lay["graphic-textbox-layout-style-default"], sec["section-style-10"], tocs[2], sec["section-style-null"],
            lay["graphic-shape-layout-style-default"], gr["graphic-image-style-default"], s.error_list, s.bubble,
            heading_style(1, tocs[1], s.none, body, ()), lay["layout-style-20"], s.connection,
            s.error_layout, gr["graphic-shape-style-default"], lay["graphic-line-layout-style-default"], s.free_form,
            gr["graphic-textbox-style-default"], title, gr["graphic-movie-style-default"],
            heading_style(2, tocs[2], s.none, body, ()), s.character, gr["graphic-line-style-default"],
            s.error_paragraph, body]
    return kids


def blank_styles(descriptor):
    s = PrototypeStyles({"list": "SFWPListStyle-2", "error-list": "SFWPListStyle-3", "padding": "SFWPPadding-2",
                         "error-layout": "SFWPLayoutStyle-8", "error-paragraph": "SFWPParagraphStyle-6",
                         "error-padding": "4"}, descriptor, BLANK_EXTRAS)
    body = body_style(None, s.none)
    lay, sec, gr = s.layouts, s.sections, s.graphics
    return [s.none, lay["layout-style-default"], sec["section-style-default"], s.error_list,
            lay["graphic-textbox-layout-style-default"], s.bubble, sec["section-style-null"],
            lay["graphic-shape-layout-style-default"], gr["graphic-image-style-default"], lay["layout-style-20"],
            s.error_layout, sec["section-style-0"], s.connection, gr["graphic-shape-style-default"],
            lay["graphic-line-layout-style-default"], s.free_form, gr["graphic-textbox-style-default"],
            gr["graphic-movie-style-default"], s.error_paragraph, s.character, gr["graphic-line-style-default"], body]


# Placeholder words of the sample text, cycled to the lengths the page
# design needs.
WORDS = ("eset eiusmod tempor incidunt et labore dolore magna aliquam erat volupat ut enim ad minim veniam quis "
         "nostrud exercitation ullamcorpor suscipit laboris nisi aliquip ex ea commodo consequat duis autem vel eum "
         "irure dolor in reprehenderit voluptate velit esse molestaie son conseguat vel illum dolore eu fugiat "
         "nulla pariatur at vero eos accusam iusto odio dignissim qui blandit praesent lupatum delenit aigue duos "
         "dolor et molestias exceptur sint occaecat cupidat non provident simil tempor").split()


def placeholder(start, length, seed):
    """start, then placeholder sentences, cut to length characters ending in
    a full stop."""
    text, n, sentence = start, seed, 0
    while len(text) < length + 40:
        words = [WORDS[(n + k * 7) % len(WORDS)] for k in range(9 + sentence % 5)]
        n += 11
        sentence += 1
        text += " " + words[0].capitalize() + " " + " ".join(words[1:]) + "."
    text = text[:length - 1].rstrip(" ")
    text += "." * (length - len(text))
    if len(text) != length or not text.startswith(start):
        raise SystemExit("placeholder of %d characters" % len(text))
    return text


def text_page_body():
    def p(style_, ghost=None, br_inside=False, br_after=True):
        kids = []
        if ghost is not None:
            kids.append(E("sf:ghost-text", kids=[ghost] + ([E("sf:br")] if br_inside else [])))
        if br_after and not br_inside:
            kids.append(E("sf:br"))
        return E("sf:p", [("sf:style", style_)], kids)

    return [p("paragraph-style-38", "Lorem ipsum dolor sit amet"),
            p("paragraph-style-35", "Consectetur adipiscing elit"),
            p("paragraph-style-32", placeholder("Eset eiusmod tempor incidunt et labore", 767, 0), br_inside=True),
            p("paragraph-style-32"),
            p("paragraph-style-33", "Duis aute in voluptate velit esse"),
            p("paragraph-style-32", placeholder("Cillum dolore eu fugiat nulla pariatur.", 823, 5), br_inside=True),
            p("paragraph-style-32"),
            p("paragraph-style-33", "Plloaso mako nuto uf cakso dodtos"),
            p("paragraph-style-32", placeholder("Koop a cupy uf cak vux noaw yerw phuno.", 1406, 9), br_after=False)]


def prototype(name, sheet_id, styles, section_style, body, thumb, size):
    sheet = E("sf:stylesheet", [ID(sheet_id)], [E("sf:styles", kids=styles), E("sf:anon-styles")])
    return E("sl:prototype", [("sl:name", name), ("sl:apl-pageset", "true")], [
        sheet, E("sl:drawables"), E("sf:headers"), E("sf:footers"),
        E("sf:text-storage", [("sf:kind", "body")], [
            sheet, E("sf:text-body", kids=[E("sf:section", [("sf:name", name), ("sf:style", section_style)], [
                E("sf:layout", [("sf:style", "layout-style-20")], body)])])]),
        E("sl:thumbnails", kids=[
            E("sf:size", [("sfa:w", "45"), ("sfa:h", "56")]),
            E("sf:data", [("sf:path", "Templates/Blank.template/thumbs/PageCapThumbV2-%d.tiff" % thumb),
                          ("sf:displayname", "thumbs/PageCapThumbV2-%d.tiff" % thumb), ("sf:resource-type", "1"),
                          ("sf:sharable", "false"), ("sf:hfs-type", "1414088262"), ("sf:size", size)])])])


def section_prototypes(descriptor):
    return E("sl:section-prototypes", kids=[
        prototype("Text Page", "SFSStylesheet-0", text_page_styles(descriptor), "section-style-10", text_page_body(),
                  1, "10226"),
        prototype("Blank", "SFSStylesheet-1", blank_styles(descriptor), "section-style-0",
                  [E("sf:p", [("sf:style", "paragraph-style-32")])], 2, "6298")])


# --- The table style of converted tables ----------------------------------------------

TABLE_STYLE_ORDER = [
    ("HeaderSeparatorVector", 11), ("GroupingLevel0Vector", 4), ("BodyCell", 2), ("HeaderBodyVector", 12),
    ("FooterBodyVector", 1), ("BodyVector", 6), ("GroupingLevel3Vector", 0), ("AutoResize", None),
    ("HeaderRowCell", 6), ("GroupingRow4Cell", 4), ("FooterSeparatorVector", 8), ("GroupingLevel1Vector", 3),
    ("GroupingRow3Cell", 0), ("GroupingLevel4Vector", 9), ("GroupingRow2Cell", 5), ("HeaderColumnCell", 8),
    ("GroupingRow1Cell", 1), ("GroupingLevel2Vector", 2), ("GroupingRow0Cell", 7), ("FooterBorderVector", 5),
    ("FooterRowCell", 3), ("HeaderBorderVector", 7), ("BorderVector", 10)]


def table_style():
    props = [prop("sf:fill", null())]
    for label, number in TABLE_STYLE_ORDER:
        name = "sf:SFTDefault%sStyleProperty" % label if number is not None else "sf:SFT%sProperty" % label
        if number is None:
            value = c(0)
        elif label.endswith("Vector"):
            value = E("sf:vector-style-ref", [("sfa:IDREF", "SFTVectorStyle-%d" % number)])
        else:
            value = E("sf:cell-style-ref", [("sfa:IDREF", "SFTCellStyle-%d" % number)])
        props.append(prop(name, value))
    props.append(prop("sf:externalTextWrap", E("sf:external-text-wrap", [
        ("sf:wrap-style", "regular"), ("sf:floating-wrap-enabled", "false"), ("sf:direction", "both"),
        ("sf:attachment-wrap-type", "aligned"), ("sf:floating-wrap-type", "neither"), ("sf:margin", "12"),
        ("sf:alpha-threshold", "0")])))
    return E("sf:tabular-style", [("sf:parent-ident", "tabular-default-style-id"), ID("SFTTableStyle-1")],
             [E("sf:property-map", kids=props)])


# --- Output -------------------------------------------------------------------------------


def texts():
    """The three texts in their order in the document, with the line breaks
    of the files."""
    writer = Writer()
    descriptor = filter_descriptor()
    prototypes = section_prototypes(descriptor)
    out = []
    writer.write(prototypes, out)
    sheet = E("sf:styles", kids=SheetStyles(descriptor).children())
    sheet_out = []
    writer.write(sheet, sheet_out)
    table_out = []
    Writer().write(table_style(), table_out)
    return "".join(out), "".join(sheet_out), "".join(table_out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    prototypes, sheet, table = texts()
    for name, text in (("SectionPrototypes.xml", prototypes), ("DefaultStyles.xml", sheet),
                       ("TableStyle.xml", table)):
        with open(os.path.join(folder, name), "w", encoding="ascii", newline="\n") as out:
            out.write(text + "\n")


if __name__ == "__main__":
    main()
