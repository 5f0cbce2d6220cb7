#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

namespace {

// One named style of the theme: the slides name it by its ident.
struct ThemeStyle {
    const wchar_t* element;
    const wchar_t* id;
    const wchar_t* ident;
    const wchar_t* parent;  // empty: a root style
    const wchar_t* properties;
};

// The root text defaults: what a style that says nothing inherits.
const wchar_t* const kParagraphDefaults =
    L"<sf:defaultTabStops><sf:number sfa:number=\"46\" sfa:type=\"f\"/></sf:defaultTabStops>"
    L"<sf:fontSize><sf:number sfa:number=\"14\" sfa:type=\"f\"/></sf:fontSize>";

// A table's body cells: black GillSans 36, one tab stop at 72. The cells on the
// slides keep their own alignment (left unless the source says otherwise).
const wchar_t* const kBodyCellText =
    L"<sf:defaultTabStops><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:defaultTabStops>"
    L"<sf:tabs><sf:tabs sfa:ID=\"SFWPTabs-0\"><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/></sf:tabs></sf:tabs>"
    L"<sf:fontName><sf:string sfa:string=\"GillSans\"/></sf:fontName>"
    L"<sf:keepLinesTogether><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:keepLinesTogether>"
    L"<sf:fontSize><sf:number sfa:number=\"36\" sfa:type=\"f\"/></sf:fontSize>"
    L"<sf:fontColor><sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\"/></sf:fontColor>";

// Its cell: no fill, padding 4 and the text above, both written earlier in the sheet.
const wchar_t* const kBodyCell =
    L"<sf:opacity><sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity>"
    L"<sf:layoutStyle><sf:layoutstyle-ref sfa:IDREF=\"SFWPLayoutStyle-2\"/></sf:layoutStyle>"
    L"<sf:paragraphStyle><sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-3\"/></sf:paragraphStyle>"
    L"<sf:fill><sf:null/></sf:fill>";

// Padding 4 all round, text at the middle.
const wchar_t* const kCellLayout =
    L"<sf:padding><sf:padding sf:top=\"4\" sf:left=\"4\" sf:bottom=\"4\" sf:right=\"4\"/></sf:padding>"
    L"<sf:verticalAlignment><sf:number sfa:number=\"1\" sfa:type=\"i\"/></sf:verticalAlignment>";

const ThemeStyle kThemeStyles[] = {
    {L"sf:characterstyle", L"SFWPCharacterStyle-0", L"character-style-null", L"", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-0", L"paragraph-style-default", L"", kParagraphDefaults},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-0", L"layout-style-default", L"", L""},
    {L"sf:liststyle", L"SFWPListStyle-0", L"list-style-default", L"", L""},
    {L"sf:graphic-style", L"SFDGraphicStyle-0", L"textboxStyleID", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-1", L"textboxLayoutStyleID", L"layout-style-default", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-1", L"textboxParagraphStyleID", L"paragraph-style-default", L""},
    {L"sf:graphic-style", L"SFDGraphicStyle-1", L"imageStyleID", L"", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-2", L"slideNotesParagraphStyleID", L"paragraph-style-default", L""},
    {L"sf:vector-style", L"SFTVectorStyle-0", L"tabular-default-border-vector-style-id", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-2", L"tabular-default-body-cell-layout-style-id",
     L"layout-style-default", kCellLayout},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-3", L"tabular-default-body-cell-paragraph-style-id",
     L"paragraph-style-default", kBodyCellText},
    {L"sf:cell-style", L"SFTCellStyle-0", L"tabular-default-body-cell-style-id", L"", kBodyCell},
    {L"sf:tabular-style", L"SFTTableStyle-0", L"tabular-default-style-id", L"", L""},
};

const ThemeStyle kMasterStyles[] = {
    {L"key:slide-style", L"BGSlideStyle-0", L"slideStyleID", L"", L""},
    {L"key:placeholder-style", L"BGPlaceholderStyle-0", L"titlePlaceholderStyleID", L"", L""},
    {L"key:placeholder-style", L"BGPlaceholderStyle-1", L"bodyPlaceholderStyleID", L"", L""},
    {L"key:placeholder-style", L"BGPlaceholderStyle-2", L"slideNumberPlaceholderStyleID", L"", L""},
    {L"key:placeholder-style", L"BGPlaceholderStyle-3", L"objectPlaceholderStyleID", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-3", L"titlePlaceholderLayoutStyleID", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-4", L"bodyPlaceholderLayoutStyleID", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-5", L"kBGObjectPlaceholderLayoutStyleID", L"", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-6", L"kBGSlideNumberPlaceholderLayoutStyleID", L"", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-4", L"titleHeadlineParagraphStyleID", L"paragraph-style-default", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-5", L"level1HeadlineParagraphStyleID", L"paragraph-style-default", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-6", L"kBGObjectPlaceholderParagraphStyleID",
     L"paragraph-style-default", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-7", L"kBGSlideNumberPlaceholderParagraphStyleID",
     L"paragraph-style-default", L""},
    {L"sf:graphic-style", L"SFDGraphicStyle-2", L"textboxStyleID", L"textboxStyleID", L""},
    {L"sf:layoutstyle", L"SFWPLayoutStyle-7", L"textboxLayoutStyleID", L"textboxLayoutStyleID", L""},
    {L"sf:paragraphstyle", L"SFWPParagraphStyle-8", L"textboxParagraphStyleID", L"textboxParagraphStyleID", L""},
};

std::wstring Styles(const ThemeStyle* begin, const ThemeStyle* end) {
    std::wstring text = L"<sf:styles>";
    for (const ThemeStyle* s = begin; s != end; ++s) {
        text += L"<" + std::wstring(s->element) + L" sfa:ID=\"" + s->id + L"\" sf:ident=\"" + s->ident + L"\"";
        if (*s->parent) text += L" sf:parent-ident=\"" + std::wstring(s->parent) + L"\"";
        const std::wstring props = s->properties;
        text += props.empty() ? L"><sf:property-map/>" : L"><sf:property-map>" + props + L"</sf:property-map>";
        text += L"</" + std::wstring(s->element) + L">";
    }
    return text + L"</sf:styles><sf:anon-styles/>";
}

std::wstring MasterSlide() {
    return L"<key:master-slide sfa:ID=\"BGMasterSlide-3\" key:name=\"Title &amp; Subtitle\">"
           L"<key:stylesheet sfa:ID=\"SFSStylesheet-4\">" +
           Styles(std::begin(kMasterStyles), std::end(kMasterStyles)) +
           L"<sf:parent-ref sfa:IDREF=\"SFSStylesheet-0\"/></key:stylesheet>"
           L"<key:page sfa:ID=\"SFDPageInfo-0\"><sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"SFDAffineGeometry-0\">"
           L"<sf:naturalSize sfa:h=\"0\" sfa:w=\"0\"/><sf:size sfa:h=\"0\" sfa:w=\"0\"/>"
           L"<sf:position sfa:x=\"0\" sfa:y=\"0\"/></sf:geometry><sf:layers sfa:ID=\"NSMutableArray-43\">"
           L"<sf:layer sfa:ID=\"SFDLayerInfo-0\"><sf:type sfa:ID=\"NSArray-0\">"
           L"<sf:string sfa:string=\"BGMasterSlideLayer\"/></sf:type><sf:drawables sfa:ID=\"NSMutableArray-44\"/>"
           L"<sf:guides sfa:ID=\"NSMutableSet-0\"/></sf:layer></sf:layers></key:page></key:master-slide>";
}

}  // namespace

std::wstring CKeynoeteHelper::GetThemeDefaultStr(float width, float height) const {
    return L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
           L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\"><key:size sfa:w=\"" +
           nsIWork::CXmlHelper::ConvertValueToWStrByWStream(width) + L"\" sfa:h=\"" +
           nsIWork::CXmlHelper::ConvertValueToWStrByWStream(height) + L"\"/><key:stylesheet sfa:ID=\"SFSStylesheet-0\">" +
           Styles(std::begin(kThemeStyles), std::end(kThemeStyles)) +
           L"</key:stylesheet><key:master-slides sfa:ID=\"NSMutableArray-42\">" + MasterSlide() +
           L"</key:master-slides></key:theme></key:theme-list><key:master-order sfa:ID=\"NSMutableArray-199\">"
           L"<key:master-slide-ref sfa:IDREF=\"BGMasterSlide-3\"/></key:master-order>";
}

}  // namespace nsKeynoteWriter
