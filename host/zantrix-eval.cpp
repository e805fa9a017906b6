// zantrix-eval: registers lookup tables from CSV files with the Zantrix
// library, loaded at run time, evaluates them at given abscissae and can
// plot them.
#include "args.h"
#include "csvtable.h"
#include "displaytext.h"
#include "dynlib.h"
#include "lineio.h"
#include "numtext.h"
#include "rawio.h"
#include "svgplot.h"
#include "zantrix.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace zantrixhost;

namespace {

// Exit statuses as the usage text lists them; status 16 never comes from here, since the library
// ends the process itself when it cannot store a table.
constexpr int exit_ok = 0;
constexpr int exit_input = 1;
constexpr int exit_usage = 2;

// The table limit spelt out for the usage text.
#define ZANTRIX_TEXT(n) #n
// Two levels of macro make ZANTRIX_MAX_TABLES expand to its value before # turns it into text;
// with one level the usage would read the macro's name.
#define ZANTRIX_NUMBER_TEXT(n) ZANTRIX_TEXT(n)
#define tables_text ZANTRIX_NUMBER_TEXT(ZANTRIX_MAX_TABLES)

// Adjacent literals, tables_text among them, join into one array at compile time, so --help prints
// it with a single write.
const char usage[] =
    "usage: zantrix-eval [OPTIONS] [--name NAME] FILE.csv... [--at X[,X...]]...\n"
    "\n"
    "Loads the Zantrix library, registers each CSV file as a lookup table and\n"
    "prints 'name, x, y' for every table at every abscissa, each number in the\n"
    "shortest form that reads back as the same double. Between its points a\n"
    "table is interpolated linearly; beyond its ends it is extrapolated linearly.\n"
    "\n"
    "A CSV file has two columns, x and y, one point a line, at least two points;\n"
    "a first line that is not numeric is a header, '#' starts a comment. The\n"
    "table's name is the file name without directory and extension.\n"
    "\n"
    "options:\n"
    "  --at LIST        comma-separated abscissae; may be repeated. Without --at\n"
    "                   they are read from standard input, one a line, and each\n"
    "                   is answered (every table in turn) as it is read\n"
    "  --name NAME      the name of the table from the next FILE\n"
    "  --separator SEP  the CSV files' field separator: ',' (default), ';' or tab\n"
    "  --decimal-comma  numbers in the CSV files and on standard input are\n"
    "                   written 1,5 (with --separator ';' or tab)\n"
    "  --csv            print plain CSV: a header line 'table,x,y', then\n"
    "                   'name,x,y' lines, and no '#' lines\n"
    "  --quiet, -q      leave out the '# table' lines and the plot's note\n"
    "  --line-buffered  write every answer at once (on a terminal they are\n"
    "                   anyway), for use as a co-process\n"
    "  --plot FILE.svg  draw every table: its points, interpolated lines, the\n"
    "                   extrapolated ends (dashed) and the values asked for\n"
    "  --plot-overlay   draw all tables in one panel, with a legend of tables\n"
    "  --plot-size WxH  the picture's width and height in pixels, from 400x200\n"
    "                   to 20000x20000 (default: as large as the tables need)\n"
    "  --lib PATH       the library to load (default: the one beside this program)\n"
    "  --version        the version of zantrix-eval\n"
    "  --help, -h       this text\n"
    "\n"
    "examples:\n"
    "  zantrix-eval examples/standard-atmosphere.csv --at -1,0,5.5,11,90\n"
    "  seq 0 10 100 | zantrix-eval --name water examples/water-density.csv\n"
    "  zantrix-eval a.csv b.csv --at 0,0.5,1 --plot tables.svg\n"
    "  zantrix-eval --separator ';' --decimal-comma export.csv --at 2 --csv\n"
    "  zantrix-eval --lib /opt/zantrix/lib/libzantrix.so a.csv --at 2\n"
    "\n"
    "exit codes:\n"
    "  0   success\n"
    "  1   bad input or output: a file that cannot be read or is malformed, a\n"
    "      bad abscissa on standard input, a library that cannot be loaded,\n"
    "      more than " tables_text " tables, a failed write, no memory left\n"
    "  2   usage: unknown option, missing or bad value, no files\n"
    "  16  the library could not store a table (its own line on the console)\n";

// One table file and the name from a --name placed just before it, if any.
struct source {
    std::string path;
    std::optional<std::string> name;
};

// have_at tells '--at given' apart from an empty list; `at` also collects the abscissae read from
// standard input when a plot is asked for, so the plot can mark them.
struct options {
    std::string lib;
    std::vector<source> files;
    std::vector<double> at;
    bool have_at = false;
    std::string plot;
    plotlayout plot_layout;
    csvformat format;
    bool csv = false;
    bool quiet = false;
    bool line_buffered = false;
};

// Control bytes in the message are escaped by printable before it goes to the standard error
// descriptor in one write.
void report(const std::string& message) {
    const std::string text = "zantrix-eval: " + printable(message) + "\n";
    write_all(stderr_fd, text.data(), text.size());
}

// Prints the reason and a pointer to --help, then gives exit status 2 for the caller to return.
int usage_error(const std::string& message) {
    report(message);
    std::fputs("Try 'zantrix-eval --help'.\n", stderr);
    return exit_usage;
}

int input_error(const std::string& message) {
    report(message);
    return exit_input;
}

// Splits on commas and parses each field as it is found, e.g. "1,2.5": field [0,1) is "1", then
// start 2 finds no comma and substr(2, npos - 2) is clamped to the rest, "2.5". An empty field, as
// in "1,,2" or a trailing comma, goes to parse_number like any other. Values before a failing
// field stay in `values`.
bool parse_list(const std::string& list, std::vector<double>& values) {
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        double v = 0.0;
        if (parse_number(std::string_view(list).substr(start, comma - start), v) != numparse::ok)
            return false;
        values.push_back(v);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool write_text(const char* text) {
    return write_all(stdout_fd, text, std::strlen(text));
}

// Takes the errno value the caller saw right after the failed write, before anything else can
// change it.
int write_error(int error) {
    return input_error(std::string("cannot write to standard output: ") + std::strerror(error));
}

// Returns exit_ok, or the exit code after printing why (--help and
// --version: exit_ok with `done` set).
int parse_args(int argc, char** argv, options& opt, bool& done) {
    // pending_name waits for the next file argument; after "--" every argument is a file, even one
    // starting with '-'.
    std::optional<std::string> pending_name;
    bool files_only = false;
    bool decimal_comma = false;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        // A lone "-" and an empty argument are taken as file names, not options.
        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            opt.files.push_back({arg, pending_name});
            pending_name.reset();
            continue;
        }
        if (arg == "--") {
            files_only = true;
            continue;
        }
        // Help and version print at once and end parsing: later arguments are neither checked nor
        // used.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            done = true;
            const std::string version =
                std::string("zantrix-eval ") + ZANTRIX_VERSION_STRING + "\n";
            if (!write_text(arg == "--version" ? version.c_str() : usage))
                return write_error(errno);
            return exit_ok;
        }
        if (arg == "--csv") {
            opt.csv = true;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            opt.quiet = true;
            continue;
        }
        if (arg == "--line-buffered") {
            opt.line_buffered = true;
            continue;
        }
        if (arg == "--decimal-comma") {
            decimal_comma = true;
            continue;
        }
        if (arg == "--plot-overlay") {
            opt.plot_layout.overlay = true;
            continue;
        }
        // Options that take a value: "--opt VALUE" or "--opt=VALUE".
        std::optional<std::string> value;
        // Flags were matched before this split, so "--csv=1" is cut to "--csv", is not in the list
        // below, and is rejected as an unknown option.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        }
        if (arg != "--lib" && arg != "--name" && arg != "--at" && arg != "--plot" &&
            arg != "--separator" && arg != "--plot-size")
            return usage_error("unknown option '" + arg + "'");
        // The next argument is taken as the value even if it starts with '-', so "--name --csv"
        // names the next file "--csv".
        if (!value) {
            if (k + 1 >= argc) return usage_error(arg + " needs a value");
            value = argv[++k];
        }
        // A repeated --lib, --plot or --separator keeps the last value.
        if (arg == "--lib") {
            opt.lib = *value;
        } else if (arg == "--name") {
            pending_name = *value;
        } else if (arg == "--plot") {
            if (value->empty()) return usage_error("--plot needs a file name");
            opt.plot = *value;
        } else if (arg == "--plot-size") {
            if (std::string error; !parse_plot_size(*value, opt.plot_layout, error))
                return usage_error(error);
        } else if (arg == "--separator") {
            // Accepts a literal tab character as well as the words tab and \t.
            if (*value == "," || *value == ";" || *value == "\t")
                opt.format.separator = (*value)[0];
            else if (*value == "tab" || *value == "\\t")
                opt.format.separator = '\t';
            else
                return usage_error("--separator: one of ',', ';' or tab, not '" + *value + "'");
        } else {
            // Each --at appends, so "--at 1 --at 2,3" gives 1, 2, 3.
            opt.have_at = true;
            if (!parse_list(*value, opt.at))
                return usage_error("--at: not a list of numbers: '" + *value + "'");
        }
    }
    // Checked only once all arguments are read, so --decimal-comma and --separator may come in
    // either order.
    if (decimal_comma) {
        if (opt.format.separator == ',')
            return usage_error("--decimal-comma needs --separator ';' or --separator tab");
        opt.format.decimal = ',';
    }
    // A --name after the last file has nothing to name.
    if (pending_name)
        return usage_error("--name '" + *pending_name + "' is not followed by a file");
    if (opt.files.empty()) return usage_error("no table files given");
    // A non-empty result is the reason the plot layout does not suit this many tables.
    if (const auto problem = layout_problem(opt.plot_layout, opt.files.size()); !problem.empty())
        return usage_error(problem);
    return exit_ok;
}

