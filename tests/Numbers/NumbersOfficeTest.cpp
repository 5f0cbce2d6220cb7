// A converted spreadsheet opened in LibreOffice through its Numbers import
// filter and saved as CSV: the grid of the source table, number cells by
// value, text cells exactly as the page shows them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kRoot = FOLVANE_ROOT_DIR;
const std::string kTool = FOLVANE_CONVERT_TOOL;

// Rows of fields; quoted fields may hold commas, doubled quotes and line
// breaks.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starting with one row keeps rows.back() valid from the first character on.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and ++i skips its second half: the
            // field \"a\"\"b\" reads a, quote, b. A single quote ends the quoted part.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Text without a final line break still owes its last field. With one, the row opened behind
    // it is empty and is dropped on the next line, so \"a,b\" gives one row either way.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

}  // namespace

TEST(NumbersOfficeTest, CsvExportEqualsTheSourceGrid) {
    char pattern[] = "/tmp/folvane-numbers-office-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(Shell(Quote(kTool) + " --type numbers --out " + Quote(dir) + " " +
                    Quote(kRoot + "/tests/fixtures/numbers/numbers.pdf") + " >/dev/null 2>&1"),
              0);
    testsupport::ConvertInOffice({dir + "/numbers.numbers"}, "Apple Numbers", "csv", dir, dir);
    const std::string csv = dir + "/numbers.csv";
    ASSERT_TRUE(testsupport::Exists(csv));
    const std::vector<std::vector<std::string>> rows = ParseCsv(testsupport::ReadAll(csv));

    // Number cells by value, text cells as written.
    struct Cell {
        const char* text;
        bool number;
        double value;
    };
    // The first member is the text on the page. For number cells it only labels failures, since
    // the CSV may write the value in another form; for text cells it is what the field has to
    // equal.
    const Cell grid[4][3] = {
        {{"1,234,567", true, 1234567}, {"-1,234.50", true, -1234.5}, {".5", true, 0.5}},
        {{"-.5", true, -0.5}, {"12,34", false, 0}, {"1,234.", false, 0}},
        {{"1.234,5", false, 0}, {"+5", false, 0}, {"5%", false, 0}},
        {{"12 kg", false, 0}, {"12\n34", false, 0}, {"R&D <a> \"q\"", false, 0}},
    };
    // The sizes are asserted, not just expected, because the loops index rows and fields by them.
    ASSERT_EQ(rows.size(), 4u) << testsupport::ReadAll(csv);
    for (size_t r = 0; r < 4; ++r) {
        ASSERT_EQ(rows[r].size(), 3u) << r;
        for (size_t c = 0; c < 3; ++c) {
            const Cell& want = grid[r][c];
            const std::string& got = rows[r][c];
            if (want.number) {
                char* end = nullptr;
                const double value = ::strtod(got.c_str(), &end);
                // strtod stops at the first character it cannot use, so end has to stand at the
                // end of the field; \"12 kg\" would otherwise pass as 12. An empty field also
                // leaves end at the terminator and needs its own check.
                EXPECT_TRUE(!got.empty() && *end == '\0') << want.text << " read as [" << got << "]";
                EXPECT_DOUBLE_EQ(value, want.value) << want.text;
            } else {
                EXPECT_EQ(got, want.text) << r << "," << c;
            }
        }
    }
    Shell("rm -rf " + Quote(dir));
}
