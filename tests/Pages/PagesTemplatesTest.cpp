#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

using nsPagesWriter::CPageStyleSheetHelepr;

namespace {

// The values of every attribute name="…" in text order.
std::vector<std::wstring> Values(const std::wstring& text, const std::wstring& name) {
    std::vector<std::wstring> values;
    const std::wstring key = L" " + name + L"=\"";
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + 1)) {
        const size_t from = at + key.size();
        values.push_back(text.substr(from, text.find(L'"', from) - from));
    }
    return values;
}

// The start tag that defines ident (sf:ident="ident"), or empty.
std::wstring StartTag(const std::wstring& text, const std::wstring& ident) {
    const size_t at = text.find(L"sf:ident=\"" + ident + L"\"");
    if (at == std::wstring::npos) return std::wstring();
    const size_t from = text.rfind(L'<', at);
    return text.substr(from, text.find(L'>', at) - from + 1);
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(CPagesTemplatesTest, TableStyleHoldsItsTwentyFiveProperties) {
    const std::wstring table = CPageStyleSheetHelepr().GetXmlTableStyleStr();
    ASSERT_EQ(table.find(L"<sf:tabular-style sf:parent-ident=\"tabular-default-style-id\" sfa:ID=\"SFTTableStyle-1\">"
                         L"<sf:property-map><sf:fill><sf:null/></sf:fill>"),
              0u);
    const wchar_t* const order[] = {
        L"SFTDefaultHeaderSeparatorVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-11\"",
        L"SFTDefaultGroupingLevel0VectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-4\"",
        L"SFTDefaultBodyCellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-2\"",
        L"SFTDefaultHeaderBodyVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-12\"",
        L"SFTDefaultFooterBodyVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-1\"",
        L"SFTDefaultBodyVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-6\"",
        L"SFTDefaultGroupingLevel3VectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-0\"",
        L"SFTAutoResizeProperty><sf:number sfa:number=\"0\" sfa:type=\"c\"",
        L"SFTDefaultHeaderRowCellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-6\"",
        L"SFTDefaultGroupingRow4CellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-4\"",
        L"SFTDefaultFooterSeparatorVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-8\"",
        L"SFTDefaultGroupingLevel1VectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-3\"",
        L"SFTDefaultGroupingRow3CellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-0\"",
        L"SFTDefaultGroupingLevel4VectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-9\"",
        L"SFTDefaultGroupingRow2CellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-5\"",
        L"SFTDefaultHeaderColumnCellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-8\"",
        L"SFTDefaultGroupingRow1CellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-1\"",
        L"SFTDefaultGroupingLevel2VectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-2\"",
        L"SFTDefaultGroupingRow0CellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-7\"",
        L"SFTDefaultFooterBorderVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-5\"",
        L"SFTDefaultFooterRowCellStyleProperty><sf:cell-style-ref sfa:IDREF=\"SFTCellStyle-3\"",
        L"SFTDefaultHeaderBorderVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-7\"",
        L"SFTDefaultBorderVectorStyleProperty><sf:vector-style-ref sfa:IDREF=\"SFTVectorStyle-10\"",
        L"externalTextWrap><sf:external-text-wrap sf:wrap-style=\"regular\" sf:floating-wrap-enabled=\"false\" "
        L"sf:direction=\"both\" sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"neither\" sf:margin=\"12\" "
        L"sf:alpha-threshold=\"0\"/>",
    };
    size_t at = 0;
    for (const wchar_t* property : order) {
        const size_t found = table.find(L"<sf:" + std::wstring(property), at);
        ASSERT_NE(found, std::wstring::npos) << Narrow(property);
        at = found;
    }
    EXPECT_EQ(Values(table, L"sfa:IDREF").size(), 22u);
    EXPECT_EQ(table.size(), 3577u);
    EXPECT_EQ(table.find(L'\n'), std::wstring::npos);
}

TEST(CPagesTemplatesTest, TemplatesDefineBeforeTheyRefer) {
    CPageStyleSheetHelepr s;
    // Their order in index.xml.
    const std::wstring all = s.GetXmlDefaultSectionPrototypesStr() + s.GetDefaultStyleStr() + s.GetXmlTableStyleStr();
    std::set<std::wstring> defined;
    // Definitions and references in text order.
    const std::wstring id = L" sfa:ID=\"", ref = L" sfa:IDREF=\"";
    size_t at = 0;
    while (true) {
        const size_t a = all.find(id, at), b = all.find(ref, at);
        if (a == std::wstring::npos && b == std::wstring::npos) break;
        const bool isRef = b < a;
        const size_t from = (isRef ? b + ref.size() : a + id.size());
        const std::wstring value = all.substr(from, all.find(L'"', from) - from);
        if (isRef)
            EXPECT_TRUE(defined.count(value)) << "reference before definition: " << Narrow(value);
        else
            EXPECT_TRUE(defined.insert(value).second) << "defined twice: " << Narrow(value);
        at = from;
    }
    // The document's own style sheet and the generated layouts stay free.
    for (const wchar_t* generated : {L"SFSStylesheet-2", L"SFWPLayoutStyle-24", L"SFWPLayoutStyle-123", L"textbox-style-1",
                                     L"image-style-1", L"shape-style-1"})
        EXPECT_FALSE(defined.count(generated)) << Narrow(generated);
    // Read alone, the style sheet misses only what the prototypes define.
    std::set<std::wstring> sheetIds;
    std::set<std::wstring> missing;
    const std::wstring sheet = s.GetDefaultStyleStr();
    for (const std::wstring& v : Values(sheet, L"sfa:ID")) sheetIds.insert(v);
    for (const std::wstring& v : Values(sheet, L"sfa:IDREF"))
        if (!sheetIds.count(v)) missing.insert(v);
    EXPECT_EQ(missing, std::set<std::wstring>{L"SFRCIFilterDescriptor-0"});
    EXPECT_EQ(sheet.find(L"<sf:styles>"), 0u);
    EXPECT_EQ(sheet.find(L'\n'), std::wstring::npos);
}

TEST(CPagesTemplatesTest, DefinesTheStylesGeneratedXmlNames) {
    const std::wstring sheet = CPageStyleSheetHelepr().GetDefaultStyleStr();
    struct Case {
        const wchar_t* ident;
        const wchar_t* element;
        const wchar_t* parent;  // empty: none required
        const wchar_t* id;      // empty: none required
    } cases[] = {
        {L"graphic-textbox-style-default", L"<sf:graphic-style ", L"", L""},
        {L"graphic-image-style-default", L"<sf:graphic-style ", L"", L""},
        {L"graphic-shape-style-default", L"<sf:graphic-style ", L"", L""},
        {L"graphic-textbox-layout-style-default", L"<sf:layoutstyle ", L"layout-style-default", L""},
        {L"character-style-null", L"<sf:characterstyle ", L"", L""},
        {L"paragraph-style-32", L"<sf:paragraphstyle ", L"", L"SFWPParagraphStyle-10"},
        {L"paragraph-style-default", L"<sf:paragraphstyle ", L"", L"SFWPParagraphStyle-18"},
        {L"section-style-0", L"<sf:sectionstyle ", L"", L"SFWPSectionStyle-6"},
        {L"layout-style-20", L"<sf:layoutstyle ", L"", L""},
        {L"tabular-default-body-cell-style-id", L"<sf:cell-style ", L"", L"SFTCellStyle-2"},
        {L"tabular-default-border-vector-style-id", L"<sf:vector-style ", L"", L"SFTVectorStyle-10"},
        {L"tabular-default-style-id", L"<sf:tabular-style ", L"", L""},
    };
    for (const Case& c : cases) {
        const std::wstring tag = StartTag(sheet, c.ident);
        ASSERT_FALSE(tag.empty()) << Narrow(c.ident);
        EXPECT_EQ(tag.find(c.element), 0u) << Narrow(tag);
        if (*c.parent) EXPECT_NE(tag.find(L"sf:parent-ident=\"" + std::wstring(c.parent) + L"\""), std::wstring::npos) << Narrow(tag);
        if (*c.id) EXPECT_NE(tag.find(L"sfa:ID=\"" + std::wstring(c.id) + L"\""), std::wstring::npos) << Narrow(tag);
    }
    // The names the four opening references and the table style rely on.
    std::set<std::wstring> ids;
    for (const std::wstring& v : Values(sheet, L"sfa:ID")) ids.insert(v);
    for (const wchar_t* id : {L"SFWPLayoutStyle-13", L"SFWPParagraphStyle-12", L"SFWPLayoutStyle-16", L"SFWPLayoutStyle-14"})
        EXPECT_TRUE(ids.count(id)) << Narrow(id);
    for (int i = 0; i <= 12; ++i) EXPECT_TRUE(ids.count(L"SFTVectorStyle-" + std::to_wstring(i))) << i;
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(ids.count(L"SFTCellStyle-" + std::to_wstring(i))) << i;
    // Nested where the generated XML expects them.
    const std::wstring heading6 = sheet.substr(sheet.find(L"sf:ident=\"paragraph-style-3185\""));
    EXPECT_LT(heading6.find(L"sf:ident=\"paragraph-style-32\""), heading6.find(L"</sf:paragraphstyle>"));
}

TEST(CPagesTemplatesTest, PrototypesAreTextPageThenBlank) {
    const std::wstring p = CPageStyleSheetHelepr().GetXmlDefaultSectionPrototypesStr();
    const size_t text = p.find(L"<sl:prototype sl:name=\"Text Page\" sl:apl-pageset=\"true\"><sf:stylesheet sfa:ID=\"SFSStylesheet-0\">");
    const size_t blank = p.find(L"<sl:prototype sl:name=\"Blank\" sl:apl-pageset=\"true\"><sf:stylesheet sfa:ID=\"SFSStylesheet-1\">");
    ASSERT_NE(text, std::wstring::npos);
    ASSERT_NE(blank, std::wstring::npos);
    EXPECT_LT(text, blank);
    EXPECT_NE(p.find(L"<sf:section sf:name=\"Blank\" sf:style=\"section-style-0\"><sf:layout sf:style=\"layout-style-20\">"),
              std::wstring::npos);
    EXPECT_NE(p.find(L"sfa:ID=\"SFRCIFilterDescriptor-0\""), std::wstring::npos);
}
