// Word output of the picture, drawing, text-attribute and link fixtures,
// opened again in LibreOffice: the rendered round trip must put ink where the
// source has it, the package must hold exactly the pictures it refers to, and
// the runs must carry their underline, strike, highlight and links.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Images/InkMask.h"
#include "tests/Support/TestSupport.h"

namespace {

// The macro must come from the build's own definitions; no header is meant to supply a path to the
// test sources here.
const std::string kFixtures = FOLVANE_IMAGE_FIXTURES;

using testsupport::Exists;
using testsupport::Quote;

// Convert has to run before the other helpers for a given name, since Part and both Expect helpers
// read the document it leaves in folder. The assertions inside these helpers end only the helper
// itself, so a test goes on after a fatal one there.
class CDocxRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = WideToUtf8(GetTemporaryFolder()) + "/roundtrip-" + std::to_string(std::rand());
        // A failure here keeps the test body from running, so no test writes into a folder that
        // was not made.
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder)));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }

    // Converts fixture name (with extra options) into folder/name.docx; false
    // when this build has no Word output yet.
    bool Convert(const std::string& name, const std::string& options = "") {
        // A failed conversion is recorded with its output but still gives true; false is kept for
        // the one message that lets a test be skipped.
        int status = 0;
        const std::string out = testsupport::Run(Quote(FOLVANE_CONVERT_TOOL) + " --type docx " + options + " --out " +
                                               Quote(folder) + " " + Quote(kFixtures + "/" + name + ".pdf"),
                                           status);
        if (out.find("not available in this build") != std::string::npos) return false;
        EXPECT_EQ(0, status) << out;
        EXPECT_TRUE(Exists(Docx(name))) << out;
        return true;
    }
    std::string Docx(const std::string& name) { return folder + "/" + name + ".docx"; }
    std::string Part(const std::string& name, const std::string& part) {
        int status = 0;
        return testsupport::Run("unzip -p " + Quote(Docx(name)) + " " + Quote(part), status);
    }
    // The text of the run holding the word text.
    std::string RunOf(const std::string& document, const std::string& text) {
        // The search includes both tags, so the text has to be the whole content of its element: a
        // longer word containing it does not match.
        const size_t at = document.find("<w:t>" + text + "</w:t>");
        if (at == std::string::npos) return std::string();
        const size_t start = document.rfind("<w:r>", at);
        // Stops before the text element, so what comes back is the run's opening tag and its
        // properties. Text that is not found gives an empty string, in which any search fails.
        return document.substr(start, at - start);
    }
    void ExpectInkWhereTheSourceHasIt(const std::string& name) {
        // The PDF made from the document takes the fixture's name, but goes into the temporary
        // folder and so does not collide with the source in kFixtures.
        testsupport::ConvertInOffice({Docx(name)}, "MS Word 2007 XML", "pdf", folder, folder);
        const std::string roundTrip = folder + "/" + name + ".pdf";
        ASSERT_TRUE(Exists(roundTrip)) << "LibreOffice did not open " << name << ".docx";
        // Both renderings and both masks use the same numbers, otherwise the two grids could not
        // be compared cell by cell.
        const std::string a = inkmask::RenderPage(kFixtures + "/" + name + ".pdf", 1, 36, folder);
        const std::string b = inkmask::RenderPage(roundTrip, 1, 36, folder);
        inkmask::CMask source, back;
        ASSERT_TRUE(inkmask::MakeMask(a, 8, source));
        ASSERT_TRUE(inkmask::MakeMask(b, 8, back));
        EXPECT_EQ(source.columns, back.columns);
        // Checked in both directions because each alone misses a fault: an empty round trip has no
        // surplus ink, and a page covered all over lacks none.
        EXPECT_LT(inkmask::Missing(source, back), 0.12) << name << ": source ink missing in the round trip";
        EXPECT_LT(inkmask::Missing(back, source), 0.12) << name << ": round trip ink where the source has none";
    }
    // The media parts must be exactly the JPEGs the relationships name.
    void ExpectMediaMatchesRelationships(const std::string& name, size_t count) {
        int status = 0;
        const std::string listing = testsupport::Run("unzip -Z1 " + Quote(Docx(name)), status);
        // Sets, so a picture that several relationships share counts once, and the order of the
        // archive does not matter.
        std::set<std::string> media;
        for (size_t at = listing.find("word/media/image/"); at != std::string::npos;
             at = listing.find("word/media/image/", at + 1)) {
            const size_t end = listing.find('\n', at);
            const std::string entry = listing.substr(at, end - at);
            // The prefix searched for is 17 characters long, so an entry of just that length is
            // the directory itself. Cutting the first 5 drops "word/", which leaves names relative
            // to the same place as the targets in the relationships.
            if (entry.size() > 17) media.insert(entry.substr(5));
        }
        const std::string rels = Part(name, "word/_rels/document.xml.rels");
        std::set<std::string> named;
        // Target=" takes 8 characters, so the name starts at at + 8 and runs to the next quote,
        // with "media/" kept. This looks for any subfolder of media, so a target outside image/
        // shows up as a mismatch.
        for (size_t at = rels.find("Target=\"media/"); at != std::string::npos; at = rels.find("Target=\"media/", at + 1))
            named.insert(rels.substr(at + 8, rels.find('"', at + 8) - at - 8));
        EXPECT_EQ(named, media) << name;
        EXPECT_EQ(count, media.size()) << name;
        for (const std::string& entry : media) {
            // Puts back the "word/" cut off above, since unzip needs the full path within the
            // archive.
            const std::string bytes = Part(name, "word/" + entry);
            ASSERT_GT(bytes.size(), 2u);
            // FF D8 is the start-of-image marker that opens a JPEG stream.
            EXPECT_EQ("\xFF\xD8", bytes.substr(0, 2)) << entry << " is no JPEG";
        }
    }
    std::string folder;
};

}  // namespace

