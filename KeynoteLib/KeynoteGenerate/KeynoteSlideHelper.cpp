/*
 * Writes a slide's XML around a style sheet and drawables that the caller supplies as finished
 * text. The order is AppendSlideStart, the style sheet, then AppendSlideEnd; GetSlideStr does all
 * three. AppendSlideEnd can itself be split into AppendSlideEndHead, the drawables and
 * AppendSlideEndTail, which lets a caller append long drawables straight to the output. Both
 * halves must then get the same slide, sheet and hasDrawables, since the first leaves elements
 * open that the second closes. Identifiers join a type name, the slide's index and a fixed number,
 * which keeps slides apart.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteSlideHelper.h"

namespace nsKeynoteWriter {

namespace {

std::wstring N(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

}  // namespace

// The element name is used for both the start and the end tag. The box is a fixed 100 by 100 at
// the origin, and text, which may be empty, follows the style as finished markup.
std::wstring CKeynotSlideHelper::Placeholder(const std::wstring& element, const std::wstring& id,
                                             const std::wstring& geometryId, const std::wstring& styleId,
                                             const std::wstring& text) const {
    return L"<" + element + L" sfa:ID=\"" + id + L"\"><sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"" + geometryId +
           L"\"><sf:naturalSize sfa:h=\"100\" sfa:w=\"100\"/><sf:size sfa:h=\"100\" sfa:w=\"100\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry><sf:style><sf:placeholder-style-ref sfa:IDREF=\"" +
           styleId + L"\"/></sf:style>" + text + L"</" + element + L">";
}

// Leaves sf:layer open for AppendLayerTail, and sf:drawables too when a foreground layer has
// content.
void CKeynotSlideHelper::AppendLayerHead(std::wstring& out, bool background, bool hasDrawables, int slide) const {
    const std::wstring s = N(slide) + L"-";
    out += L"<sf:layer sfa:ID=\"SFDLayerInfo-";
    out += s;
    // The two layers of a slide need different numbers to keep their ids unique: slide 2 has
    // SFDLayerInfo-2-28 behind and SFDLayerInfo-2-31 in front. The type and drawables lists below
    // differ for the same reason.
    out += background ? L"28" : L"31";
    out += L"\"><sf:type sfa:ID=\"NSArray-";
    out += s;
    out += background ? L"125" : L"130";
    out += L"\"><sf:string sfa:string=\"";
    out += background ? L"BGSlideBackgroundLayer" : L"BGSlideForegroundLayer";
    out += L"\"/></sf:type><sf:drawables sfa:ID=\"NSMutableArray-";
    out += s;
    out += background ? L"310" : L"317";
    // The condition groups as (background || !hasDrawables). A background layer closes its list at
    // once whatever hasDrawables says.
    out += background || !hasDrawables ? L"\"/>" : L"\">";
}

void CKeynotSlideHelper::AppendLayerTail(std::wstring& out, bool background, bool hasDrawables, int slide) const {
    // The exact opposite of the condition that self-closes the list in AppendLayerHead; if only
    // one of them changes, the tags no longer balance.
    if (!background && hasDrawables) out += L"</sf:drawables>";
    out += L"<sf:guides sfa:ID=\"NSMutableSet-";
    out += N(slide);
    out += L"-";
    out += background ? L"28" : L"31";
    out += L"\"/></sf:layer>";
}

std::wstring CKeynotSlideHelper::GetThumbnailsElement(int slide, int sheet, bool firstSlide) const {
    const std::wstring s = N(slide) + L"-";
    // The first slide defines the thumbnail data as SFEData-34 and the others refer to it, so all
    // slides share one picture. Exactly one slide of a document should pass firstSlide as true:
    // with none the references have no target, with two the id is defined twice.
    const std::wstring data =
        firstSlide ? L"<sf:data sf:delay-archiving=\"true\" sf:displayname=\"thumbs/st0.jpg\" sf:hfs-type=\"1246774599\" "
                     L"sf:path=\"thumbs/st0.jpg\" sf:sharable=\"false\" sf:size=\"4597\" sfa:ID=\"SFEData-34\"/>"
                   : L"<sf:data-ref sfa:IDREF=\"SFEData-34\"/>";
    // Every slide names the same master, BGMasterSlide-3. The notes frame and storage end in 6,
    // following the 4 and 5 that the title and body texts use in AppendSlideEndHead. The paragraph
    // style carries the slide's index, while the style sheet is referred to by its own number,
    // sheet.
    return L"<key:thumbnails sfa:ID=\"NSMutableArray-" + s + L"312\"><key:binary sfa:ID=\"SFRImageBinary-" + s +
           L"22\"><sf:size sfa:h=\"45\" sfa:w=\"60\"/>" + data +
           L"</key:binary></key:thumbnails><key:events sfa:ID=\"NSMutableArray-" + s +
           L"313\"/><key:sticky-notes sfa:ID=\"NSMutableArray-" + s + L"205\"/><key:build-chunks sfa:ID=\"NSMutableArray-" +
           s + L"314\"/><key:master-ref sfa:IDREF=\"BGMasterSlide-3\"/>"
           L"<key:notes sf:layoutstyle=\"layout-style-default\" sfa:ID=\"SFWPFrame-" + s +
           L"6\"><sf:text-storage sf:excl=\"G\" sf:kind=\"note\" sfa:ID=\"SFWPStorage-" + s +
           L"6\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + N(sheet) +
           L"\"/><sf:text-body><sf:p sf:style=\"SFWPParagraphStyle-" + s +
           L"388\"/></sf:text-body></sf:text-storage></key:notes>";
}

std::wstring CKeynotSlideHelper::GetSlideStr(int slide, const std::wstring& drawables, const std::wstring& styleSheet,
                                             int sheet, bool firstSlide) const {
    std::wstring out;
    AppendSlideStart(out, slide);
    // The style sheet goes in verbatim, between the slide's start tag and its placeholders.
    out += styleSheet;
    AppendSlideEnd(out, slide, drawables, sheet, firstSlide);
    return out;
}

// Leaves key:slide open until AppendSlideEndTail. The id made here, BGSlide-0 for the first index,
// is the one GetKeynoteUIState refers to.
void CKeynotSlideHelper::AppendSlideStart(std::wstring& out, int slide) const {
    out += L"<key:slide key:depth=\"0\" sfa:ID=\"BGSlide-";
    out += N(slide);
    out += L"\">";
}

void CKeynotSlideHelper::AppendSlideEnd(std::wstring& out, int slide, const std::wstring& drawables, int sheet,
                                        bool firstSlide) const {
    // Both halves derive the flag from the same string, so an empty one gives a self-closed list
    // and no stray end tag.
    AppendSlideEndHead(out, slide, sheet, !drawables.empty());
    out += drawables;
    AppendSlideEndTail(out, slide, sheet, firstSlide, !drawables.empty());
}

void CKeynotSlideHelper::AppendSlideEndHead(std::wstring& out, int slide, int sheet, bool hasDrawables) const {
    // The common middle of the slide's ids, dash included: for slide 0, "BGTitlePlaceholderInfo-"
    // + s + "15" gives BGTitlePlaceholderInfo-0-15.
    const std::wstring s = N(slide) + L"-";
    const std::wstring sheetRef = L"<sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-" + N(sheet) + L"\"/>";
    const std::wstring titleText = L"<key:text sf:layoutstyle=\"SFWPLayoutStyle-" + s + L"273\"  sfa:ID=\"SFWPFrame-" +
                                   s + L"4\"><sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"SFWPStorage-" +
                                   s + L"4\">" + sheetRef + L"<sf:text-body><sf:p sf:style=\"SFWPParagraphStyle-" + s +
                                   L"387\"/></sf:text-body></sf:text-storage></key:text>";
    // Differs from the title text in its ids and styles and in the list level on its paragraph.
    // The styles are only referred to here, so they have to be defined under the same slide index
    // elsewhere in the document.
    const std::wstring bodyText = L"<key:text sf:layoutstyle=\"SFWPLayoutStyle-" + s + L"274\" sfa:ID=\"SFWPFrame-" + s +
                                  L"5\"><sf:text-storage sf:excl=\"G\" sf:kind=\"textbox\" sfa:ID=\"SFWPStorage-" + s +
                                  L"5\">" + sheetRef +
                                  L"<sf:text-body><sf:p sf:list-level=\"1\" sf:style=\"SFWPParagraphStyle-" + s +
                                  L"386\"/></sf:text-body></sf:text-storage></key:text>";
    out += Placeholder(L"key:title-placeholder", L"BGTitlePlaceholderInfo-" + s + L"15",
                       L"SFDAffineGeometry-" + s + L"87", L"BGPlaceholderStyle-" + s + L"56", titleText);
    out += Placeholder(L"key:body-placeholder", L"BGBodyPlaceholderInfo-" + s + L"15",
                       L"SFDAffineGeometry-" + s + L"88", L"BGPlaceholderStyle-" + s + L"57", bodyText);
    // The object and slide number placeholders carry no text of their own, hence the empty last
    // argument.
    out += Placeholder(L"key:object-placeholder", L"BGObjectPlaceholderInfo-" + s + L"14",
                       L"SFDAffineGeometry-" + s + L"83", L"BGPlaceholderStyle-" + s + L"59", L"");
    out += Placeholder(L"key:slide-number-placeholder", L"BGSlideNumberPlaceholderInfo-" + s + L"14",
                       L"SFDAffineGeometry-" + s + L"84", L"BGPlaceholderStyle-" + s + L"58", L"");
    out += L"<key:page sfa:ID=\"SFDPageInfo-" + s + L"16\"><sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"SFDAffineGeometry-" +
           s + L"97\"><sf:naturalSize sfa:h=\"0\" sfa:w=\"0\"/><sf:size sfa:h=\"0\" sfa:w=\"0\"/>"
               L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry> <sf:layers sfa:ID=\"NSMutableArray-" +
           s + L"200\">";
    // The background layer is always written complete and without drawables; the slide's own
    // content goes into the foreground layer only.
    AppendLayerHead(out, true, false, slide);
    AppendLayerTail(out, true, false, slide);
    // Refers to the background layer just written, so the 28 must match the number AppendLayerHead
    // gives it.
    out += L"<sf:proxy-master-layer sfa:ID=\"BGProxyMasterLayerInfo-" + s + L"2\"><sf:type sfa:ID=\"NSArray-" + s +
           L"141\"><sf:string sfa:string=\"BGMasterSlideLayer\"/></sf:type><sf:layer-ref sfa:IDREF=\"SFDLayerInfo-" + s +
           L"28\"/></sf:proxy-master-layer>";
    // Output stops inside the foreground layer. With hasDrawables true the next text must be the
    // drawables; with false the list is already closed and AppendSlideEndTail must follow
    // directly.
    AppendLayerHead(out, false, hasDrawables, slide);
}

void CKeynotSlideHelper::AppendSlideEndTail(std::wstring& out, int slide, int sheet, bool firstSlide,
                                            bool hasDrawables) const {
    // Closes from the inside out: the foreground layer, the layers and page, then the slide. The
    // thumbnails and notes come after the page but still inside the slide.
    AppendLayerTail(out, false, hasDrawables, slide);
    out += L"</sf:layers></key:page>";
    out += GetThumbnailsElement(slide, sheet, firstSlide);
    out += L"</key:slide>";
}

std::wstring CKeynotSlideHelper::GetKeynotePageSize(float width, float height) const {
    // Width comes before height here, unlike in the geometry builders of CKeynoteInfoHelper: 1024
    // by 768 gives sfa:w="1024" and then sfa:h="768".
    return m_xml.GetNodeWithAttriWStr(true, L"key:size", L"sfa:w", nsIWork::CXmlHelper::ConvertValueToWStrByWStream(width),
                                      L"sfa:h", nsIWork::CXmlHelper::ConvertValueToWStrByWStream(height));
}

// Constant text that marks slide 0 as both selected and active, so the presentation must contain a
// slide written with index 0. Its array ids, such as NSMutableArray-322, have no slide index and
// so cannot meet the ones written for slides, such as NSMutableArray-0-312.
std::wstring CKeynotSlideHelper::GetKeynoteUIState() const {
    return L"<key:ui-state><key:BGShowUIStateSelectedSlides><key:mutable-array sfa:ID=\"NSMutableArray-322\">"
           L"<key:slide-ref sfa:IDREF=\"BGSlide-0\"/></key:mutable-array></key:BGShowUIStateSelectedSlides>"
           L"<key:BGShowUIStateNotesVisible><key:number sfa:number=\"0\" sfa:type=\"c\"/></key:BGShowUIStateNotesVisible>"
           L"<key:BGShowUIStateCanvasOrigin><key:string sfa:string=\"{0, 4}\"/></key:BGShowUIStateCanvasOrigin>"
           L"<key:BGShowUIStateSelectedDrawables><key:array sfa:ID=\"NSArray-131\"/></key:BGShowUIStateSelectedDrawables>"
           L"<key:BGShowUIStateMotionPathSelection><key:pk-dict sfa:ID=\"SFUPointerKeyDictionary-1\"/>"
           L"</key:BGShowUIStateMotionPathSelection><key:BGShowUIStateActiveSlide><key:slide-ref sfa:IDREF=\"BGSlide-0\"/>"
           L"</key:BGShowUIStateActiveSlide></key:ui-state><key:metadata/>"
           L"<key:soundtrack-list key:mode=\"once\" sfa:ID=\"NSMutableArray-208\"/>"
           L"<sf:calc-engine sfa:ID=\"SFTCalculationEngine-0\"/><key:version-history sfa:ID=\"NSMutableArray-209\">"
           L"<key:number sfa:number=\"92008102400\" sfa:type=\"q\"/></key:version-history>";
}

}  // namespace nsKeynoteWriter
