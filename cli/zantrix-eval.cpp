// zantrix-eval: registers lookup tables from CSV files with the Zantrix
// library, loaded at run time, evaluates them at given abscissae and can
// plot them.
#include "answers.h"
#include "args.h"
#include "bigmem.h"
#include "csvfields.h"
#include "csvtable.h"
#include "displaytext.h"
#include "dynlib.h"
#include "lineio.h"
#include "numtext.h"
#include "plottarget.h"
#include "rawio.h"
#include "svgplot.h"
#include "zantrix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

using namespace zantrixcli;

namespace {

constexpr int exit_ok = 0;
constexpr int exit_input = 1;
constexpr int exit_usage = 2;

// The table limit spelt out for the usage text.
#define ZANTRIX_TEXT(n) #n
#define ZANTRIX_NUMBER_TEXT(n) ZANTRIX_TEXT(n)
#define tables_text ZANTRIX_NUMBER_TEXT(ZANTRIX_MAX_TABLES)
#define points_text ZANTRIX_NUMBER_TEXT(ZANTRIX_MAX_POINTS)

const char usage_head[] =
    "usage: zantrix-eval [OPTIONS] [--name NAME] FILE.csv... [--at X[,X...]]...\n"
    "\n"
    "Loads the Zantrix library, registers each CSV file as a lookup table and\n"
    "prints 'name, x, y' for every table at every abscissa, each number in the\n"
    "shortest form that reads back as the same double. Between its points a\n"
    "table is interpolated linearly; beyond its ends it is extrapolated linearly.\n"
    "\n"
    "A CSV file has two columns, x and y (or more, with --columns: a table of\n"
    "several ordinate columns answers 'name, x, y1, y2, ...'), one point a\n"
    "line; fields may be quoted (\"1,5\"), a first line that is not numeric is a\n"
    "header, '#' starts a comment. The abscissae must not decrease (equal ones\n"
    "make a step) unless --sort or --unordered is given. A table of one point\n"
    "has its value everywhere. The table's name is the file name without\n"
    "directory and extension; FILE '-' reads a table from standard input.\n"
    "\n"
    "options:\n";

const char usage_tail[] =
    "\n"
    "examples:\n"
    "  zantrix-eval examples/standard-atmosphere.csv --at -1,0,5.5,11,90\n"
    "  seq 0 10 100 | zantrix-eval --name water examples/water-density.csv\n"
    "  zantrix-eval a.csv b.csv --at 0,0.5,1 --plot tables.svg\n"
    "  zantrix-eval --separator ';' --decimal-comma export.csv --at '2;2,5' --csv\n"
    "  zantrix-eval --columns Temperature,Density pandas.csv --at 20\n"
    "  zantrix-eval --columns alt,T,p,rho atmosphere.csv --at 0,1000 --csv\n"
    "  zantrix-eval --separator space --sort gnuplot.dat --at 1.5\n"
    "  zantrix-eval --lib /opt/zantrix/lib/libzantrix.so a.csv --at 2\n"
    "\n"
    "exit codes:\n"
    "  0   success\n"
    "  1   bad input or output: a file that cannot be read or is malformed\n"
    "      (abscissae out of order among them), a bad abscissa on standard\n"
    "      input, a library that cannot be loaded (or, for tables of several\n"
    "      columns, does not export NewTableColumns and yTableColumns), more\n"
    "      than " tables_text " tables, a table of more than " points_text " points\n"
    "      (or ordinates: points times columns), a failed write, no memory left\n"
    "  2   usage: unknown option, missing or bad value, no files, a --plot\n"
    "      file that is in use or that zantrix-eval did not write\n"
    "  16  the library could not store a table (its own line on the console)\n";

struct source {
    std::string path; // "-" for standard input
    std::optional<std::string> name;
};

struct options {
    std::string lib;
    std::vector<source> files;
    std::vector<std::string> at_lists; // as given; read once the decimal mark is known
    std::vector<double> at;
    std::string plot;
    plotlayout plot_layout;
    csvformat format;
    bool decimal_comma = false;
    bool sort = false;
    bool unordered = false;
    bool csv = false;
    bool quiet = false;
    bool line_buffered = false;
    bool plot_overlay = false;
    std::optional<std::string> pending_name; // --name, for the next file
    bool help = false;                       // --help: print the usage and stop
    bool version = false;
};

// One command-line option: its name and short alias, the name of its value
// in the help and what it does with the value (an error message, or ""),
// or, for an option without a value, the flag it sets; its help text.
struct optionspec {
    const char* name;
    const char* alias;
    const char* value;
    std::string (*apply)(options& opt, const std::string& value);
    bool options::*flag;
    const char* help;
};

std::string set_at(options& opt, const std::string& value) {
    opt.at_lists.push_back(value);
    return {};
}

std::string set_name(options& opt, const std::string& value) {
    opt.pending_name = value;
    return {};
}

std::string set_lib(options& opt, const std::string& value) {
    opt.lib = value;
    return {};
}

std::string set_columns(options& opt, const std::string& value);
std::string set_separator(options& opt, const std::string& value);
std::string set_plot(options& opt, const std::string& value);

std::string set_plot_size(options& opt, const std::string& value) {
    std::string error;
    parse_plot_size(value, opt.plot_layout, error);
    return error;
}

const optionspec option_table[] = {
    {"--at", nullptr, "LIST", set_at, nullptr,
     "abscissae apart by ',' (by ';' with --decimal-comma); may\n"
     "be repeated. Without --at they are read from standard input,\n"
     "one a line, and each is answered (every table in turn) as it\n"
     "is read"},
    {"--name", nullptr, "NAME", set_name, nullptr, "the name of the table from the next FILE"},
    {"--columns", nullptr, "X,Y[,Y...]", set_columns, nullptr,
     "the columns to read, each by its header name or by its\n"
     "number from 1 (--columns 2,3 for pandas' index column);\n"
     "several Y make one table of several columns"},
    {"--separator", nullptr, "SEP", set_separator, nullptr,
     "the CSV files' field separator: ',' (default), ';', tab,\n"
     "or space for any run of blanks and tabs"},
    {"--decimal-comma", nullptr, nullptr, nullptr, &options::decimal_comma,
     "numbers are written 1,5: in the CSV files (with --separator\n"
     "';', tab or space, or quoted between commas: 0,\"1,5\"), on\n"
     "standard input and in --at, whose values are then apart by\n"
     "';' (--at '0,5;2'); the output has decimal commas and ';'\n"
     "between its fields"},
    {"--sort", nullptr, nullptr, nullptr, &options::sort,
     "sort each table by x (points of equal x keep their file\n"
     "order)"},
    {"--unordered", nullptr, nullptr, nullptr, &options::unordered,
     "keep the file's order however the abscissae run: the\n"
     "library takes the first interval, in file order, whose end\n"
     "is above x"},
    {"--csv", nullptr, nullptr, nullptr, &options::csv,
     "print plain CSV: a header line 'table,x,y' (of several Y\n"
     "columns, their names), then 'name,x,y' lines, and no '#'\n"
     "lines"},
    {"--quiet", "-q", nullptr, nullptr, &options::quiet,
     "leave out the '# table' lines and the notes on standard\n"
     "error"},
    {"--line-buffered", nullptr, nullptr, nullptr, &options::line_buffered,
     "answer each abscissa from standard input on its own and\n"
     "write its lines at once (on a terminal they are anyway);\n"
     "else they are answered a block at a time, and always before\n"
     "more input is waited for"},
    {"--plot", nullptr, "FILE.svg", set_plot, nullptr,
     "draw every table: its points, interpolated lines, the\n"
     "extrapolated ends (dashed) and the values asked for. A file\n"
     "that is there is replaced only if zantrix-eval wrote it"},
    {"--plot-overlay", nullptr, nullptr, nullptr, &options::plot_overlay,
     "draw all tables in one panel, with a legend of tables"},
    {"--plot-size", nullptr, "WxH", set_plot_size, nullptr,
     "the picture's width and height in pixels, from 400x200\n"
     "to 20000x20000 (default: as large as the tables need)"},
    {"--lib", nullptr, "PATH", set_lib, nullptr,
     "the library to load (default: the one beside this program)"},
    {"--version", nullptr, nullptr, nullptr, &options::version, "the version of zantrix-eval"},
    {"--help", "-h", nullptr, nullptr, &options::help, "this text"},
};

// The options part of the help, from the table: each option's name, alias
// and value in a column, its text beside it.
std::string options_help() {
    constexpr std::size_t column = 19;
    std::string help;
    for (const auto& spec : option_table) {
        std::string head = std::string("  ") + spec.name;
        if (spec.alias != nullptr) head += std::string(", ") + spec.alias;
        if (spec.value != nullptr) head += std::string(" ") + spec.value;
        // A name too long for the column has its text on the next line.
        if (head.size() + 2 > column) head += "\n";
        head.resize(head.back() == '\n' ? head.size() + column : column, ' ');
        help += head;
        for (const char* p = spec.help; *p != '\0'; ++p) {
            help += *p;
            if (*p == '\n') help.append(column, ' ');
        }
        help += '\n';
    }
    return help;
}

std::string set_columns(options& opt, const std::string& value) {
    std::vector<std::string> fields;
    std::string why;
    if (!split_fields(value, fields, why) || fields.size() < 2)
        return "--columns: two columns or more, X,Y[,Y...] (names or numbers from 1), not '" +
               value + "'";
    std::vector<csvcolumn> columns;
    for (const auto& field : fields) {
        csvcolumn column;
        if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos) {
            if (field.size() > 9 || std::stoul(field) == 0)
                return "--columns: columns are numbered from 1, not '" + field + "'";
            column.number = std::stoul(field);
        } else {
            column.name = field;
        }
        // A table of one column may be x against itself (X,X); of several,
        // each column is read once.
        if (fields.size() > 2)
            for (const auto& earlier : columns)
                if (earlier.number == column.number && earlier.name == column.name)
                    return "--columns: '" + field + "' is given twice; a column can be chosen once";
        columns.push_back(column);
    }
    opt.format.x = columns.front();
    opt.format.y.assign(columns.begin() + 1, columns.end());
    opt.format.columns_given = true;
    return {};
}

