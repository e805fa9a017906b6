// zantrix-eval: registers lookup tables from CSV files with the Zantrix
// library, loaded at run time, evaluates them at given abscissae and can
// plot them.
#include "csvtable.h"
#include "dynlib.h"
#include "svgplot.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace zantrixhost;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_input = 1;
constexpr int exit_usage = 2;

// The library holds at most this many tables.
constexpr int max_tables = 30;

const char usage[] =
    "usage: zantrix-eval [OPTIONS] [--name NAME] FILE.csv... [--at X[,X...]]...\n"
    "\n"
    "Loads the Zantrix library, registers each CSV file as a lookup table and\n"
    "prints 'name, x, y' for every table at every abscissa, with 17 significant\n"
    "digits (enough to read back the exact double). Between its points a table\n"
    "is interpolated linearly; beyond its ends it is extrapolated linearly.\n"
    "\n"
    "A CSV file has two columns, x and y, one point a line, at least two points;\n"
    "a first line that is not numeric is a header, '#' starts a comment. The\n"
    "table's name is the file name without directory and extension.\n"
    "\n"
    "options:\n"
    "  --at LIST        comma-separated abscissae; may be repeated. Without --at\n"
    "                   they are read from standard input, one a line\n"
    "  --name NAME      the name of the table from the next FILE\n"
    "  --plot FILE.svg  draw every table: its points, interpolated lines, the\n"
    "                   extrapolated ends (dashed) and the values asked for\n"
    "  --lib PATH       the library to load (default: the one beside this program)\n"
    "  --help           this text\n"
    "\n"
    "examples:\n"
    "  zantrix-eval examples/standard-atmosphere.csv --at -1,0,5.5,11,90\n"
    "  seq 0 10 100 | zantrix-eval --name water examples/water-density.csv\n"
    "  zantrix-eval a.csv b.csv --at 0,0.5,1 --plot tables.svg\n"
    "  zantrix-eval --lib /opt/zantrix/lib/libzantrix.so a.csv --at 2\n"
    "\n"
    "exit codes: 0 ok, 1 bad input (file, number, library), 2 usage\n";

struct source {
    std::string path;
    std::optional<std::string> name;
};

struct options {
    std::string lib;
    std::vector<source> files;
    std::vector<double> at;
    bool have_at = false;
    std::string plot;
};

int usage_error(const std::string& message) {
    std::fprintf(stderr, "zantrix-eval: %s\nTry 'zantrix-eval --help'.\n", message.c_str());
    return exit_usage;
}

bool parse_list(const std::string& list, std::vector<double>& values) {
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        double v = 0.0;
        if (!parse_number(list.substr(start, comma - start), v)) return false;
        values.push_back(v);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Returns exit_ok, or the exit code after printing why (--help: exit_ok
// with `done` set).
int parse_args(int argc, char** argv, options& opt, bool& done) {
    std::optional<std::string> pending_name;
    bool files_only = false;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            opt.files.push_back({arg, pending_name});
            pending_name.reset();
            continue;
        }
        if (arg == "--") {
            files_only = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            done = true;
            return exit_ok;
        }
        // Options that take a value: "--opt VALUE" or "--opt=VALUE".
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        }
        if (arg != "--lib" && arg != "--name" && arg != "--at" && arg != "--plot")
            return usage_error("unknown option '" + arg + "'");
        if (!value) {
            if (k + 1 >= argc) return usage_error(arg + " needs a value");
            value = argv[++k];
        }
        if (arg == "--lib") {
            opt.lib = *value;
        } else if (arg == "--name") {
            pending_name = *value;
        } else if (arg == "--plot") {
            if (value->empty()) return usage_error("--plot needs a file name");
            opt.plot = *value;
        } else {
            opt.have_at = true;
            if (!parse_list(*value, opt.at))
                return usage_error("--at: not a list of numbers: '" + *value + "'");
        }
    }
    if (pending_name)
        return usage_error("--name '" + *pending_name + "' is not followed by a file");
    if (opt.files.empty()) return usage_error("no table files given");
    return exit_ok;
}

int input_error(const std::string& message) {
    std::fprintf(stderr, "zantrix-eval: %s\n", message.c_str());
    return exit_input;
}

// Abscissae from standard input: one a line; blank lines and '#' comments
// are skipped.
bool read_abscissae(std::istream& in, std::vector<double>& at, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = line.substr(0, line.find('#'));
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        double v = 0.0;
        if (!parse_number(text, v)) {
            if (!text.empty() && text.back() == '\r') line.pop_back();
            error = "stdin:" + std::to_string(number) + ": not a number: '" + line + "'";
            return false;
        }
        at.push_back(v);
    }
    return true;
}

// 17 significant digits read back as the same double. Infinities and NaNs
// are spelt the same on every platform.
std::string exact(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    options opt;
    bool done = false;
    if (const int status = parse_args(argc, argv, opt, done); status != exit_ok || done)
        return status;

    std::vector<csvtable> tables;
    for (const auto& [path, name] : opt.files) {
        csvtable table;
        std::string error;
        if (!read_csv(path, table, error)) return input_error(error);
        for (const auto& warning : csv_warnings(table))
            std::fprintf(stderr, "zantrix-eval: warning: %s\n", warning.c_str());
        if (name) table.name = *name;
        tables.push_back(std::move(table));
    }

    library lib;
    std::string error;
    const std::string path = opt.lib.empty() ? default_library_path(argv[0]) : opt.lib;
    if (!load(path, lib, error)) return input_error("cannot load the library: " + error);

    std::vector<int32_t> numbers;
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        const auto n = static_cast<int32_t>(table.x.size());
        const int32_t number = lib.newtable(table.x.data(), table.y.data(), &n, table.name.data(),
                                            static_cast<int32_t>(table.name.size()));
        if (number == 0)
            return input_error(table.path + ": table '" + table.name +
                               "' not registered: more than " + std::to_string(max_tables) +
                               " tables");
        // The library keys tables by name (leading blanks dropped, cut to 30
        // bytes): a second file under the same name would replace the first.
        for (size_t u = 0; u < t; ++u)
            if (numbers[u] == number)
                return input_error(table.path + ": table name '" + table.name +
                                   "' is already taken by " + tables[u].path +
                                   " (give another with --name)");
        std::printf("# table %d: %s (%d points from %s)\n", number, table.name.c_str(), n,
                    table.path.c_str());
        numbers.push_back(number);
    }

    if (!opt.have_at && !read_abscissae(std::cin, opt.at, error)) return input_error(error);

    for (size_t t = 0; t < tables.size(); ++t)
        for (const double v : opt.at)
            std::printf("%s, %s, %s\n", tables[t].name.c_str(), exact(v).c_str(),
                        exact(lib.ytable(&v, &numbers[t])).c_str());
    std::fflush(stdout);

    if (!opt.plot.empty()) {
        std::vector<plotseries> series;
        for (size_t t = 0; t < tables.size(); ++t) {
            const auto& table = tables[t];
            const int32_t* number = &numbers[t];
            series.push_back({"table " + std::to_string(*number) + ": " + table.name + " (" +
                                  std::to_string(table.x.size()) + " points)",
                              table.xheader, table.yheader, table.x, table.y, opt.at,
                              [&lib, number](double v) { return lib.ytable(&v, number); }});
        }
        if (!write_plot(opt.plot, series, error)) return input_error(error);
        std::fprintf(stderr, "zantrix-eval: plot written to %s\n", opt.plot.c_str());
    }
    unload(lib);
    return exit_ok;
}
