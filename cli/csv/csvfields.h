// The fields of a CSV record, RFC 4180 style: a field in double quotes may
// hold separators, '#' and line ends, and "" stands for one quote inside
// it. Outside quotes '#' starts a comment, and blanks around a field are
// not part of it. A quote inside a field that does not start with one is
// an ordinary character, as spreadsheets read it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zantrixcli {

// The separator that stands for any run of blanks and tabs (the columns
// gnuplot and Fortran programs write); leading and trailing blanks then
// make no field.
constexpr char blank_separator = ' ';

class csvsplitter {
  public:
    // `separator` is ',', ';', '\t' or blank_separator.
    explicit csvsplitter(char separator);

    // Fields from index `n` on are counted but not kept (a line of a
    // million separators costs no memory). Applies from the next record.
    void keep(std::size_t n) { keep_ = n; }

    // Splits `line` as a record's first line. True when the record is
    // complete; false when a quoted field runs on past the line's end:
    // then hand over the next line with more(), until it returns true.
    // The kept fields are valid until the next start(); those taken from
    // a line stay valid past it only once the record continues onto
    // another line (they are copied then).
    bool start(std::string_view line) {
        fields_.clear();
        if (!owned_.empty()) owned_.clear();
        count_ = 0;
        ends_empty_ = false;
        filled_ = false;
        if (!error_.empty()) error_.clear();
        return (separator_ != blank_separator && split_two(line)) || scan(line, 0, false);
    }
    bool more(std::string_view line);

    // The fields kept, in order (quotes taken off, "" made one quote).
    const std::vector<std::string_view>& fields() const { return fields_; }
    // How many fields the record has: 0 for a blank or comment line.
    std::size_t count() const { return count_; }
    // Whether the last field is empty and unquoted, as from a line that
    // ends in a separator.
    bool ends_empty() const { return ends_empty_; }
    // Whether every field, kept or not, is empty (quoted or not), as in
    // the ',' alone that a spreadsheet writes for a blank row.
    bool all_empty() const { return count_ > 0 && !filled_; }
    // What is wrong with the record ("" when nothing): text after a
    // closing quote.
    const std::string& error() const { return error_; }

  private:
    bool split_two(std::string_view line);
    bool scan(std::string_view line, std::size_t p, bool inside);
    std::size_t close_quote(std::string_view line, std::size_t p);
    // Where the record goes on after the closing quote at `after`: the
    // next field's start, or npos when it ends there (the line's end, a
    // comment, or text after the quote, which is the record's error).
    std::size_t past_quote(std::string_view line, std::size_t after);
    // The end of the unquoted field from `s`: its separator, a comment or
    // the line's end. `hash` is the first '#' from the last search on.
    std::size_t field_end(std::string_view line, std::size_t s, std::size_t& hash) const;
    void add(std::string_view field, bool quoted_field) {
        if (count_ < keep_) fields_.push_back(field);
        ++count_;
        ends_empty_ = !quoted_field && field.empty();
        filled_ = filled_ || !field.empty();
    }
    void hold(std::string_view line);
    std::size_t skip_blanks(std::string_view line, std::size_t p) const;

    char separator_;
    bool stops_[256] = {}; // the bytes that end an unquoted field
    std::size_t keep_ = static_cast<std::size_t>(-1);
    std::vector<std::string_view> fields_;
    std::size_t count_ = 0;
    bool ends_empty_ = false;
    bool filled_ = false; // a field so far is not empty
    std::string error_;
    std::deque<std::string> owned_; // fields that are not a slice of a line
    std::string partial_;           // a quoted field's text, when it is copied
    bool copying_ = false;          // (it runs over lines, or holds "")
};

// All the fields of one line of text (quotes allowed) with ',' between
// them; false with the reason in `error` when a quote is not closed or
// text follows a closing quote.
bool split_fields(std::string_view text, std::vector<std::string>& fields, std::string& error);

} // namespace zantrixcli
