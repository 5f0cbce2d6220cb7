#!/usr/bin/env python3
"""Lists the words of a converted document with the character formatting its
own format gives each of them, one line per word:

  text <TAB> font <TAB> bold <TAB> italic <TAB> colour <TAB> link

  word_runs.py DOCUMENT   (.docx, .rtf, .pptx, .xlsx, .pages, .key or .numbers)

font is the name the run gives (w:rFonts, the RTF font table, a:latin, the
shared string's rFont, the iWork character style's sf:fontName); bold and
italic are 0 or 1; colour is
six hexadecimal digits (iWork's fractions times 255, rounded half up); link
is the target a reader follows, or "-". Exit status 2 when the document
cannot be read.
"""
import html
import os
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

SF = "{http://developer.apple.com/namespaces/sf}"
SFA = "{http://developer.apple.com/namespaces/sfa}"


def out(text, font, bold, italic, colour, link):
    for word in text.split():
        print("\t".join([word, font, "1" if bold else "0", "1" if italic else "0", colour, link or "-"]))


def relations(package, part):
    folder, name = os.path.split(part)
    try:
        xml = package.read("%s/_rels/%s.rels" % (folder, name)).decode("utf-8")
    except KeyError:
        return {}
    return {m.group(1): html.unescape(m.group(2))
            for m in re.finditer(r'<Relationship [^>]*?Id="([^"]+)"[^>]*?Target="([^"]*)"', xml)}


def docx(path):
    package = zipfile.ZipFile(path)
    xml = package.read("word/document.xml").decode("utf-8")
    rels = relations(package, "word/document.xml")
    link = None
    for m in re.finditer(r"(<w:hyperlink[^>]*>)|(</w:hyperlink>)|<w:r>(.*?)</w:r>", xml, re.S):
        if m.group(1):
            rid = re.search(r'r:id="([^"]+)"', m.group(1))
            anchor = re.search(r'w:anchor="([^"]+)"', m.group(1))
            link = rels.get(rid.group(1)) if rid else "#" + anchor.group(1) if anchor else None
        elif m.group(2):
            link = None
        else:
            run = m.group(3)
            text = "".join(re.findall(r"<w:t>([^<]*)</w:t>", run))
            font = re.search(r'w:ascii="([^"]*)"', run)
            colour = re.search(r'<w:color w:val="([0-9a-fA-F]{6})"', run)
            out(html.unescape(text), html.unescape(font.group(1)) if font else "", "<w:b />" in run,
                "<w:i />" in run, colour.group(1).lower() if colour else "", link)


def pptx(path):
    package = zipfile.ZipFile(path)
    slides = sorted((n for n in package.namelist() if re.match(r"ppt/slides/slide\d+\.xml$", n)),
                    key=lambda n: int(re.search(r"(\d+)\.xml$", n).group(1)))
    for slide in slides:
        xml = package.read(slide).decode("utf-8")
        rels = relations(package, slide)
        for run in re.findall(r"<a:r>(.*?)</a:r>", xml, re.S):
            props = re.search(r"<a:rPr([^>]*)>", run).group(1)
            text = "".join(re.findall(r"<a:t>([^<]*)</a:t>", run))
            font = re.search(r'<a:latin typeface="([^"]*)"', run)
            # The fill's colour; a run only outlined (no fill) shows its
            # line's.
            fill = re.sub(r"<a:ln\b.*?</a:ln>", "", run, flags=re.S)
            colour = re.search(r'<a:srgbClr val="([0-9a-fA-F]{6})"', fill if "<a:noFill/>" not in fill else run)
            click = re.search(r'<a:hlinkClick r:id="([^"]+)"', run)
            out(html.unescape(text), html.unescape(font.group(1)) if font else "", ' b="1"' in props,
                ' i="1"' in props, colour.group(1).lower() if colour else "", rels.get(click.group(1)) if click else None)


def xlsx(path):
    """The runs of the shared strings, in their order (links, which belong to
    cells, are not read)."""
    xml = zipfile.ZipFile(path).read("xl/sharedStrings.xml").decode("utf-8")
    for run in re.findall(r"<r>(.*?)</r>", xml, re.S):
        text = "".join(re.findall(r"<t[^>]*>([^<]*)</t>", run))
        font = re.search(r'<rFont val="([^"]*)"', run)
        colour = re.search(r'<color rgb="[0-9a-fA-F]{2}([0-9a-fA-F]{6})"', run)
        out(html.unescape(text), html.unescape(font.group(1)) if font else "", "<b/>" in run, "<i/>" in run,
            colour.group(1).lower() if colour else "", None)


RTF_TOKEN = re.compile(r"\\([a-z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\(.)|([{}])|([^\\{}]+)", re.S)
DESTINATIONS = ("fonttbl", "colortbl", "stylesheet", "info", "pict", "shp", "shpinst", "sp", "fldinst")


