#include "IWorkLib/IWorkGenerate/Package.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Common/CommonFunction.h"
#include "Common/ZipWriter.h"
#include "tests/Support/TestSupport.h"

using nsIWork::CPackage;

namespace {

bool Exists(const std::wstring& path) {
    struct stat st;
    return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

class CPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/folvane-package-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = Utf8ToWide(pattern);
    }
    void TearDown() override { deletePathDir(m_dir); }
    std::wstring m_dir;
};

}  // namespace

TEST_F(CPackageTest, PacksMainPartAndPicturesAndRemovesItsFolder) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const std::wstring work = package.WorkDir();
    const std::string fragment = package.WriteFragment(L"f1.xml", L"<frag/>");
    ASSERT_FALSE(fragment.empty());
    fileFromString(m_dir + L"/photo.jpg", "JPEG", 4);
    EXPECT_TRUE(package.CopyPicture(m_dir + L"/photo.jpg", L"picture-0.jpeg"));
    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.WriteMain(L"<a>\u00e9");
    package.AppendFragment(fragment);
    package.WriteMain("</a>");
    EXPECT_TRUE(package.CloseMain());
    EXPECT_TRUE(package.Pack());
    EXPECT_FALSE(Exists(work));
    std::string listing;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(WideToUtf8(m_dir) + "/out.pages"), &listing);
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
}

// The unzipped main part of a package.
std::string MainPart(const std::wstring& archive, const char* name) {
    std::string text;
    FILE* pipe = ::popen(("unzip -p '" + WideToUtf8(archive) + "' " + name).c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

TEST_F(CPackageTest, SpoolsGrowOverTheJobAndLandInTheMainPartInOrder) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const int body = package.OpenSpool(L"body.xml");
    const int styles = package.OpenSpool(L"styles.xml");
    ASSERT_GE(body, 0);
    ASSERT_GE(styles, 0);
    EXPECT_FALSE(package.SpoolHasData(body));
    package.AppendSpool(body, L"<p>1</p>");
    package.AppendSpool(styles, L"<s1/>");
    package.AppendSpool(body, std::wstring(70000, L'x'));  // more than a stdio buffer
    package.AppendSpool(body, L"<p>é</p>");
    EXPECT_TRUE(package.SpoolHasData(body));
    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.WriteMain("<d>");
    package.AppendSpoolToMain(styles);
    // Text appended after a copy goes on at the spool's end.
    package.AppendSpool(styles, L"<s2/>");
    package.AppendSpoolToMain(styles);
    package.AppendSpoolToMain(body);
    package.WriteMain("</d>");
    ASSERT_TRUE(package.Pack());
    EXPECT_EQ(MainPart(m_dir + L"/out.pages", "index.xml"),
              "<d><s1/><s1/><s2/><p>1</p>" + std::string(70000, 'x') + "<p>\xC3\xA9</p></d>");
}

// A page's piece written beside the page joins it and leaves its spool empty
// for the next page: moved to another spool, taken back as text, or made
// the body of a fragment.
TEST_F(CPackageTest, MovedSpoolJoinsItsTargetAndStartsAgainEmpty) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const int slides = package.OpenSpool(L"slides.xml");
    const int piece = package.OpenSpool(L"piece.xml");
    ASSERT_GE(piece, 0);
    package.MoveSpool(piece, slides);  // nothing to move
    EXPECT_FALSE(package.SpoolHasData(slides));
    package.AppendSpool(slides, L"<s1>");
    package.AppendSpool(piece, std::wstring(70000, L'a'));
    package.MoveSpool(piece, slides);
    EXPECT_FALSE(package.SpoolHasData(piece));
    package.AppendSpool(slides, L"</s1><s2>");
    package.AppendSpool(piece, L"bé");  // shorter than what was there
    package.MoveSpool(piece, slides);
    package.AppendSpool(slides, L"</s2>");

    package.AppendSpool(piece, L"<t>é</t>");
    std::wstring taken = L"<x/>";
    package.TakeSpool(piece, taken);
    EXPECT_EQ(taken, L"<x/><t>é</t>");
    EXPECT_FALSE(package.SpoolHasData(piece));

    package.AppendSpool(piece, L"<left-over/>");
    package.EmptySpool(piece);
    EXPECT_FALSE(package.SpoolHasData(piece));
    EXPECT_TRUE(package.WriteFragment(L"empty.xml", L"", piece, L"").empty());
    package.AppendSpool(piece, L"<body/>");
    const std::string fragment = package.WriteFragment(L"sheet.xml", L"<sheet>", piece, L"</sheet>");
    ASSERT_FALSE(fragment.empty());
    EXPECT_FALSE(package.SpoolHasData(piece));

    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.AppendSpoolToMain(slides);
    package.AppendFragment(fragment);
    ASSERT_TRUE(package.Pack());
    EXPECT_EQ(MainPart(m_dir + L"/out.pages", "index.xml"),
              "<s1>" + std::string(70000, 'a') + "</s1><s2>b\xC3\xA9</s2><sheet><body/></sheet>");
}

