// Locked files and filled-in forms through folvane-convert: every revision of
// the standard security handler gives the plain file's page pictures with the
// user password, and its text with the user (Word) or the owner password
// (text); form values that a viewer draws reach the Word, text and page-image
// outputs.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/RenderPage.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

namespace {

// One converter run: the type, the password file given (user or owner) and
// the fixtures (names without ".pdf").
struct CRun {
    std::string type;
    std::string password;
    std::vector<std::string> files;
    int status = -1;
    std::string err;
    std::string Out() const { return type + "-" + password; }
};

class RenderedOutputTest : public ::testing::Test {
protected:
    // The runs go once for the suite, and the suite is one test: a
    // converter start costs more than what each run converts.
    static void SetUpTestSuite() {
        s_dir = new TempDir();
        const std::string& dir = s_dir->path();
        fileFromString(Utf8ToWide(dir + "/user"), L"u\n");
        fileFromString(Utf8ToWide(dir + "/owner"), L"o\n");
        s_runs = new std::map<std::string, CRun>();
        const CRun runs[] = {
            {"png", "user", {"rc4-40", "rc4", "aes128", "aes256-r5", "aes256", "plain", "missing-page", "form"}},
            {"txt", "owner", {"rc4", "aes128", "aes256-r5", "form"}},
            {"docx", "user", {"rc4-40", "aes256", "form"}},
        };
        for (CRun run : runs) {
            std::string command = testsupport::Quote(FOLVANE_CONVERT_TOOL) + " --type " + run.type + " --" +
                                  (run.password == "user" ? "" : "owner-") + "password-file " +
                                  testsupport::Quote(dir + "/" + run.password) + " --out " +
                                  testsupport::Quote(dir + "/" + run.Out());
            for (const std::string& name : run.files)
                command += " " + testsupport::Quote(std::string(FOLVANE_ENGINE_FIXTURES) + "/" + name + ".pdf");
            run.status = testsupport::Shell(command + " </dev/null 2>" + testsupport::Quote(dir + "/stderr"));
            run.err = testsupport::ReadAll(dir + "/stderr");
            (*s_runs)[run.Out()] = run;
        }
    }
    static void TearDownTestSuite() {
        delete s_runs;
        delete s_dir;
    }
    static const CRun& Run(const std::string& out) { return s_runs->at(out); }
    // A file the run wrote, by its path below the run's output folder.
    static std::string Output(const std::string& out, const std::string& path) {
        return s_dir->path() + "/" + out + "/" + path;
    }

    static TempDir* s_dir;
    static std::map<std::string, CRun>* s_runs;
};

TempDir* RenderedOutputTest::s_dir = nullptr;
std::map<std::string, CRun>* RenderedOutputTest::s_runs = nullptr;

nsPlatform::CRgbBitmap Decode(const std::string& path) {
    nsPlatform::CRgbBitmap bitmap;
    nsPlatform::DecodeBitmapFile(path, bitmap);
    return bitmap;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string DocumentXml(const std::string& docx) {
    std::string xml;
    testsupport::Shell("unzip -p " + testsupport::Quote(docx) + " word/document.xml", &xml);
    return xml;
}

}  // namespace

TEST_F(RenderedOutputTest, LockedFilesAndFilledFormsConvertAsAViewerShowsThem) {
    // Page images with the user password (the owner password's are the
    // engine's and the preview's tests; here it opens the text road).
    const CRun& png = Run("png-user");
    // missing-page.pdf claims a second page it lacks: its file fails, with
    // one message, and leaves nothing.
    EXPECT_EQ(1, png.status) << png.err;
    EXPECT_EQ(1u, Count(png.err, "could not be read")) << png.err;
    EXPECT_EQ(1u, Count(png.err, "missing-page.pdf: page 2 could not be read")) << png.err;
    EXPECT_EQ(0u, Count(png.err, "could not be written")) << png.err;
    EXPECT_FALSE(testsupport::Exists(Output(png.Out(), "missing-page")));
    for (int page = 1; page <= 2; ++page) {
        const std::string file = std::to_string(page) + ".png";
        const nsPlatform::CRgbBitmap plain = Decode(Output(png.Out(), "plain/" + file));
        ASSERT_EQ(400, plain.width);  // a 300-point page at 96 dpi
        for (const std::string& name : png.files) {
            if (name == "plain" || name == "missing-page" || name == "form") continue;
            const nsPlatform::CRgbBitmap picture = Decode(Output(png.Out(), name + "/" + file));
            EXPECT_TRUE(picture.width == plain.width && picture.pixels == plain.pixels) << name << " page " << page;
        }
    }
    // The text road, and the Word package, whose cover the renderer draws.
    ASSERT_EQ(0, Run("txt-owner").status) << Run("txt-owner").err;
    ASSERT_EQ(0, Run("docx-user").status) << Run("docx-user").err;
    for (const std::string& name : Run("txt-owner").files) {
        if (name == "form") continue;
        const std::string text = testsupport::ReadAll(Output("txt-owner", name + ".txt"));
        ASSERT_NE(std::string::npos, text.find("Page")) << name;
        EXPECT_EQ("Page one Page two", testsupport::Collapse(text.substr(text.find("Page")))) << name;
    }
    for (const std::string& name : Run("docx-user").files) {
        if (name == "form") continue;
        const std::string docx = Output("docx-user", name + ".docx");
        std::string list;
        testsupport::Shell("unzip -Z1 " + testsupport::Quote(docx), &list);
        EXPECT_EQ(2u, Count(DocumentXml(docx), ">Page")) << name;
        EXPECT_NE(std::string::npos, list.find("docProps/thumbnail.jpeg")) << name << ": no cover";
    }

    // The form: Alice and Bob sit behind appearance streams that draw
    // nothing, in a form that leaves them to the viewer; Carol's own
    // appearance shows her.
    const std::string xml = DocumentXml(Output("docx-user", "form.docx"));
    const std::string text = testsupport::ReadAll(Output("txt-owner", "form.txt"));
    for (const char* value : {"Alice", "Bob", "Carol"}) {
        EXPECT_EQ(1u, Count(xml, std::string(">") + value + "<")) << value << "\n" << xml;
        EXPECT_EQ(1u, Count(text, value)) << value << "\n" << text;
    }
    // Ink inside each field of the 300-point page, drawn at 96 dpi (96 / 72
    // pixels per point): the fields span x 100..280 and three 22-point bands
    // from the top.
    const nsPlatform::CRgbBitmap page = Decode(Output("png-user", "form/1.png"));
    ASSERT_EQ(400, page.width);
    for (int top : {38, 88, 138}) {
        int ink = 0;
        for (int y = top * 96 / 72; y < (top + 22) * 96 / 72; ++y)
            for (int x = 100 * 96 / 72; x < 280 * 96 / 72; ++x)
                ink += page.pixels[(static_cast<size_t>(y) * page.width + x) * 3] < 128;
        EXPECT_GT(ink, 5) << "field at " << top;
    }
}
