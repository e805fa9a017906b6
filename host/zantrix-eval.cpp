// zantrix-eval: registers lookup tables from CSV files with the Zantrix
// library, loaded at run time, and evaluates them at given abscissae.
#include "csvtable.h"
#include "dynlib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

using namespace zantrixhost;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_input = 1;
constexpr int exit_usage = 2;

const char usage[] =
    "usage: zantrix-eval [--lib PATH] [--name NAME] FILE.csv... [--at X[,X...]]...\n"
    "\n"
    "Registers each CSV file (columns x,y; optional header; '#' comments) as a\n"
    "lookup table and prints 'name, x, y' for every table at every abscissa.\n"
    "Abscissae come from --at, or else from standard input, one a line.\n"
    "\n"
    "  --lib PATH    the library to load (default: the one beside this program)\n"
    "  --name NAME   table name for the next file (default: the file name)\n"
    "  --at LIST     comma-separated abscissae; may be repeated\n"
    "  --help        this text\n"
    "\n"
    "examples:\n"
    "  zantrix-eval examples/standard-atmosphere.csv --at -1,0,5.5,11,90\n"
    "  seq 0 10 100 | zantrix-eval --name water examples/water-density.csv\n"
    "\n"
    "exit codes: 0 ok, 1 bad input, 2 usage\n";

struct options {
    std::string lib;
    std::vector<std::pair<std::string, std::string>> files; // path, name
    std::vector<double> at;
    bool have_at = false;
};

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

int parse_args(int argc, char** argv, options& opt) {
    std::string pending_name;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const bool has_value = k + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            std::exit(exit_ok);
        } else if (arg == "--lib" && has_value) {
            opt.lib = argv[++k];
        } else if (arg == "--name" && has_value) {
            pending_name = argv[++k];
        } else if (arg == "--at" && has_value) {
            opt.have_at = true;
            if (!parse_list(argv[++k], opt.at)) {
                std::fprintf(stderr, "zantrix-eval: --at: not a list of numbers: '%s'\n", argv[k]);
                return exit_usage;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "zantrix-eval: unknown or incomplete option '%s'\n%s", arg.c_str(),
                         usage);
            return exit_usage;
        } else {
            opt.files.emplace_back(arg, pending_name);
            pending_name.clear();
        }
    }
    if (opt.files.empty()) {
        std::fputs(usage, stderr);
        return exit_usage;
    }
    return exit_ok;
}

} // namespace

int main(int argc, char** argv) {
    options opt;
    if (const int status = parse_args(argc, argv, opt); status != exit_ok) return status;

    std::vector<csvtable> tables;
    for (const auto& [path, name] : opt.files) {
        csvtable table;
        std::string error;
        if (!read_csv(path, table, error)) {
            std::fprintf(stderr, "zantrix-eval: %s\n", error.c_str());
            return exit_input;
        }
        if (!name.empty()) table.name = name;
        tables.push_back(std::move(table));
    }

    library lib;
    std::string error;
    const std::string path = opt.lib.empty() ? default_library_path(argv[0]) : opt.lib;
    if (!load(path, lib, error)) {
        std::fprintf(stderr, "zantrix-eval: %s\n", error.c_str());
        return exit_input;
    }

    std::vector<int32_t> numbers;
    for (const auto& table : tables) {
        const auto n = static_cast<int32_t>(table.x.size());
        const int32_t number = lib.newtable(table.x.data(), table.y.data(), &n, table.name.data(),
                                            static_cast<int32_t>(table.name.size()));
        if (number == 0) {
            std::fprintf(stderr, "zantrix-eval: %s: more than 30 tables\n", table.name.c_str());
            return exit_input;
        }
        std::printf("# table %d: %s (%d points)\n", number, table.name.c_str(), n);
        numbers.push_back(number);
    }

    if (!opt.have_at) {
        std::string line;
        for (int lineno = 1; std::getline(std::cin, line); ++lineno) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            double v = 0.0;
            if (!parse_number(line, v)) {
                std::fprintf(stderr, "zantrix-eval: stdin:%d: not a number: '%s'\n", lineno,
                             line.c_str());
                return exit_input;
            }
            opt.at.push_back(v);
        }
    }

    for (size_t t = 0; t < tables.size(); ++t)
        for (const double v : opt.at)
            std::printf("%s, %.17g, %.17g\n", tables[t].name.c_str(), v,
                        lib.ytable(&v, &numbers[t]));
    std::fflush(stdout);
    return exit_ok;
}
