#include "csvtable.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zantrixhost {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = line.find(',', start);
        fields.push_back(trim(line.substr(start, comma - start)));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

std::string stem(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

std::string where(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

std::string shortest(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

} // namespace

bool parse_number(const std::string& field, double& value) {
    const std::string text = trim(field);
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool read_csv(const std::string& path, csvtable& table, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open file";
        return false;
    }
    table = csvtable{path, stem(path), {}, {}, {}, {}, {}};
    std::string line;
    bool first = true;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Spreadsheets often start their CSV files with a UTF-8 byte order
        // mark; it is not part of the first field.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        const auto fields = split(text);
        if (fields.size() != 2) {
            error = where(path, number) + "expected 2 columns (x,y), found " +
                    std::to_string(fields.size());
            return false;
        }
        double x = 0.0;
        double y = 0.0;
        const bool xok = parse_number(fields[0], x);
        const bool yok = parse_number(fields[1], y);
        if (first && !xok && !yok) { // a header line
            first = false;
            table.xheader = fields[0];
            table.yheader = fields[1];
            continue;
        }
        first = false;
        if (!xok || !yok) {
            error = where(path, number) + (xok ? "y" : "x") + " is not a number: '" +
                    (xok ? fields[1] : fields[0]) + "'";
            return false;
        }
        table.x.push_back(x);
        table.y.push_back(y);
        table.line.push_back(number);
    }
    if (table.x.size() < 2) {
        const int at = table.line.empty() ? (number > 0 ? number : 1) : table.line.front();
        error = where(path, at) + (table.x.empty() ? "no points" : "only 1 point") +
                "; interpolation needs at least 2";
        return false;
    }
    return true;
}

std::vector<std::string> csv_warnings(const csvtable& table) {
    std::vector<std::string> warnings;
    for (size_t k = 1; k < table.x.size(); ++k)
        if (!(table.x[k - 1] < table.x[k]))
            warnings.push_back(where(table.path, table.line[k]) + "x = " + shortest(table.x[k]) +
                               " is not above the previous x = " + shortest(table.x[k - 1]) +
                               " (line " + std::to_string(table.line[k - 1]) +
                               "); intervals are searched for in file order");
    return warnings;
}

} // namespace zantrixhost