std::string set_separator(options& opt, const std::string& value) {
    if (value == "," || value == ";" || value == "\t")
        opt.format.separator = value[0];
    else if (value == "tab" || value == "\\t")
        opt.format.separator = '\t';
    else if (value == "space" || value == " ")
        opt.format.separator = blank_separator;
    else
        return "--separator: one of ',', ';', tab or space, not '" + value + "'";
    return {};
}

std::string set_plot(options& opt, const std::string& value) {
    if (value.empty()) return "--plot needs a file name";
    opt.plot = value;
    return {};
}

void report(const std::string& message) {
    const std::string text = "zantrix-eval: " + printable(message) + "\n";
    write_all(stderr_fd, text.data(), text.size());
}

int usage_error(const std::string& message) {
    report(message);
    const char hint[] = "Try 'zantrix-eval --help'.\n";
    write_all(stderr_fd, hint, sizeof hint - 1);
    return exit_usage;
}

int input_error(const std::string& message) {
    report(message);
    return exit_input;
}

// Numbers apart by `separator`, each with `decimal` as its decimal mark.
bool parse_list(const std::string& list, char separator, char decimal,
                std::vector<double>& values) {
    std::string::size_type start = 0;
    for (;;) {
        const auto end = list.find(separator, start);
        double v = 0.0;
        if (parse_number(std::string_view(list).substr(start, end - start), v, decimal) !=
            numparse::ok)
            return false;
        values.push_back(v);
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool write_text(const std::string& text) {
    return write_all(stdout_fd, text.data(), text.size());
}

int write_error(int error) {
    return input_error(std::string("cannot write to standard output: ") + std::strerror(error));
}

// What the picture's options say together.
int finish_plot_args(options& opt) {
    if (opt.plot.empty())
        for (const auto& [given, name] : {std::pair{opt.plot_overlay, "--plot-overlay"},
                                          std::pair{opt.plot_layout.width > 0, "--plot-size"}})
            if (given)
                return usage_error(std::string(name) +
                                   " is for the picture of --plot FILE.svg, which is not given");
    const std::size_t columns = opt.format.y.size();
    if (opt.plot_overlay && columns > 1)
        return usage_error("--plot-overlay draws one curve a table; a table of several columns "
                           "(--columns X,Y,Y...) is drawn in a panel of its own");
    opt.plot_layout.overlay = opt.plot_overlay;
    if (const auto problem = layout_problem(opt.plot_layout, opt.files.size(), columns);
        !problem.empty())
        return usage_error(problem);
    return exit_ok;
}

// What the options say together, once all are read.
int finish_args(options& opt) {
    // With ',' between fields, a number with a decimal comma is quoted.
    if (opt.decimal_comma) opt.format.decimal = ',';
    if (opt.sort && opt.unordered) return usage_error("--sort and --unordered exclude each other");
    opt.format.order = opt.sort        ? csvorder::sort
                       : opt.unordered ? csvorder::unordered
                                       : csvorder::ascending;
    const char list_separator = opt.decimal_comma ? ';' : ',';
    for (const auto& list : opt.at_lists)
        if (!parse_list(list, list_separator, opt.format.decimal, opt.at))
            return usage_error("--at: not a list of numbers: '" + list + "'" +
                               (opt.decimal_comma ? " (with --decimal-comma: 0,5;1,5)" : ""));
    if (opt.pending_name)
        return usage_error("--name '" + *opt.pending_name + "' is not followed by a file");
    if (opt.files.empty()) return usage_error("no table files given");
    const auto from_stdin = std::count_if(opt.files.begin(), opt.files.end(),
                                          [](const source& s) { return s.path == "-"; });
    if (from_stdin > 1) return usage_error("only one table can come from standard input ('-')");
    if (from_stdin == 1 && opt.at_lists.empty())
        return usage_error("a table from standard input ('-') needs its abscissae from --at");
    return finish_plot_args(opt);
}

// Returns exit_ok, or the exit code after printing why (--help and
// --version: exit_ok with `done` set).
int parse_args(int argc, char** argv, options& opt, bool& done) {
    bool files_only = false;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            opt.files.push_back({arg, opt.pending_name});
            opt.pending_name.reset();
            continue;
        }
        if (arg == "--") {
            files_only = true;
            continue;
        }
        // "--opt VALUE" or "--opt=VALUE".
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        }
        const auto spec = std::find_if(
            std::begin(option_table), std::end(option_table), [&arg](const optionspec& s) {
                return arg == s.name || (s.alias != nullptr && arg == s.alias);
            });
        if (spec == std::end(option_table)) return usage_error("unknown option '" + arg + "'");
        if (spec->value == nullptr && value) return usage_error(arg + " takes no value");
        if (spec->value != nullptr && !value) {
            if (k + 1 >= argc) return usage_error(arg + " needs a value");
            value = argv[++k];
        }
        if (spec->flag != nullptr)
            opt.*spec->flag = true;
        else if (const std::string why = spec->apply(opt, *value); !why.empty())
            return usage_error(why);
        if (opt.help || opt.version) {
            done = true;
            const std::string shown =
                opt.version ? std::string("zantrix-eval ") + ZANTRIX_VERSION_STRING + "\n"
                            : usage_head + options_help() + usage_tail;
            return write_text(shown) ? exit_ok : write_error(errno);
        }
    }
    return finish_args(opt);
}

