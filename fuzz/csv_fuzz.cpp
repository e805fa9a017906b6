// What zantrix-eval reads: CSV tables under every option, numbers, lines.
//
// The first byte chooses the part under test, the next few its options;
// the rest is the text (a file's content, a field, or a double's bits):
//   0  the table reader. Options: separator, decimal mark, columns (by
//      number or by name; one ordinate column or two), the size of the
//      line reader's first block. The file is read in all three orders and
//      at two block sizes; the results must agree: read in file order, a
//      table reads the same when it does not descend (else the default
//      refuses it), and sorted it is the stable sort of the file's order,
//      each point with its row of ordinates (NaN refused); any block size
//      gives the same points or the same message.
//   1  the line reader against a plain split at LF, CRLF and CR, with a
//      first block of 1 to 64 bytes.
//   2  the number parser against strtod: a field it accepts is the double
//      strtod reads from it (with '.' for a decimal comma).
//   3  printing and reading back: every double's shortest text reads back
//      as the same double, with either decimal mark.
#include "csvfields.h"
#include "csvtable.h"
#include "lineio.h"
#include "numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace zantrixcli;

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "zantrix csv fuzz: %s\n", what);
    std::abort();
}

void require(bool ok, const char* what) {
    if (!ok) mismatch(what);
}

uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool same(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : bits(a) == bits(b);
}

// A file holding `text`, read from its start by each reader made.
class memoryfile {
  public:
    explicit memoryfile(std::string_view text) : fd_(memfd_create("zantrix-fuzz", 0)) {
        require(fd_ >= 0, "memfd_create failed");
        require(write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
                "write to the memory file failed");
    }
    ~memoryfile() { close(fd_); }
    memoryfile(const memoryfile&) = delete;
    memoryfile& operator=(const memoryfile&) = delete;
    int rewound() const {
        lseek(fd_, 0, SEEK_SET);
        return fd_;
    }

  private:
    int fd_;
};

struct outcome {
    bool ok = false;
    std::string error;
    csvtable table;
};

outcome read(const memoryfile& file, const csvformat& format, std::size_t block) {
    outcome out;
    out.table.path = "fuzz.csv";
    out.table.name = "fuzz";
    linereader in(file.rewound(), {}, block);
    out.ok = read_table(in, format, out.table, out.error);
    if (out.ok) {
        require(!out.table.x.empty(), "a table read without points");
        require(out.table.columns == format.y.size() &&
                    out.table.yheaders.size() == out.table.columns &&
                    out.table.yfields.size() == out.table.columns,
                "not the columns asked for");
        require(out.table.x.size() * out.table.columns == out.table.y.size(),
                "x and y of different lengths");
    } else {
        require(out.error.starts_with("fuzz.csv:"), "a message that does not name the file");
    }
    return out;
}

bool same_points(const csvtable& a, const csvtable& b) {
    if (a.x.size() != b.x.size() || a.y.size() != b.y.size()) return false;
    for (std::size_t k = 0; k < a.x.size(); ++k)
        if (bits(a.x[k]) != bits(b.x[k])) return false;
    for (std::size_t k = 0; k < a.y.size(); ++k)
        if (bits(a.y[k]) != bits(b.y[k])) return false;
    return a.xheader == b.xheader && a.yheaders == b.yheaders;
}

const char* const column_names[] = {"x", "y", "", "Temperature, C", "a \"b\"", "#"};

csvcolumn column(uint8_t code) {
    if (code < 10) return {static_cast<std::size_t>(code) + 1, {}};
    return {0, column_names[(code - 10) % 6]};
}

