// Labels are typed by hand: whatever they hold comes back from the record byte for byte.
#include "csv_text.h"

#include <gtest/gtest.h>

namespace {

struct CsvCase {
    const char* name;
    CsvRow fields;
    std::string line;
};

class CsvTest : public testing::TestWithParam<CsvCase> { };

TEST_P(CsvTest, QuotesWhatNeedsItAndReadsItBack)
{
    const CsvCase& c = GetParam();
    EXPECT_EQ(c.line, CsvLine(c.fields));
    std::vector<CsvRow> rows;
    // Parsing the line written twice shows each row ends exactly where the next begins, even when
    // a quoted field holds its own line breaks.
    ASSERT_TRUE(ParseCsv(c.line + c.line, rows));
    EXPECT_EQ((std::vector<CsvRow>{c.fields, c.fields}), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvTest,
    testing::Values(CsvCase{"plain", {"a", "21.500", ""}, "a,21.500,\r\n"},
                    CsvCase{"comma", {"Tank 3, top", "x"}, "\"Tank 3, top\",x\r\n"},
                    CsvCase{"quotes", {"the \"old\" one"}, "\"the \"\"old\"\" one\"\r\n"},
                    CsvCase{"line breaks", {"first\r\nsecond\nthird"},
                            "\"first\r\nsecond\nthird\"\r\n"},
                    CsvCase{"utf8 as typed", {"Behälter Süd ✓"}, "Behälter Süd ✓\r\n"},
                    CsvCase{"empty fields", {"", ""}, ",\r\n"}),
    [](const testing::TestParamInfo<CsvCase>& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "line breaks" becomes
        // "line_breaks"; the cast keeps isalnum defined for UTF-8 bytes above 127.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(CsvParse, TakesBareLineEndsAndALastRowWithoutOne)
{
    std::vector<CsvRow> rows;
    // A bare "\n" ends a row as "\r\n" does, and the last row needs no line end.
    ASSERT_TRUE(ParseCsv("a,b\nc,d", rows));
    EXPECT_EQ((std::vector<CsvRow>{{"a", "b"}, {"c", "d"}}), rows);
}

TEST(CsvParse, RefusesAQuoteLeftOpen)
{
    std::vector<CsvRow> rows;
    // The quote opened before "b" never closes, so "\r\n" falls inside the field and the input
    // ends mid-field.
    EXPECT_FALSE(ParseCsv("a,\"b\r\n", rows));
}

}  // namespace
