#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <libdeflate.h>

#include "Common/CommonFunction.h"
#include "Common/DeflatePiece.h"
#include "Common/JobStop.h"
#include "Common/ZipWriter.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

namespace {

struct Entry {
    std::string name;
    int method;
    unsigned flags;
    unsigned long mode;
};

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The central directory as the archive states it, read without the zip
// library that wrote it: names in order, method, flags, Unix mode.
std::vector<Entry> CentralDirectory(const std::string& archive) {
    const std::string bytes = testsupport::ReadAll(archive);
    std::vector<Entry> entries;
    const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > bytes.size()) return entries;
    size_t at = Le(bytes, end + 16, 4);
    const uint32_t count = Le(bytes, end + 10, 2);
    for (uint32_t i = 0; i < count && at + 46 <= bytes.size() && Le(bytes, at, 4) == 0x02014b50; ++i) {
        const uint32_t nameLength = Le(bytes, at + 28, 2);
        entries.push_back({bytes.substr(at + 46, nameLength), static_cast<int>(Le(bytes, at + 10, 2)),
                           Le(bytes, at + 8, 2), Le(bytes, at + 38, 4) >> 16});
        at += 46 + nameLength + Le(bytes, at + 30, 2) + Le(bytes, at + 32, 2);
    }
    return entries;
}

std::string Part(const std::string& archive, const std::string& name) {
    // unzip reads the name as a pattern: "[Content_Types].xml" needs its
    // brackets escaped.
    std::string pattern;
    for (char c : name) {
        if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') pattern += '\\';
        pattern += c;
    }
    std::string out;
    testsupport::Shell("unzip -p " + testsupport::Quote(archive) + " " + testsupport::Quote(pattern) + " 2>/dev/null",
                       &out);
    return out;
}

std::vector<std::string> Listing(const std::string& folder) {
    std::string out;
    testsupport::Shell("ls -A " + testsupport::Quote(folder), &out);
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        names.push_back(out.substr(start, nl - start));
    return names;
}

// Bytes that deflate cannot shrink, so that they reach the disk at once.
std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Ends the open part, adds a small one after it and commits; the entries as
// the archive states them, none when a step failed.
std::vector<Entry> EndWithAPartAfter(CZipWriter& zip, const std::string& archive) {
    const bool ok = zip.EndPart() && zip.BeginPart("after.xml", true, 0) && zip.Write("<after/>", 8) &&
                    zip.EndPart() && zip.Commit();
    EXPECT_TRUE(ok);
    return ok ? CentralDirectory(archive) : std::vector<Entry>();
}

}  // namespace

TEST(CZipWriterTest, StreamsPartsInTheirOrderAndStoresPictures) {
    TempDir dir;
    const std::string archive = dir.path() + "/out.pptx";
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + Noise(3000);
    CZipWriter zip;
    ASSERT_TRUE(zip.Open(archive));
    ASSERT_TRUE(zip.BeginPart("[Content_Types].xml", true, 0));
    // A part handed over in pieces, as a writer produces it.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(zip.Write("<Types/>", 8));
    ASSERT_TRUE(zip.EndPart());
    ASSERT_TRUE(zip.AddFolder("ppt/", 0));
    ASSERT_TRUE(zip.BeginPart("ppt/media/R\xC3\xA9sum\xC3\xA9.jpeg", !IsCompressedImage(jpeg.data(), jpeg.size()), 0));
    ASSERT_TRUE(zip.Write(jpeg.data(), jpeg.size()));
    ASSERT_TRUE(zip.EndPart());
    ASSERT_TRUE(zip.Commit());

    const std::vector<Entry> entries = CentralDirectory(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "[Content_Types].xml");
    EXPECT_EQ(entries[0].method, 8);
    EXPECT_EQ(entries[0].mode, 0100644u);
    EXPECT_EQ(entries[1].name, "ppt/");
    EXPECT_EQ(entries[1].mode, 040755u);
    EXPECT_EQ(entries[2].name, "ppt/media/R\xC3\xA9sum\xC3\xA9.jpeg");
    EXPECT_EQ(entries[2].method, 0);
    EXPECT_EQ(entries[0].flags & 0x800u, 0u);
    EXPECT_EQ(entries[2].flags & 0x800u, 0x800u);  // a UTF-8 name says so
    std::string types;
    for (int i = 0; i < 1000; ++i) types += "<Types/>";
    EXPECT_EQ(Part(archive, "[Content_Types].xml"), types);
    int status = 0;
    EXPECT_EQ(testsupport::Shell("unzip -tqq " + testsupport::Quote(archive) + " >/dev/null 2>&1"), 0);
    EXPECT_EQ(testsupport::Run("ls -A " + testsupport::Quote(dir.path()), status), "out.pptx\n");
}

