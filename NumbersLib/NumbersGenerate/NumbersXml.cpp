/*
 * Builds the XML strings of a sheet: word runs, shapes and text boxes, pictures, layers, whole
 * sheets and table frames. The methods are const and nearly all identifiers are formed from
 * numbers or names the caller passes, so keeping them unique is the caller's task. For text,
 * GetTextWordsStr measures a blank, has one of the two space methods turn the gap before a word
 * into blanks or a tab, and wraps the result in styled runs. Larger elements are nested from the
 * inside out, with finished XML passed on as content.
 */
#include "NumbersLib/NumbersGenerate/NumbersXml.h"

#include "Common/CommonFunction.h"
#include "Common/WordGap.h"
#include "IWorkLib/IWorkGenerate/GapTextXml.h"

namespace nsNumbersWriter {

namespace {

std::wstring Num(float value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }
std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

}  // namespace

// --- Text ---------------------------------------------------------------------

bool CNumbersTextHelper::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height,
                                          bool space) const {
    // With space set, the size wanted is that of a blank in the word's font, which GetTextWordsStr
    // uses as its unit for gaps.
    return nsIWork::MeasureWordOrBlank(m_pGetStringWidth, word, width, height, space, &m_blanks);
}

// Turns the gap before a word into text and sets gap to the width that text stands for, so the
// caller can go on from where the word really lands. With s = 3, a gap of 5 gives one blank and
// comes back as 3, a gap of 10 gives two and comes back as 6, and a gap of 12 gives a tab and
// stays 12. A gap of 0 still gives one blank; a negative one gives nothing and becomes 0.
std::wstring CNumbersTextHelper::GetSpaceStr(float x, float& gap, float s, std::vector<float>& tabs) const {
    if (gap < 0) {
        gap = 0;
        return std::wstring();
    }
    if (s > 0 && gap < 2 * s) {
        gap = s;
        return L" ";
    }
    if (s > 0 && gap < 4 * s) {
        gap = 2 * s;
        return L"  ";
    }
    // Also reached for any gap that is not negative when the blank has no width. One position is
    // added per tab written, so the list and the tabs in the text stay in step.
    tabs.push_back(x);
    return L"<sf:tab />";
}

// The same thresholds as GetSpaceStr, but wide gaps are filled with blanks and no tab stop is
// recorded. A negative gap or a blank without width gives no text and leaves gap as it was; that
// check also keeps the division below from dividing by zero.
std::wstring CNumbersTextHelper::GetSpaceNoUseTabStr(float x, float& gap, float s) const {
    if (gap < 0 || !(s > 0)) return std::wstring();
    if (gap < 2 * s) {
        gap = s;
        return L" ";
    }
    if (gap < 4 * s) {
        gap = 2 * s;
        return L"  ";
    }
    // With s = 3 and a gap of 13, four blanks cover 12 and the rest of 1 goes through this method
    // again, which adds one blank and makes the rest 3. The result is five blanks and a gap of 15.
    const int n = TruncToInt(gap / s);
    std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L' ');
    // The remainder, even 0, gets one more blank.
    float rest = gap - static_cast<float>(n) * s;
    // Taken before the call below changes rest, since it is the width of the whole blanks already
    // in text.
    const float written = gap - rest;
    text += GetSpaceNoUseTabStr(x, rest, s);
    gap = rest + written;
    return text;
}

std::wstring CNumbersTextHelper::GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& spaceWord,
                                                 const std::wstring& charStyle, const std::wstring& spaceStyle,
                                                 float& gap, std::vector<float>& tabs, bool relative,
                                                 float originX) const {
    // The blank is measured on spaceWord, not on the word being written, so the two may differ in
    // font and size.
    float spaceWidth = 0, spaceHeight = 0;
    GetWordWidAndHei(spaceWord, spaceWidth, spaceHeight, true);
    const float x = word.m_layout.pos.x - (relative ? originX : 0);
    // Words closer than a third of a blank are one word drawn in pieces (a
    // letter at a time, or a change of font inside it): a blank would cut it
    // in two. The line's first word (its own space word) keeps its indent.
    // A space glyph drawn between them (condensed text) is a blank however
    // close they stand.
    const bool spaceDrawn = &spaceWord != &word && IsSpaceDrawnBetween(spaceWord, word);
    // Without this, an overlap would make the space methods return no text and the drawn blank
    // would be lost. At 0 they write one blank.
    if (spaceDrawn && !(gap >= 0)) gap = 0;
    // With a blank 3 wide the limit is 0.9: a gap of 0.5 joins the two pieces, a gap of 1 gets a
    // blank.
    const bool touching = &spaceWord != &word && gap < spaceWidth * 0.3f && !spaceDrawn;
    // An overlap counts as no distance; a small positive gap is passed back unchanged although
    // nothing is written for it.
    if (touching && !(gap >= 0)) gap = 0;
    // A word in a symbol font gets blanks only, so it never adds to tabs.
    const std::wstring gapText = touching ? std::wstring()
                                 : nsIWork::IsSymbolFont(word.m_font.m_faceName) ? GetSpaceNoUseTabStr(x, gap, spaceWidth)
                                                                                  : GetSpaceStr(x, gap, spaceWidth, tabs);
    // Only the word's text is converted. The gap text may hold the tab element, which has to stay
    // markup.
    const std::wstring text = ConvertSpecialChar(word.m_text);
    // Readers of the format drop a run that holds only blanks, and with it
    // the gap; blanks therefore stay in the word's run, and only a tab (an
    // element) gets the run of the space style.
    if (!spaceStyle.empty() && gapText.find(L'<') != std::wstring::npos)
        return GetTextSpanElement(spaceStyle, gapText) + GetTextSpanElement(charStyle, text);
    // Also taken for a tab when there is no space style; the tab then sits in the word's own run.
    return GetTextSpanElement(charStyle, gapText + text);
}

