// The PDF library's messages, collapsed per scope: each distinct message
// once with its count, a few at most, after one line in our words.

#include "Platform/LibraryMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nsPlatform::CLibraryMessageScope;

// A context whose messages go through the scopes; dropped at the end.
class RoutedContext {
public:
    RoutedContext() : m_ctx(fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED)) {
        nsPlatform::RouteLibraryMessages(m_ctx);
    }
    ~RoutedContext() { fz_drop_context(m_ctx); }
    RoutedContext(const RoutedContext&) = delete;
    RoutedContext& operator=(const RoutedContext&) = delete;
    fz_context* get() const { return m_ctx; }

    // An error raised and caught, as the library does inside its calls.
    void Throw(const char* message) {
        fz_try(m_ctx) {
            fz_throw(m_ctx, FZ_ERROR_GENERIC, "%s", message);
        }
        fz_catch(m_ctx) {
        }
    }

private:
    fz_context* m_ctx;
};

}  // namespace

TEST(CLibraryMessageScopeTest, PrintsEachMessageOnceWithItsCountAndOnlyAFew) {
    RoutedContext ctx;
    ASSERT_NE(ctx.get(), nullptr);
    std::vector<std::string> lines;
    {
        CLibraryMessageScope scope("a.pdf", 7);
        for (int i = 0; i < 50; ++i) fz_warn(ctx.get(), "cannot load object (9 0 R) into cache");
        for (int i = 0; i < 3; ++i) ctx.Throw("not a font dict (9 0 R)");
        for (int i = 0; i < 10; ++i) fz_warn(ctx.get(), "broken image %d", i);
        fz_flush_warnings(ctx.get());
        EXPECT_EQ(scope.Count(), 63u);
        lines = scope.Lines();
        testing::internal::CaptureStderr();
    }
    // Printed as the scope ends, as Lines gave them.
    std::string printed;
    for (const std::string& line : lines) printed += line + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), printed);
    const std::vector<std::string> expected = {
        "folvane: a.pdf: page 7: parts the PDF library could not read were left out (fonts, images or drawings); "
        "it said:",
        "folvane: a.pdf: page 7:   warning: cannot load object (9 0 R) into cache (50 times)",
        "folvane: a.pdf: page 7:   error: not a font dict (9 0 R) (3 times)",
        "folvane: a.pdf: page 7:   warning: broken image 0",
        "folvane: a.pdf: page 7:   ... and 9 more messages",
    };
    EXPECT_EQ(lines, expected);
}

// A page that could not be read after all says so once, in the driver's
// words: its library messages are what the library said, not parts left
// out of a page that is kept.
TEST(CLibraryMessageScopeTest, APageLostIsNotSaidToBeKeptWithPartsLeftOut) {
    RoutedContext ctx;
    ASSERT_NE(ctx.get(), nullptr);
    {
        CLibraryMessageScope scope("a.pdf", 3);
        fz_warn(ctx.get(), "broken image");
        fz_flush_warnings(ctx.get());
        scope.PageLost();
        const std::vector<std::string> expected = {"folvane: a.pdf: page 3: the PDF library said:",
                                                   "folvane: a.pdf: page 3:   warning: broken image"};
        EXPECT_EQ(scope.Lines(), expected);
        testing::internal::CaptureStderr();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "folvane: a.pdf: page 3: the PDF library said:\nfolvane: a.pdf: page 3:   warning: broken image\n");
}

// The library's "... repeated N times" counts for the message it gave last,
// also when that message came before another one.
TEST(CLibraryMessageScopeTest, RepeatsCountForTheMessageTheyRepeat) {
    RoutedContext ctx;
    ASSERT_NE(ctx.get(), nullptr);
    std::vector<std::string> lines;
    {
        CLibraryMessageScope scope("a.pdf", 2);
        fz_warn(ctx.get(), "first");
        fz_warn(ctx.get(), "second");
        for (int i = 0; i < 5; ++i) fz_warn(ctx.get(), "first");
        fz_flush_warnings(ctx.get());
        EXPECT_EQ(scope.Count(), 7u);
        lines = scope.Lines();
        testing::internal::CaptureStderr();
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "folvane: a.pdf: page 2:   warning: first (6 times)");
    EXPECT_EQ(lines[2], "folvane: a.pdf: page 2:   warning: second");
}

TEST(CLibraryMessageScopeTest, TheInnermostScopeTakesTheMessagesAndAQuietOnePrintsNothing) {
    RoutedContext ctx;
    CLibraryMessageScope outer("b.pdf", 0);
    {
        CLibraryMessageScope quiet{CLibraryMessageScope::Quiet()};
        ctx.Throw("object out of range (5 0 R)");
        EXPECT_EQ(quiet.Count(), 1u);
        EXPECT_TRUE(quiet.Lines().empty());
        testing::internal::CaptureStderr();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(outer.Count(), 0u);
    ctx.Throw("cannot find startxref");
    const std::vector<std::string> expected = {"folvane: b.pdf: the PDF library said:",
                                               "folvane: b.pdf:   error: cannot find startxref"};
    EXPECT_EQ(outer.Lines(), expected);
}

TEST(CLibraryMessageScopeTest, OutsideAnyScopeAMessageIsPrintedAsTheLibraryPrintsIt) {
    RoutedContext ctx;
    testing::internal::CaptureStderr();
    fz_warn(ctx.get(), "trying to repair broken xref");
    fz_flush_warnings(ctx.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: trying to repair broken xref\n");
}