TEST_F(CDocxRoundTripTest, ShapesAndPicturesStandWhereTheSourceHasThem) {
    struct Case {
        const char* name;
        size_t pictures;
    } cases[] = {{"drawings", 0}, {"pictures", 3}, {"chart", 1}};
    for (const Case& c : cases) {
        // The skip leaves the whole test, not just this case.
        if (!Convert(c.name)) GTEST_SKIP() << "this build writes no Word documents yet";
        ExpectMediaMatchesRelationships(c.name, c.pictures);
        ExpectInkWhereTheSourceHasIt(c.name);
    }
    // Shapes are drawings (VML paths), not pictures; the dense chart is one
    // picture and no drawing (behind the text it stands in a group of its
    // own, so that LibreOffice stacks it with the shapes there).
    EXPECT_NE(std::string::npos, Part("drawings", "word/document.xml").find(" path=\""));
    const std::string chart = Part("chart", "word/document.xml");
    EXPECT_EQ(std::string::npos, chart.find(" path=\""));
    const size_t picture = chart.find("<v:imagedata");
    // Must be fatal: npos + 1 wraps to 0, and the search for a second picture would start over
    // from the beginning.
    ASSERT_NE(std::string::npos, picture);
    EXPECT_EQ(std::string::npos, chart.find("<v:imagedata", picture + 1));
}