// How the plot's key names ordinate column j of `table`: its name in the
// header line, or its number in the file.
std::string column_label(const csvtable& table, std::size_t j) {
    const std::string& name = table.yheaders[j];
    return name.empty() ? "column " + std::to_string(table.yfields[j]) : name;
}

// The CSV output's header line: "table,x,y", or for tables of several
// columns the columns' names where every table has the same (else y1,
// y2, ...).
std::string csv_header(const std::vector<csvtable>& tables, const outputstyle& style) {
    const std::string separator(style.separator());
    std::string header = "table" + separator + "x";
    const std::size_t columns = tables.front().columns;
    if (columns == 1) return header + separator + "y\n";
    for (std::size_t j = 0; j < columns; ++j) {
        std::string name = tables.front().yheaders[j];
        for (const auto& table : tables)
            if (table.yheaders[j] != name) name.clear();
        header += separator +
                  csv_field(name.empty() ? "y" + std::to_string(j + 1) : printable(name), style);
    }
    return header + "\n";
}

// Reads every file named; the first that fails ends the run.
int read_tables(const options& opt, std::vector<csvtable>& tables) {
    for (const auto& [path, name] : opt.files) {
        csvtable table;
        std::string error;
        if (!read_csv(path, opt.format, table, error)) return input_error(error);
        if (name) table.name = *name;
        if (table.empty_records > 0 && !opt.quiet)
            report(table.path + ": " + std::to_string(table.empty_records) +
                   (table.empty_records == 1 ? " empty record" : " empty records") +
                   " at the end passed over (from line " + std::to_string(table.first_empty_line) +
                   ")");
        tables.push_back(std::move(table));
    }
    return exit_ok;
}