// The content goes in as it stands, so it must be finished XML with its special characters already
// converted.
std::wstring CNumbersTextHelper::GetTextStorageElement(const std::wstring& content, bool textBox, int id) const {
    std::wstring storage = GetNodeWithAttriWStr(false, L"sf:text-storage", L"sf:kind", textBox ? L"textbox" : L"body",
                                                L"sfa:ID", L"sf:text-storage-" + Int(id));
    // CombineWStr puts the content in ahead of the given marker, here the closing tag of the still
    // empty element. Where an element already holds others, the marker has to be the full closing
    // tag that is meant.
    CombineWStr(storage,
                GetNodeWithAttriWStr(true, L"sf:stylesheet-ref", L"sfa:IDREF", L"SFSStylesheet-2") +
                    GetNodeWithContentWStr(L"sf:text-body", content),
                L"</");
    return storage;
}

// Wraps text content in the sf:text element that ties it to a layout style; the id numbers only
// this element, separately from the storage's.
std::wstring CNumbersTextHelper::GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle,
                                                          int id) const {
    std::wstring text =
        GetNodeWithAttriWStr(false, L"sf:text", L"sfa:ID", L"sf:text-" + Int(id), L"sf:layoutstyle", layoutStyle);
    CombineWStr(text, content, L"</");
    return text;
}

// Serves drawn shapes and text boxes alike. A shape uses path and styleId and ignores pw, ph and
// angle; a text box does the reverse and gets a rectangle and the fixed text box style.
// shapeNumber names the shape and both of its path elements, so shapes and text boxes have to
// share one numbering. The geometry is numbered on its own.
std::wstring CNumbersTextHelper::GetTextBoxElements(float x, float y, float w, float h, float pw, float ph,
                                                    const std::wstring& content, bool shape, const std::wstring& path,
                                                    const std::wstring& styleId, int shapeNumber, float angle,
                                                    int geometryNumber) const {
    std::wstring geometryAttributes = CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + Int(geometryNumber));
    // An angle of 0 or less, such as the -1 WritePage passes, writes no attribute.
    if (!shape && angle > 0) geometryAttributes += CreateAttriWStr(L"sf:angle", Num(angle));
    std::wstring geometry = GetNode(false, L"sf:geometry", geometryAttributes);
    // The natural size is cut to whole units while the size keeps its fraction: a width of 120.7
    // gives 120 and 120.7.
    CombineWStr(geometry,
                GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w", Int(TruncToInt(w)), L"sfa:h", Int(TruncToInt(h))) +
                    GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", Num(w), L"sfa:h", Num(h)) +
                    GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", Num(x), L"sfa:y", Num(y)),
                L"</");
    const std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(true, L"sf:graphic-style-ref", L"sfa:IDREF", shape ? styleId : L"textbox-style-1"));
    std::wstring bezier = path;
    // The rectangle starts at the lower left corner and ends with a move back to it. For pw = 100
    // and ph = 20 it is M 0 20 L 100 20 L 100 0 L 0 0 Z M 0 20.
    if (!shape) {
        const std::wstring a = Num(pw), b = Num(ph);
        bezier = L"M 0 " + b + L" L " + a + L" " + b + L" L " + a + L" 0 L 0 0 Z M 0 " + b;
    }
    const std::wstring pathNode = GetNodeWithContentWStr(
        L"sf:path",
        GetNodeWithAttriWStr(false, L"sf:bezier-path", L"sfa:ID", L"sf:bezier-path-" + Int(shapeNumber)));
    std::wstring pathFull = pathNode;
    // pathFull already holds two closing tags, so the inner one is named in full; the bezier has
    // to land inside sf:bezier-path, not merely inside sf:path.
    CombineWStr(pathFull,
                GetNodeWithAttriWStr(true, L"sf:bezier", L"sfa:ID", L"bezier-" + Int(shapeNumber), L"sfa:path", bezier),
                L"</sf:bezier-path>");
    const std::wstring id = L"sf:shape-" + Int(shapeNumber);
    // Only a text box may resize itself to its text; a shape keeps the size it was drawn with.
    std::wstring root = shape ? GetNodeWithAttriWStr(false, L"sf:shape", L"sfa:sfclass", L"shape", L"sfa:ID", id)
                              : GetNode(false, L"sf:shape",
                                        CreateAttriWStr(L"can-autosize-h", L"true") +
                                            CreateAttriWStr(L"can-autosize-v", L"true") +
                                            CreateAttriWStr(L"sfa:sfclass", L"shape") + CreateAttriWStr(L"sfa:ID", id));
    CombineWStr(root, geometry + style + pathFull + content, L"</sf:shape>");
    return root;
}