TEST(CZipWriterTest, UncommittedArchiveLeavesTheOldFileAndNoScratch) {
    TempDir dir;
    const std::string archive = dir.path() + "/out.docx";
    ASSERT_TRUE(fileFromString(Utf8ToWide(archive), L"old"));
    {
        CZipWriter zip;
        ASSERT_TRUE(zip.Open(archive));
        ASSERT_TRUE(zip.BeginPart("word/document.xml", true, 0));
        ASSERT_TRUE(zip.Write("<w:document/>", 13));
        // A part still open: the writer gave up.
    }
    EXPECT_EQ(testsupport::ReadAll(archive), "old");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"out.docx"});

    CZipWriter misuse;
    EXPECT_FALSE(misuse.Write("x", 1));  // nothing open
    ASSERT_TRUE(misuse.Open(archive));
    ASSERT_TRUE(misuse.BeginPart("a.xml", true, 0));
    EXPECT_FALSE(misuse.BeginPart("b.xml", true, 0));  // the first is not finished
    EXPECT_FALSE(misuse.Commit());
    EXPECT_EQ(testsupport::ReadAll(archive), "old");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"out.docx"});
}

// A disk that fills up in the middle of a part, compressed whole or in
// pieces: the write error fails the archive, and nothing stands under the
// final name or beside it.
TEST(CZipWriterTest, WriteErrorFailsAndLeavesNothing) {
    TempDir dir;
    const std::string archive = dir.path() + "/out.key";
    const std::string noise = Noise(1 << 20);

    for (size_t piece : {CZipWriter::kPieceBytes, size_t(65536)}) {
        SCOPED_TRACE(piece);
        CZipWriter zip(piece);
        bool ok = zip.Open(archive);
        ASSERT_TRUE(ok);
        {
            testsupport::FileSizeLimit full(256 * 1024);
            ASSERT_TRUE(full.ok());
            ok = zip.BeginPart("index.apxl", true, 0);
            for (int i = 0; ok && i < 4; ++i) ok = zip.Write(noise.data(), noise.size());
            if (ok) ok = zip.EndPart();
            if (ok) ok = zip.Commit();
        }
        zip.Abandon();

        EXPECT_FALSE(ok);
        EXPECT_FALSE(testsupport::Exists(archive));
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

// A cancel of the job ends a large part between its pieces: the archive
// fails and leaves nothing. Without a cancel the same part is written.
TEST(CZipWriterTest, CancelOfTheJobEndsAPartBetweenItsPieces) {
    TempDir dir;
    const std::string archive = dir.path() + "/out.numbers";
    const std::string noise = Noise(1 << 20);
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        CCancelFlag flag;
        const CJobStopScope job(flag);
        CZipWriter zip(65536);
        bool ok = zip.Open(archive) && zip.BeginPart("index.xml", true, 0);
        for (int i = 0; ok && i < 4; ++i) {
            if (i == 2 && cancelled) flag = true;
            ok = zip.Write(noise.data(), noise.size());
        }
        if (ok) ok = zip.EndPart();
        if (ok) ok = zip.Commit();
        if (!ok) zip.Abandon();
        EXPECT_EQ(ok, !cancelled);
        EXPECT_EQ(testsupport::Exists(archive), !cancelled);
        if (cancelled) EXPECT_TRUE(Listing(dir.path()).empty());
        ::unlink(archive.c_str());
    }
}

// The package folder is packed the way the zip tool walked it: top-level
// names in byte order (hidden ones left out), each folder's entry before its
// contents, the contents in the folder's own listing order, hidden names and
// empty folders included.
TEST(CZipWriterTest, FolderPackKeepsTheEntryOrder) {
    TempDir dir;
    const std::string pkg = dir.path() + "/pkg";
    for (const char* folder : {"", "/word", "/word/media", "/word/media/empty", "/_rels"})
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(pkg + folder)));
    for (const char* file : {"/word/styles.xml", "/word/document.xml", "/word/settings.xml", "/word/fontTable.xml",
                             "/_rels/.rels", "/[Content_Types].xml", "/.hidden"})
        ASSERT_TRUE(fileFromString(Utf8ToWide(pkg + file), L"<x/>"));
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + Noise(100);
    ASSERT_TRUE(fileFromString(Utf8ToWide(pkg + "/word/media/image1.png"), png.data(), png.size()));

    // find walks like the zip tool did: a folder, then its contents in the
    // folder's listing order.
    std::vector<std::string> expected = {"[Content_Types].xml", "_rels/", "_rels/.rels", "word/"};
    std::string unsorted;
    testsupport::Shell("cd " + testsupport::Quote(pkg) + " && find word -mindepth 1", &unsorted);
    for (size_t start = 0, nl; (nl = unsorted.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string name = unsorted.substr(start, nl - start);
        struct stat st;
        if (::stat((pkg + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) name += "/";
        expected.push_back(name);
    }

    const std::string archive = dir.path() + "/out.docx";
    ASSERT_TRUE(writeZipFile(Utf8ToWide(pkg), Utf8ToWide(archive)));
    std::vector<std::string> names;
    for (const Entry& e : CentralDirectory(archive)) {
        names.push_back(e.name);
        if (e.name == "word/media/image1.png") {
            EXPECT_EQ(e.method, 0);
        }
        if (e.name == "word/document.xml") {
            EXPECT_EQ(e.method, 8);
        }
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Part(archive, "word/media/image1.png"), png);
}

// A writer streams its own part between a folder's entries: the entries
// before it, the part, then the rest, each in the folder pack's order.
TEST(CZipWriterTest, StreamedPartGoesBetweenTheFolderEntries) {
    TempDir dir;
    const std::string pkg = dir.path() + "/pkg";
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(pkg)));
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(pkg + "/QuickLook")));
    for (const char* file : {"/QuickLook/Thumbnail.jpg", "/picture-1.jpeg", "/picture-0.jpeg", "/.hidden"})
        ASSERT_TRUE(fileFromString(Utf8ToWide(pkg + file), L"x"));
    const std::string archive = dir.path() + "/out.pages";
    CZipWriter zip;
    ASSERT_TRUE(zip.Open(archive));
    size_t added = 0;
    ASSERT_TRUE(AddFolderEntries(zip, Utf8ToWide(pkg), [](const std::string& n) { return n < "index.xml"; }, &added));
    EXPECT_EQ(added, 1u);
    ASSERT_TRUE(zip.BeginPart("index.xml", true, 0));
    ASSERT_TRUE(zip.Write("<sl:document/>", 14));
    ASSERT_TRUE(zip.EndPart());
    ASSERT_TRUE(AddFolderEntries(zip, Utf8ToWide(pkg), [](const std::string& n) { return n > "index.xml"; }, &added));
    EXPECT_EQ(added, 2u);
    ASSERT_TRUE(zip.Commit());
    std::vector<std::string> names;
    for (const Entry& e : CentralDirectory(archive)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"QuickLook/", "QuickLook/Thumbnail.jpg", "index.xml", "picture-0.jpeg",
                                               "picture-1.jpeg"}));
    EXPECT_EQ(Part(archive, "index.xml"), "<sl:document/>");
    EXPECT_EQ(testsupport::Shell("unzip -tqq " + testsupport::Quote(archive) + " >/dev/null 2>&1"), 0);

    // A plain entry states its sizes in 32 bits; deflate may outgrow bytes
    // that do not shrink, so the limit keeps a margin below 4 GiB.
    EXPECT_FALSE(CZipWriter::NeedsLarge(0));
    EXPECT_FALSE(CZipWriter::NeedsLarge(4000000000ull));
    EXPECT_TRUE(CZipWriter::NeedsLarge(0xFFFFFFFFull - 65536));
    EXPECT_TRUE(CZipWriter::NeedsLarge(0x100000000ull));
}

