#!/usr/bin/env python3
"""Writes the fixed style texts of the Numbers writer from the tables below.

DefaultStyles.xml is the default style sheet every Numbers document carries;
TableStyle.xml the table style every converted table names;
TablePrototypes.xml the table prototypes, document information and custom
cell formats that end every document's index.xml. Run it after
changing a table and commit its output: the build embeds the XML files and a
test checks that they still equal what this script writes.

    python3 make_templates.py [output folder]
"""

import os
import sys

# --- Elements -----------------------------------------------------------------


class E:
    """One element. `idform` asks for an sfa:ID numbered in text order within
    its form; `expect` is the ID the tables give, checked when written."""

    __slots__ = ("name", "attrs", "kids", "idform", "expect")

    def __init__(self, name, attrs=(), kids=(), idform=None, expect=None):
        self.name = name
        self.attrs = list(attrs)
        self.kids = [k for k in kids if k is not None]
        self.idform = idform
        self.expect = expect


class SheetWriter:
    """Writes elements with attributes sorted by qualified name and IDs
    numbered from 0 per form, in the order the start tags stand."""

    def __init__(self):
        self.counters = {}

    def next_id(self, form):
        n = self.counters.get(form, 0)
        self.counters[form] = n + 1
        return "%s-%d" % (form, n)

    def write(self, e, out):
        attrs = list(e.attrs)
        if e.idform:
            form = e.name if e.idform is True else e.idform
            ident = self.next_id(form)
            if e.expect is not None and e.expect != ident:
                raise SystemExit("%s numbered %s, the tables say %s" % (e.name, ident, e.expect))
            attrs.append(("sfa:ID", ident))
        attrs.sort(key=lambda a: a[0])
        out.append("<" + e.name + "".join(' %s="%s"' % a for a in attrs))
        if not e.kids:
            out.append("/>")
            return
        out.append(">")
        for k in e.kids:
            self.write(k, out)
        out.append("</" + e.name + ">")


def text_of(e):
    out = []
    SheetWriter().write(e, out)
    return "".join(out)


# --- Values -------------------------------------------------------------------


def num(kind, value, sfclass=False):
    attrs = [("sfa:number", str(value)), ("sfa:type", kind)]
    if sfclass:
        attrs.append(("sfa:sfclass", "number"))
    return E("sf:number", attrs)


def f(v, sfclass=False):
    return num("f", v, sfclass)


def i(v):
    return num("i", v)


def string(v):
    return E("sf:string", [("sfa:string", v)])


def null():
    return E("sf:null")


def color(r, g, b, a="1"):
    return E("sf:color", [("sfa:r", str(r)), ("sfa:g", str(g)), ("sfa:b", str(b)), ("sfa:a", str(a)),
                          ("sfa:sfclass", "color"), ("xsi:type", "sfa:calibrated-rgb-color-type")])


BLACK = ("0", "0", "0", "1")


def ref(kind, target):
    return E(kind + "-ref", [("sfa:IDREF", target)])


def prop(name, value=None):
    return E(name, kids=[value] if value is not None else [])


def stroke(width, ptype, col=BLACK, cap="butt", dashes=(), expect=None):
    inner = E("sf:pattern", kids=[E("sf:element", [("sf:val", d)]) for d in dashes])
    pattern = E("sf:pattern", [("sf:phase", "0"), ("sf:type", ptype)], [inner], idform=True)
    return E("sf:stroke", [("sf:cap", cap), ("sf:join", "miter"), ("sf:miter-limit", "4"), ("sf:width", width)],
             [pattern, color(*col)], idform=True, expect=expect)


def shadow(angle, offset, opacity, radius, expect=None):
    return E("sf:shadow", [("sf:angle", angle), ("sf:disabled", "false"), ("sf:offset", offset),
                           ("sf:opacity", opacity), ("sf:radius", radius)], [color(*BLACK)], idform=True,
             expect=expect)


def padding(b, l, r, t, expect=None):
    return prop("sf:padding", E("sf:padding", [("sf:bottom", b), ("sf:left", l), ("sf:right", r), ("sf:top", t)],
                                idform=True, expect=expect))


def text_wrap(expect, floating_type="directional", margin="0"):
    return E("sf:external-text-wrap", [
        ("sf:alpha-threshold", "0"), ("sf:attachment-wrap-type", "aligned"), ("sf:direction", "both"),
        ("sf:floating-wrap-enabled", "true"), ("sf:floating-wrap-type", floating_type),
        ("sf:inline-wrap-enabled", "false"), ("sf:margin", margin), ("sf:wrap-style", "regular")],
        idform=True, expect=expect)


def number_format(expect=None, places="0", thousands="true", fmt="#,##0.###;-#,##0.###", ftype="0"):
    return E("sf:number-format", [
        ("sf:format-currency-code", "CNY"), ("sf:format-decimal-places", places),
        ("sf:format-fraction-accuracy", "-1"), ("sf:format-negative-style", "0"),
        ("sf:format-show-thousands-separator", thousands), ("sf:format-string", fmt), ("sf:format-type", ftype),
        ("sf:format-use-accounting-style", "false")], idform=True, expect=expect)


def style(kind, ident, expect, props, parent=None, name=None, extra=()):
    attrs = [("sf:ident", ident)]
    if parent:
        attrs.append(("sf:parent-ident", parent))
    if name:
        attrs.append(("sf:name", name))
    attrs.extend(extra)
    return E(kind, attrs, [E("sf:property-map", kids=props)], idform=True, expect=expect)


# --- Paragraph styles ---------------------------------------------------------

PARAGRAPH_PROPS = [
    "sf:fontName", "sf:fontSize", "sf:fontColor", "sf:bold", "sf:italic", "sf:capitalization", "sf:underline",
    "sf:underlineWidth", "sf:underlineColor", "sf:word_underline", "sf:strikethru", "sf:strikethruWidth",
    "sf:strikethruColor", "sf:word_strikethrough", "sf:hidden", "sf:outline", "sf:outlineColor",
    "sf:baselineShift", "sf:kerning", "sf:tracking", "sf:superscript", "sf:textBackground", "sf:language",
    "sf:textShadow", "sf:ligatures", "sf:atsuFontFeatures", "sf:writingDirection", "sf:firstLineIndent",
    "sf:leftIndent", "sf:rightIndent", "sf:defaultTabStops", "sf:tabs", "sf:lineSpacing", "sf:alignment",
    "sf:spaceBefore", "sf:spaceAfter", "sf:keepLinesTogether", "sf:keepWithNext", "sf:pageBreakBefore",
    "sf:widowControl", "sf:hyphenate", "sf:paragraphFill", "sf:followingParagraphStyle", "sf:listStyle",
    "sf:firstTopicNumber", "sf:decimalTab", "sf:tocStyle", "sf:showInTOC", "sf:paragraphBorderType",
    "sf:paragraphStroke", "sf:paragraphRuleWidth", "sf:paragraphRuleOffset", "sf:outlineLevel",
    "sf:outlineStyleType",
]
PARAGRAPH_NULLS = {
    "sf:underlineColor", "sf:strikethruColor", "sf:outlineColor", "sf:textBackground", "sf:language",
    "sf:paragraphFill", "sf:followingParagraphStyle", "sf:listStyle", "sf:tocStyle", "sf:paragraphStroke",
}


def paragraph_props(values, text_shadow="empty"):
    out = []
    for p in PARAGRAPH_PROPS:
        if p in values:
            out.append(prop(p, values[p]))
        elif p == "sf:textShadow":
            out.append(prop(p, null() if text_shadow == "null" else (None if text_shadow == "empty" else text_shadow)))
        elif p in PARAGRAPH_NULLS:
            out.append(prop(p, null()))
        else:
            out.append(prop(p))
    return out


def pstyle(ident, expect, values=None, parent="paragraph-style-default", text_shadow="empty", name=None):
    return style("sf:paragraphstyle", ident, expect, paragraph_props(values or {}, text_shadow), parent, name)


def table_text_style(ident, expect):
    return pstyle(ident, expect, {"sf:fontName": string("Helvetica-Bold"), "sf:fontSize": f(10),
                                  "sf:bold": i(1), "sf:alignment": i(4)})


CHART_ROOT = "chart-paragraph-style-default"


def chart_text_style(ident, expect, parent=CHART_ROOT):
    return pstyle(ident, expect, {"sf:fontSize": f(13), "sf:alignment": i(2)}, parent, "null")


# --- List, layout, cell, vector and graphic styles ----------------------------


def array(kind, expect, kids):
    return E(kind, kids=kids, idform=True, expect=expect)


def type_records(first):
    return [E("sf:list-label-typeinfo", [("sf:type", "none")], idform=True, expect="sf:list-label-typeinfo-%d" % n)
            for n in range(first, first + 9)]


def geometry_records(first):
    return [E("sf:list-label-geometry", [("sf:align", "left"), ("sf:offset", "0"), ("sf:scale", "1"),
                                          ("sf:scale-with-text", "true")], idform=True,
              expect="sf:list-label-geometry-%d" % n) for n in range(first, first + 9)]


def zeros(kind):
    return [num(kind, 0, True) for _ in range(9)]


def list_style(ident, expect, text_indents, label_indents, types, geometries, parent="list-style-default"):
    return style("sf:liststyle", ident, expect, [
        prop("sf:listTextIndents", text_indents), prop("sf:listLabelIndents", label_indents),
        prop("sf:listLabelTypes", types), prop("sf:listLabelGeometries", geometries)], parent)


def graphic_list_style(ident, expect, arrays, types_first, geom_first, label_indents):
    return list_style(ident, expect, array("sf:mutable-array", "sf:mutable-array-%d" % arrays[0], zeros("f")),
                      label_indents,
                      array("sf:mutable-array", "sf:mutable-array-%d" % arrays[1], type_records(types_first)),
                      array("sf:mutable-array", "sf:mutable-array-%d" % arrays[2], geometry_records(geom_first)))


LAYOUT_PROPS = ["sf:layoutParagraphStyle", "sf:layoutMargins", "sf:padding", "sf:minimumHorizontalInset",
                "sf:columns", "sf:verticalAlignment", "sf:followingLayoutStyle", "sf:layoutContinuous",
                "sf:verticalText", "sf:shrinkTextToFit"]


def layout_style(ident, expect, values, parent="layout-style-default"):
    props = []
    for p in LAYOUT_PROPS:
        if p in values:
            v = values[p]
            if isinstance(v, E) and v.name == "sf:padding" and v.kids and v.kids[0].name == "sf:padding":
                props.append(v)
            else:
                props.append(prop(p, null() if v == "null" else (None if v == "empty" else v)))
    return style("sf:layoutstyle", ident, expect, props, parent)


def cell_layout(ident, expect, pad_expect, pad="4"):
    return layout_style(ident, expect, {"sf:padding": padding(pad, pad, pad, pad, pad_expect),
                                        "sf:verticalAlignment": "empty"})