// Why `table` cannot be registered beside `earlier`, which the library
// took for the same name.
std::string name_taken(const csvtable& table, const csvtable& earlier) {
    const std::string head =
        table.path + ": table name '" + table.name + "' is already taken by " + earlier.path;
    if (table.name == earlier.name) return head + " (give another with --name)";
    // Names that differ as given: only part of each counts.
    return head + " ('" + earlier.name + "'): names count on their first " +
           std::to_string(ZANTRIX_NAME_BYTES) +
           " bytes, without leading or trailing blanks; give another with --name NAME before "
           "the file";
}

// The line that says a table is registered: its number, name, points,
// file and, of several, its columns.
std::string table_line(const csvtable& table, int32_t number) {
    const std::size_t n = table.x.size();
    std::string line = "# table " + std::to_string(number) + ": " + printable(table.name) + " (" +
                       std::to_string(n) + (n == 1 ? " point" : " points") + " from " +
                       printable(table.path);
    if (table.columns > 1) {
        // Each by its name, or its number where the file names none.
        line += "; columns ";
        for (std::size_t j = 0; j < table.columns; ++j)
            line +=
                (j > 0 ? ", " : "") + (table.yheaders[j].empty() ? std::to_string(table.yfields[j])
                                                                 : printable(table.yheaders[j]));
    }
    return line + ")\n";
}