def rtf(path):
    data = open(path, "rb").read().decode("latin-1")
    fonts = {int(n): name for n, name in re.findall(r"\{\\f(\d+)\\[a-z]+\\fcharset\d+ ([^;]*);\}", data)}
    table = re.search(r"\{\\colortbl ;(.*?)\}", data, re.S)
    colours = [""] + ["%02x%02x%02x" % tuple(int(v) for v in c)
                      for c in re.findall(r"\\red(\d+)\\green(\d+)\\blue(\d+);", table.group(1) if table else "")]
    # Group-scoped state, as RTF scopes character properties.
    state = {"f": 0, "b": False, "i": False, "cf": 0, "dest": None, "link": None}
    stack = []
    instruction = []
    words = []  # [text, formatting] of the word being read

    def add(text, formatting):
        for i, part in enumerate(re.split(r"(\s+)", text)):
            if not part:
                continue
            if part.isspace():
                words.append(None)
            elif words and words[-1] is not None:
                words[-1][0] += part
            else:
                words.append([part, formatting])

    skip = 0
    for m in RTF_TOKEN.finditer(data):
        word, number, hexa, symbol, brace, text = m.groups()
        if skip:
            # The one replacement character after a Unicode escape.
            skip -= 1
            if text:
                text = text[1:]
            elif hexa or symbol:
                continue
        if brace == "{":
            stack.append(dict(state))
            continue
        if brace == "}":
            if state["dest"] == "fldinst" and stack and stack[-1]["dest"] != "fldinst":
                target = re.search(r'HYPERLINK\s+(\\l\s+)?"([^"]*)"', "".join(instruction))
                instruction = []
                # The field's result, the next group, follows this target; a
                # \l target is a bookmark of the document.
                stack[-1]["link"] = ("#" if target.group(1) else "") + target.group(2) if target else None
            state = stack.pop() if stack else state
            continue
        if word:
            if word in DESTINATIONS:
                state["dest"] = word
            elif word in ("f", "cf"):
                state[word] = int(number or 0)
            elif word in ("b", "i"):
                state[word] = number != "0"
            elif word in ("par", "tab", "line", "sect"):
                text = " "
            elif word == "u":
                text = chr(int(number) % 65536)
                skip = 1
            if not text:
                continue
        elif hexa:
            text = bytes([int(hexa, 16)]).decode("cp1252", "replace")
        elif symbol == "*":
            state["dest"] = "*"
            continue
        elif symbol:
            text = symbol if symbol in "\\{}" else " "
        if not text:
            continue
        if state["dest"] == "fldinst":
            instruction.append(text)
            continue
        if state["dest"]:
            continue
        colour = colours[state["cf"]] if state["cf"] < len(colours) else ""
        add(text, (fonts.get(state["f"], ""), state["b"], state["i"], colour, state["link"]))
    for w in words:
        if w is not None:
            out(w[0], *w[1])


def iwork(path, part):
    root = ET.fromstring(zipfile.ZipFile(path).read(part))
    styles = {}
    for style in root.iter(SF + "characterstyle"):
        props = {}
        for child in style.iter():
            tag = child.tag.replace(SF, "")
            if tag in ("bold", "italic"):
                number = child.find(SF + "number")
                props[tag] = number is not None and number.get(SFA + "number") == "1"
            elif tag == "fontName":
                props["font"] = child.find(SF + "string").get(SFA + "string")
            elif tag == "fontColor":
                colour = child.find(SF + "color")
                # Greys of the default style sheet are white-space colours (w).
                parts = [colour.get(SFA + c, colour.get(SFA + "w")) for c in "rgb"]
                if None not in parts:
                    props["colour"] = "".join("%02x" % int(float(v) * 255 + 0.5) for v in parts)
        styles[style.get(SFA + "ID")] = props

    def walk(node, link):
        if node.tag == SF + "link":
            link = node.get("href")
        if node.tag == SF + "span":
            props = styles.get(node.get(SF + "style"), {})
            text = (node.text or "") + "".join(" " + (c.tail or "") for c in node)
            out(text, props.get("font", ""), props.get("bold"), props.get("italic"), props.get("colour", ""), link)
            return
        for child in node:
            walk(child, link)

    walk(root, None)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    kind = os.path.splitext(path)[1].lower()
    try:
        if kind == ".docx":
            docx(path)
        elif kind == ".pptx":
            pptx(path)
        elif kind in (".rtf", ".doc"):
            rtf(path)
        elif kind == ".xlsx":
            xlsx(path)
        elif kind in (".pages", ".numbers"):
            iwork(path, "index.xml")
        elif kind == ".key":
            iwork(path, "index.apxl")
        else:
            sys.exit(__doc__)
    except (OSError, KeyError, zipfile.BadZipFile, ET.ParseError) as e:
        print("cannot read %s: %s" % (path, e), file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