void table_reader(const uint8_t* data, std::size_t size) {
    if (size < 3) return;
    const uint8_t options = data[0];
    const uint8_t columns = data[1];
    const std::size_t block = 1 + data[2] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    static constexpr char separators[] = {',', ';', '\t', blank_separator};
    csvformat format;
    format.separator = separators[options & 3];
    if ((options & 4) != 0) format.decimal = ',';
    if ((options & 8) != 0) {
        format.columns_given = true;
        format.x = column(columns & 15);
        format.y = {column(columns >> 4)};
        // A second ordinate column, by number.
        if ((options & 16) != 0) format.y.push_back(column(options >> 5));
    }
    const memoryfile file(text);

    format.order = csvorder::unordered;
    const outcome plain = read(file, format, std::size_t{1} << 16);
    const outcome small = read(file, format, block);
    require(plain.ok == small.ok && plain.error == small.error,
            "another block size, another outcome");
    require(!plain.ok || same_points(plain.table, small.table), "another block size, other points");

    format.order = csvorder::ascending;
    const outcome ascending = read(file, format, block);
    format.order = csvorder::sort;
    const outcome sorted = read(file, format, block);
    if (!plain.ok) {
        require(!ascending.ok && !sorted.ok, "a file refused in file order read in another");
        return;
    }
    const auto& x = plain.table.x;
    const bool nan = std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); });
    const bool rising = !nan && std::is_sorted(x.begin(), x.end());
    require(ascending.ok == rising, "order refused or accepted wrongly");
    require(!ascending.ok || same_points(ascending.table, plain.table),
            "ascending read differs from file order");
    require(sorted.ok == !nan, "sorting refused or accepted wrongly");
    if (sorted.ok) {
        // Each point with its row of ordinates (column after column in y).
        const std::size_t n = x.size();
        std::vector<std::pair<double, std::vector<double>>> points;
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<double> row;
            for (std::size_t j = 0; j < plain.table.columns; ++j)
                row.push_back(plain.table.y[j * n + k]);
            points.emplace_back(x[k], row);
        }
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < n; ++k) {
            require(bits(sorted.table.x[k]) == bits(points[k].first),
                    "sorted points are not the stable sort");
            for (std::size_t j = 0; j < plain.table.columns; ++j)
                require(bits(sorted.table.y[j * n + k]) == bits(points[k].second[j]),
                        "sorted ordinates are not their points'");
        }
    }

    // The same text as an option's list of column names.
    std::vector<std::string> fields;
    std::string why;
    split_fields(text.substr(0, text.find_first_of("\r\n")), fields, why);
}

void line_reader(const uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const std::size_t block = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string_view> want;
    std::size_t start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\n' && text[k] != '\r') continue;
        want.push_back(text.substr(start, k - start));
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
        start = k + 1;
    }
    if (start < text.size()) want.push_back(text.substr(start));

    const memoryfile file(text);
    linereader in(file.rewound(), {}, block);
    std::string_view line;
    std::size_t count = 0;
    while (in.next(line)) {
        require(count < want.size() && line == want[count], "a line differs from the split");
        ++count;
        require(in.number() == static_cast<long>(count), "a wrong line number");
    }
    require(in.error() == 0 && count == want.size(), "lines missing");
}

void number_parser(const uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const char decimal = (data[0] & 1) != 0 ? ',' : '.';
    const std::string_view field(reinterpret_cast<const char*>(data + 1),
                                 std::min<std::size_t>(size - 1, 600));
    double v = 0.0;
    if (parse_number(field, v, decimal) != numparse::ok) return;
    std::string text(field);
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    require(text.find('\0') == std::string::npos, "a NUL inside a number");
    if (decimal == ',') std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double want = std::strtod(text.c_str(), &end);
    require(end == text.c_str() + text.size(), "a number strtod does not read whole");
    require(same(v, want), "a number that is not strtod's");
}

void round_trip(const uint8_t* data, std::size_t size) {
    if (size < 9) return;
    double v;
    std::memcpy(&v, data + 1, sizeof v);
    char text[number_chars];
    char* end = format_number(v, text);
    std::string printed(text, end);
    require(printed.find("-nan") == std::string::npos, "a NaN printed with its sign");
    double back = 0.0;
    require(parse_number(printed, back) == numparse::ok && same(back, v),
            "a printed number that does not read back");
    std::replace(printed.begin(), printed.end(), '.', ',');
    require(parse_number(printed, back, ',') == numparse::ok && same(back, v),
            "a printed number with a decimal comma that does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    switch (data[0] % 4) {
    case 0:
        table_reader(data + 1, size - 1);
        break;
    case 1:
        line_reader(data + 1, size - 1);
        break;
    case 2:
        number_parser(data + 1, size - 1);
        break;
    default:
        round_trip(data, size);
        break;
    }
    return 0;
}