// Registers every table with the library, and says so (# table lines).
int register_tables(const options& opt, const outputstyle& style, const library& lib,
                    const std::vector<csvtable>& tables, outbuffer& out,
                    std::vector<heldtable>& held) {
    static_assert(ZANTRIX_MAX_POINTS <= INT32_MAX, "a count of points is an int32_t");
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        // The reader stops at the limit; beyond it the library would end
        // the process.
        if (table.x.size() > ZANTRIX_MAX_POINTS || table.y.size() > ZANTRIX_MAX_POINTS)
            return input_error(table.path + ": more than " + std::to_string(ZANTRIX_MAX_POINTS) +
                               (table.columns == 1 ? " points" : " ordinates") +
                               ", the most a table can hold");
        const auto n = static_cast<int32_t>(table.x.size());
        const auto columns = static_cast<int32_t>(table.columns);
        const auto name_bytes = static_cast<int32_t>(table.name.size());
        const int32_t number =
            columns == 1
                ? lib.newtable(table.x.data(), table.y.data(), &n, table.name.data(), name_bytes)
                : lib.newtablecolumns(table.x.data(), table.y.data(), &n, &columns,
                                      table.name.data(), name_bytes);
        if (number == 0)
            return input_error(table.path + ": table '" + table.name +
                               "' not registered: more than " + std::to_string(ZANTRIX_MAX_TABLES) +
                               " tables");
        // The library keys tables by name: a second file under the same
        // name would replace the first.
        for (size_t u = 0; u < t; ++u)
            if (held[u].number == number) return input_error(name_taken(table, tables[u]));
        if (!opt.csv && !opt.quiet) out.put(table_line(table, number));
        held.push_back({number, columns, name_field(table.name, style)});
    }
    return exit_ok;
}

// Abscissae from standard input, one a line: blank lines and '#'
// comments are passed over, a UTF-8 byte order mark too; UTF-16 text is
// refused at its first line.
class abscissareader {
  public:
    explicit abscissareader(char decimal)
        : decimal_(decimal), in_(stdin_fd, [this] {
              if (before_wait) before_wait();
          }) {}
    abscissareader(const abscissareader&) = delete;
    abscissareader& operator=(const abscissareader&) = delete;

    // Runs before every read that may have to wait for input.
    std::function<void()> before_wait;

    // The next abscissa: 1 with it in v; 0 at the end of the input, or
    // when reading fails (read_error()); -1 with the message in `error`.
    int next(double& v, std::string& error) {
        std::string_view line;
        while (in_.next(line)) {
            if (in_.number() == 1)
                if (const auto bad = strip_byte_order_mark(line); !bad.empty()) {
                    error = "stdin:1: " + std::string(bad);
                    return -1;
                }
            const std::string_view text = content_of(line);
            if (text.empty()) continue;
            const numparse status = parse_number(text, v, decimal_);
            if (status == numparse::ok) return 1;
            error = "stdin:" + std::to_string(in_.number()) + ": " +
                    (status == numparse::out_of_range ? "does not fit a double: '"
                                                      : "not a number: '") +
                    std::string(line) + "'" + (digit_grouped(text) ? digit_grouping_note : "");
            return -1;
        }
        return 0;
    }
    int read_error() const { return in_.error(); }

