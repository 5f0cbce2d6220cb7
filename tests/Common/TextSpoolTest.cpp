#include "Common/TextSpool.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using testsupport::ReadAll;

// A spooled text goes into its part between head and tail as UTF-8, with
// characters that have no UTF-8 form left out; appends after a part is
// written go on at the end; the working file goes with the spool, in memory
// or on disk alike.
TEST(CTextSpoolTest, WritesTheSpooledTextBetweenHeadAndTail) {
    TempDir dir;
    for (bool onDisk : {true, false}) {
        const std::string work = dir.path() + "/items.spool";
        const std::string part = dir.path() + (onDisk ? "/part-disk.xml" : "/part-memory.xml");
        {
            CTextSpool spool;
            ASSERT_TRUE(spool.Open(onDisk ? Utf8ToWide(work) : std::wstring()));
            spool.Append(L"<si>caf\u00e9</si>");
            spool.Append(std::wstring(L"<si>") + static_cast<wchar_t>(0xD800) + L"\u4e2d</si>");
            EXPECT_TRUE(spool.WritePart(Utf8ToWide(part), L"<sst>", L"</sst>"));
            EXPECT_EQ(ReadAll(part), "<sst><si>caf\xc3\xa9</si><si>\xe4\xb8\xad</si></sst>");
            spool.Append(L"<si>z</si>");
            EXPECT_EQ(spool.Contents(), "<si>caf\xc3\xa9</si><si>\xe4\xb8\xad</si><si>z</si>");
            EXPECT_EQ(testsupport::Exists(work), onDisk);
        }
        EXPECT_FALSE(testsupport::Exists(work));
    }
}

// A spool kept is the part itself; one that cannot be made fails every
// write instead of reporting a part it never wrote.
TEST(CTextSpoolTest, KeptSpoolIsThePartAndAFailedOneWritesNothing) {
    TempDir dir;
    const std::string path = dir.path() + "/sheet.xml";
    CTextSpool part;
    ASSERT_TRUE(part.Open(Utf8ToWide(path)));
    part.Append(L"<a>");
    part.Append(L"</a>");
    EXPECT_TRUE(part.Keep());
    EXPECT_EQ(ReadAll(path), "<a></a>");

    CTextSpool missing;
    EXPECT_FALSE(missing.Open(Utf8ToWide(dir.path() + "/no/such/folder/x")));
    missing.Append(L"text");
    EXPECT_FALSE(missing.Ok());
    EXPECT_FALSE(missing.WritePart(Utf8ToWide(dir.path() + "/out.xml"), L"<a>", L"</a>"));
    EXPECT_FALSE(testsupport::Exists(dir.path() + "/out.xml"));
    EXPECT_FALSE(missing.Keep());
}