// --- Pictures -----------------------------------------------------------------

// The file name and the other picture identifiers keep k; sf:data takes k + 7
// since the fixed prototypes of the document hold sf:data-1 to -6.
std::wstring CNumbersImageHelper::GetImageElement(float x, float y, float nw, float nh, float w, float h,
                                                  const std::wstring& styleId, const std::wstring& dataPath, int k,
                                                  int g) const {
    // Picture 0 thus gets sf:data-7, the first number after the fixed ones, and picture 3 gets
    // sf:data-10. The geometry number g comes from the writer's common counter.
    return m_image.GetImageElement(x, y, nw, nh, w, h, styleId, dataPath, nsIWork::CImageXml::CIds{k, k + 7, g});
}

// --- Sheets -------------------------------------------------------------------

std::wstring CNumbersInfoHelper::GetZOrderIDRefStr(int kind, const std::wstring& id) const {
    // Kind 0 is a picture and 1 a shape; any other value gives a table reference. The id must be
    // the very one the drawable was written with, or the reference points at nothing.
    const wchar_t* name = kind == 0 ? L"sf:media-ref" : kind == 1 ? L"sf:shape-ref" : L"sf:tabular-info-ref";
    return m_xml.GetNodeWithAttriWStr(true, name, L"sfa:IDREF", id);
}

// Heights come before widths here, but x before y. The values are taken as text, so the very large
// sheet size is written exactly as the caller spells it.
std::wstring CNumbersInfoHelper::GetGeomtryStr(const std::wstring& id, const std::wstring& nh, const std::wstring& nw,
                                               const std::wstring& h, const std::wstring& w, const std::wstring& x,
                                               const std::wstring& y) const {
    std::wstring geometry = m_xml.GetNodeWithAttriWStr(false, L"sf:geometry", L"sfa:ID", id);
    m_xml.CombineWStr(geometry,
                      m_xml.GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:h", nh, L"sfa:w", nw) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:size", L"sfa:h", h, L"sfa:w", w) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", x, L"sfa:y", y),
                      L"</");
    return geometry;
}

// The drawables element is written empty: what a page draws goes to the foreground layer, and this
// one only completes the pair.
std::wstring CNumbersInfoHelper::GetBackGroundLayer(const std::wstring& layer, const std::wstring& type,
                                                    const std::wstring& drawables, const std::wstring& guides) const {
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, L"sf:layer", L"sfa:ID", layer);
    std::wstring typeNode = m_xml.GetNodeWithAttriWStr(false, L"sf:type", L"sfa:ID", type);
    m_xml.CombineWStr(typeNode, m_xml.GetNodeWithAttriWStr(true, L"sf:string", L"sfa:string", L"LSWorkspaceBackgroundLayer"),
                      L"</");
    m_xml.CombineWStr(node,
                      typeNode + m_xml.GetNodeWithAttriWStr(true, L"sf:drawables", L"sfa:ID", drawables) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:guides", L"sfa:ID", guides),
                      L"</sf:layer>");
    return node;
}

std::wstring CNumbersInfoHelper::GetForeGroundLayer(const std::wstring& layer, const std::wstring& type,
                                                    const std::wstring& drawables, const std::wstring& guides,
                                                    const std::wstring& content) const {
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, L"sf:layer", L"sfa:ID", layer);
    std::wstring typeNode = m_xml.GetNodeWithAttriWStr(false, L"sf:type", L"sfa:ID", type);
    m_xml.CombineWStr(typeNode, m_xml.GetNodeWithAttriWStr(true, L"sf:string", L"sfa:string", L"LSWorkspaceForegroundLayer"),
                      L"</");
    std::wstring drawablesNode = m_xml.GetNodeWithAttriWStr(false, L"sf:drawables", L"sfa:ID", drawables);
    // The content may hold whole drawables or a piece of a longer run of them; it is placed
    // unchanged between the drawables tags.
    m_xml.CombineWStr(drawablesNode, content, L"</sf:drawables>");
    m_xml.CombineWStr(node, typeNode + drawablesNode + m_xml.GetNodeWithAttriWStr(true, L"sf:guides", L"sfa:ID", guides),
                      L"</sf:layer>");
    return node;
}