GROUPING = ("0.69019621610641479", "0.70196086168289185", "0.69803911447525024", "1")


def cell_style(ident, expect, fill, wrap, layout, paragraph, nf, df, uf):
    return style("sf:cell-style", ident, expect, [
        prop("sf:fill", fill), prop("sf:opacity", f(1)), prop("sf:SFTCellTextWrapProperty", i(wrap)),
        prop("sf:SFTCellStylePropertyLayoutStyle", layout), prop("sf:SFTCellStylePropertyParagraphStyle", paragraph),
        prop("sf:SFTCellStylePropertyNumberFormat", number_format("sf:number-format-%d" % nf)),
        prop("sf:SFTCellStylePropertyDateTimeFormat",
             E("sf:date-format", [("sf:fmt", "MMM d, y h:mm a")], idform=True, expect="sf:date-format-%d" % df)),
        prop("sf:SFTCellStylePropertyDurationFormat",
             E("sf:duration-format", [("sf:fmt", "hhh mmm sss")], idform=True, expect="sf:duration-format-%d" % uf)),
        prop("sf:SFTCellStylePropertyFormatType", i(255)),
        prop("sf:SFTCellStylePropertyImplicitFormatType", i(255))])


def vector_style(ident, expect, width, stroke_no):
    return style("sf:vector-style", ident, expect, [
        prop("sf:opacity", f(1)),
        prop("sf:SFTStrokeProperty", stroke(width, "solid", expect="sf:stroke-%d" % stroke_no))])


GRAPHIC_PROPS = ["sf:padding", "sf:columns", "sf:verticalAlignment", "sf:verticalText", "sf:fill", "sf:stroke",
                 "sf:opacity", "sf:externalTextWrap", "sf:layoutStyle", "sf:filters",
                 "sf:headOffset", "sf:tailOffset"]


def graphic_props(values):
    props = []
    for p in GRAPHIC_PROPS:
        if p in values:
            v = values[p]
            if p == "sf:padding":
                props.append(v)
            else:
                props.append(prop(p, null() if v == "null" else (None if v == "empty" else v)))
    return props


def drop_shadow_filter(expect, descriptor, opacity, radius):
    def o(v):
        return f(v, True)
    return E("sf:core-image-filter-info", [("filter_visibility", "false")], [
        descriptor,
        E("sf:overrides", kids=[prop("sf:inputColor", color(*BLACK)), prop("sf:inputAngle", o(90)),
                                prop("sf:inputOpacity", o(opacity)), prop("sf:inputDistance", o(2)),
                                prop("sf:inputRadius", o(radius))])], idform=True, expect=expect)


def gradient(angle, stops, expect=None):
    """stops: (fraction, colour) pairs."""
    return E("sf:angle-gradient", [("sf:angle", angle), ("sf:opacity", "1"), ("sf:type", "linear")], [
        E("sf:stops", kids=[E("sf:gradient-stop", [("sf:fraction", fr), ("sf:inflection", "0.5")], [color(*c)],
                              idform=True) for fr, c in stops], idform=True)], idform=True, expect=expect)


# --- The default table style ----------------------------------------------------


def default_table_style():
    def vs(ident, no, width):
        return vector_style(ident, "sf:vector-style-%d" % no, width, no + 33)

    def grl_cell(level, paragraph):
        return cell_style("tabular-default-grl-%d-cell-style-id" % level, "sf:cell-style-%d" % (level + 4),
                          color(*GROUPING), 1,
                          cell_layout("tabular-default-grl-%d-cell-layout-style-id" % level,
                                      "sf:layoutstyle-%d" % (level + 7), "sf:padding-%d" % (level + 8)),
                          paragraph, level + 6, level + 4, level + 4)

    thin, wide = "0.34999999", "0.75"
    geometry = E("sf:geometry", kids=[E("sf:naturalSize", [("sfa:h", "125"), ("sfa:w", "288")]),
                                      E("sf:size", [("sfa:h", "125"), ("sfa:w", "288")]),
                                      E("sf:position", [("sfa:x", "0"), ("sfa:y", "0")])],
                 idform=True, expect="sf:geometry-0")
    props = [
        prop("sf:fill", color("1", "1", "1", "1")),
        prop("sf:externalTextWrap", text_wrap("sf:external-text-wrap-1", "neither", "12")),
        prop("sf:SFTTableBandedRowsProperty", i(1)),
        prop("sf:SFTTableBandedCellFillProperty",
             color("0.950003981590271", "0.94997555017471313", "0.94999170303344727", "1")),
        prop("sf:SFTDefaultBodyCellStyleProperty", cell_style(
            "tabular-default-body-cell-style-id", "sf:cell-style-2", null(), 0, ref("sf:layoutstyle", "sf:layoutstyle-1"),
            pstyle("tabular-default-body-cell-paragraph-style-id", "sf:paragraphstyle-34",
                   {"sf:fontSize": f(10), "sf:alignment": i(4)}), 4, 2, 2)),
        prop("sf:SFTDefaultHeaderRowCellStyleProperty", ref("sf:cell-style", "sf:cell-style-0")),
        prop("sf:SFTDefaultHeaderColumnCellStyleProperty", cell_style(
            "tabular-default-header-column-cell-style-id", "sf:cell-style-3",
            color("0.83000355958938599", "0.82997870445251465", "0.82999277114868164", "1"), 1,
            cell_layout("tabular-default-header-col-cell-layout-style-id", "sf:layoutstyle-6", "sf:padding-7"),
            ref("sf:paragraphstyle", "sf:paragraphstyle-12"), 5, 3, 3)),
        prop("sf:SFTDefaultFooterRowCellStyleProperty", ref("sf:cell-style", "sf:cell-style-1")),
    ]
    for level in range(4):
        props.append(prop("sf:SFTDefaultGroupingRow%dCellStyleProperty" % level,
                          grl_cell(level, ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % (23 + level)))))
    props.append(prop("sf:SFTDefaultGroupingRow4CellStyleProperty",
                      grl_cell(4, table_text_style("tabular-default-grl-4-cell-paragraph-style-id",
                                                   "sf:paragraphstyle-35"))))
    props += [
        prop("sf:SFTDefaultHeaderBorderVectorStyleProperty", ref("sf:vector-style", "sf:vector-style-1")),
        prop("sf:SFTDefaultHeaderBodyVectorStyleProperty", vs("tabular-default-header-body-vector-style-id", 2, thin)),
        prop("sf:SFTDefaultHeaderSeparatorVectorStyleProperty",
             vs("tabular-default-header-separator-vector-style-id", 3, wide)),
        prop("sf:SFTDefaultFooterBorderVectorStyleProperty", ref("sf:vector-style", "sf:vector-style-0")),
        prop("sf:SFTDefaultFooterSeparatorVectorStyleProperty",
             vs("tabular-default-footer-separator-vector-style-id", 4, wide)),
        prop("sf:SFTDefaultFooterBodyVectorStyleProperty", vs("tabular-default-footer-body-vector-style-id", 5, thin)),
        prop("sf:SFTDefaultBodyVectorStyleProperty", vs("tabular-default-body-vector-style-id", 6, thin)),
        prop("sf:SFTDefaultBorderVectorStyleProperty", vs("tabular-default-border-vector-style-id", 7, thin)),
    ]
    for level in range(5):
        props.append(prop("sf:SFTDefaultGroupingLevel%dVectorStyleProperty" % level,
                          vs("tabular-default-grl-%d-vector-style-id" % level, 8 + level, wide)))
    props += [
        prop("sf:SFTHeaderRowRepeatsProperty", i(0)),
        prop("sf:SFTHeaderColumnRepeatsProperty", i(0)),
        prop("sf:SFTTableNameStylePropertyLayoutStyle",
             layout_style("tabular-default-table-name-layout-style-id", "sf:layoutstyle-12", {})),
        prop("sf:SFTTableNameStylePropertyParagraphStyle",
             pstyle("tabular-default-table-name-paragraph-style-id", "sf:paragraphstyle-36",
                    {"sf:alignment": i(2), "sf:spaceAfter": f(6)})),
        prop("sf:SFTAutoResizeProperty", i(1)),
        prop("sf:SFTDefaultGeometryProperty", geometry),
        prop("sf:SFTDefaultInlineGeometryProperty", ref("sf:geometry", "sf:geometry-0")),
        prop("sf:SFTDefaultRowCountProperty", i(5)),
        prop("sf:SFTDefaultColumnCountProperty", i(5)),
        prop("sf:SFTDefaultHeaderRowCountProperty", i(1)),
        prop("sf:SFTDefaultHeaderColumnCountProperty", i(0)),
        prop("sf:SFTDefaultFooterRowCountProperty", i(0)),
        prop("sf:SFTDefaultTableNameIsDisplayedProperty", i(0)),
    ]
    return style("sf:tabular-style", "tabular-default-style-id", "sf:tabular-style-0", props, name="Default",
                 extra=[("sf:tabular-style-name-internal", "default")])


# --- The default chart style ----------------------------------------------------

TICK_GREY = ("0.6030890941619873", "0.60307103395462036", "0.60308128595352173", "1")
GRID2D_GREY = ("0.66648441553115845", "0.66659092903137207", "0.66643816232681274", "1")
GRID3D_GREY = ("0.66650140285491943", "0.66659057140350342", "0.66643816232681274", "1")
DASH = ("0.0010000000474974513", "2")


