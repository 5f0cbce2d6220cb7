// The part spill: a registered page buffer goes on to its part past the
// limit, and only that buffer; positions count what went on.

#include <gtest/gtest.h>

#include <string>

#include "Common/PartSpill.h"

namespace {

TEST(CPartSpillTest, HandsOnOnlyTheRegisteredBufferPastTheLimit) {
    std::wstring page, aside, part;
    const CPartSpill spill(page, [&](const std::wstring& text) { part += text; });
    page.assign(CPartSpill::kLimit - 1, L'a');
    aside.assign(CPartSpill::kLimit + 5, L'b');
    CPartSpill::Offer(page);
    CPartSpill::Offer(aside);
    EXPECT_TRUE(part.empty());
    EXPECT_FALSE(spill.Spilled());
    EXPECT_EQ(aside.size(), CPartSpill::kLimit + 5);  // text built aside stays whole

    page += L"cd";
    CPartSpill::Offer(page);
    EXPECT_TRUE(spill.Spilled());
    EXPECT_TRUE(page.empty());
    EXPECT_EQ(part, std::wstring(CPartSpill::kLimit - 1, L'a') + L"cd");
    page += L"e";
    EXPECT_EQ(CPartSpill::Position(page), CPartSpill::kLimit + 2);
    EXPECT_EQ(CPartSpill::Position(aside), aside.size());
}

TEST(CPartSpillTest, GivesTheEarlierRegistrationBackWhenItEnds) {
    std::wstring outer, inner, outerPart, innerPart;
    const CPartSpill first(outer, [&](const std::wstring& text) { outerPart += text; });
    {
        const CPartSpill second(inner, [&](const std::wstring& text) { innerPart += text; });
        outer.assign(CPartSpill::kLimit, L'o');
        CPartSpill::Offer(outer);  // not the buffer registered now
        EXPECT_TRUE(outerPart.empty());
    }
    CPartSpill::Offer(outer);
    EXPECT_EQ(outerPart.size(), CPartSpill::kLimit);
    EXPECT_TRUE(innerPart.empty());
}

TEST(CPartSpillTest, LeavesBuffersAloneWithoutARegistration) {
    std::wstring text(CPartSpill::kLimit * 2, L'x');
    CPartSpill::Offer(text);
    EXPECT_EQ(text.size(), CPartSpill::kLimit * 2);
    EXPECT_EQ(CPartSpill::Position(text), text.size());
}

}  // namespace
