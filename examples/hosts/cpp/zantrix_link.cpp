// A C++ host linked against the Zantrix library: the import library
// zantrix.dll.a (or one made from zantrix.def) on Windows, libzantrix.so
// elsewhere. It registers the table 0,1,2 -> 0,10,20 and evaluates it
// inside, beyond both ends, and under numbers that name no table, one
// abscissa at a time and then a whole array in one call; then registers a
// table of two columns and evaluates both in one call.
//
//   c++ -std=c++20 -I include zantrix_link.cpp -L lib -lzantrix -o zantrix_link
#include "zantrix.h"

#include <array>
#include <cstdio>
#include <string_view>

int main() {
    const std::array x{0.0, 1.0, 2.0};
    const std::array y{0.0, 10.0, 20.0};
    const auto n = static_cast<int32_t>(x.size());
    constexpr std::string_view name = "ramp";
    const int32_t ramp =
        NewTable(x.data(), y.data(), &n, name.data(), static_cast<int32_t>(name.size()));
    std::printf("ramp is table %d\n", static_cast<int>(ramp));

    for (const auto& [at, label] :
         {std::pair{0.5, "yTable(0.5) = "}, std::pair{3.0, "yTable(3)   = "},
          std::pair{-1.0, "yTable(-1)  = "}})
        std::printf("%s%8.3f\n", label, yTable(&at, &ramp));

    const double half = 0.5;
    const int32_t unknown = 99;
    std::printf("table 99    = %8.3f\n", yTable(&half, &unknown));
    std::printf("no table    = %8.3f\n", yTable(&half, nullptr));

    // The whole array in one call: values[k] = yTable(&at[k], &ramp). The
    // count goes by reference too; the result is the count written.
    const std::array at{0.5, 3.0, -1.0};
    std::array<double, at.size()> values{};
    const auto count = static_cast<int32_t>(at.size());
    const auto print = [&values](const char* label, int32_t written) {
        std::printf("%s%d:", label, static_cast<int>(written));
        for (const double value : values)
            std::printf("%9.3f", value);
        std::printf("\n");
    };
    print("yTableArray(0.5, 3, -1) returns ", yTableArray(at.data(), &ramp, &count, values.data()));
    // A number that names no table: zeros over the previous results.
    print("yTableArray on table 99 returns ",
          yTableArray(at.data(), &unknown, &count, values.data()));

    // Two columns of ordinates over the abscissae 1, 2, 4, one column after
    // the other (ordinate i of column j at wide_y[j * 3 + i]).
    const std::array wide_x{1.0, 2.0, 4.0};
    const std::array wide_y{10.0, 20.0, 40.0, 0.0, -1.0, 5.0};
    const int32_t columns = 2;
    const int32_t wide = NewTableColumns(wide_x.data(), wide_y.data(), &n, &columns, "wide", 4);
    std::printf("wide is table %d, 2 columns\n", static_cast<int>(wide));

    // Both columns at three abscissae in one call, into a column-major
    // output: column j of the results at both[j * 3 .. j * 3 + 2].
    const std::array wide_at{0.0, 1.5, 5.0};
    std::array<double, 6> both{};
    const int32_t written = yTableColumns(wide_at.data(), &wide, &count, &columns, both.data());
    std::printf("yTableColumns(0, 1.5, 5) returns %d:\n", static_cast<int>(written));
    for (int j = 0; j < columns; ++j) {
        std::printf("  column %d:", j + 1);
        for (int k = 0; k < count; ++k)
            std::printf("%9.3f", both[static_cast<size_t>(j * count + k)]);
        std::printf("\n");
    }
    return 0;
}