// A long deflated part is compressed in pieces whose streams are joined:
// whatever the bytes (text makes Huffman blocks, noise stored ones, a few
// bytes fixed-code ones), wherever the pieces end and however the writer
// hands them over, the part reads back byte for byte with its CRC, in its
// place.
TEST(CZipWriterTest, PartsCompressedInPiecesReadBack) {
    struct Case {
        const char* kind;
        size_t size;
        size_t write;  // the writer's pieces; 0: all at once
        size_t piece;  // the compressor's pieces
    };
    const Case cases[] = {
        {"text", 0, 0, 65536},         {"text", 65536, 4096, 65536},   {"text", 65537, 0, 65536},
        {"text", 300000, 4096, 65536}, {"noise", 200000, 0, 65536},    {"text", 3000, 7, 100},
        {"noise", 1000, 3, 1},         {"text", 131072, 65536, 65536},
    };
    // Text that shrinks, with enough variety to need real matching.
    std::string text;
    for (unsigned i = 0; text.size() < 300000; ++i)
        text.append("<sf:p n=\"").append(std::to_string(i * 2654435761u % 9973u)).append("\"/>");
    const std::string noise = Noise(200000);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size) + " in writes of " + std::to_string(c.write) +
                     ", pieces of " + std::to_string(c.piece));
        const std::string archive = dir.path() + "/out.pages";
        const std::string part = (c.kind[0] == 't' ? text : noise).substr(0, c.size);
        const size_t write = c.write ? c.write : std::max<size_t>(part.size(), 1);
        CZipWriter zip(c.piece);
        ASSERT_TRUE(zip.Open(archive));
        ASSERT_TRUE(zip.BeginPart("index.xml", true, 0));
        for (size_t at = 0; at < part.size(); at += write)
            ASSERT_TRUE(zip.Write(part.data() + at, std::min(write, part.size() - at)));
        const std::vector<Entry> entries = EndWithAPartAfter(zip, archive);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, "index.xml");
        EXPECT_EQ(entries[0].method, 8);
        EXPECT_EQ(entries[1].name, "after.xml");
        // unzip checks each part's CRC as it reads it out.
        std::string parts;
        EXPECT_EQ(testsupport::Shell("unzip -p " + testsupport::Quote(archive) + " 2>/dev/null", &parts), 0);
        EXPECT_TRUE(parts == part + "<after/>");
    }
}