def chart_style():
    def nf(no):
        return number_format("sf:number-format-%d" % no, places="65534", thousands="false")

    def sref(no):
        return ref("sf:stroke", "sf:stroke-%d" % no)

    def shadow0():
        return ref("sf:shadow", "sf:shadow-0")

    def vec(no, x, y, z):
        return E("sf:vector3d", [("sf:x", x), ("sf:y", y), ("sf:z", z)], idform=True, expect="sf:vector3d-%d" % no)

    def pref(no):
        return ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % no)

    date, duration = string("M/d/yy h:mm a"), string("hhh mmm sss")
    rows = [
        ("opacity", f(1)), ("SFCNumberOfDefinedSeriesStylesProperty", i(6)),
        ("SFCDefaultChartAngleProperty", f(0)), ("SFCDefaultLegendAngleProperty", f(0)),
        ("SFCShowPieLabelAsPercentageProperty", i(1)),
        ("SFCValueAxisFormatTypeProperty", i(255)), ("SFCValueAxisNumberFormatProperty", nf(15)),
        ("SFCValueAxisDateTimeFormatProperty", date), ("SFCValueAxisDurationFormatProperty", duration),
        ("SFCValueAxisY2FormatTypeProperty", i(255)), ("SFCValueAxisY2NumberFormatProperty", nf(16)),
        ("SFCValueAxisY2DateTimeFormatProperty", date), ("SFCValueAxisY2DurationFormatProperty", duration),
        ("SFCValueAxisHorizontalFormatTypeProperty", i(255)), ("SFCValueAxisHorizontalNumberFormatProperty", nf(17)),
        ("SFCValueAxisHorizontalDateTimeFormatProperty", date),
        ("SFCValueAxisHorizontalDurationFormatProperty", duration),
        ("SFCCategoryAxisShowMajorTickMarksProperty", i(0)), ("SFCCategoryAxisShowMinorTickMarksProperty", i(0)),
        ("SFCCategoryAxisTickMarkLocationProperty", i(1)),
        ("SFCCategoryAxisMajorTickStrokeProperty", stroke("1", "solid", expect="sf:stroke-113")),
        ("SFCCategoryAxisMinorTickStrokeProperty", stroke("1", "solid", TICK_GREY, expect="sf:stroke-114")),
        ("SFCCategoryAxisMajorTickLengthProperty", i(6)), ("SFCCategoryAxisMinorTickLengthProperty", i(4)),
        ("SFCShowCategoryAxisLabelsProperty", i(1)), ("SFCCategoryAxisLabelsOpacityProperty", f(1)),
        ("SFCCategoryAxisLabelsDepthProperty", f(1)), ("SFCCategoryAxisLabelsOrientationProperty", f(0)),
        ("SFCShowCategoryAxisSeriesLabelsProperty", i(0)), ("SFCCategoryHorizontalSpacingProperty", i(0)),
        ("SFCCategoryVerticalSpacingProperty", i(0)), ("SFCShowLastCategoryAxisLabelsProperty", i(0)),
        ("SFCValueAxisShowMajorTickMarksProperty", i(0)), ("SFCValueAxisShowMinorTickMarksProperty", i(0)),
        ("SFCValueAxisTickMarkLocationProperty", i(1)),
        ("SFCValueAxisMajorTickStrokeProperty", sref(113)), ("SFCValueAxisMinorTickStrokeProperty", sref(114)),
        ("SFCValueAxisMajorTickLengthProperty", i(6)), ("SFCValueAxisMinorTickLengthProperty", i(4)),
        ("SFCValueAxisLabelsPositionProperty", i(3)), ("SFCValueAxisLabelsOpacityProperty", f(1)),
        ("SFCValueAxisLabelsOrientationProperty", f(0)), ("SFCValueAxisShowMinimumValueProperty", i(1)),
        ("SFCValueAxisNumberOfStepsProperty", i(4)), ("SFCValueAxisNumberOfDecadesProperty", i(2)),
        ("SFCValueAxisLogarithmicProperty", i(0)), ("SFCValueAxisPercentageProperty", i(0)),
        ("SFCHorizontalAxisShowMinimumValueProperty", i(1)), ("SFCHorizontalAxisNumberOfStepsProperty", i(4)),
        ("SFCHorizontalAxisNumberOfDecadesProperty", i(2)), ("SFCHorizontalAxisLogarithmicProperty", i(0)),
        ("SFCValueY2AxisMajorTickStrokeProperty", sref(113)), ("SFCValueY2AxisMinorTickStrokeProperty", sref(114)),
        ("SFCValueY2AxisMajorTickLengthProperty", i(6)), ("SFCValueY2AxisMinorTickLengthProperty", i(4)),
        ("SFCValueY2AxisLabelsPositionProperty", i(3)), ("SFCValueY2AxisLabelsOpacityProperty", f(1)),
        ("SFCValueY2AxisNumberOfStepsProperty", i(4)), ("SFCValueY2AxisNumberOfDecadesProperty", i(2)),
        ("SFCValueY2AxisLogarithmicProperty", i(0)), ("SFCValueY2AxisPercentageProperty", i(0)),
        ("SFCInterBarGapProperty", f(10)), ("SFCInterSetGapProperty", f(40)),
        ("SFCPieSeriesStartAngleProperty", f(0)), ("SFCLegendPositionProperty", i(1)),
        ("SFCLegendFillProperty", null()),
        ("SFCLegendStrokeProperty", stroke("1", "empty", expect="sf:stroke-115")),
        ("SFCLegendOpacityProperty", f(1)), ("SFCShowChartTitleProperty", i(0)),
        ("SFCShowValueAxisTitleProperty", i(0)), ("SFCShowCategoryAxisTitleProperty", i(0)),
        ("SFCShowValueY2AxisTitleProperty", i(0)), ("SFCShowHiddenDataProperty", i(0)),
        ("SFC2DShowValueDirectionGridLinesProperty", i(1)), ("SFC2DShowCategoryDirectionGridLinesProperty", i(0)),
        ("SFC2DValueDirectionGridLineStrokeProperty", stroke("0.25", "solid", GRID2D_GREY, expect="sf:stroke-116")),
        ("SFC2DCategoryDirectionGridLineStrokeProperty", stroke("1", "solid", GRID2D_GREY, expect="sf:stroke-117")),
        ("SFC2DValueDirectionGridLineShadowProperty", shadow0()),
        ("SFC2DCategoryDirectionGridLineShadowProperty", shadow0()),
        ("SFC2DValueDirectionGridLineOpacityProperty", f(1)),
        ("SFC2DCategoryDirectionGridLineOpacityProperty", f(1)),
        ("SFC2DShowValueDirectionMinorGridLinesProperty", i(0)),
        ("SFC2DShowCategoryDirectionMinorGridLinesProperty", i(0)),
        ("SFC2DValueDirectionMinorGridLineStrokeProperty",
         stroke("1", "pattern", GRID2D_GREY, "round", DASH, expect="sf:stroke-118")),
        ("SFC2DCategoryDirectionMinorGridLineStrokeProperty",
         stroke("1", "pattern", GRID2D_GREY, "round", DASH, expect="sf:stroke-119")),
        ("SFC2DValueDirectionMinorGridLineShadowProperty", shadow0()),
        ("SFC2DCategoryDirectionMinorGridLineShadowProperty", shadow0()),
        ("SFC2DValueDirectionMinorGridLineOpacityProperty", f(1)),
        ("SFC2DCategoryDirectionMinorGridLineOpacityProperty", f(1)),
        ("SFC2DCategoryDirectionMinorGridLineIntervalProperty", i(1)),
        ("SFC2DValueDirectionMinorGridLineIntervalProperty", i(1)),
        ("SFC2DChartBackgroundFillProperty", null()), ("SFC2DChartBackgroundOpacityProperty", f(1)),
        ("SFC2DShowTopBorderProperty", i(0)), ("SFC2DShowLeftBorderProperty", i(0)),
        ("SFC2DShowBottomBorderProperty", i(1)), ("SFC2DShowRightBorderProperty", i(0)),
        ("SFC2DTopBorderStrokeProperty", stroke("1", "solid", expect="sf:stroke-120")),
        ("SFC2DLeftBorderStrokeProperty", stroke("1", "solid", expect="sf:stroke-121")),
        ("SFC2DBottomBorderStrokeProperty", stroke("1", "solid", expect="sf:stroke-122")),
        ("SFC2DRightBorderStrokeProperty", stroke("1", "solid", expect="sf:stroke-123")),
        ("SFC2DTopBorderShadowProperty", shadow0()), ("SFC2DLeftBorderShadowProperty", shadow0()),
        ("SFC2DBottomBorderShadowProperty", shadow0()), ("SFC2DRightBorderShadowProperty", shadow0()),
        ("SFC2DShowLeftTicksProperty", i(0)), ("SFC2DShowBottomTicksProperty", i(0)),
        ("SFC2DCombineLayersProperty", i(0)), ("SFC2DAntialiasingModeProperty", i(1)),
        ("SFC3DInterSetDepthGapProperty", f(1)),
        ("SFC3DChartRotationProperty", vec(0, "18.5", "-18.125", "0")),
        ("SFC3DChartScaleProperty", vec(1, "1.471", "1.337", "1.3")),
        ("SFC3DPieChartScaleProperty", vec(2, "2.3022151", "2.2120619", "1.101159")),
        ("SFC3DLineChartScaleProperty", vec(3, "1.3528889", "1.413767", "1.33803")),
        ("SFC3DAreaChartScaleProperty", vec(4, "1.439471", "1.561725", "0.86662298")),
        ("SFC3DBarChartScaleProperty", vec(5, "0.63115501", "2.9839711", "1.303221")),
        ("SFC3DColumnChartScaleProperty", vec(6, "1.499513", "1.727968", "0.63551003")),
        ("SFC3DValueDirectionGridLineStrokeProperty", stroke("1", "solid", GRID3D_GREY, expect="sf:stroke-124")),
        ("SFC3DCategoryDirectionGridLineStrokeProperty", stroke("1", "solid", GRID3D_GREY, expect="sf:stroke-125")),
        ("SFC3DLightingPackageProperty", string("Default")), ("SFC3DPieLightingPackageProperty", string("Default")),
        ("SFC3DColumnLightingPackageProperty", string("Soft Light")),
        ("SFC3DBarLightingPackageProperty", string("Medium Left")),
        ("SFC3DLineLightingPackageProperty", string("Default")),
        ("SFC3DAreaLightingPackageProperty", string("Default")),
        ("SFC3DBevelEdgesProperty", i(0)), ("SFC3DPieBevelEdgesProperty", i(0)),
        ("SFC3DColumnBevelEdgesProperty", i(0)), ("SFC3DBarShapeProperty", i(0)),
        ("SFCChartTitleParagraphStyleProperty", pref(15)), ("SFCValueAxisTitleParagraphStyleProperty", pref(51)),
        ("SFCValueAxisY2TitleParagraphStyleProperty", pref(43)),
        ("SFCCategoryAxisTitleParagraphStyleProperty", pref(19)),
        ("SFCValueAxisParagraphStyleProperty", pref(46)), ("SFCValueAxisY2ParagraphStyleProperty", pref(50)),
        ("SFCCategoryAxisParagraphStyleProperty", pref(55)), ("SFCLegendParagraphStyleProperty", pref(7)),
        ("SFCTrendlineEquationParagraphStyleProperty", pref(1)),
        ("SFCTrendlineRSquaredParagraphStyleProperty", pref(42)),
        ("SFCTrendlineEquationOpacityProperty", f(1)), ("SFCTrendlineRSquaredOpacityProperty", f(1)),
        ("SFCLabelOpacityProperty", f(1)),
        ("SFC3DLineShadowProperty", shadow("130", "3", "0.5", "5", "sf:shadow-8")),
        ("SFC3DBarShadowProperty", shadow("130", "0", "0.5", "10", "sf:shadow-9")),
        ("SFC3DPieShadowProperty", shadow("45", "1", "0.80000001", "6", "sf:shadow-10")),
        ("SFC3DAreaShadowProperty", shadow("130", "1", "0.5", "10", "sf:shadow-11")),
        ("SFCPieWedgeGroupingsProperty", E("sf:set", idform=True, expect="sf:set-0")),
    ]
    for series, no in ((0, 3), (1, 0), (2, 5), (3, 2), (4, 1), (5, 4)):
        rows.append(("Series_%d" % series, ref("sf:chart-series-style", "sf:chart-series-style-%d" % no)))
    if len(rows) != 153:
        raise SystemExit("the chart style has %d properties" % len(rows))
    return style("sf:chart-style", "chart-style-default", "sf:chart-style-0",
                 [prop("sf:" + name, value) for name, value in rows])