TEST_F(CDocxRoundTripTest, UnderlineStrikeAndHighlightAreOnTheirRuns) {
    if (!Convert("textattrs")) GTEST_SKIP() << "this build writes no Word documents yet";
    const std::string document = Part("textattrs", "word/document.xml");
    const std::string plain = RunOf(document, "plain");
    const std::string under = RunOf(document, "under");
    const std::string struck = RunOf(document, "struck");
    // The shading expected below follows from the fill: 0.8 x 255 = 204, cc in hex, for red and
    // green, and 0.2 x 255 = 51, or 33, for blue.
    const std::string bright = RunOf(document, "bright");
    // The plain run meets only checks for absence, which an empty string would pass; the other
    // three each have something that must be found.
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(std::string::npos, under.find("<w:u w:val=\"single\""));
    EXPECT_NE(std::string::npos, struck.find("<w:strike"));
    // The fill's own colour (0.8 0.8 0.2) as the run's shading: no
    // highlight colour of Word's is that colour.
    EXPECT_NE(std::string::npos, bright.find("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"cccc33\" />"));
    EXPECT_EQ(std::string::npos, bright.find("<w:highlight"));
    for (const std::string* run : {&plain, &under, &bright}) EXPECT_EQ(std::string::npos, run->find("<w:strike"));
    // The space after the tag name keeps longer element names that begin with the same letters
    // from matching.
    for (const std::string* run : {&plain, &struck, &bright}) EXPECT_EQ(std::string::npos, run->find("<w:u "));
    for (const std::string* run : {&plain, &under, &struck}) {
        EXPECT_EQ(std::string::npos, run->find("<w:highlight"));
        EXPECT_EQ(std::string::npos, run->find("<w:shd"));
    }
    ExpectMediaMatchesRelationships("textattrs", 0);
}

TEST_F(CDocxRoundTripTest, LinksPointAtTheirTargets) {
    if (!Convert("links")) GTEST_SKIP() << "this build writes no Word documents yet";
    const std::string rels = Part("links", "word/_rels/document.xml.rels");
    for (const char* target : {"mailto:someone@example.com", "http://www.example.com", "https://example.org/secure",
                               "http://example.net/middle"})
        EXPECT_NE(std::string::npos, rels.find(std::string("Target=\"") + target + "\"")) << target;
    // The last string matches only where a Type attribute directly follows the address, so it does
    // not contradict the check above, which ends at the closing quote.
    for (const char* absent : {"other.pdf", "example.com/half", "https://example.org/secure\" Type"})
        EXPECT_EQ(std::string::npos, rels.find(absent)) << absent;
    const std::string document = Part("links", "word/document.xml");
    // Jumps within the document are anchors in its body rather than relationships. The closing
    // quote keeps PageMark2 from matching PageMark20.
    EXPECT_NE(std::string::npos, document.find("w:anchor=\"PageMark2\""));
    EXPECT_NE(std::string::npos, document.find("w:anchor=\"PageMark1\""));
    ExpectMediaMatchesRelationships("links", 1);
}

TEST_F(CDocxRoundTripTest, PageJumpsTargetPagesOfTheSelection) {
    // Marks count the pages converted, so PDF pages 2 and 3 become PageMark1 and PageMark2.
    if (!Convert("links", "--pages 2-3")) GTEST_SKIP() << "this build writes no Word documents yet";
    const std::string document = Part("links", "word/document.xml");
    // PDF page 2 is the document's first page; PDF page 1 is not converted.
    EXPECT_NE(std::string::npos, document.find("w:name=\"PageMark1\""));
    EXPECT_NE(std::string::npos, document.find("w:name=\"PageMark2\""));
    const size_t back = document.find("<w:t>backword</w:t>");
    const size_t first = document.find("<w:t>firstword</w:t>");
    ASSERT_NE(std::string::npos, back);
    ASSERT_NE(std::string::npos, first);
    // Searches backwards from the word, which gives the nearest link opened before it.
    const size_t anchor = document.rfind("<w:hyperlink", back);
    ASSERT_NE(std::string::npos, anchor);
    const std::string jump = "<w:hyperlink w:anchor=\"PageMark1\"";
    EXPECT_EQ(jump, document.substr(anchor, jump.size()));
    // The jump to the page left out is plain text.
    const size_t lastLink = document.rfind("<w:hyperlink", first);
    // The word is outside a link if none opens before it, or if the last one opened has closed
    // again: an opening at 500 and a closing at 700 pass for a word at 900, while a last closing
    // at 400 fails.
    const size_t lastEnd = document.rfind("</w:hyperlink>", first);
    EXPECT_TRUE(lastLink == std::string::npos || (lastEnd != std::string::npos && lastEnd > lastLink));
}