namespace {

// A fixed text compressed ahead, as the build does for the writers' texts.
struct PreparedForTest {
    std::string text;
    std::vector<unsigned char> deflated;
    CPreparedPiece piece;

    explicit PreparedForTest(const std::string& t) : text(t) {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
        deflated.resize(DeflatePieceBound(compressor, text.size()));
        deflated.resize(DeflatePiece(compressor, text.data(), text.size(), false, deflated.data()));
        libdeflate_free_compressor(compressor);
        piece = {text.data(), text.size(), deflated.data(), deflated.size(),
                 libdeflate_crc32(0, text.data(), text.size())};
    }
    PreparedForTest(const PreparedForTest&) = delete;
    PreparedForTest& operator=(const PreparedForTest&) = delete;
};

}  // namespace

// Prepared pieces join a part between its ordinary bytes, wherever the
// compressor's pieces end and with nothing gathered before or after them:
// the part reads back byte for byte with its CRC, the prepared bytes are in
// the archive as they were made, and a stored part holds the texts.
TEST(CZipWriterTest, PreparedPiecesJoinThePartBetweenItsBytes) {
    std::string text;
    for (unsigned i = 0; text.size() < 20000; ++i)
        text.append("<sf:q k=\"").append(std::to_string(i * 40503u % 7919u)).append("\"/>");
    const PreparedForTest xml(text), noise(Noise(70000)), tiny("<a/>"), empty("");
    const std::string ordinary = text.substr(0, 5000);
    // A step: a prepared piece, or so many ordinary bytes (0: an empty write).
    struct Step {
        const PreparedForTest* prepared;
        size_t bytes;
    };
    struct Case {
        const char* name;
        size_t piece;
        bool compress;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"alone", 65536, true, {{&xml, 0}}},
        {"between bytes", 65536, true, {{nullptr, 300}, {&xml, 0}, {nullptr, 700}}},
        {"empty writes around", 65536, true, {{nullptr, 0}, {&tiny, 0}, {nullptr, 0}, {&noise, 0}, {nullptr, 0}}},
        {"one after another", 65536, true, {{&noise, 0}, {&xml, 0}, {&empty, 0}, {&tiny, 0}}},
        {"at a full piece", 1000, true, {{nullptr, 1000}, {&xml, 0}, {nullptr, 2000}}},
        {"after a cut piece", 1000, true, {{nullptr, 1001}, {&tiny, 0}, {nullptr, 1}, {&noise, 0}}},
        {"stored", 65536, false, {{nullptr, 300}, {&xml, 0}, {&empty, 0}, {nullptr, 700}, {&tiny, 0}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = dir.path() + "/out.key";
        CZipWriter zip(c.piece);
        ASSERT_TRUE(zip.Open(archive));
        ASSERT_TRUE(zip.BeginPart("index.apxl", c.compress, 0));
        std::string expected;
        for (const Step& step : c.steps) {
            if (step.prepared) {
                ASSERT_TRUE(zip.WritePrepared(step.prepared->piece));
                expected += step.prepared->text;
            } else {
                ASSERT_TRUE(zip.Write(ordinary.data(), step.bytes));
                expected.append(ordinary, 0, step.bytes);
            }
        }
        const std::vector<Entry> entries = EndWithAPartAfter(zip, archive);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].method, c.compress ? 8 : 0);
        EXPECT_EQ(testsupport::Shell("unzip -tqq " + testsupport::Quote(archive) + " >/dev/null 2>&1"), 0);
        std::string parts;
        EXPECT_EQ(testsupport::Shell("unzip -p " + testsupport::Quote(archive) + " 2>/dev/null", &parts), 0);
        EXPECT_TRUE(parts == expected + "<after/>");
        if (c.compress) {
            const std::string bytes = testsupport::ReadAll(archive);
            const std::string made(xml.deflated.begin(), xml.deflated.end());
            EXPECT_EQ(bytes.find(made) != std::string::npos, expected.find(text) != std::string::npos);
        }
    }

    // The text a prepared piece stands for counts towards a plain entry's
    // limit like written bytes.
    CPreparedPiece huge = tiny.piece;
    huge.size = 0xFFFFFFFFull;
    const std::string archive = dir.path() + "/huge.key";
    CZipWriter zip;
    ASSERT_TRUE(zip.Open(archive));
    ASSERT_TRUE(zip.BeginPart("index.apxl", true, 0));
    EXPECT_FALSE(zip.WritePrepared(huge));
    EXPECT_FALSE(zip.Commit());
    EXPECT_FALSE(testsupport::Exists(archive));
}

TEST(CZipWriterTest, FolderPackRefusesWhatNoWriterMakes) {
    TempDir dir;
    const std::string pkg = dir.path() + "/pkg";
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(pkg)));
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(pkg + "/word")));
    ASSERT_TRUE(fileFromString(Utf8ToWide(pkg + "/word/document.xml"), L"<x/>"));
    ASSERT_EQ(::symlink("/etc/passwd", (pkg + "/word/link.xml").c_str()), 0);
    const std::string archive = dir.path() + "/out.docx";
    EXPECT_FALSE(writeZipFile(Utf8ToWide(pkg), Utf8ToWide(archive)));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"pkg"});
}