# --- The chart series styles ------------------------------------------------------

NEAR_WHITE = ("0.99989223480224609", "0.99998199939727783", "0.99983745813369751", "1")
POINT_WHITE = ("1", "0.99997437000274658", "0.99999129772186279", "1")
AREA_GREY = ("0.15989552438259125", "0.15989075601100922", "0.15989343822002411", "1")
BAR_SLATE = ("0.18416485190391541", "0.22339172661304474", "0.27435436844825745", "0.85000002384185791")

SERIES_COLOURS = {
    0: (("0.26194232702255249", "0.57936900854110718", "0.97082167863845825", "1"),
        ("0.041535887867212296", "0.30631634593009949", "0.70056921243667603", "1"),
        ("0.26874792575836182", "0.59550541639328003", "0.99862349033355713", "1")),
    1: (("0.37529423832893372", "0.71423977613449097", "0.19628405570983887", "1"),
        ("0.06177782267332077", "0.47138708829879761", "0.12690891325473785", "1"),
        ("0.498850017786026", "0.96034389734268188", "0.25580897927284241", "1")),
    2: (("0.97997671365737915", "0.86614638566970825", "0.13423044979572296", "1"),
        ("0.68804067373275757", "0.54048824310302734", "0.085024215281009674", "1"),
        ("0.99777144193649292", "0.88177913427352905", "0.13622190058231354", "1")),
    3: (("0.91412395238876343", "0.50963497161865234", "0.085444629192352295", "1"),
        ("0.83236551284790039", "0.33342772722244263", "0.061634745448827744", "1"),
        ("0.99120134115219116", "0.55113339424133301", "0.090717695653438568", "1")),
    4: (("0.96618127822875977", "0.19147142767906189", "0.068226806819438934", "1"),
        ("0.7289850115776062", "0.069621145725250244", "0.037604380398988724", "1"),
        ("0.98700183629989624", "0.19495365023612976", "0.069234013557434082", "1")),
    5: (("0.45300370454788208", "0.26502186059951782", "0.63600260019302368", "1"),
        ("0.38560310006141663", "0.16055946052074432", "0.53917843103408813", "1"),
        ("0.61642992496490479", "0.35509219765663147", "0.87099772691726685", "1")),
}

LABEL_KINDS = ["Pie", "Bar", "Area", "Line", "Mixed"]
# For each series, the value-label style of each kind: an ID number written in
# place (positive) or referred to (negative).
SERIES_LABELS = {
    0: (-10, -9, 44, 45, -8),
    1: (-14, -13, 27, 28, 29),
    2: (-49, -48, -54, -53, -6),
    3: (37, 38, 39, 40, 41),
    4: (-4, -3, 30, 31, -5),
    5: (-18, -17, -21, -20, 52),
}


def series_style(series, no):
    own, dark, trend = SERIES_COLOURS[series]
    ident = "Series_%d" % series

    def grad():
        return gradient("4.7123889923095703", (("0", own), ("1", dark)))

    def texture(prop_name):
        return E("sf:texture-fill", kids=[E("sf:fillname", [("sfa:string", prop_name)]),
                                          E("sf:seriesname", [("sfa:string", ident)]),
                                          E("sf:texturesetid", [("sfa:string", "Bright")])], idform=True)

    def line_end():
        return E("sf:line-end", [("sf:filled", "false"), ("sf:identifier", "line"), ("sf:scale", "1")], [
            E("sf:path", [("sfa:path", "M 0.000000 0.000000 L 6.000000 0.000000")], idform="NSBezierPath"),
            E("sf:end-point", [("sfa:x", "3"), ("sfa:y", "-0.80000001192092896")])], idform=True)

    def shadow0():
        return ref("sf:shadow", "sf:shadow-0")

    rows = [
        ("SFCPieShowValueLabelProperty", i(1)), ("SFCAreaShowValueLabelProperty", i(0)),
        ("SFCLineShowValueLabelProperty", i(0)), ("SFCBarShowValueLabelProperty", i(0)),
        ("SFCMixedShowValueLabelProperty", i(0)), ("SFCPieShowSeriesNameLabelProperty", i(0)),
        ("SFCPieValueLabelPositionProperty", i(13)), ("SFCPieValueLabelPosition2Property", f(67)),
        ("SFCAreaValueLabelPositionProperty", i(10)), ("SFCLineValueLabelPositionProperty", i(4)),
        ("SFCBarValueLabelPositionProperty", i(0)), ("SFCStackedAreaValueLabelPositionProperty", i(10)),
        ("SFCStackedBarValueLabelPositionProperty", i(0)), ("SFCScatterValueLabelPositionProperty", i(10)),
        ("SFCMixedLineValueLabelPositionProperty", i(7 if series == 4 else 4)),
        ("SFCMixedAreaValueLabelPositionProperty", i(10)), ("SFCMixedColumnValueLabelPositionProperty", i(0)),
    ]
    for kind, label in zip(LABEL_KINDS, SERIES_LABELS[series]):
        name = "SFC%sSeriesValueParagraphStyleProperty" % kind
        if label >= 0:
            value = chart_text_style("%s_%s" % (ident, name), "sf:paragraphstyle-%d" % label)
        else:
            value = ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % -label)
        rows.append((name, value))
    rows += [
        ("SFCLabelOpacityProperty", f(1)),
        ("SFCLabelShadowProperty",
         E("sf:shadow", [("sf:is-null", "true")], idform=True, expect="sf:shadow-0") if series == 1 else shadow0()),
        ("SFCSeriesValueLabelFormatTypeProperty", i(255)), ("SFCSeriesValueLabelPieFormatTypeProperty", i(258)),
        ("SFCSeriesValueLabelPieNumberFormatProperty", number_format(fmt="#,##0%;-#,##0%", ftype="2")),
        ("SFCSeriesValueLabelDateTimeFormatProperty", string("M/d/yy")),
        ("SFCSeriesValueLabelDurationFormatProperty", string("hhh mmm sss")),
        ("SFC2DOpacityProperty", f(1)),
    ]
    for kind in ("Bar", "Pie", "Column", "Area", "MixedArea", "MixedColumn"):
        rows.append(("SFC2D%sFillProperty" % kind, grad()))
    for kind in ("Bar", "Line", "Pie", "Column", "Area"):
        rows.append(("SFC3D%sFillProperty" % kind, texture("SFC3D%sFillProperty" % kind)))
    rows += [
        ("SFC2DLineStrokeProperty", stroke("4", "solid", own)),
        ("SFC2DBarStrokeProperty", stroke("1", "empty", BAR_SLATE if series == 0 else NEAR_WHITE)),
        ("SFC2DPieStrokeProperty", stroke("1", "empty", NEAR_WHITE)),
        ("SFC2DAreaStrokeProperty", stroke("1", "empty", AREA_GREY)),
        ("SFC2DScatterStrokeProperty", stroke("1", "solid", own)),
        ("SFC2DMixedLineStrokeProperty", stroke("4", "solid", own)),
        ("SFC2DMixedAreaStrokeProperty", stroke("1", "empty", AREA_GREY)),
        ("SFC2DMixedColumnStrokeProperty", stroke("1", "empty", NEAR_WHITE)),
    ]
    for kind in ("Line", "Bar", "Pie", "Area", "Scatter", "MixedLine", "MixedArea", "MixedColumn"):
        rows.append(("SFC2D%sShadowProperty" % kind, shadow0()))
    rows += [
        ("SFCErrorBarYAxisShadowProperty", shadow0()),
        ("SFCErrorBarYLineEndProperty", line_end()), ("SFCErrorBarXLineEndProperty", line_end()),
        ("SFCErrorBarXAxisStrokeProperty", stroke("1", "solid")),
        ("SFCErrorBarYAxisStrokeProperty", stroke("1", "solid")),
        ("SFCTrendLineStrokeProperty", stroke("2", "solid", trend)),
        ("SFCTrendLineShadowProperty", shadow("122", "2", "0.25", "1")),
        ("SFC2DLineDataPointSymbolProperty", i(1)),
        ("SFC2DScatterDataPointSymbolProperty", i(7 if series == 0 else 1)),
        ("SFC2DMixedLineDataPointSymbolProperty", i(1)), ("SFC2DMixedAreaDataPointSymbolProperty", i(1)),
        ("SFC2DScatterDataPointSymbolSizeProperty", f(10)), ("SFC2DScatterConnectedPointsProperty", i(0)),
        ("SFC2DLineDataPointFillProperty", color(*POINT_WHITE)),
        ("SFC2DAreaDataPointFillProperty", color(*NEAR_WHITE)),
        ("SFC2DScatterDataPointFillProperty", color(*POINT_WHITE)),
        ("SFC2DMixedLineDataPointFillProperty", color(*NEAR_WHITE)),
        ("SFC2DMixedAreaDataPointFillProperty", color(*NEAR_WHITE)),
        ("SFC2DLineDataPointStrokeProperty", stroke("4", "solid", own)),
        ("SFC2DAreaDataPointStrokeProperty", stroke("1", "solid", AREA_GREY)),
        ("SFC2DScatterDataPointStrokeProperty", stroke("2", "solid", own)),
        ("SFC2DMixedLineDataPointStrokeProperty", stroke("4", "solid", own)),
        ("SFC2DMixedAreaDataPointStrokeProperty", stroke("1", "solid", AREA_GREY)),
    ]
    for kind in ("Line", "Area", "Scatter", "MixedLine", "MixedArea"):
        rows.append(("SFC2D%sUseStrokeColorForDataPointFillProperty" % kind, i(0)))
    rows += [
        ("SFC2DLineUseSeriesFillForDataPointFillProperty", i(0)),
        ("SFC2DAreaUseSeriesFillForDataPointFillProperty", i(1)),
        ("SFC2DMixedAreaUseSeriesFillForDataPointFillProperty", i(1)),
        ("SFCPieWedgeExplosionProperty", f(0)),
    ]
    if len(rows) != 89:
        raise SystemExit("%s has %d properties" % (ident, len(rows)))
    return style("sf:chart-series-style", ident, "sf:chart-series-style-%d" % no,
                 [prop("sf:" + name, value) for name, value in rows], name=ident,
                 extra=[("sf:seriesIndex", str(series))])


# --- The sheet ------------------------------------------------------------------------