// A packed spool deflates its text a piece at a time as it grows; the pieces
// join the main part as they are, between its other bytes, and the part
// reads back whole with its CRC wherever the pieces were cut (a character's
// bytes split between two included), while the spool's file holds only a
// small part of the text.
TEST_F(CPackageTest, PackedSpoolDeflatesAsItGrowsAndJoinsTheMainPartWhole) {
    const size_t piece = CZipWriter::kPieceBytes;
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const int styles = package.OpenPackedSpool(L"styles.xml");
    const int piecePart = package.OpenSpool(L"piece.xml");
    const int empty = package.OpenPackedSpool(L"empty.xml");
    ASSERT_GE(styles, 0);
    EXPECT_FALSE(package.SpoolHasData(styles));
    std::string expected = "<d>";
    const auto append = [&](const std::wstring& text, const std::string& utf8) {
        package.AppendSpool(styles, text);
        expected += utf8;
    };
    package.AppendSpool(styles, L"<gone/>");
    package.EmptySpool(styles);  // a stopped slide's piece
    EXPECT_FALSE(package.SpoolHasData(styles));
    append(L"<s1/>", "<s1/>");
    EXPECT_TRUE(package.SpoolHasData(styles));
    // "é" takes two bytes: its first ends the first piece.
    append(std::wstring(piece - 6, L'a') + L"é", std::string(piece - 6, 'a') + "\xC3\xA9");
    for (int i = 0; i < 3; ++i) {
        std::wstring text;
        std::string utf8;
        for (int k = 0; text.size() < piece / 3; ++k) {
            const std::string item = "<sf:s n=\"" + std::to_string((k * 7919 + i) % 1000) + "\"/>";
            text += Utf8ToWide(item);
            utf8 += item;
        }
        append(text, utf8);
    }
    package.AppendSpool(piecePart, std::wstring(70000, L'b'));
    package.MoveSpool(piecePart, styles);
    expected += std::string(70000, 'b');
    append(std::wstring(2 * piece + 1, L'c'), std::string(2 * piece + 1, 'c'));  // two whole pieces at once
    append(L"<end/>", "<end/>");

    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.WriteMain("<d>");
    package.AppendSpoolToMain(styles);
    package.AppendSpoolToMain(empty);
    package.WriteMain("<mid/>");
    const std::string once = expected.substr(3);
    expected += "<mid/>" + once;
    package.AppendSpoolToMain(styles);
    package.WriteMain("</d>");
    expected += "</d>";
    struct stat st;
    ASSERT_EQ(::stat((WideToUtf8(package.WorkDir()) + "/../styles.xml").c_str(), &st), 0);
    EXPECT_LT(static_cast<size_t>(st.st_size), once.size() / 20);
    ASSERT_TRUE(package.Pack());
    const std::wstring archive = m_dir + L"/out.pages";
    EXPECT_EQ(testsupport::Shell("unzip -tqq " + testsupport::Quote(WideToUtf8(archive)) + " >/dev/null 2>&1"), 0);
    const std::string part = MainPart(archive, "index.xml");
    EXPECT_EQ(part.size(), expected.size());
    EXPECT_TRUE(part == expected);
}