// The global identifier comes from GetRandNumWString at each call, while the sfa:ID is the
// caller's and follows the sheet's number.
std::wstring CNumbersInfoHelper::GetWorkSpaceIdStr(const std::wstring& id) const {
    return m_xml.GetNodeWithAttriWStr(true, L"ls:workspace-id", L"sf:global-id-string", CXmlHelper::GetRandNumWString(),
                                      L"sfa:ID", id);
}

std::wstring CNumbersInfoHelper::GetWorkSpaceElementStr(int n, const std::wstring& drawables,
                                                        const std::wstring& zorder, int g) const {
    // n counts from 1. Each sheet has two layers and so takes two layer numbers: sheet 1 uses 0
    // and 1, sheet 3 uses 4 and 5 with index 2. Sheets with different n therefore never share a
    // layer, type, drawables or guides identifier.
    const std::wstring back = Int(2 * n - 2), front = Int(2 * n - 1), index = Int(n - 1);
    std::wstring layers = m_xml.GetNodeWithAttriWStr(false, L"sf:layers", L"sfa:ID", L"sf:layers-" + index);
    m_xml.CombineWStr(layers,
                      GetBackGroundLayer(L"sf:layer-" + back, L"sf:type-" + back, L"sf:drawables-" + back,
                                         L"sf:guides-" + back) +
                          GetForeGroundLayer(L"sf:layer-" + front, L"sf:type-" + front, L"sf:drawables-" + front,
                                             L"sf:guides-" + front, drawables),
                      L"</sf:layers>");
    const std::wstring big = L"3.4028234663852886e+38";
    std::wstring pageInfo = m_xml.GetNodeWithAttriWStr(false, L"ls:page-info", L"sfa:ID", L"ls:page-info-" + index);
    // g is the sheet's own geometry number; the caller moves its counter on afterwards.
    m_xml.CombineWStr(pageInfo, GetGeomtryStr(L"sf:geometry-" + Int(g), big, big, big, big, L"0", L"0") + layers,
                      L"</ls:page-info>");
    std::wstring zNode = m_xml.GetNodeWithAttriWStr(false, L"ls:z-order", L"sfa:ID", L"ls:z-order-" + index);
    // The references name drawables of this sheet, in the order the writer sorted them.
    m_xml.CombineWStr(zNode, zorder, L"</ls:z-order>");
    std::wstring sheet = m_xml.GetNodeWithAttriWStr(false, L"ls:workspace", L"ls:workspace-name", L"Sheet " + Int(n),
                                                    L"sfa:ID", L"ls:workspace-" + index);
    // The order of the children, page info, style, z-order and identifier, is also the one
    // WritePagesFile uses for its single sheet.
    m_xml.CombineWStr(sheet,
                      pageInfo + m_xml.GetNodeWithAttriWStr(true, L"ls:workspace-style-ref", L"sfa:IDREF", L"ls:workspace-style-1") +
                          zNode + GetWorkSpaceIdStr(L"ls:workspace-id-" + index),
                      L"</ls:workspace>");
    return sheet;
}

// --- Tables -------------------------------------------------------------------

std::wstring CNumbersTableHelper::GetTableFlagStr(const nsPDFData::CLogicTable& table, int id, int geometryNumber,
                                                  float dy, bool atOrigin, float y0) const {
    // Only the fields that differ for this format are set; the rest keep the defaults of
    // CTableFrame.
    nsIWork::CTableFrame frame;
    frame.identifiers = true;
    frame.infoNo = id;
    frame.geometryNo = geometryNumber;
    // Grid and datasource take the model's offset too: the fixed prototypes
    // of the document hold those identifiers for 1 to 6.
    frame.modelNo = frame.gridNo = id + 7;
    frame.fittingSizes = true;
    frame.growToGrid = true;
    // With atOrigin the table's place on the page is dropped: x is 0, y is y0 and dy is ignored.
    // Otherwise dy shifts it, so a table at 50 with a dy of 790 lands at 840.
    frame.x = atOrigin ? 0 : table.m_layout.pos.x;
    frame.y = atOrigin ? y0 : table.m_layout.pos.y + dy;
    frame.styleId = L"sf:tabular-style-new-1";
    // Drawn anew for each table, unlike the numbers above, which follow from id.
    frame.modelId = CXmlHelper::GetRandNumWString();
    return GetTableFrameStr(table, frame);
}

}  // namespace nsNumbersWriter