def workspace_style():
    values = [("CanvasScale", f(1)), ("ContentScale", f("0.80214721")), ("Paginaged", i(0)),
              ("PageOrientation", i(0)), ("TopMargin", f(54)), ("LeftMargin", f(36)), ("RightMargin", f(36)),
              ("BottomMargin", f(54)), ("PageNumberOrientation", i(0)), ("HeaderInset", f(20)),
              ("FooterInset", f(20)), ("UsePrinterMargins", i(0)), ("StartPageNumber", i(1)),
              ("UseStartPageNumber", i(0))]
    return style("ls:workspace-style", "workspace-style", "ls:workspace-style-0",
                 [prop("sf:LSWorkspace%sProperty" % n, v) for n, v in values], name="workspace-style")


def sheet_children():
    def pref(no):
        return ref("sf:paragraphstyle", "sf:paragraphstyle-%d" % no)

    def lref(no):
        return ref("sf:layoutstyle", "sf:layoutstyle-%d" % no)

    def vref(no):
        return ref("sf:vector-style", "sf:vector-style-%d" % no)

    def cref(no):
        return ref("sf:cell-style", "sf:cell-style-%d" % no)

    def member(ident, no):
        return chart_text_style(ident, "sf:paragraphstyle-%d" % no)

    def sv(series, kind):
        return "Series_%d_SFC%sSeriesValueParagraphStyleProperty" % (series, kind)

    def empty_stroke(no):
        return stroke("1", "empty", expect="sf:stroke-%d" % no)

    black_shadow_shape = shadow("45", "1.8896551", "0.31034482", "2", "sf:shadow-3")
    line_list = list_style(
        "graphic-line-list-style-default", "sf:liststyle-0",
        array("sf:mutable-array", "sf:mutable-array-0", zeros("f")),
        array("sf:array", "sf:array-0", [num("d", v, True) for v in range(0, 145, 18)]),
        array("sf:mutable-array", "sf:mutable-array-1", type_records(0)),
        array("sf:mutable-array", "sf:mutable-array-2", geometry_records(0)))
    textbox_paragraph = pstyle("graphic-textbox-paragraph-style-default", "sf:paragraphstyle-16", {
        "sf:fontSize": f(11),
        "sf:listStyle": graphic_list_style("graphic-textbox-list-style-default", "sf:liststyle-2", (3, 4, 5), 9, 9,
                                           ref("sf:array", "sf:array-0")),
        "sf:outlineStyleType": i(1)})
    shape_paragraph = pstyle("graphic-shape-paragraph-style-default", "sf:paragraphstyle-32", {
        "sf:fontColor": color("1", "0.99997437000274658", "0.99999123811721802", "1"),
        "sf:alignment": i(2),
        "sf:listStyle": graphic_list_style("graphic-shape-list-style-default", "sf:liststyle-4", (8, 9, 10), 19, 27,
                                           ref("sf:array", "sf:array-0"))}, text_shadow=black_shadow_shape)
    default_list = list_style(
        "list-style-default", "sf:liststyle-3",
        array("sf:array", "sf:array-1", [num("d", v, True) for v in range(0, 289, 36)]),
        array("sf:array", "sf:array-2", zeros("d")),
        array("sf:array", "sf:array-3", type_records(18)[:1] +
              [ref("sf:list-label-typeinfo", "sf:list-label-typeinfo-18") for _ in range(8)]),
        array("sf:mutable-array", "sf:mutable-array-7", geometry_records(18)), parent=None)
    descriptor = E("sf:core-image-filter-descriptor", [("sf:filterClassName", "SFIUDropShadow")], idform=True,
                   expect="sf:core-image-filter-descriptor-0")
    comment_fill = gradient("1.5707963705062866", (
        ("0", ("0.98418563604354858", "0.92395651340484619", "0.3821711540222168", "0.95999999999999996")),
        ("1", ("0.98508149385452271", "0.96862077713012695", "0.6747133731842041", "0.95999999999999996"))),
        expect="sf:angle-gradient-36")

    children = [
        table_text_style("tabular-default-footer-cell-paragraph-style-id", "sf:paragraphstyle-0"),     # 0
        member("SFCTrendlineEquationParagraphStyleProperty", 1),
        pstyle("graphic-line-paragraph-style-default", "sf:paragraphstyle-2",
               {"sf:fontSize": f(11), "sf:listStyle": line_list, "sf:outlineStyleType": i(1)}),
        member(sv(4, "Bar"), 3), member(sv(4, "Pie"), 4), member(sv(4, "Mixed"), 5),
        member(sv(2, "Mixed"), 6), member("SFCLegendParagraphStyleProperty", 7),
        member(sv(0, "Mixed"), 8), member(sv(0, "Bar"), 9), member(sv(0, "Pie"), 10),                 # 10
        table_text_style("tabular-default-header-row-cell-paragraph-style-id", "sf:paragraphstyle-11"),
        table_text_style("tabular-default-header-col-cell-paragraph-style-id", "sf:paragraphstyle-12"),
        member(sv(1, "Bar"), 13), member(sv(1, "Pie"), 14),
        style("sf:liststyle", "kSFTCellCommentListStyleID", "sf:liststyle-1", [], "list-style-default"),  # 15
        layout_style("graphic-line-layout-style-default", "sf:layoutstyle-0", {
            "sf:layoutParagraphStyle": pref(2), "sf:padding": padding("4", "4", "4", "4", "sf:padding-0"),
            "sf:columns": "empty", "sf:verticalAlignment": "empty"}),
        layout_style("tabular-default-body-cell-layout-style-id", "sf:layoutstyle-1", {
            "sf:padding": padding("0", "0", "0", "0", "sf:padding-1"), "sf:verticalAlignment": "empty"}),
        style("sf:characterstyle", "character-style-null", "sf:characterstyle-0", [], name="None"),
        cell_style("tabular-default-header-row-cell-style-id", "sf:cell-style-0", color(*GROUPING), 1,
                   cell_layout("tabular-default-header-row-cell-layout-style-id", "sf:layoutstyle-2", "sf:padding-2"),
                   pref(11), 0, 0, 0),
        cell_style("tabular-default-footer-row-cell-style-id", "sf:cell-style-1", null(), 1,                # 20
                   cell_layout("tabular-default-footer-cell-layout-style-id", "sf:layoutstyle-3", "sf:padding-3"),
                   pref(0), 1, 1, 1),
        workspace_style(),
        member("SFCChartTitleParagraphStyleProperty", 15),
        style("sf:graphic-style", "graphic-textbox-style-default", "sf:graphic-style-0", graphic_props({
            "sf:padding": padding("4", "4", "4", "4", "sf:padding-4"), "sf:columns": "empty",
            "sf:verticalAlignment": "empty", "sf:verticalText": "empty", "sf:fill": "null",
            "sf:stroke": empty_stroke(0), "sf:opacity": f(1), "sf:externalTextWrap": text_wrap("sf:external-text-wrap-0"),
            "sf:layoutStyle": layout_style("graphic-textbox-layout-style-default", "sf:layoutstyle-4", {
                "sf:layoutParagraphStyle": textbox_paragraph,
                "sf:padding": padding("0", "0", "0", "0", "sf:padding-5"),
                "sf:columns": "empty", "sf:verticalAlignment": "empty"}),
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-6", [])})),
        member(sv(5, "Bar"), 17), member(sv(5, "Pie"), 18),
        member("SFCCategoryAxisTitleParagraphStyleProperty", 19),
        member(sv(5, "Line"), 20), member(sv(5, "Area"), 21),
        pstyle("paragraph-style-default", "sf:paragraphstyle-22", parent=None, text_shadow="null", name="Free Form"),
        table_text_style("tabular-default-grl-0-cell-paragraph-style-id", "sf:paragraphstyle-23"),        # 30
        table_text_style("tabular-default-grl-1-cell-paragraph-style-id", "sf:paragraphstyle-24"),
        table_text_style("tabular-default-grl-2-cell-paragraph-style-id", "sf:paragraphstyle-25"),
        table_text_style("tabular-default-grl-3-cell-paragraph-style-id", "sf:paragraphstyle-26"),
        style("sf:vector-style", "tabular-default-footer-border-vector-style-id", "sf:vector-style-0", [
            prop("sf:opacity", f(1)),
            prop("sf:SFTStrokeProperty", stroke("0.34999999", "solid", expect="sf:stroke-1"))]),
        series_style(1, 0), series_style(4, 1),                                                          # 35
        style("sf:vector-style", "tabular-default-header-border-vector-style-id", "sf:vector-style-1", [
            prop("sf:opacity", f(1)),
            prop("sf:SFTStrokeProperty", stroke("0.34999999", "solid", expect="sf:stroke-34"))]),
        default_list,
        ref("sf:liststyle", "sf:liststyle-2"),
        layout_style("graphic-shape-layout-style-default", "sf:layoutstyle-5", {                        # 40
            "sf:layoutParagraphStyle": shape_paragraph, "sf:padding": padding("4", "4", "4", "4", "sf:padding-6"),
            "sf:columns": "empty", "sf:verticalAlignment": i(1)}),
        pref(16),
        style("sf:paragraphstyle", "kSFTCellCommentParagraphStyleID", "sf:paragraphstyle-33", [
            prop("sf:fontName", string("LucidaGrande")), prop("sf:fontSize", f(11)), prop("sf:bold"),
            prop("sf:italic"), prop("sf:alignment"), prop("sf:keepLinesTogether", i(1)),
            prop("sf:listStyle", ref("sf:liststyle", "sf:liststyle-1"))], "paragraph-style-default"),
        default_table_style(),
        lref(9), lref(10), lref(11), lref(12),
        series_style(3, 2),
        lref(7), lref(8), lref(4),                                                                      # 49
        member("SFCTrendlineRSquaredParagraphStyleProperty", 42),
        member("SFCValueAxisY2TitleParagraphStyleProperty", 43),
        series_style(0, 3),
        vref(11), vref(12), vref(2), vref(5), vref(9), vref(10),                                        # 55
        pref(45), pref(44),
        member("SFCValueAxisParagraphStyleProperty", 46),
        pstyle(CHART_ROOT, "sf:paragraphstyle-47", {"sf:fontSize": f(13), "sf:alignment": i(2)}, None, "null"),
        member(sv(2, "Bar"), 48), member(sv(2, "Pie"), 49),
        pref(32), pref(29), pref(34),                                                                   # 67
        member("SFCValueAxisY2ParagraphStyleProperty", 50),
        pref(38), pref(37),
        member("SFCValueAxisTitleParagraphStyleProperty", 51),
        vref(6), vref(8),                                                                               # 74
        style("sf:graphic-style", "graphic-movie-style-default", "sf:graphic-style-1",
              graphic_props({"sf:opacity": f(1)})),
        style("sf:graphic-style", "graphic-shape-style-default", "sf:graphic-style-2", graphic_props({
            "sf:padding": padding("4", "4", "4", "4", "sf:padding-13"), "sf:columns": "empty",
            "sf:verticalAlignment": i(1), "sf:verticalText": "empty", "sf:fill": "null",
            "sf:stroke": empty_stroke(78), "sf:opacity": f(1),
            "sf:externalTextWrap": text_wrap("sf:external-text-wrap-2"), "sf:layoutStyle": lref(5),
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-11", [
                drop_shadow_filter("sf:core-image-filter-info-0", descriptor, "0.5", "3")])})),
        style("sf:graphic-style", "graphic-image-style-default", "sf:graphic-style-3", graphic_props({
            "sf:fill": "null", "sf:stroke": empty_stroke(79), "sf:opacity": f(1),
            "sf:externalTextWrap": text_wrap("sf:external-text-wrap-3"), "sf:layoutStyle": "null",
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-12", [])})),
        cref(4), cref(5), cref(7), cref(8), cref(2),                                                    # 79
        layout_style("layout-style-default", "sf:layoutstyle-13",
                     dict({p: "empty" for p in LAYOUT_PROPS},
                          **{"sf:layoutParagraphStyle": "null", "sf:followingLayoutStyle": "null"}), parent=None),
        vref(7),
        series_style(5, 4),
        style("sf:connection-style", "graphic-connection-line-style-default", "sf:connection-style-0", graphic_props({
            "sf:padding": padding("4", "4", "4", "4", "sf:padding-14"), "sf:verticalAlignment": i(1),
            "sf:fill": "null", "sf:stroke": stroke("0.5", "solid", expect="sf:stroke-96"), "sf:opacity": f(1),
            "sf:externalTextWrap": text_wrap("sf:external-text-wrap-4"), "sf:layoutStyle": "null",
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-13", []),
            "sf:headOffset": f(0), "sf:tailOffset": f(0)})),
        member(sv(2, "Line"), 53), member(sv(2, "Area"), 54),                                         # 88
        pref(35), pref(31), pref(30), pref(52), pref(40), pref(39),                                     # 90
        member("SFCCategoryAxisParagraphStyleProperty", 55),
        layout_style("kSFTCellCommentLayoutStyleID", "sf:layoutstyle-14",
                     dict({p: "empty" for p in LAYOUT_PROPS},
                          **{"sf:layoutParagraphStyle": pref(33), "sf:followingLayoutStyle": "null"})),
        ref("sf:liststyle", "sf:liststyle-4"),
        series_style(2, 5),
        lref(3), cref(3),                                                                               # 100
        chart_style(),
        cref(6), vref(3), vref(4),
        pref(28), pref(27), pref(41),                                                                   # 106
        lref(2), lref(6), ref("sf:liststyle", "sf:liststyle-0"),
        style("sf:graphic-style", "graphic-line-style-default", "sf:graphic-style-4", graphic_props({
            "sf:padding": padding("4", "4", "4", "4", "sf:padding-15"), "sf:verticalAlignment": i(1),
            "sf:fill": "null", "sf:stroke": stroke("0.5", "solid", expect="sf:stroke-126"), "sf:opacity": f(1),
            "sf:externalTextWrap": text_wrap("sf:external-text-wrap-5"), "sf:layoutStyle": lref(0),
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-14", [])})),
        style("sf:graphic-style", "kSFTCellCommentStyleID", "sf:graphic-style-5", graphic_props({
            "sf:fill": comment_fill, "sf:opacity": f(1), "sf:layoutStyle": lref(14),
            "sf:filters": array("sf:mutable-array", "sf:mutable-array-15", [
                drop_shadow_filter("sf:core-image-filter-info-1",
                                   ref("sf:core-image-filter-descriptor", "sf:core-image-filter-descriptor-0"),
                                   "0.3", "2")])})),
        pref(36),                                                                                       # 114
    ]
    if len(children) != 115:
        raise SystemExit("the sheet has %d children" % len(children))
    return children


def default_sheet():
    return text_of(E("sf:styles", kids=sheet_children()))


# --- The table style of converted tables -------------------------------------------


def ordered(name, attrs=(), kids=()):
    """An element written with its attributes in the order given."""
    body = "".join(kids)
    head = "<" + name + "".join(' %s="%s"' % a for a in attrs)
    return head + ("/>" if not body else ">" + body + "</" + name + ">")


def table_style():
    def p(name, value):
        return ordered(name, kids=[value])

    def n(v):
        return ordered("sf:number", [("sfa:number", str(v)), ("sfa:type", "i")])

    def r(kind, target):
        return ordered(kind + "-ref", [("sfa:IDREF", target)])

    # The table-name paragraph style of the default table style.
    name_paragraph = r("sf:paragraphstyle", "sf:paragraphstyle-36")
    layout = ordered("sf:layoutstyle", [("sfa:ID", "sf:layoutstyle-new-23"),
                                        ("sf:parent-ident", "tabular-default-table-name-layout-style-id")],
                     [ordered("sf:property-map", kids=[p("sf:layoutParagraphStyle", name_paragraph)])])
    wrap = ordered("sf:external-text-wrap", [
        ("sfa:ID", "sf:external-text-wrap-6"), ("sf:wrap-style", "tight"), ("sf:floating-wrap-enabled", "true"),
        ("sf:inline-wrap-enabled", "false"), ("sf:direction", "both"), ("sf:attachment-wrap-type", "aligned"),
        ("sf:floating-wrap-type", "neither"), ("sf:margin", "12"), ("sf:alpha-threshold", "0.5")])
    props = [p("sf:externalTextWrap", wrap), p("sf:SFTTableBandedRowsProperty", n(0))]
    cells = [("Body", 2), ("HeaderRow", 0), ("HeaderColumn", 3), ("FooterRow", 1)] + \
        [("GroupingRow%d" % k, 4 + k) for k in range(5)]
    for name, no in cells:
        props.append(p("sf:SFTDefault%sCellStyleProperty" % name, r("sf:cell-style", "sf:cell-style-%d" % no)))
    vectors = [("HeaderBorder", 1), ("HeaderBody", 2), ("HeaderSeparator", 3), ("FooterBorder", 0),
               ("FooterSeparator", 4), ("FooterBody", 5), ("Body", 6), ("Border", 7)] + \
        [("GroupingLevel%d" % k, 8 + k) for k in range(5)]
    for name, no in vectors:
        props.append(p("sf:SFTDefault%sVectorStyleProperty" % name, r("sf:vector-style", "sf:vector-style-%d" % no)))
    props += [
        p("sf:SFTHeaderRowRepeatsProperty", n(1)), p("sf:SFTHeaderColumnRepeatsProperty", n(1)),
        p("sf:SFTTableNameStylePropertyLayoutStyle", r("sf:layoutstyle", "sf:layoutstyle-new-23")),
        p("sf:SFTTableNameStylePropertyParagraphStyle", name_paragraph),
        p("sf:SFTAutoResizeProperty", n(0)),
    ]
    if len(props) != 29:
        raise SystemExit("the table style has %d properties" % len(props))
    table = ordered("sf:tabular-style", [("sfa:ID", "sf:tabular-style-new-1"),
                                         ("sf:parent-ident", "tabular-default-style-id")],
                    [ordered("sf:property-map", kids=props)])
    return layout + table



# --- The table-prototypes block ----------------------------------------------------


class BlockWriter(SheetWriter):
    """Writes an object in full where it first stands and as its "-ref"
    element after that; numbers start where each kind's range begins.
    An attribute value that is an element stands for that element's ID."""

    FIRST = {"ls:stylesheet": 1, "sf:cell-style": 19, "sf:layoutstyle": 26, "sf:paragraphstyle": 68,
             "sf:padding": 26, "sf:number-format": 19, "sf:date-format": 10, "sf:duration-format": 10,
             "sf:vector-style": 27, "sf:stroke": 140, "sf:pattern": 140, "sf:tabular-style": 2, "sf:shadow": 12,
             "sf:external-text-wrap": 7, "sf:geometry": 3, "sf:characterstyle": 1, "sf:liststyle": 6,
             "sf:mutable-array": 19, "sf:list-label-typeinfo": 37, "sf:list-label-geometry": 45,
             "sf:tabular-model": 1, "sf:grid": 1, "sf:datasource": 1, "sf:data": 1}

    def __init__(self):
        SheetWriter.__init__(self)
        self.counters = dict(self.FIRST)
        self.written = {}

    def write(self, e, out):
        if e.idform and id(e) in self.written:
            out.append('<%s-ref sfa:IDREF="%s"/>' % (e.name, self.written[id(e)][0]))
            return
        resolved = []
        for name, value in e.attrs:
            if isinstance(value, E):
                if id(value) not in self.written:
                    raise SystemExit("%s names %s before it is written" % (e.name, value.name))
                value = self.written[id(value)][0]
            resolved.append((name, value))
        attrs = e.attrs
        e.attrs = resolved
        if e.idform:
            # Numbered here so that its children, written after it, come later.
            form = e.name if e.idform is True else e.idform
            ident = self.next_id(form)
            self.written[id(e)] = (ident, e)
            e.attrs = resolved + [("sfa:ID", ident)]
            idform, e.idform = e.idform, None
            SheetWriter.write(self, e, out)
            e.idform = idform
        else:
            SheetWriter.write(self, e, out)
        e.attrs = attrs


def grey(w):
    return E("sf:color", [("sfa:a", "1"), ("sfa:sfclass", "color"), ("sfa:w", w),
                          ("xsi:type", "sfa:calibrated-white-color-type")])


def usd_format(places="0", thousands="true"):
    return E("sf:number-format", [
        ("sf:format-currency-code", "USD"), ("sf:format-decimal-places", places),
        ("sf:format-fraction-accuracy", "-1"), ("sf:format-negative-style", "0"),
        ("sf:format-show-thousands-separator", thousands), ("sf:format-string", "#,##0.###;-#,##0.###"),
        ("sf:format-type", "0"), ("sf:format-use-accounting-style", "false")], idform=True)


PROTOTYPE_PARAGRAPH_PROPS = [p for p in PARAGRAPH_PROPS if p not in ("sf:writingDirection", "sf:outlineStyleType")]
PROTOTYPE_NULLS = PARAGRAPH_NULLS | {"sf:textShadow"}
ROLES = ["body", "header-row", "header-col", "footer"] + ["grl-%d" % n for n in range(5)]
CELL_ROLE = {"body": "body", "header-row": "header-row", "header-col": "header-column", "footer": "footer-row"}


def geometry_of(h, w, x="0", y="0"):
    return E("sf:geometry", [("sf:sizesLocked", "true")], [
        E("sf:naturalSize", [("sfa:h", h), ("sfa:w", w)]), E("sf:size", [("sfa:h", h), ("sfa:w", w)]),
        E("sf:position", [("sfa:x", x), ("sfa:y", y)])], idform=True)


class PrototypeStyles:
    """The named styles of one prototype's style sheet, as objects."""

    def __init__(self, null_shadow):
        def name(role, kind):
            return "tabular-Basic-%s-%s-style-id" % (role, kind)

        self.paragraph = {}
        for role in ROLES:
            values = {"sf:fontName": string("HelveticaNeue"), "sf:fontSize": f(10), "sf:fontColor": None}
            if role in ("header-row", "header-col", "footer"):
                values["sf:bold"] = i(1)
            if role != "header-col":
                values["sf:alignment"] = i(2 if role == "header-row" else 4)
            props = [prop(p, values[p]) for p in PARAGRAPH_PROPS if p in values]
            self.paragraph[role] = style("sf:paragraphstyle", name(role + "-cell", "paragraph"), None, props,
                                         "paragraph-style-default")
        self.default_paragraph = style("sf:paragraphstyle", "paragraph-style-default", None,
                                       self.paragraph_props({}), name="Free Form")
        self.name_paragraph = style("sf:paragraphstyle", name("table-name", "paragraph"), None, self.paragraph_props(
            {"sf:fontName": string("HelveticaNeue"), "sf:bold": i(1), "sf:alignment": i(2)}))
        cell_padding = E("sf:padding", [("sf:bottom", "1"), ("sf:left", "1"), ("sf:right", "1"), ("sf:top", "1")],
                         idform=True)
        self.layout = {}
        for role in ROLES:
            self.layout[role] = style("sf:layoutstyle", name(role + "-cell", "layout"), None, [
                prop("sf:layoutParagraphStyle", self.paragraph[role]), prop("sf:padding", cell_padding),
                prop("sf:minimumHorizontalInset", f(2)), prop("sf:followingLayoutStyle", null())],
                "layout-style-default")
        self.name_layout = style("sf:layoutstyle", name("table-name", "layout"), None, [
            prop("sf:layoutParagraphStyle", self.name_paragraph), prop("sf:layoutMargins"),
            prop("sf:padding", E("sf:padding", [("sf:bottom", "2"), ("sf:left", "2"), ("sf:right", "2"),
                                                ("sf:top", "2")], idform=True)),
            prop("sf:minimumHorizontalInset", f(2)), prop("sf:columns"), prop("sf:verticalAlignment"),
            prop("sf:followingLayoutStyle", null()), prop("sf:layoutContinuous"), prop("sf:verticalText")])
        self.default_layout = style("sf:layoutstyle", "layout-style-default", None, [
            prop("sf:layoutParagraphStyle", null()), prop("sf:layoutMargins"), prop("sf:padding"),
            prop("sf:columns"), prop("sf:verticalAlignment"), prop("sf:followingLayoutStyle", null()),
            prop("sf:layoutContinuous"), prop("sf:verticalText")], name="Normal")
        date = E("sf:date-format", [("sf:fmt", "M/d/yy h:mm a")], idform=True)
        shared_duration = E("sf:duration-format", [("sf:fmt", "hhh mmm sss")], idform=True)
        self.cell = {}
        for role in ROLES:
            own_duration = role in ("body", "header-col", "footer")
            self.cell[role] = style("sf:cell-style", name(CELL_ROLE.get(role, role), "cell"), None, [
                prop("sf:fill", null() if role == "body" else grey("0.90196079015731812")),
                prop("sf:opacity", f(1)), prop("sf:SFTCellTextWrapProperty", i(0 if role == "body" else 1)),
                prop("sf:SFTCellStylePropertyLayoutStyle", self.layout[role]),
                prop("sf:SFTCellStylePropertyParagraphStyle", self.paragraph[role]),
                prop("sf:SFTCellStylePropertyNumberFormat", usd_format()),
                prop("sf:SFTCellStylePropertyDateTimeFormat", date),
                prop("sf:SFTCellStylePropertyDurationFormat",
                     E("sf:duration-format", [("sf:fmt", "hhh mmm sss")], idform=True) if own_duration
                     else shared_duration),
                prop("sf:SFTCellStylePropertyFormatType", i(255)),
                prop("sf:SFTCellStylePropertyImplicitFormatType", i(255))])
        self.vector = {}
        header_border_stroke = None
        for role, width, background in (("border", "0.25", 1), ("header-border", "0.25", 1),
                                        ("footer-border", None, 1), ("header-separator", "0.25", 1),
                                        ("footer-separator", "3", 0), ("header-body", "0.25", 1),
                                        ("footer-body", "0.25", 1), ("body", "0.25", 1)) + \
                tuple(("grl-%d" % n, "2", 0) for n in range(5)):
            if width is None:
                line = header_border_stroke
            else:
                inner = E("sf:pattern")
                line = E("sf:stroke", [("sf:cap", "butt"), ("sf:join", "miter"), ("sf:miter-limit", "4"),
                                       ("sf:width", width)],
                         [E("sf:pattern", [("sf:phase", "0"), ("sf:type", "solid")], [inner], idform=True),
                          grey("0.80392158031463623")], idform=True)
                if role == "header-border":
                    header_border_stroke = line
            self.vector[role] = style("sf:vector-style", name(role, "vector"), None, [
                prop("sf:opacity", f(1)), prop("sf:SFTStrokeProperty", line),
                prop("sf:SFTBackgroundProperty", i(background))])
        tab = [
            prop("sf:fill", grey("1")), prop("sf:shadow", null_shadow), prop("sf:opacity", f(1)),
            prop("sf:externalTextWrap", E("sf:external-text-wrap", [
                ("sf:alpha-threshold", "0.5"), ("sf:attachment-wrap-type", "aligned"), ("sf:direction", "both"),
                ("sf:floating-wrap-enabled", "true"), ("sf:floating-wrap-type", "directional"),
                ("sf:inline-wrap-enabled", "false"), ("sf:margin", "12"), ("sf:wrap-style", "tight")], idform=True)),
            prop("sf:SFTTableBandedRowsProperty", i(0)),
            prop("sf:SFTTableBandedCellFillProperty", grey("0.96234941482543945")),
            prop("sf:SFTGroupingRowFillProperty", color("0.729411780834198", "0.81568628549575806",
                                                        "0.91372549533843994", "1")),
            prop("sf:SFTDefaultBodyCellStyleProperty", self.cell["body"]),
            prop("sf:SFTDefaultHeaderRowCellStyleProperty", self.cell["header-row"]),
            prop("sf:SFTDefaultHeaderColumnCellStyleProperty", self.cell["header-col"]),
            prop("sf:SFTDefaultFooterRowCellStyleProperty", self.cell["footer"]),
        ]
        tab += [prop("sf:SFTDefaultGroupingRow%dCellStyleProperty" % n, self.cell["grl-%d" % n]) for n in range(5)]
        for label, role in (("HeaderBorder", "header-border"), ("HeaderBody", "header-body"),
                            ("HeaderSeparator", "header-separator"), ("FooterBorder", "footer-border"),
                            ("FooterSeparator", "footer-separator"), ("FooterBody", "footer-body"),
                            ("Body", "body"), ("Border", "border")):
            tab.append(prop("sf:SFTDefault%sVectorStyleProperty" % label, self.vector[role]))
        tab += [prop("sf:SFTDefaultGroupingLevel%dVectorStyleProperty" % n, self.vector["grl-%d" % n])
                for n in range(5)]
        tab += [
            prop("sf:SFTHeaderRowRepeatsProperty", i(1)), prop("sf:SFTHeaderColumnRepeatsProperty", i(1)),
            prop("sf:SFTTableNameStylePropertyLayoutStyle", self.name_layout),
            prop("sf:SFTTableNameStylePropertyParagraphStyle", self.name_paragraph),
            prop("sf:SFTAutoResizeProperty", i(1)),
            prop("sf:SFTDefaultGeometryProperty", geometry_of("159.5", "432.40017700195312")),
            prop("sf:SFTDefaultInlineGeometryProperty", geometry_of("60", "468")),
            prop("sf:SFTDefaultRowCountProperty", i(11)), prop("sf:SFTDefaultColumnCountProperty", i(6)),
            prop("sf:SFTDefaultHeaderRowCountProperty", i(1)), prop("sf:SFTDefaultHeaderColumnCountProperty", i(1)),
            prop("sf:SFTDefaultFooterRowCountProperty", i(1)),
            prop("sf:SFTDefaultTableNameIsDisplayedProperty", i(0)),
        ]
        if len(tab) != 42:
            raise SystemExit("the prototype table style has %d properties" % len(tab))
        self.tabular = style("sf:tabular-style", "tabular-Basic-style-id", None, tab, name="Basic",
                             extra=[("sf:tabular-style-name-internal", "Basic")])
        self.character = style("sf:characterstyle", "character-style-null", None, [], name="None")

        def items(kind):
            return [num(kind, 0, True) for _ in range(9)]

        self.list = style("sf:liststyle", "list-style-default", None, [
            prop("sf:listTextIndents", E("sf:mutable-array", kids=[f(v, True) for v in range(0, 289, 36)],
                                         idform=True)),
            prop("sf:listLabelIndents", E("sf:mutable-array", kids=items("f"), idform=True)),
            prop("sf:listLabelTypes", E("sf:mutable-array", kids=[
                E("sf:list-label-typeinfo", [("sf:type", "none")], idform=True) for _ in range(9)], idform=True)),
            prop("sf:listLabelGeometries", E("sf:mutable-array", kids=[
                E("sf:list-label-geometry", [("sf:align", "left"), ("sf:offset", "0"), ("sf:scale", "1"),
                                              ("sf:scale-with-text", "true")], idform=True) for _ in range(9)],
                idform=True))], name="None")

    @staticmethod
    def paragraph_props(values):
        out = []
        for p in PROTOTYPE_PARAGRAPH_PROPS:
            if p in values:
                out.append(prop(p, values[p]))
            else:
                out.append(prop(p, null() if p in PROTOTYPE_NULLS else None))
        return out

    def entries(self):
        c, p, l, v = self.cell, self.paragraph, self.layout, self.vector
        return [c["grl-0"], c["grl-2"], c["grl-1"],
                v["border"], v["header-border"], v["footer-border"], v["grl-4"], v["grl-0"], v["grl-1"],
                v["grl-2"], v["grl-3"],
                c["grl-4"], c["grl-3"], p["grl-3"], p["grl-0"],
                p["body"], self.default_paragraph, p["header-row"], p["header-col"],
                v["footer-separator"], v["header-separator"], v["body"],
                self.tabular,
                self.name_paragraph, p["grl-4"], p["grl-2"], p["grl-1"],
                self.character, c["header-row"],
                self.name_layout, l["grl-4"], l["grl-3"], l["grl-2"], l["grl-1"],
                p["footer"], c["footer"], c["header-col"], self.list, l["grl-0"], l["footer"],
                v["footer-body"], v["header-body"], c["body"], l["body"], l["header-col"], l["header-row"],
                self.default_layout]


def anon(kind, parent, props=()):
    return E(kind, [("sf:parent-ident", parent)], [E("sf:property-map", kids=list(props))], idform=True)


# Per prototype: name, direct entries of its anonymous styles, its table and
# its thumbnail. Entries: "c2" the anonymous grouping cell style of level 2,
# "v2" the vector one, "t" the anonymous table style, other names the extras.
PROTOTYPES = [
    ("Headers", "c2 c1 c4 header-col v0 v1 c0 v4 c3 t v3 header-row v2",
     ("360", "142.5", "1", "1"), "93CB638A0B9224190023EECE00000000", (1, 1, 0), ["72"] * 5, ["14.25"] * 10,
     ("65535", "0"), ("Headers", "Headers", "4098")),
    ("Basic", "t c2 c0 v2 v3 c3 v0 c1 v1 c4 v4",
     ("288", "142.5", "2", "184.5"), "93CB638E0B92241B0023EECE00000000", (1, 0, 0), ["72"] * 4, ["14.25"] * 10,
     ("65535", "0"), ("Basic", "Basic", "4098")),
    ("Sums", "c0 v4 footer c3 v1 c1 v0 c4 v3 c2 v2 t",
     ("288", "159.5", "4", "371.25"), "9C29EDBE0BA891C6002AAECF00000000", (1, 0, 1), ["72"] * 4,
     ["14.25"] * 9 + ["15.625"] * 2, ("65535", "0"), ("Sums", "Sums", "4098")),
    ("Plain", "c4 c2 v3 v2 c1 v0 t c0 v1 c3 v4",
     ("288", "128.25", "2", "569.125"), "93CB63960B9224220023EECE00000000", (0, 0, 0), ["72"] * 4, ["14.25"] * 9,
     ("65535", "0"), ("Plain", "Plain", "4098")),
    ("Checklist", "v4 c4 v2 v1 c2 v3 t c1 c3 v0 c0 body",
     ("359.921875", "142.5", "2", "716.125"), "93CB639A0B9224250023EECE00000000", (1, 0, 0),
     ["38.801865", "321.12"], ["14.25"] * 10, ("0", "1"), ("Checklist", "Checklist-1", "3534")),
    ("Sums Checklist", "c0 c2 body v4 v3 v1 footer v0 c1 c4 c3 t v2",
     ("359.921875", "159.5", "2", "876.125"), "93CB639E0B9224280023EECE00000000", (1, 0, 1),
     ["38.801865", "252", "69.119995"], ["14.25"] * 9 + ["15.625"] * 2, ("65535", "0"),
     ("Sums Checklist", "Sums Checklist-1", "3534")),
]


def extra_styles(proto):
    def basic(role):
        return "tabular-Basic-%s-cell-style-id" % role

    if proto == "Headers":
        return {"header-row": anon("sf:cell-style", basic("header-row")),
                "header-col": anon("sf:cell-style", basic("header-column"))}
    if proto == "Sums":
        return {"footer": anon("sf:cell-style", basic("footer-row"),
                               [prop("sf:SFTCellStylePropertyImplicitFormatType", i(256))])}
    body = [prop("sf:SFTCellStylePropertyNumberFormat", usd_format("2", "false")),
            prop("sf:SFTCellStylePropertyFormatType", i(263))]
    if proto == "Checklist":
        return {"body": anon("sf:cell-style", basic("body"), body)}
    if proto == "Sums Checklist":
        return {"body": anon("sf:cell-style", basic("body"), body),
                "footer": anon("sf:cell-style", basic("footer-row"), [
                    prop("sf:SFTCellStylePropertyNumberFormat", usd_format(thousands="false")),
                    prop("sf:SFTCellStylePropertyImplicitFormatType", i(256))])}
    return {}


def formula_cell(ct, style_, text, hc, ht, cf):
    fo = [("sf:fs", text), ("sf:hc", str(hc))] + ([("sf:ht", ht)] if ht else [])
    attrs = ([("sf:ct", str(ct))] if ct is not None else []) + [("sf:s", style_)]
    return E("sf:f", attrs, [E("sf:fo", fo, idform=True),
                             E("sf:r", kids=[E("sf:rn", [("sf:f", "0"), ("sf:s", style_)], [cf], idform=True)])])


def preset_cells(proto, extras, table_id):
    def cf(fmt):
        return E("sf:cf", [("sf:implicit-format-type", "-1")], [fmt], idform=True)

    def checkboxes(style_):
        return [E("sf:cb", [("sf:ct", "256"), ("sf:f", "0"), ("sf:s", style_)]) for _ in range(9)]

    if proto == "Headers":
        row = [E("sf:g", ([("sf:ct", "0")] if k == 0 else []) + [("sf:s", extras["header-row"])]) for k in range(5)]
        col = [E("sf:g", [("sf:ct", "252" if k == 0 else "256"), ("sf:s", extras["header-col"])]) for k in range(9)]
        return row + col
    if proto == "Sums":
        shared = cf(usd_format())
        return [formula_cell(2560 if k == 0 else None, extras["footer"], "=SUM(%s)" % "ABCD"[k], 2560 + k, table_id,
                             shared) for k in range(4)]
    if proto == "Checklist":
        return checkboxes(extras["body"])
    if proto == "Sums Checklist":
        return checkboxes(extras["body"]) + [formula_cell(258, extras["footer"], "=SUMIF(A,TRUE,C)", 16842495, None,
                                                          cf(usd_format(thousands="false")))]
    return []


def prototype(k, entry, null_shadow):
    name, order, (w, h, x, y), table_id, (head_rows, head_cols, foot_rows), widths, heights, \
        (filter_col, sort_col), (display, path, size) = entry
    styles = PrototypeStyles(null_shadow)
    grouping_cells = [anon("sf:cell-style", "tabular-Basic-grl-%d-cell-style-id" % n) for n in range(5)]
    grouping_vectors = [anon("sf:vector-style", "tabular-Basic-grl-%d-vector-style-id" % n) for n in range(5)]
    anon_table = anon("sf:tabular-style", "tabular-Basic-style-id",
                      [prop("sf:SFTDefaultGroupingRow%dCellStyleProperty" % n, grouping_cells[n]) for n in range(5)] +
                      [prop("sf:SFTDefaultGroupingLevel%dVectorStyleProperty" % n, grouping_vectors[n])
                       for n in range(5)])
    extras = extra_styles(name)
    direct = []
    for entry in order.split():
        if entry == "t":
            direct.append(anon_table)
        elif entry[0] in "cv" and entry[1:].isdigit():
            direct.append((grouping_cells if entry[0] == "c" else grouping_vectors)[int(entry[1:])])
        else:
            direct.append(extras[entry])
    sheet = E("ls:stylesheet", kids=[E("sf:styles", kids=styles.entries()), E("sf:anon-styles", kids=direct)],
              idform=True)
    cells = preset_cells(name, extras, table_id)
    grid = E("sf:grid", [("sf:hiddennumcols", "0"), ("sf:hiddennumrows", "0"), ("sf:ncc", "false"),
                         ("sf:numcols", str(len(widths))), ("sf:numrows", str(len(heights)))], [
        E("sf:columns", [("sf:count", str(len(widths)))], [
            E("sf:grid-column", [("sf:fitting-width", "0"), ("sf:preferred-width", "0"), ("sf:width", cw)])
            for cw in widths]),
        E("sf:vertical-gridline-styles", [("sf:array-size", "0")]),
        E("sf:rows", [("sf:count", str(len(heights)))], [
            E("sf:grid-row", [("sf:fitting-height", "0"), ("sf:height", rh)]) for rh in heights]),
        E("sf:horizontal-gridline-styles", [("sf:array-size", "0")]),
        E("sf:datasource", kids=cells, idform=True)], idform=True)
    model = E("sf:tabular-model", [
        ("sf:grouping-enabled", "false"), ("sf:header-columns-frozen", "false"), ("sf:header-rows-frozen", "false"),
        ("sf:id", table_id), ("sf:name", "Unnamed Table"), ("sf:name-is-visible", "false"),
        ("sf:num-footer-rows", str(foot_rows)), ("sf:num-header-columns", str(head_cols)),
        ("sf:num-header-rows", str(head_rows))], [
        anon_table, grid,
        E("sf:filterset", [("sf:enabled", "false"), ("sf:spec-count", "1"), ("sf:type", "0")], [
            E("sf:filterspec", [("sf:filter-col", filter_col), ("sf:key1", ""), ("sf:keyscale", "0"),
                                ("sf:predicate", "1")], idform=True)], idform=True),
        E("sf:sort", kids=[E("sf:sort-spec", [("sf:sort-col", sort_col), ("sf:sort-order", "true")], idform=True)],
          idform=True),
        E("sf:cell-comment-mapping", idform=True)], idform=True)
    info = E("ls:tabular-info", kids=[geometry_of(h, w, x, y), E("sf:style", kids=[anon_table]), model], idform=True)
    thumbnail = E("ls:thumbnail", kids=[
        E("sf:size", [("sfa:h", "32"), ("sfa:w", "32")]),
        E("sf:data", [("sf:displayname", "thumbs/proto-thumbail-%s.tiff" % display),
                      ("sf:path", "Templates/Shared/proto-thumbail-%s.tiff" % path), ("sf:resource-type", "1"),
                      ("sf:size", size)], idform=True)], idform=True)
    return E("ls:tabular-prototype", [("sf:prototype-use-default-style", "true")], [
        E("ls:prototype-core-name", [("sfa:string", name)]), E("ls:prototype-name", [("sfa:string", name)]),
        sheet, info, thumbnail], idform=True)


# The print queue the documents name; any fixed name of this length keeps the
# block at its documented size.
PRINTER_ID = "Folvane_Office_Print_Queue_01"


def prototypes_block():
    null_shadow = E("sf:shadow", [("sf:is-null", "true")], idform=True)
    shared_children = E("ls:tree-node-children", idform=True)
    nodes = []
    for k, entry in enumerate(PROTOTYPES):
        nodes.append(E("ls:tree-node", kids=[
            E("ls:tree-node-name", [("sfa:string", entry[0])]),
            E("ls:tree-node-object", kids=[prototype(k, entry, null_shadow)]),
            shared_children], idform=True))
    top = E("ls:tabular-prototypes", kids=[E("ls:tree-node-children", kids=nodes, idform=True)], idform=True)
    info = E("ls:doc-info", kids=[
        E("ls:LSFormattingPrinterIDProperty", kids=[string(PRINTER_ID)]),
        E("ls:LSFormattingPaperIDProperty", kids=[string("iso-a4")])])
    formats = E("sf:custom-cell-formats", idform=True)
    writer, out = BlockWriter(), []
    for e in (top, info, formats):
        writer.write(e, out)
    return "".join(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, text in (("DefaultStyles.xml", default_sheet()), ("TableStyle.xml", table_style()),
                       ("TablePrototypes.xml", prototypes_block())):
        with open(os.path.join(folder, name), "w", encoding="ascii", newline="\n") as out:
            out.write(text + "\n")


if __name__ == "__main__":
    main()