  private:
    char decimal_;
    linereader in_;
};

// Standard input as far as it was read before the tables were
// registered: its abscissae, and how reading them stopped (1: more may
// follow; 0 or -1 with `error`, as abscissareader::next says).
struct earlyinput {
    bigvector<double> values;
    int status = 1;
    std::string error;
};

// Abscissae from standard input (those in `early` first), each answered
// in every table in turn. They are answered a block at a time, and always
// before the program waits for more input, so a program on the other end
// of a pipe sees each answer before it asks again; with --line-buffered
// (or on a terminal) each line at once.
int evaluate_stream(const options& opt, const outputstyle& style, const library& lib,
                    const std::vector<heldtable>& held, outbuffer& out, abscissareader& in,
                    const earlyinput& early, std::vector<double>* kept) {
    if (!opt.quiet && is_terminal(stdin_fd)) {
        out.flush();
        report("reading abscissae from standard input, one a line; end with Ctrl-D "
               "(Ctrl-Z, Enter on Windows), or give them with --at");
    }
    pendinganswers pending(lib, held, style);
    const auto answer_all = [&pending, &out] {
        pending.answer(out);
        out.flush();
    };
    in.before_wait = answer_all;
    const auto take = [&](double v) {
        pending.add(v);
        if (kept != nullptr) kept->push_back(v);
        if (opt.line_buffered)
            answer_all();
        else if (pending.full())
            pending.answer(out);
        return !out.failed();
    };
    for (const double v : early.values)
        if (!take(v)) return write_error(out.error());
    int status = early.status;
    std::string error = early.error;
    double v = 0.0;
    while (status > 0 && (status = in.next(v, error)) > 0)
        if (!take(v)) return write_error(out.error());
    if (status < 0) {
        answer_all();
        return input_error(error);
    }
    pending.answer(out);
    if (in.read_error() != 0)
        return input_error(std::string("stdin: cannot read: ") + std::strerror(in.read_error()));
    return exit_ok;
}

// The most abscissae read ahead (8 bytes each).
constexpr std::size_t read_ahead_most = std::size_t{1} << 21;

// How many of standard input's abscissae may be read while the tables
// load, 0 for none: some when they are streamed from a file. A file never
// makes the reader wait, as a pipe may for a program that waits for the
// answers before it writes on; line by line nothing is read ahead either.
// Each line holds two bytes at least.
std::size_t read_ahead_room(const options& opt) {
    if (!opt.at_lists.empty() || opt.line_buffered) return 0;
    const std::size_t bytes = input_size(stdin_fd);
    return bytes == 0 ? 0 : std::min(read_ahead_most, bytes / 2 + 1);
}

