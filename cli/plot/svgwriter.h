// One writer for the SVG documents: elements with their attributes in
// order, every value and every text escaped in one place.
#pragma once

#include "displaytext.h"
#include "numtext.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace zantrixcli {

// The XML declaration every document starts with, on a line of its own.
constexpr std::string_view xml_declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// One writer for every element: names and attributes in order, every value
// and every text escaped in one place (xml_text, which also makes any
// byte sequence valid UTF-8).
class xmlwriter {
  public:
    struct attr {
        std::string_view name;
        std::string value;
        attr(std::string_view n, std::string_view v) : name(n), value(v) {}
        attr(std::string_view n, const char* v) : name(n), value(v) {}
        attr(std::string_view n, const std::string& v) : name(n), value(v) {}
        attr(std::string_view n, double v) : name(n), value(fixed_text(v, 2)) {}
    };
    using attrs = std::initializer_list<attr>;

    void open(std::string_view name, attrs list = {}) {
        start(name, list);
        out_ += ">\n";
        ++depth_;
    }
    void close(std::string_view name) {
        --depth_;
        indent();
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }
    void empty(std::string_view name, attrs list) {
        start(name, list);
        out_ += "/>\n";
    }
    void text(std::string_view name, attrs list, std::string_view content) {
        start(name, list);
        out_ += '>';
        out_ += xml_text(content);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }
    void declaration() {
        out_ += xml_declaration;
        out_ += '\n';
    }
    std::string take() { return std::move(out_); }

  private:
    void indent() { out_.append(static_cast<size_t>(2 * depth_), ' '); }
    void start(std::string_view name, attrs list) {
        indent();
        out_ += '<';
        out_ += name;
        for (const auto& a : list) {
            out_ += ' ';
            out_ += a.name;
            out_ += "=\"";
            out_ += xml_text(a.value);
            out_ += '"';
        }
    }

    std::string out_;
    int depth_ = 0;
};

} // namespace zantrixcli