// A plain spool keeps its first bytes in memory and goes on in its file past
// kSpoolMemoryBytes: moved, taken, written as a fragment or copied to the
// main part, it gives its whole text on either side of the limit.
TEST_F(CPackageTest, PlainSpoolGivesItsWholeTextOnEitherSideOfItsMemory) {
    const size_t limit = CPackage::kSpoolMemoryBytes;
    const size_t sizes[] = {1, limit / 2 - 1, limit / 2, limit / 2 + 1, limit, 3 * limit + 5};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        // Two bytes a character: the limit falls between a character's bytes.
        const std::wstring text(size, L'\u00e9');
        std::string utf8;
        for (size_t i = 0; i < size; ++i) utf8 += "\xC3\xA9";
        CPackage package;
        ASSERT_TRUE(package.Start(m_dir));
        const int a = package.OpenSpool(L"a.xml");
        const int b = package.OpenSpool(L"b.xml");
        package.AppendSpool(a, text);
        package.MoveSpool(a, b);
        EXPECT_FALSE(package.SpoolHasData(a));
        package.AppendSpool(a, text);
        package.AppendSpool(a, L"<t/>");
        std::wstring taken;
        package.TakeSpool(a, taken);
        EXPECT_TRUE(taken == text + L"<t/>");
        package.AppendSpool(a, text);
        const std::string fragment = package.WriteFragment(L"f.xml", L"<f>", a, L"</f>");
        package.AppendSpool(b, text);  // on top of what was moved there
        ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
        package.AppendSpoolToMain(b);
        package.AppendSpool(b, L"<z/>");
        package.AppendSpoolToMain(b);
        package.AppendFragment(fragment);
        ASSERT_TRUE(package.Pack());
        EXPECT_TRUE(MainPart(m_dir + L"/out.pages", "index.xml") ==
                    utf8 + utf8 + utf8 + utf8 + "<z/>" + "<f>" + utf8 + "</f>");
    }
}

TEST_F(CPackageTest, ACharacterWithoutUtf8FormIsLeftOutNotThePiece) {
    // A lone surrogate in a page's text must not cost the document its body.
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const int body = package.OpenSpool(L"body.xml");
    package.AppendSpool(body, std::wstring(L"<p>a") + static_cast<wchar_t>(0xD800) + L"b</p>");
    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.WriteMain(std::wstring(L"<d>") + static_cast<wchar_t>(0xDFFF) + L"c");
    package.AppendSpoolToMain(body);
    package.WriteMain("</d>");
    ASSERT_TRUE(package.Pack());
    EXPECT_EQ(MainPart(m_dir + L"/out.pages", "index.xml"), "<d>c<p>ab</p></d>");
}

TEST_F(CPackageTest, FirstFailureSticksAndNothingIsLeft) {
    struct Case {
        const char* name;
        void (*fail)(CPackage&, const std::wstring& dir);
    } cases[] = {
        {"missing picture", [](CPackage& p, const std::wstring& dir) { p.CopyPicture(dir + L"/none.jpg", L"picture-0.jpeg"); }},
        {"unreadable fragment", [](CPackage& p, const std::wstring&) { p.AppendFragment("/nonexistent/f.xml"); }},
        {"unknown spool", [](CPackage& p, const std::wstring&) { p.AppendSpool(7, L"x"); }},
        {"unknown spool copied", [](CPackage& p, const std::wstring&) { p.AppendSpoolToMain(-1); }},
        {"unknown spool moved", [](CPackage& p, const std::wstring&) { p.MoveSpool(p.OpenSpool(L"s.xml"), 9); }},
        // A packed spool's file holds deflated bytes: its text cannot be read back.
        {"packed spool taken", [](CPackage& p, const std::wstring&) {
             const int s = p.OpenPackedSpool(L"s.xml");
             p.AppendSpool(s, L"x");
             std::wstring text;
             p.TakeSpool(s, text);
         }},
        {"packed spool moved away", [](CPackage& p, const std::wstring&) {
             const int s = p.OpenPackedSpool(L"s.xml");
             p.AppendSpool(s, L"x");
             p.MoveSpool(s, p.OpenSpool(L"t.xml"));
         }},
        {"packed spool as a fragment", [](CPackage& p, const std::wstring&) {
             const int s = p.OpenPackedSpool(L"s.xml");
             p.AppendSpool(s, L"x");
             p.WriteFragment(L"f.xml", L"<f>", s, L"</f>");
         }},
    };
    for (const Case& c : cases) {
        CPackage package;
        ASSERT_TRUE(package.Start(m_dir));
        const std::wstring work = package.WorkDir();
        ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
        c.fail(package, m_dir);
        EXPECT_FALSE(package.Ok()) << c.name;
        package.WriteMain(L"<a/>");
        EXPECT_FALSE(package.Pack()) << c.name;
        EXPECT_FALSE(Exists(m_dir + L"/out.pages")) << c.name;
        EXPECT_FALSE(Exists(work)) << c.name;
    }
}

