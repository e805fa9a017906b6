#include "csvfields.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace zantrixcli {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool ends_field(char c) {
    return c == '#';
}

} // namespace

std::size_t csvsplitter::skip_blanks(std::string_view line, std::size_t p) const {
    // With tabs as separators only spaces are blanks around a field.
    while (p < line.size() && (line[p] == ' ' || (line[p] == '\t' && separator_ != '\t')))
        ++p;
    return p;
}

csvsplitter::csvsplitter(char separator) : separator_(separator) {
    stops_[static_cast<unsigned char>('#')] = true;
    if (separator == blank_separator) stops_[static_cast<unsigned char>('\t')] = true;
    stops_[static_cast<unsigned char>(separator)] = true;
}

void csvsplitter::hold(std::string_view line) {
    const std::less<const char*> before;
    for (auto& field : fields_)
        if (!before(field.data(), line.data()) &&
            !before(line.data() + line.size(), field.data())) {
            owned_.emplace_back(field);
            field = owned_.back();
        }
}

std::size_t csvsplitter::close_quote(std::string_view line, std::size_t p) {
    std::size_t mark = p; // the content from here is not in partial_ yet
    for (;;) {
        const std::size_t q = line.find('"', p);
        if (q == none) {
            // The field holds a line end: keep what it has so far, and the
            // fields before it, which live in this line.
            partial_.append(line.substr(mark));
            partial_ += '\n';
            copying_ = true;
            hold(line);
            return none;
        }
        if (q + 1 < line.size() && line[q + 1] == '"') { // "" is one quote
            partial_.append(line.substr(mark, q + 1 - mark));
            copying_ = true;
            mark = p = q + 2;
            continue;
        }
        if (copying_) {
            partial_.append(line.substr(mark, q - mark));
            owned_.push_back(std::move(partial_));
            partial_.clear();
            copying_ = false;
            add(owned_.back(), true);
        } else {
            add(line.substr(mark, q - mark), true);
        }
        return q + 1;
    }
}

// The common line at once: two fields around one separator, neither
// starting with a quote (so the line holds no quoted field, and a '#'
// starts a comment wherever it is). False for any other line, which
// scan() then splits.
bool csvsplitter::split_two(std::string_view line) {
    const std::size_t end = std::min(line.find('#'), line.size());
    const char* data = line.data();
    const void* found = std::memchr(data, separator_, end);
    if (found == nullptr) return false;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    if (std::memchr(data + at + 1, separator_, end - at - 1) != nullptr) return false;
    const auto field = [&](std::size_t s, std::size_t e) {
        s = skip_blanks(line, s);
        while (e > s && (line[e - 1] == ' ' || (line[e - 1] == '\t' && separator_ != '\t')))
            --e;
        return line.substr(s, e - s);
    };
    const std::string_view x = field(0, at);
    const std::string_view y = field(at + 1, end);
    if ((!x.empty() && x.front() == '"') || (!y.empty() && y.front() == '"')) return false;
    add(x, false);
    add(y, false);
    return true;
}

std::size_t csvsplitter::past_quote(std::string_view line, std::size_t after) {
    const std::size_t n = line.size();
    const bool blanks = separator_ == blank_separator;
    // Blanks, then a separator, a comment or the line's end.
    const std::size_t s = skip_blanks(line, after);
    if (s == n || ends_field(line[s])) return none;
    if (blanks && s > after) return s;
    if (!blanks && line[s] == separator_) return s + 1;
    error_ =
        "text after a closing quote: '" + std::string(line.substr(0, std::min(n, s + 16))) + "'";
    return none;
}

std::size_t csvsplitter::field_end(std::string_view line, std::size_t s, std::size_t& hash) const {
    const std::size_t n = line.size();
    if (separator_ == blank_separator) {
        std::size_t e = s;
        while (e < n && !stops_[static_cast<unsigned char>(line[e])])
            ++e;
        return e;
    }
    // memchr for the separator, up to the comment (searched for again only
    // past a '#' inside quotes).
    if (hash < s) hash = std::min(line.find('#', s), n);
    const void* found = std::memchr(line.data() + s, separator_, hash - s);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(found) - line.data())
               : hash;
}

bool csvsplitter::scan(std::string_view line, std::size_t p, bool inside) {
    const std::size_t n = line.size();
    const char sep = separator_;
    const bool blanks = sep == blank_separator;
    std::size_t hash = blanks ? n : std::min(line.find('#'), n); // the first '#' from p on
    for (;;) {
        if (inside) {
            const std::size_t after = close_quote(line, p);
            if (after == none) return false;
            inside = false;
            p = past_quote(line, after);
            if (p == none) return true;
        }
        // At a field's start: a quoted field, or one up to the next separator.
        const std::size_t s = skip_blanks(line, p);
        if (s < n && line[s] == '"') {
            inside = true;
            copying_ = false;
            partial_.clear();
            p = s + 1;
            continue;
        }
        const std::size_t e = field_end(line, s, hash);
        const bool last = e == n || ends_field(line[e]);
        std::size_t t = e;
        while (t > s && (line[t - 1] == ' ' || (line[t - 1] == '\t' && sep != '\t')))
            --t;
        if (count_ == 0 && t == s && last) return true; // a blank or comment line
        add(line.substr(s, t - s), false);
        if (last) return true;
        if (blanks) {
            p = skip_blanks(line, e);
            if (p == n || ends_field(line[p])) return true;
        } else {
            p = e + 1;
        }
    }
}

bool csvsplitter::more(std::string_view line) {
    return scan(line, 0, true);
}

bool split_fields(std::string_view text, std::vector<std::string>& fields, std::string& error) {
    csvsplitter split(',');
    if (!split.start(text)) {
        error = "a quote is not closed";
        return false;
    }
    if (!split.error().empty()) {
        error = split.error();
        return false;
    }
    fields.assign(split.fields().begin(), split.fields().end());
    return true;
}

} // namespace zantrixcli
