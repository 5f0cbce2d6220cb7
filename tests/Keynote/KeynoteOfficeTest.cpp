// Presentations opened in LibreOffice through its Keynote import filter and
// printed: one page per slide at the slide size, and the source's words.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

// Runs the converter on two fixture PDFs, has the office program turn the resulting .key files
// back into PDF, and checks the page count, page size and text of what was printed. Conversion,
// printing and checking work in one temporary directory and depend on that order.
const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

}  // namespace

TEST(KeynoteOfficeTest, PrintsOnePagePerSlideWithTheWords) {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
    char pattern[] = "/tmp/folvane-key-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type key --out " + Quote(dir) + " " + Quote(kRoot + "/tests/fixtures/key/sizes.pdf") +
                    " " + Quote(kRoot + "/tests/fixtures/key/slides.pdf") + " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/sizes.key", dir + "/slides.key"}, "Apple Keynote", "pdf", dir, dir);
    struct Case {
        const char* name;
        const char* pages;
        // The sizes row stops after the leading digits of the width, so it leaves the height
        // unpinned.
        const char* size;
        const char* words;
    } cases[] = {
        {"sizes", "Pages:           2", "Page size:       842", "Letter page in portrait Landscape page of another size"},
        {"slides", "Pages:           3", "Page size:       612 x 792 pts",
         "R&D <a> \"q\" stays as written \u2022 Details at the project site Picture and shape Price list Fruit Price Apples 1.20 Pears 2.40"},
    };
    for (const Case& c : cases) {
        const std::string pdf = dir + "/" + c.name + ".pdf";
        ASSERT_TRUE(testsupport::Exists(pdf)) << c.name;
        std::string info;
        Shell("pdfinfo " + Quote(pdf), &info);
        EXPECT_NE(info.find(c.pages), std::string::npos) << c.name << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << c.name << info;
        // The words are looked for as one string, so their order across the slides counts too.
        EXPECT_NE(testsupport::Collapse(testsupport::PdfText(pdf)).find(c.words), std::string::npos) << c.name;
    }
    Shell("rm -rf " + Quote(dir));
}