// The main part streams into the archive: it is never a file in the working
// folder, the entries that sort before it come first, the rest (a picture
// written after it was opened too) after it.
TEST_F(CPackageTest, MainPartStreamsBetweenTheFolderEntries) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const std::wstring work = package.WorkDir();
    ASSERT_TRUE(package.WritePicture(L"Preview.jpg", reinterpret_cast<const unsigned char*>("\xFF\xD8\xFF"), 3));
    ASSERT_TRUE(package.WritePicture(L"picture-0.jpeg", reinterpret_cast<const unsigned char*>("\xFF\xD8\xFF"), 3));
    const std::string fragment = package.WriteFragment(L"f1.xml", std::wstring(100000, L'p'));
    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    package.WriteMain("<a>");
    package.AppendFragment(fragment);
    package.WriteMain("</a>");
    EXPECT_FALSE(Exists(work + L"/index.xml"));
    EXPECT_TRUE(package.WritePicture(L"a-late.jpeg", reinterpret_cast<const unsigned char*>("\xFF\xD8\xFF"), 3));
    EXPECT_FALSE(Exists(m_dir + L"/out.pages"));  // nothing there before Pack
    ASSERT_TRUE(package.Pack());
    EXPECT_FALSE(Exists(work));
    std::string listing;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(WideToUtf8(m_dir) + "/out.pages"), &listing);
    EXPECT_EQ(listing, "Preview.jpg\nindex.xml\na-late.jpeg\npicture-0.jpeg\n");
    EXPECT_EQ(MainPart(m_dir + L"/out.pages", "index.xml"), "<a>" + std::string(100000, 'p') + "</a>");
}

// A disk that fills up while the main part streams fails the job and leaves
// neither an archive nor a scratch file beside it.
TEST_F(CPackageTest, FullDiskWhileTheMainPartStreamsLeavesNothing) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const std::wstring work = package.WorkDir();
    ASSERT_TRUE(package.OpenMain(L"index.xml", m_dir + L"/out.pages"));
    // Text that deflate cannot shrink, so that it reaches the disk at once.
    std::string noise(1 << 20, '\0');
    uint32_t state = 7;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>('!' + (state >> 24) % 90);
    }
    {
        testsupport::FileSizeLimit full(256 * 1024);
        ASSERT_TRUE(full.ok());
        for (int i = 0; i < 4; ++i) package.WriteMain(noise.c_str());
        EXPECT_FALSE(package.Ok());
        EXPECT_FALSE(package.Pack());
    }
    EXPECT_FALSE(Exists(work));
    std::string listing;
    testsupport::Shell("ls -A " + testsupport::Quote(WideToUtf8(m_dir)), &listing);
    EXPECT_EQ(listing, "");
}

TEST_F(CPackageTest, UnwritableDestinationFailsAndLeavesNothing) {
    CPackage package;
    ASSERT_TRUE(package.Start(m_dir));
    const std::wstring work = package.WorkDir();
    EXPECT_FALSE(package.OpenMain(L"index.xml", m_dir + L"/no/such/folder/out.pages"));
    package.WriteMain(L"<a/>");
    EXPECT_FALSE(package.Pack());
    EXPECT_FALSE(Exists(work));
}

TEST_F(CPackageTest, DestructorRemovesAStoppedJobsFolder) {
    std::wstring work;
    {
        CPackage package;
        ASSERT_TRUE(package.Start(m_dir));
        work = package.WorkDir();
        package.WriteFragment(L"f.xml", L"x");
    }
    EXPECT_FALSE(Exists(work));
    CPackage package;
    EXPECT_FALSE(package.Start(m_dir + L"/missing"));
    EXPECT_FALSE(package.Ok());
}