// A table's name as printed at the start of each of its lines: control
// bytes escaped; in CSV quoted where it holds a comma or a quote.
std::string name_field(const std::string& name, bool csv) {
    // In CSV every quote is doubled and the whole name is quoted, e.g. a"b,c becomes "a""b,c" and
    // then the separator is added.
    std::string text = printable(name);
    if (csv && text.find_first_of(",\"") != std::string::npos) {
        std::string quoted = "\"";
        for (const char c : text) {
            if (c == '"') quoted += '"';
            quoted += c;
        }
        text = quoted + "\"";
    }
    return text + (csv ? "," : ", ");
}

// Prints one result line: the table's name field, x and y.
void print_value(outbuffer& out, const std::string& prefix, double x, double y, bool csv) {
    // Reserves an upper bound for the line: the prefix, two numbers of at most number_chars each,
    // and the comma, space and newline; commit then takes the end actually reached.
    char* p = out.room(prefix.size() + 2 * number_chars + 4);
    p = std::copy(prefix.begin(), prefix.end(), p);
    p = format_number(x, p);
    *p++ = ',';
    if (!csv) *p++ = ' ';
    p = format_number(y, p);
    *p++ = '\n';
    out.commit(p);
}

// Abscissae from standard input, one a line (blank lines and '#' comments
// skipped), each evaluated in every table as soon as it is read.
int evaluate_stream(const options& opt, const library& lib, const std::vector<int32_t>& numbers,
                    const std::vector<std::string>& prefixes, outbuffer& out,
                    std::vector<double>* kept) {
    // The reader is given a callback that flushes pending answers from `out`.
    binary_standard_input();
    linereader in(stdin_fd, [&out] { out.flush(); });
    std::string_view line;
    while (in.next(line)) {
        // Only the first line may carry a byte order mark; a non-empty result describes one that
        // is not accepted.
        if (in.number() == 1)
            if (const auto bad = strip_byte_order_mark(line); !bad.empty())
                return input_error("stdin:1: " + std::string(bad));
        const std::string_view text = content_of(line);
        if (text.empty()) continue;
        double v = 0.0;
        // Uses the same decimal mark as the CSV files, so --decimal-comma reads "1,5" here too.
        const numparse status = parse_number(text, v, opt.format.decimal);
        if (status != numparse::ok) {
            // Answers for earlier lines are written before the error, keeping them in order with
            // the message.
            out.flush();
            return input_error("stdin:" + std::to_string(in.number()) + ": " +
                               (status == numparse::out_of_range ? "does not fit a double: '"
                                                                 : "not a number: '") +
                               std::string(line) + "'");
        }
        // Abscissa-major: each value is answered in every table before the next line is read.
        for (size_t t = 0; t < numbers.size(); ++t)
            print_value(out, prefixes[t], v, lib.ytable(&v, &numbers[t]), opt.csv);
        if (kept != nullptr) kept->push_back(v);
        if (opt.line_buffered) out.flush();
        // Checked after every line, so a failed write stops reading at once instead of at end of
        // input.
        if (out.failed()) return write_error(out.error());
    }
    // next returned false either at end of input or on a read error; only the latter is reported.
    if (in.error() != 0)
        return input_error(std::string("stdin: cannot read: ") + std::strerror(in.error()));
    return exit_ok;
}

