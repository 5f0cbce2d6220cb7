/*
 * Checks how an output name is held while the output is still being made. Reserving puts an empty
 * file or folder at the path, or an existing one is adopted; the finished output is then moved
 * onto it, or the placeholder is released. Both endings first make sure that the path still holds
 * the untouched placeholder, so that nothing written there by others is lost. The tests act as
 * that other party on real files in a temporary folder.
 */
#include "Common/OutputPlaceholder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

// Taken means the name is in use and another may be tried, while Failed means nothing could be
// made there, as with a parent folder that does not exist, and comes with a message. A refused
// placeholder holds nothing.
TEST(COutputPlaceholderTest, ASecondReservationOfTheNameIsRefused) {
    TempDir dir;
    for (bool folder : {false, true}) {
        const std::wstring path = dir.wpath() + (folder ? L"/pages" : L"/a.docx");
        COutputPlaceholder first, second;
        std::string error;
        ASSERT_EQ(reservePlaceholder(path, folder, first, error), EReserveResult::Reserved) << error;
        EXPECT_EQ(reservePlaceholder(path, folder, second, error), EReserveResult::Taken);
        EXPECT_FALSE(second.held());
        // A link that points nowhere takes the name as well.
        const std::string link = dir.path() + (folder ? "/link-folder" : "/link.docx");
        // A check that follows links would find no file here and think the name free, so the link
        // itself has to count.
        ASSERT_EQ(::symlink("/nonexistent/target", link.c_str()), 0);
        EXPECT_EQ(reservePlaceholder(Utf8ToWide(link), folder, second, error), EReserveResult::Taken);
    }
    COutputPlaceholder missing;
    std::string error;
    EXPECT_EQ(reservePlaceholder(dir.wpath() + L"/no/such/folder.docx", false, missing, error),
              EReserveResult::Failed);
    EXPECT_FALSE(error.empty());
}

TEST(COutputPlaceholderTest, TheFinishedOutputReplacesOnlyItsOwnPlaceholder) {
    TempDir dir;
    const std::string dest = dir.path() + "/a.docx";
    COutputPlaceholder placeholder;
    std::string error;
    ASSERT_EQ(reservePlaceholder(Utf8ToWide(dest), false, placeholder, error), EReserveResult::Reserved);

    // Someone replaces the placeholder with a document of their own: the
    // finished output must not land on it.
    ASSERT_EQ(::unlink(dest.c_str()), 0);
    // The path is the same but the file is not, so a check of the name alone would not notice the
    // change.
    ASSERT_TRUE(fileFromString(Utf8ToWide(dest), L"theirs"));
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/finished", L"ours"));
    EXPECT_FALSE(placeholderIntact(placeholder));
    // A refused move must leave both sides as they were: their document at the path and the
    // finished output at its source, where it can still be rescued.
    EXPECT_FALSE(moveOntoPlaceholder(dir.wpath() + L"/finished", placeholder, error));
    EXPECT_EQ(testsupport::ReadAll(dest), "theirs");
    EXPECT_TRUE(testsupport::Exists(dir.path() + "/finished"));
    // Release gives up the reservation without deleting the foreign file, and the same object can
    // then reserve another name.
    releasePlaceholder(placeholder);
    EXPECT_EQ(testsupport::ReadAll(dest), "theirs");

    // Its own placeholder is replaced whole.
    const std::string other = dir.path() + "/b.docx";
    ASSERT_EQ(reservePlaceholder(Utf8ToWide(other), false, placeholder, error), EReserveResult::Reserved);
    ASSERT_TRUE(moveOntoPlaceholder(dir.wpath() + L"/finished", placeholder, error)) << error;
    EXPECT_EQ(testsupport::ReadAll(other), "ours");
    EXPECT_FALSE(testsupport::Exists(dir.path() + "/finished"));
    // After the move the path holds the real output, so the object must let go of it; a later
    // release could otherwise take it for a placeholder.
    EXPECT_FALSE(placeholder.held());
}

TEST(COutputPlaceholderTest, AFolderOutputReplacesItsEmptyFolder) {
    TempDir dir;
    const std::string dest = dir.path() + "/images";
    COutputPlaceholder placeholder;
    std::string error;
    ASSERT_EQ(reservePlaceholder(Utf8ToWide(dest), true, placeholder, error), EReserveResult::Reserved);
    ASSERT_TRUE(CreatePathDir(dir.wpath() + L"/work"));
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/work/1.png", L"png"));
    // A file is no folder output.
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/file", L"x"));
    // The kind of the output must match the reservation. The refusal leaves the placeholder held,
    // since the move of the real folder just below still succeeds with it.
    EXPECT_FALSE(moveOntoPlaceholder(dir.wpath() + L"/file", placeholder, error));
    ASSERT_TRUE(moveOntoPlaceholder(dir.wpath() + L"/work", placeholder, error)) << error;
    EXPECT_EQ(testsupport::ReadAll(dest + "/1.png"), "png");
}

// Release deletes from disk, so it must look at the content first: a file with text in it or a
// folder with an entry stays. Adoption is just as strict and refuses the written a.docx.
TEST(COutputPlaceholderTest, ReleaseRemovesOnlyAnUntouchedPlaceholder) {
    TempDir dir;
    std::string error;
    COutputPlaceholder file, folder, adopted;
    ASSERT_EQ(reservePlaceholder(dir.wpath() + L"/a.docx", false, file, error), EReserveResult::Reserved);
    ASSERT_EQ(reservePlaceholder(dir.wpath() + L"/csv", true, folder, error), EReserveResult::Reserved);
    // Someone writes into both: they are no longer empty placeholders.
    ASSERT_TRUE(textfileFromString(dir.wpath() + L"/a.docx", L"written"));
    ASSERT_TRUE(fileFromString(dir.wpath() + L"/csv/theirs.csv", L"x"));
    releasePlaceholder(file);
    releasePlaceholder(folder);
    EXPECT_TRUE(testsupport::Exists(dir.path() + "/a.docx"));
    EXPECT_TRUE(testsupport::Exists(dir.path() + "/csv/theirs.csv"));
    EXPECT_FALSE(adoptPlaceholder(dir.wpath() + L"/a.docx", false, adopted));

    // An empty placeholder made by the front end is adopted and released.
    ASSERT_EQ(reservePlaceholder(dir.wpath() + L"/b.docx", false, file, error), EReserveResult::Reserved);
    // Adoption needs only the path and the kind, not the object that made the reservation, and
    // releasing the adopted one removes the file.
    ASSERT_TRUE(adoptPlaceholder(dir.wpath() + L"/b.docx", false, adopted));
    EXPECT_FALSE(adoptPlaceholder(dir.wpath() + L"/b.docx", true, folder));  // a file is no folder placeholder
    releasePlaceholder(adopted);
    EXPECT_FALSE(testsupport::Exists(dir.path() + "/b.docx"));
}
