// zantrix-eval's table reader where the command line cannot reach: the
// most points a table may hold is the library's limit, too many to write
// out in a test, so the reader is given a lower one here.
#include "csvtable.h"
#include "rawio.h"
#include "zantrix.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace zantrixcli;

namespace {

struct readresult {
    bool ok = false;
    std::string error;
    csvtable table;
};

// Reads `text` as the file t.csv.
readresult read_text(const std::string& text, const csvformat& format) {
    const std::string path = ::testing::TempDir() + "zantrix_reader_test.csv";
    std::ofstream(path, std::ios::binary) << text;
    std::string why;
    const int fd = open_input(path, why);
    EXPECT_GE(fd, 0) << why;
    readresult r;
    r.table.path = "t.csv";
    linereader in(fd);
    r.ok = read_table(in, format, r.table, r.error);
    close_fd(fd);
    std::remove(path.c_str());
    return r;
}

TEST(TableReader, TakesAsManyPointsAsTheLibraryHolds) {
    EXPECT_EQ(csvformat{}.max_points, std::size_t{ZANTRIX_MAX_POINTS});
}

TEST(TableReader, RefusesThePointBeyondTheLimit) {
    struct row {
        csvorder order;
        const char* text;
        const char* error; // "" when the table is read
    };
    const row cases[] = {
        {csvorder::ascending, "x,y\n0,0\n1,1\n2,2\n\n,\n", ""},
        {csvorder::ascending, "x,y\n0,0\n1,1\n2,2\n3,3\n4,4\n",
         "t.csv:5: more than 3 points, the most a table can hold"},
        {csvorder::sort, "2,0\n1,1\n# c\n0,2\n-1,3\n", "t.csv:5: more than 3 points"},
        {csvorder::unordered, "0,0\n1,1\n2,2\n3,3\n", "t.csv:4: more than 3 points"},
    };
    csvformat format;
    format.max_points = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        format.order = c.order;
        const readresult r = read_text(c.text, format);
        EXPECT_EQ(r.ok, *c.error == '\0') << r.error;
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error);
        if (r.ok) {
            EXPECT_EQ(r.table.x.size(), 3u);
        }
    }
}

TEST(TableReader, CountsTheOrdinatesOfSeveralColumnsAgainstTheLimit) {
    // Points times columns within the limit: 2 points of 3 columns in 6.
    struct row {
        const char* text;
        const char* error; // "" when the table is read
    };
    const row cases[] = {
        {"0,1,2,3\n1,4,5,6\n", ""},
        {"0,1,2,3\n1,4,5,6\n2,7,8,9\n",
         "t.csv:3: more than 2 points of 3 columns, the most a table can hold (6 ordinates)"},
    };
    csvformat format;
    format.max_points = 6;
    format.columns_given = true;
    format.y = {{2, {}}, {3, {}}, {4, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const readresult r = read_text(c.text, format);
        EXPECT_EQ(r.ok, *c.error == '\0') << r.error;
        EXPECT_EQ(r.error, c.error);
        if (r.ok) {
            // Column after column, as the library takes them.
            EXPECT_EQ(std::vector<double>(r.table.y.begin(), r.table.y.end()),
                      (std::vector<double>{1, 4, 2, 5, 3, 6}));
        }
    }
}

} // namespace