// All CSV files are read before the library is loaded, so a bad file fails without loading it;
// then tables are registered, answers written and standard output closed, and only then the plot
// is drawn and the library unloaded.
int run(int argc, char** argv) {
    options opt;
    bool done = false;
    if (const int status = parse_args(argc, argv, opt, done); status != exit_ok || done)
        return status;
    // On a terminal every answer is flushed as it is produced.
    if (is_terminal(stdout_fd)) opt.line_buffered = true;

    std::vector<csvtable> tables;
    for (const auto& [path, name] : opt.files) {
        csvtable table;
        std::string error;
        // The first file that cannot be read or parsed ends the run; warnings only are reported
        // and reading goes on.
        if (!read_csv(path, opt.format, table, error)) return input_error(error);
        for (const auto& warning : table.warnings)
            report("warning: " + warning);
        if (name) table.name = *name;
        tables.push_back(std::move(table));
    }

    library lib;
    std::string error;
    // An empty --lib means the default path derived from argv[0].
    const std::string path = opt.lib.empty() ? default_library_path(argv[0]) : opt.lib;
    if (!load(path, lib, error)) return input_error("cannot load the library: " + error);

    outbuffer out(stdout_fd);
    if (opt.csv) out.put("table,x,y\n");
    std::vector<int32_t> numbers;
    std::vector<std::string> prefixes;
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        // The point count is narrowed to int32_t, the type the library reads through a pointer.
        const auto n = static_cast<int32_t>(table.x.size());
        const int32_t number = lib.newtable(table.x.data(), table.y.data(), &n, table.name.data(),
                                            static_cast<int32_t>(table.name.size()));
        // 0 means the name is new and every slot is taken; the library changed nothing.
        if (number == 0)
            return input_error(table.path + ": table '" + table.name +
                               "' not registered: more than " + std::to_string(ZANTRIX_MAX_TABLES) +
                               " tables");
        // The library keys tables by name (leading blanks dropped, cut to 30
        // bytes): a second file under the same name would replace the first.
        for (size_t u = 0; u < t; ++u)
            if (numbers[u] == number)
                return input_error(table.path + ": table name '" + table.name +
                                   "' is already taken by " + tables[u].path +
                                   " (give another with --name)");
        if (!opt.csv && !opt.quiet)
            out.put("# table " + std::to_string(number) + ": " + printable(table.name) + " (" +
                    std::to_string(n) + " points from " + printable(table.path) + ")\n");
        // numbers and prefixes stay parallel to tables, index for index.
        numbers.push_back(number);
        prefixes.push_back(name_field(table.name, opt.csv));
    }

    // With --at the order is table-major: all abscissae for the first table, then the next.
    if (opt.have_at) {
        for (size_t t = 0; t < tables.size(); ++t)
            for (const double v : opt.at)
                print_value(out, prefixes[t], v, lib.ytable(&v, &numbers[t]), opt.csv);
    } else if (const int status = evaluate_stream(opt, lib, numbers, prefixes, out,
                                                  opt.plot.empty() ? nullptr : &opt.at);
               status != exit_ok) {
        return status;
    }
    // Flushing and closing standard output before plotting makes a failed final write or close
    // give exit status 1, not a plot with lost answers.
    if (!out.flush()) return write_error(out.error());
    if (!close_fd(stdout_fd)) return write_error(errno);

    // Each lambda holds lib by reference and a pointer into numbers; neither changes before
    // write_plot has finished calling them.
    if (!opt.plot.empty()) {
        std::vector<plotseries> series;
        for (size_t t = 0; t < tables.size(); ++t) {
            const auto& table = tables[t];
            // yTable takes the table number by address, so the series keeps the element's address,
            // which stays valid because numbers is not resized from here on.
            const int32_t* number = &numbers[t];
            series.push_back({"table " + std::to_string(*number) + ": " + table.name + " (" +
                                  std::to_string(table.x.size()) + " points)",
                              table.xheader, table.yheader, table.x, table.y, opt.at,
                              [&lib, number](double v) { return lib.ytable(&v, number); }});
        }
        if (!write_plot(opt.plot, series, opt.plot_layout, error)) return input_error(error);
        if (!opt.quiet) report("plot written to " + opt.plot);
    }
    // Unloaded only after the plot's last evaluation, as no library call may run while it is being
    // unloaded.
    unload(lib);
    return exit_ok;
}

} // namespace

int main(int argc, char** argv) {
    // argv is replaced by utf8_arguments' result before anything reads it.
    argv = utf8_arguments(argc, argv);
    // Nothing here throws but a request for memory; running out is an
    // input error like any other, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Written with fputs, which needs no std::string, rather than through report, which builds
        // one.
        std::fputs("zantrix-eval: out of memory\n", stderr);
        return exit_input;
    }
}
