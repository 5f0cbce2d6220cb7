// The window's rules that need no widgets: size texts and their order, the
// leading-number reader, output types and option buttons, the menu rule and
// the sheet count, the option maps, and the image buttons' looks.

#include <gtest/gtest.h>

#include "App/Core/ButtonLook.h"
#include "App/Core/MenuRule.h"
#include "App/Core/OptionMaps.h"
#include "App/Core/OutputTypes.h"
#include "App/Core/SizeText.h"

// Sizes are rounded up to whole 4 KB blocks, with one block as the minimum even for 0 and -1.
// 1000000 bytes need 245 blocks, so 980 KB; 1044480 is exactly 255 blocks, and one byte more makes
// 256 blocks, 1024 KB, which switches the unit to MB. The largest 64-bit value is in the table
// because adding 4095 to it before dividing would overflow.
TEST(CSizeTextTest, RoundsUpToBlocksAndPicksTheUnit) {
    const struct {
        long long bytes;
        const char* text;
    } cases[] = {
        {-1, "4 KB"},          {0, "4 KB"},          {1, "4 KB"},          {4096, "4 KB"},
        {4097, "8 KB"},        {1000000, "980 KB"},  {1044480, "1020 KB"}, {1044481, "1.0 MB"},
        {3000000, "2.9 MB"},   {10485760, "10.0 MB"},
        // Past 2 GiB the count no longer fits 32 bits.
        {3221225472LL, "3072.0 MB"}, {9223372036854775807LL, "8796093022208.0 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes;
}

// Plain text order would put "12 KB" before "4 KB". The comparison has to weigh number and unit
// together: 1.2 MB is about 1229 KB, so it sorts after 900 KB, and "3 MB" equals "3.0 MB". The
// result is checked as exactly -1, 0 or 1, not just by its sign.
TEST(CSizeTextTest, ComparesBySizeNotByText) {
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"12 KB", "4 KB", 1},  {"4 KB", "12 KB", -1}, {"900 KB", "1.2 MB", -1}, {"1.2 MB", "900 KB", 1},
        {"1.5 MB", "1.5 MB", 0}, {"3 MB", "3.0 MB", 0}, {"10.0 MB", "9.5 MB", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(compareFileSizeText(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

// Leading blanks are skipped, a minus sign counts, and reading stops at the first character that
// is no digit. Text without a leading number gives 0, and a number too large for an int is held at
// 2147483647 instead of wrapping.
TEST(CSizeTextTest, ReadsTheLeadingNumberLikeATextField) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"36", 36}, {"36abc", 36}, {"abc", 0}, {"", 0}, {"  72", 72}, {"-3", -3}, {"99999999999", 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(leadingIntValue(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(leadingFloatValue("1.25 MB"), 1.25);
}

TEST(COutputTypesTest, MapsTitlesToTypesAndBack) {
    const std::vector<std::string>& titles = outputTypeMenuTitles();
    ASSERT_EQ(titles.size(), 11u);
    EXPECT_EQ(titles.front(), "Word Document (.docx)");
    EXPECT_EQ(titles.back(), "Image");
    // Each title must survive the trip to its type number and back. Two titles sharing one type
    // would fail here, since a type gives back a single title.
    for (const std::string& title : titles) EXPECT_EQ(outputTypeTitle(getFileType(title)), title);
    // The lookup matches the exact title, so the menu's spelling "Separate" is part of the key.
    // Correcting it in one place alone would send CSV to the fallback, type 1, as the differently
    // spelled title below shows.
    EXPECT_EQ(getFileType("Comma Separate Values (.csv)"), 4);
    EXPECT_EQ(getFileType("EPUB(.epub)"), 6);
    EXPECT_EQ(getFileType("Html"), 7);
    EXPECT_EQ(getFileType("Comma Separated Values (.csv)"), 1);  // not the menu's spelling
    // Type 6 can be looked up by its title but has no menu title of its own, so the way back gives
    // an empty text, just as for a number outside the types.
    EXPECT_EQ(outputTypeTitle(6), "");
    EXPECT_EQ(outputTypeTitle(14), "");
    EXPECT_EQ(outputTypeShortName(13), "keynote");
    EXPECT_EQ(outputTypeShortName(0), "");
}

TEST(COutputTypesTest, SetsTheOptionButtonsByTypeSelectionAndRun) {
    const struct {
        int type;
        bool converting;
        int selected;
        bool ocrEnabled;
        bool outputShown;
    } cases[] = {
        {1, false, 1, true, false},  {2, false, 1, true, false},  {3, false, 1, true, true},
        {4, false, 1, true, true},   {5, false, 1, true, true},   {6, false, 1, false, false},
        {7, false, 1, false, false}, {8, false, 1, false, true},  {9, false, 1, true, false},
        {10, false, 1, true, false}, {11, false, 1, true, true},  {12, false, 1, true, true},
        {13, false, 1, true, false}, {99, false, 1, false, false},
        // Two files selected: output options hidden, OCR kept.
        {3, false, 2, true, false},  {12, false, 2, true, false},
        // A run hides and disables both for every type.
        {3, true, 1, false, false},  {1, true, 1, false, false},
    };
    for (const auto& c : cases) {
        // The last four arguments describe the selected file: whether there is one, its OCR flag,
        // its type and its detection method. Here they stay fixed or follow the case's type, so
        // the button results depend on type, run and selection count.
        const OptionButtonState s = optionButtonState(c.type, c.converting, c.selected, true, true, c.type, 1);
        EXPECT_EQ(s.ocrButtonEnabled, c.ocrEnabled) << c.type << " " << c.converting << " " << c.selected;
        EXPECT_EQ(s.outputButtonShown, c.outputShown) << c.type << " " << c.converting << " " << c.selected;
        // Grids are locked by the run alone; neither the type nor the number of selected files
        // matters.
        EXPECT_EQ(s.gridsReadOnly, c.converting);
    }
    // The OCR flag follows the selected file only where OCR is offered:
    // every type but page images.
    for (int type : {1, 2, 3, 4, 5, 9, 10, 11, 12, 13})
        EXPECT_TRUE(optionButtonState(type, false, 1, true, true, type, 1).ocrFlag) << type;
    // The file's own flag is passed as true in both calls, yet the result is false: once because
    // type 8 offers no OCR, once because no file is selected.
    EXPECT_FALSE(optionButtonState(8, false, 1, true, true, 8, 1).ocrFlag);
    EXPECT_FALSE(optionButtonState(1, false, 0, false, true, 1, 1).ocrFlag);
}

TEST(COutputTypesTest, GridPermissionFollowsTheSelectedFilesDetectionMethod) {
    // Type 3 with method 2 is the one combination here that forbids changing the grids. The same
    // type family with method 1, or type 1 with method 2, leaves them editable.
    EXPECT_FALSE(optionButtonState(3, false, 1, true, false, 3, 2).canModifyTableGrid);
    EXPECT_TRUE(optionButtonState(4, false, 1, true, false, 4, 1).canModifyTableGrid);
    EXPECT_TRUE(optionButtonState(1, false, 1, true, false, 1, 2).canModifyTableGrid);
    // With no file selected there is no detection method to follow, so the state reports that no
    // permission is to be set.
    EXPECT_FALSE(optionButtonState(3, false, 0, false, false, 3, 2).setGridPermission);
}

TEST(CMenuRuleTest, EnablesAddConvertCancelBySituation) {
    const struct {
        bool converting, empty, sheet;
        bool add, convert, cancel;
    } cases[] = {
        {true, false, false, false, false, true},  {false, true, false, true, false, false},
        {false, false, false, true, true, false},  {false, false, true, false, false, false},
        {true, false, true, false, false, false},
    };
    // Adding needs neither a run nor a sheet, converting also needs a list that is not empty, and
    // cancelling needs a run without a sheet. An open sheet therefore turns off all three, even
    // during a run.
    for (const auto& c : cases) {
        const MenuItemsState s = menuItemsState(c.converting, c.empty, c.sheet);
        EXPECT_EQ(s.add, c.add);
        EXPECT_EQ(s.convert, c.convert);
        EXPECT_EQ(s.cancel, c.cancel);
    }
}

TEST(CMenuRuleTest, ASheetInsideASheetKeepsTheItemsOffUntilBothEnd) {
    SheetRule sheets;
    sheets.begin();
    sheets.begin();  // the resolution alert on the image sheet
    // Two begins and one end leave a count of one. A plain open/closed flag would already read
    // closed here and enable the menu items under the outer sheet.
    sheets.end();
    EXPECT_TRUE(sheets.isOpen());
    sheets.end();
    EXPECT_FALSE(sheets.isOpen());
    sheets.end();  // an unmatched end never goes below zero
    // Had the unmatched end taken the count to -1, this begin would only bring it back to 0 and
    // the open sheet would go unnoticed.
    sheets.begin();
    EXPECT_TRUE(sheets.isOpen());
}

TEST(COptionMapsTest, ExcelRowsRoundTripAndHiddenFormatStillCounts) {
    // The four low bits run through all 16 combinations of the settings. With bits at 5, for
    // example, the method is 1 and all-in-one-sheet is on, while the other two are off.
    for (int bits = 0; bits < 16; ++bits) {
        nsPDFData::ExcelConvertOption option;
        option.m_detectMethod = (bits & 1) ? 1 : 2;
        option.m_bWriteTableOnly = bits & 2;
        option.m_bAllInOneSheet = bits & 4;
        option.m_bRetainAttr = bits & 8;
        const nsPDFData::ExcelConvertOption back = excelOptionForRows(excelRowsForOption(option));
        EXPECT_EQ(back.m_detectMethod, option.m_detectMethod);
        EXPECT_EQ(back.m_bWriteTableOnly, option.m_bWriteTableOnly);
        EXPECT_EQ(back.m_bAllInOneSheet, option.m_bAllInOneSheet);
        EXPECT_EQ(back.m_bRetainAttr, option.m_bRetainAttr);
    }
    // A row outside the choices falls back to method 2.
    EXPECT_EQ(excelOptionForRows({5, 0, 0, 0}).m_detectMethod, 2);
}

TEST(COptionMapsTest, NumbersTableOptionRowsAreNotInValueOrder) {
    NumbersOption option;
    option.tableOption = 1;
    EXPECT_EQ(numbersRowsForOption(option).tableOption, 2);
    option.tableOption = 2;
    EXPECT_EQ(numbersRowsForOption(option).tableOption, 1);
    const struct {
        // Rows 1 and 2 hold values 2 and 1, so a row number must not be stored as the value. The
        // same option goes through all the clicks, and each one has to replace the value left by
        // the one before.
        int row, value;
    } clicks[] = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& c : clicks) {
        numbersClickTableOption(option, c.row);
        EXPECT_EQ(option.tableOption, c.value) << c.row;
    }
    // The flag starts as true so that the click on row 1 has something to clear.
    option.bConvertCellToNumber = true;
    numbersClickNumbersFormat(option, 1);
    EXPECT_FALSE(option.bConvertCellToNumber);
    numbersClickNumbersFormat(option, 5);  // no such row: unchanged
    EXPECT_FALSE(option.bConvertCellToNumber);
    numbersClickPagesInSheet(option, 1);
    EXPECT_FALSE(option.bOnePageOneSheet);
}

TEST(COptionMapsTest, WordRowsAndImageResolutionLimits) {
    // Rows 1 and 2 are swapped against their values 3 and 2, and a row of -1, meaning no choice,
    // falls back to the value of row 0.
    EXPECT_EQ(wordOptionForRow(0), 1);
    EXPECT_EQ(wordOptionForRow(1), 3);
    EXPECT_EQ(wordOptionForRow(2), 2);
    EXPECT_EQ(wordOptionForRow(-1), 1);
    const struct {
        const char* text;
        bool accepted;
    } dpis[] = {{"35", false}, {"36", true}, {"3600", true}, {"3601", false}, {"36abc", true},
                {"abc", false}, {"", false}, {"-96", false}};
    // Both limits, 36 and 3600, are accepted. The text is judged by its leading number, so "36abc"
    // passes, while "abc" and empty text count as 0 and fail the lower limit.
    for (const auto& c : dpis) EXPECT_EQ(isImageDPIAccepted(c.text), c.accepted) << c.text;
    EXPECT_TRUE(imageQualityShown(imageFormatForIndex(1)));
    EXPECT_FALSE(imageQualityShown(imageFormatForIndex(0)));
    // Languages are picked by position, so the first and tenth entries pin the order of the table.
    EXPECT_STREQ(OCR_LANGUAGE[0], "nld");
    EXPECT_STREQ(OCR_LANGUAGE[9], "swe");
}

TEST(CButtonLookTest, PlainButtonActsOnlyOnAReleaseInside) {
    ButtonLook look(ButtonKind::Plain);
    // The pressed image is optional, and press shows Down only when this flag says there is one.
    look.hasDown = true;
    EXPECT_EQ(look.enter(), ButtonImage::MouseOn);
    EXPECT_EQ(look.press(), ButtonImage::Down);
    EXPECT_EQ(look.drag(false), ButtonImage::Normal);
    EXPECT_EQ(look.drag(true), ButtonImage::Down);
    // The flag starts as true to show that a release outside writes false into it and does not
    // merely leave it alone.
    bool send = true;
    EXPECT_EQ(look.release(false, send), ButtonImage::Normal);
    EXPECT_FALSE(send);
    EXPECT_EQ(look.release(true, send), ButtonImage::MouseOn);
    EXPECT_TRUE(send);
    // Without a pressed image a press changes nothing.
    ButtonLook bare(ButtonKind::Plain);
    EXPECT_EQ(bare.press(), ButtonImage::Unchanged);
    // Disabled: every pointer event is ignored.
    EXPECT_EQ(look.setEnabled(false), ButtonImage::Disable);
    EXPECT_EQ(look.enter(), ButtonImage::Unchanged);
    // The flag is still true from the earlier release, so a disabled button has to clear it even
    // though its image stays unchanged.
    EXPECT_EQ(look.release(true, send), ButtonImage::Unchanged);
    EXPECT_FALSE(send);
}

TEST(CButtonLookTest, SelectedToolIgnoresClicksAndSelectingButtonStillActs) {
    ButtonLook tool(ButtonKind::Tool), selecting(ButtonKind::Selecting);
    // Both kinds share these rules: a selected button keeps its Down image through enabling,
    // dragging out and leaving, so the selection outweighs the pointer.
    for (ButtonLook* look : {&tool, &selecting}) {
        look->setEnabled(false);
        EXPECT_EQ(look->setSelected(true), ButtonImage::Down);  // also while disabled
        EXPECT_EQ(look->setEnabled(true), ButtonImage::Down);
        EXPECT_EQ(look->drag(false), ButtonImage::Down);
        EXPECT_EQ(look->leave(), ButtonImage::Unchanged);
    }
    // Here the kinds part. A selected tool still lights up under the pointer but sends no click,
    // while a selecting button keeps its image and does send one, staying selected afterwards.
    EXPECT_EQ(tool.enter(), ButtonImage::MouseOn);
    EXPECT_EQ(selecting.enter(), ButtonImage::Unchanged);
    bool send = false;
    EXPECT_EQ(tool.release(true, send), ButtonImage::Down);
    EXPECT_FALSE(send);
    EXPECT_EQ(selecting.release(true, send), ButtonImage::Down);
    EXPECT_TRUE(send);
    EXPECT_TRUE(selecting.selected());
    ButtonLook plain(ButtonKind::Plain);
    // A plain button has no selected state, so the request changes no image.
    EXPECT_EQ(plain.setSelected(true), ButtonImage::Unchanged);
}
