#include "csvtable.h"

#include <cerrno>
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
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open file";
        return false;
    }
    table = csvtable{stem(path), {}, {}};
    std::string line;
    bool first = true;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        const auto fields = split(text);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (fields.size() != 2) {
            error = where + "expected 2 columns (x,y), found " + std::to_string(fields.size());
            return false;
        }
        double x = 0.0;
        double y = 0.0;
        const bool xok = parse_number(fields[0], x);
        const bool yok = parse_number(fields[1], y);
        if (first && !xok && !yok) { // a header line
            first = false;
            continue;
        }
        first = false;
        if (!xok || !yok) {
            error = where + "not a number: '" + (xok ? fields[1] : fields[0]) + "'";
            return false;
        }
        table.x.push_back(x);
        table.y.push_back(y);
    }
    return true;
}

} // namespace zantrixhost
