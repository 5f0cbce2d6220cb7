/*
 * Checks that equal texts interned in one table share a single copy, and that a holder can take
 * another text without touching the rest. Each test fills its own table, so none depends on
 * another's texts. Sharing is tested apart from equality, because two holders may be equal and
 * still keep separate copies.
 */
#include "Common/SharedString.h"

#include <gtest/gtest.h>

#include <string>

TEST(CSharedStringsTest, EqualTextsShareOneCopyAndOthersDoNot) {
    CSharedStrings table;
    const std::wstring arial = L"ArialMT";
    const CSharedString first = table.Intern(arial);
    // Joined at run time, the argument is a different string object from arial, so sharing has to
    // come from equal text.
    const CSharedString again = table.Intern(std::wstring(L"Arial") + L"MT");
    const CSharedString other = table.Intern(L"Times-Roman");
    EXPECT_TRUE(first.SharesWith(again));
    EXPECT_EQ(first.c_str(), again.c_str());
    EXPECT_FALSE(first.SharesWith(other));
    EXPECT_EQ(first, arial);
    EXPECT_EQ(other.str(), L"Times-Roman");
    EXPECT_NE(first, other);
    // A copy made outside the table holds the same text apart.
    const CSharedString apart(arial);
    EXPECT_FALSE(apart.SharesWith(first));
    EXPECT_EQ(apart, first);
}

TEST(CSharedStringsTest, EmptyTextIsEmptyAndHoldsNothing) {
    CSharedStrings table;
    const CSharedString none = table.Intern(std::wstring());
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none, L"");
    EXPECT_EQ(none, CSharedString());
    EXPECT_STREQ(none.c_str(), L"");
    EXPECT_TRUE(CSharedString(static_cast<const wchar_t*>(nullptr)).empty());
}

TEST(CSharedStringTest, AssignedTextReplacesOnlyThisHolder) {
    CSharedStrings table;
    CSharedString name = table.Intern(L"Helvetica");
    const CSharedString kept = name;
    name = L"Courier";
    EXPECT_EQ(name, L"Courier");
    EXPECT_EQ(kept, L"Helvetica");
    // The table still answers with the old text, so the assignment to name did not write into the
    // shared copy.
    EXPECT_EQ(table.Intern(L"Helvetica"), L"Helvetica");
    // Assigned its own text, a holder keeps it.
    name = name.str();
    EXPECT_EQ(name, L"Courier");
    name.clear();
    EXPECT_TRUE(name.empty());
    const std::wstring& read = kept;  // read as the string it holds
    EXPECT_EQ(read, L"Helvetica");
}