// read_tables, with standard input's first abscissae read into `early`
// meanwhile, until the tables are read (or `most` of them): the tables
// load on a thread of their own. Without the memory or the thread for
// that, the tables are read first, as on a pipe.
int read_tables_reading_ahead(const options& opt, std::vector<csvtable>& tables, abscissareader& in,
                              earlyinput& early, std::size_t most) {
    // Only what is filled is touched.
    try {
        early.values.reserve(most);
    } catch (const std::bad_alloc&) {
        return read_tables(opt, tables);
    }
    int status = exit_ok;
    bool out_of_memory = false;
    std::atomic<bool> loaded{false};
    std::thread loader;
    try {
        loader = std::thread([&] {
            try {
                status = read_tables(opt, tables);
            } catch (const std::bad_alloc&) {
                out_of_memory = true;
            }
            loaded.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return read_tables(opt, tables);
    }
    // Each abscissa has its room reserved: nothing here asks for memory
    // but the reader, for a line longer than its buffer.
    try {
        double v = 0.0;
        while (!loaded.load(std::memory_order_acquire) && early.values.size() < most &&
               (early.status = in.next(v, early.error)) > 0)
            early.values.push_back(v);
    } catch (const std::bad_alloc&) {
        loader.join();
        throw;
    }
    loader.join();
    if (out_of_memory) throw std::bad_alloc();
    return status;
}

// Every table at every abscissa: from --at table by table, else from
// standard input abscissa by abscissa (kept for the plot in opt.at).
int evaluate(options& opt, const outputstyle& style, const library& lib,
             const std::vector<heldtable>& held, outbuffer& out, std::optional<abscissareader>& in,
             const earlyinput& early) {
    if (!opt.at_lists.empty()) {
        for (const auto& table : held)
            answer_list(lib, table, opt.at, style, out);
        return exit_ok;
    }
    return evaluate_stream(opt, style, lib, held, out, *in, early,
                           opt.plot.empty() ? nullptr : &opt.at);
}

// Draws every table to opt.plot: a table of several columns as a curve a
// column in its panel, with a key of the columns' names.
int plot_tables(const options& opt, const std::vector<csvtable>& tables, const library& lib,
                const std::vector<heldtable>& held) {
    std::vector<plotseries> series;
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        const heldtable* h = &held[t];
        const size_t points = table.x.size();
        const std::string title = "table " + std::to_string(h->number) + ": " + table.name + " (" +
                                  std::to_string(points) + (points == 1 ? " point)" : " points)");
        const bool several = table.columns > 1;
        for (size_t j = 0; j < table.columns; ++j) {
            const auto column = static_cast<int32_t>(j);
            series.push_back(
                {title, table.xheader, table.yheaders[j], table.x,
                 std::span(table.y).subspan(j * points, points), opt.at,
                 [&lib, h, column](double v) { return column_value(lib, *h, column, v); },
                 several ? column_label(table, j) : "", several && j > 0});
        }
    }
    std::string error;
    if (!write_plot(opt.plot, series, opt.plot_layout, error)) return input_error(error);
    if (!opt.quiet) report("plot written to " + opt.plot);
    return exit_ok;
}

// Refuses a file for the picture that is in use or that it did not write,
// before anything is read or written.
int check_plot(const options& opt) {
    std::vector<std::string> inputs;
    for (const auto& file : opt.files)
        inputs.push_back(file.path);
    const plottarget target = check_plot_target(opt.plot, inputs, opt.at_lists.empty());
    switch (target.status) {
    case plottarget::usable:
        return exit_ok;
    case plottarget::refused:
        return usage_error(target.reason);
    default:
        return input_error(target.reason);
    }
}

int run(int argc, char** argv) {
    options opt;
    bool done = false;
    if (const int status = parse_args(argc, argv, opt, done); status != exit_ok || done)
        return status;
    if (!opt.plot.empty())
        if (const int status = check_plot(opt); status != exit_ok) return status;
    if (is_terminal(stdout_fd)) opt.line_buffered = true;
    const outputstyle style{opt.csv, opt.decimal_comma};

    std::vector<csvtable> tables;
    // Standard input's abscissae, where they come from there.
    std::optional<abscissareader> in;
    if (opt.at_lists.empty()) {
        binary_standard_input();
        in.emplace(opt.format.decimal);
    }
    earlyinput early;
    const std::size_t room = read_ahead_room(opt);
    if (const int status = room > 0 ? read_tables_reading_ahead(opt, tables, *in, early, room)
                                    : read_tables(opt, tables);
        status != exit_ok)
        return status;

    library lib;
    std::string error;
    const std::string path = opt.lib.empty() ? default_library_path(argv[0]) : opt.lib;
    if (!load(path, lib, error)) return input_error("cannot load the library: " + error);
    if (opt.format.y.size() > 1 && (lib.newtablecolumns == nullptr || lib.ytablecolumns == nullptr))
        return input_error("the library " + path +
                           " does not export NewTableColumns and yTableColumns (an older "
                           "version?), which tables of several columns need; --columns X,Y "
                           "reads a table of one");

    outbuffer out(stdout_fd);
    if (opt.csv) out.put(csv_header(tables, style));
    std::vector<heldtable> held;
    if (const int status = register_tables(opt, style, lib, tables, out, held); status != exit_ok)
        return status;
    if (const int status = evaluate(opt, style, lib, held, out, in, early); status != exit_ok)
        return status;
    if (!out.flush()) return write_error(out.error());
    if (!close_fd(stdout_fd)) return write_error(errno);

    if (!opt.plot.empty())
        if (const int status = plot_tables(opt, tables, lib, held); status != exit_ok)
            return status;
    unload(lib);
    return exit_ok;
}

} // namespace

int main(int argc, char** argv) {
    argv = utf8_arguments(argc, argv);
    // Nothing here throws but a request for memory; running out is an
    // input error like any other, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("zantrix-eval: out of memory\n", stderr);
        return exit_input;
    }
}
