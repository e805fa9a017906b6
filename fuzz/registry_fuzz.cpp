// Fuzz target "registry": a sequence of NewTable, NewTableColumns, yTable,
// yTableArray and yTableColumns calls through the exports, each checked
// against a plain model of the registry.
//
// Every input starts from an empty registry. Ops (op byte % 8; the rest of
// the op byte holds flags):
//   0-2  NewTable: name length (signed byte, -128 = INT32_MIN), that many
//        name bytes, point count n (signed byte, -128 = INT32_MIN), then n
//        abscissae and n ordinates (value codes, see fuzzinput.h).
//        Flag 8: null pointers for arrays of no elements (both when
//        n <= 0, the ordinates when the column count is <= 0); flag 16:
//        null name when the length is <= 0. Flag 32: NewTableColumns, a column count
//        (signed byte, -128 = INT32_MIN, up to 4) following n, then n
//        abscissae and n times that many ordinates (none for a count of 0
//        or less).
//        Op 2 registers a long table made of those points: each interval
//        between two given abscissae cut into 64 steps (the last point's
//        continued by steps of 1/64), the ordinates held over each
//        interval's steps, so that up to 127 given points make up to
//        8,128, whose guide, where they rise, is a block of its own.
//   3-4  yTable: number mode (0 mod 4: null number, else a signed byte
//        follows), abscissa.
//   5    yTable with a full 32-bit number, abscissa.
//   6    yTable of every number from -1 to count + 2 and the null number,
//        at one abscissa.
//   With flag 32, ops 3-6 call yTableArray instead: where they read one
//   abscissa, a count follows (signed byte, -128 = INT32_MIN, up to 127)
//   and then that many abscissae; flag 64 evaluates them in place. With
//   flag 64 alone they call yTableColumns: a column count (signed byte as
//   above, up to 6), then the count and abscissae as for yTableArray;
//   flag 8 lays the output's first column over the abscissae.
//   7    NewTable under the name of a registered table (byte: which) with
//        0-3 leading and 0-3 trailing blanks added, then n and data as in 0
//        (NewTableColumns with flag 32).
// Any op byte with bit 7 set is followed by a mode byte: the call runs
// under that combination of rounding, FTZ and DAZ (fuzzinput.h), and its
// reference value is computed under it too.
// Each argument lives in a heap block of exactly its size, freed after the
// call: a read beyond the n points or the name's length, or a reference
// kept to the caller's arrays, is a use AddressSanitizer reports.
//
// After every NewTable the whole registry (count, names, counts, data bit
// for bit) and the storage in use are compared with the model; every
// yTable result with the reference evaluator (bit for bit; numbers that
// denote no table must give +0.0 exactly); every yTableArray result
// element by element with yTable's and the reference's, and its count
// (0 for a number that denotes no table or a count of 0 or less); every
// yTableColumns element with the reference's for its column, bit for bit
// (NaN payloads included, as everywhere here), the columns beyond the
// table's untouched, all of them +0.0 for a number that denotes no table,
// nothing written for a count or column count of 0 or less. NewTable and
// NewTableColumns must hand the caller's MXCSR back as they found it.
#include "fuzzinput.h"
#include "registry.h"
#include "storage.h"
#include "tablecount.h"
#include "tablerecord.h"
#include "tableregistry.h"
#include "zantrix.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zantrixfuzz;

namespace {

constexpr int slots = ZANTRIX_MAX_TABLES;
constexpr int width = ZANTRIX_NAME_BYTES;
using normalname = std::array<char, width>;

struct modeltable {
    normalname name;
    int32_t ny;               // columns
    std::vector<double> x, y; // y: ny columns of x.size(), one after the other
};

// The name rule written out again: drop leading 0x20 bytes, then cut or
// blank-fill to 30 bytes. A negative length is an empty name.
normalname normalise(const char* name, int32_t length) {
    std::string s = length > 0 ? std::string(name, static_cast<size_t>(length)) : "";
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    s.resize(width, ' ');
    normalname n;
    std::memcpy(n.data(), s.data(), width);
    return n;
}

struct model {
    std::vector<modeltable> tables;

    int32_t add(const normalname& name, int32_t ny, std::vector<double> x, std::vector<double> y) {
        for (size_t k = 0; k < tables.size(); ++k)
            if (tables[k].name == name) {
                tables[k] = {name, ny, std::move(x), std::move(y)};
                return static_cast<int32_t>(k + 1);
            }
        if (tables.size() == slots) return 0;
        tables.push_back({name, ny, std::move(x), std::move(y)});
        return static_cast<int32_t>(tables.size());
    }

    bool denotes(const int32_t* number) const {
        return number != nullptr && *number >= 1 && *number <= static_cast<int32_t>(tables.size());
    }

    // The value yTable must give for a number that denotes a table (column
    // 1, or 0.0 with no column); of column j (from 0) with `column`.
    double value(int32_t number, double v) const {
        return tables[number - 1].ny < 1 ? 0.0 : column(number, 0, v);
    }
    double column(int32_t number, int32_t j, double v) const {
        const modeltable& t = tables[number - 1];
        return zantrixtest::reference_value(t.x.data(), t.y.data(),
                                            static_cast<int32_t>(t.x.size()), j, v);
    }
};

bool same_data(const double* a, const std::vector<double>& b) {
    for (size_t k = 0; k < b.size(); ++k)
        if (bits(a[k]) != bits(b[k])) return false;
    return true;
}

void check_registry(const model& m) {
    require(zantrix::tablecount.load() == static_cast<int32_t>(m.tables.size()), "table count");
    int64_t held = 0;
    for (size_t k = 0; k < m.tables.size(); ++k) {
        const zantrix::tablerecord& rec = zantrix::tableregistry[k];
        const modeltable& t = m.tables[k];
        require(std::memcmp(rec.name, t.name.data(), width) == 0, "stored name");
        require(rec.nx == static_cast<int32_t>(t.x.size()) && rec.ny == t.ny, "stored counts");
        require(same_data(rec.x, t.x) && same_data(rec.y, t.y), "stored data");
        // A long table's guide has a block of its own, whatever its points.
        held += static_cast<int64_t>(t.x.size() + t.y.size()) * 8 +
                zantrix::guideblockbytes(static_cast<int32_t>(t.x.size()));
    }
    require(zantrix::storage_inuse() == held, "storage in use");
}

// Allocates exactly `count` doubles (a unique block even for none).
std::unique_ptr<double[]> doubles(fuzzinput& in, size_t count) {
    auto a = std::make_unique<double[]>(count);
    for (size_t k = 0; k < count; ++k)
        a[k] = in.value();
    return a;
}

// Op 2's long table: `points` given abscissae and `columns` columns of
// ordinates made `longsteps` times as long (see the op's description), in
// new blocks of exactly their size.
constexpr size_t longsteps = 64;

void lengthen(std::unique_ptr<double[]>& x, std::unique_ptr<double[]>& y, size_t points,
              size_t columns) {
    auto lx = std::make_unique<double[]>(points * longsteps);
    auto ly = std::make_unique<double[]>(points * longsteps * columns);
    for (size_t i = 0; i < points; ++i) {
        const double step =
            (i + 1 < points ? x[i + 1] - x[i] : 1.0) / static_cast<double>(longsteps);
        for (size_t r = 0; r < longsteps; ++r)
            lx[i * longsteps + r] = x[i] + static_cast<double>(r) * step;
        for (size_t j = 0; j < columns; ++j)
            for (size_t r = 0; r < longsteps; ++r)
                ly[(j * points + i) * longsteps + r] = y[j * points + i];
    }
    x = std::move(lx);
    y = std::move(ly);
}

void newtable(fuzzinput& in, model& m, uint8_t flags, int mode, const std::string& name,
              int32_t namelen, bool islong = false) {
    const bool columns = (flags & 32) != 0;
    int32_t n = count_from(in.sbyte(), 127);
    const int32_t ny = columns ? count_from(in.sbyte(), 4) : 1;
    size_t points = n > 0 ? static_cast<size_t>(n) : 0;
    const size_t cols = ny > 0 ? static_cast<size_t>(ny) : 0;
    size_t cells = points * cols;
    auto x = doubles(in, points);
    auto y = doubles(in, cells);
    if (islong && points > 0) {
        lengthen(x, y, points, cols);
        points *= longsteps;
        cells = points * cols;
        n = static_cast<int32_t>(points);
    }
    const bool nulldata = cells == 0 && (flags & 8) != 0;
    const bool nullname = namelen <= 0 && (flags & 16) != 0;

    auto namecopy = std::make_unique<char[]>(name.size());
    std::memcpy(namecopy.get(), name.data(), name.size());
    auto count = std::make_unique<int32_t>(n);
    auto columncount = std::make_unique<int32_t>(ny);

    int32_t number = 0;
    {
        const undermode during(mode);
        const uint32_t before = zantrixtest::get_mxcsr();
        const double* xs = nulldata && points == 0 ? nullptr : x.get();
        const double* ys = nulldata ? nullptr : y.get();
        const char* named = nullname ? nullptr : namecopy.get();
        number = columns ? NewTableColumns(xs, ys, count.get(), columncount.get(), named, namelen)
                         : NewTable(xs, ys, count.get(), named, namelen);
        // The first call masks every exception; nothing else may change.
        require((zantrixtest::get_mxcsr() | 0x1F80u) == (before | 0x1F80u),
                "NewTable left the caller's MXCSR changed");
    }
    const int32_t expected = m.add(normalise(name.data(), namelen), ny > 0 ? ny : 0,
                                   std::vector<double>(x.get(), x.get() + points),
                                   std::vector<double>(y.get(), y.get() + cells));
    require(number == expected, "NewTable's number");
    check_registry(m);
}

void ytable(const model& m, int mode, const int32_t* number, double v) {
    auto cell = std::make_unique<double>(v);
    std::unique_ptr<int32_t> numbercell;
    if (number != nullptr) numbercell = std::make_unique<int32_t>(*number);
    const undermode during(mode);
    const double got = yTable(cell.get(), numbercell.get());
    if (m.denotes(number))
        require(same_bits(got, m.value(*number, v)), "yTable's value");
    else
        require(bits(got) == 0, "a number that denotes no table gives +0.0");
}

// The abscissae of an array call: a count and, for a positive one, that
// many values.
struct arraycall {
    int32_t count;
    std::vector<double> v;
};

arraycall abscissae(fuzzinput& in) {
    arraycall a{count_from(in.sbyte(), 127), {}};
    for (int32_t k = 0; k < a.count; ++k)
        a.v.push_back(in.value());
    return a;
}

void ytablearray(const model& m, int mode, const int32_t* number, const arraycall& a,
                 bool inplace) {
    // Blocks of exactly the array's size (a unique block even for none):
    // an element written or read beyond the count is reported.
    const size_t n = a.v.size();
    auto x = std::make_unique<double[]>(n);
    auto y = std::make_unique<double[]>(n);
    std::copy(a.v.begin(), a.v.end(), x.get());
    for (size_t k = 0; k < n; ++k)
        y[k] = frombits(0x7FF4DEADBEEF0001); // a NaN no evaluation gives
    auto count = std::make_unique<int32_t>(a.count);
    std::unique_ptr<int32_t> numbercell;
    if (number != nullptr) numbercell = std::make_unique<int32_t>(*number);
    double* out = inplace ? x.get() : y.get();
    const undermode during(mode);
    const int32_t returned = yTableArray(x.get(), numbercell.get(), count.get(), out);
    const bool denotes = m.denotes(number);
    require(returned == (denotes && a.count > 0 ? a.count : 0), "yTableArray's count");
    for (size_t k = 0; k < n; ++k) {
        if (!inplace) require(bits(x[k]) == bits(a.v[k]), "yTableArray wrote the abscissae");
        if (!denotes) {
            require(bits(out[k]) == 0, "a number that denotes no table gives +0.0 everywhere");
            continue;
        }
        double v = a.v[k];
        require(same_bits(out[k], yTable(&v, numbercell.get())), "yTableArray is not yTable");
        require(same_bits(out[k], m.value(*number, v)), "yTableArray's value");
    }
}

// yTableColumns into an output of count rows and `columns` columns, in a
// block of exactly that size (its first column over the abscissae when
// `over`).
void ytablecolumns(const model& m, int mode, const int32_t* number, int32_t columns,
                   const arraycall& a, bool over) {
    const size_t rows = a.v.size();
    const size_t cols = columns > 0 ? static_cast<size_t>(columns) : 0;
    const bool inplace = over && rows > 0 && cols > 0;
    const double unwritten = frombits(0x7FF4DEADBEEF0001); // a NaN no evaluation gives
    auto x = std::make_unique<double[]>(rows);
    auto y = std::make_unique<double[]>(rows * cols);
    std::copy(a.v.begin(), a.v.end(), x.get());
    for (size_t k = 0; k < rows * cols; ++k)
        y[k] = inplace && k < rows ? a.v[k] : unwritten;
    auto count = std::make_unique<int32_t>(a.count);
    auto columncount = std::make_unique<int32_t>(columns);
    std::unique_ptr<int32_t> numbercell;
    if (number != nullptr) numbercell = std::make_unique<int32_t>(*number);
    const undermode during(mode);
    const int32_t returned = yTableColumns(inplace ? y.get() : x.get(), numbercell.get(),
                                           count.get(), columncount.get(), y.get());
    const bool denotes = m.denotes(number);
    const bool writes = a.count > 0 && columns > 0;
    require(returned == (denotes && writes ? a.count : 0), "yTableColumns's count");
    const int32_t ny = denotes ? m.tables[*number - 1].ny : 0;
    for (size_t j = 0; j < cols; ++j)
        for (size_t k = 0; k < rows; ++k) {
            const double got = y[j * rows + k];
            if (!denotes) {
                require(bits(got) == 0, "a number that denotes no table gives +0.0 everywhere");
            } else if (static_cast<int32_t>(j) < ny) {
                const double want = m.column(*number, static_cast<int32_t>(j), a.v[k]);
                require(same_bits(got, want), "yTableColumns's value");
            } else {
                const double before = inplace && j == 0 ? a.v[k] : unwritten;
                require(bits(got) == bits(before), "yTableColumns wrote beyond the table");
            }
        }
    for (size_t k = 0; k < rows && !inplace; ++k)
        require(bits(x[k]) == bits(a.v[k]), "yTableColumns wrote the abscissae");
}

// An evaluation op's arguments after its number: yTable's abscissa, or
// the array calls' count and abscissae (after yTableColumns's column count).
struct evalcall {
    uint8_t op;
    int mode;
    int32_t outcols;
    arraycall a;
    double v;
};

evalcall readcall(fuzzinput& in, uint8_t op, int mode) {
    evalcall c{op, mode, 0, {}, 0.0};
    const bool array = (op & 32) != 0;
    const bool columns = !array && (op & 64) != 0;
    if (columns) c.outcols = count_from(in.sbyte(), 6);
    if (array || columns)
        c.a = abscissae(in);
    else
        c.v = in.value();
    return c;
}

// The op's call for `number` (null: the null number).
void run(const model& m, const evalcall& c, const int32_t* number) {
    const bool array = (c.op & 32) != 0;
    const bool inplace = (c.op & 64) != 0;
    if (array)
        ytablearray(m, c.mode, number, c.a, inplace);
    else if (inplace)
        ytablecolumns(m, c.mode, number, c.outcols, c.a, (c.op & 8) != 0);
    else
        ytable(m, c.mode, number, c.v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zantrixtest::clear_registry();
    fuzzinput in(data, size);
    model m;
    while (!in.empty()) {
        const uint8_t op = in.byte();
        const int mode = callmode(in, op);
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {
            const int32_t length = count_from(in.sbyte(), 127);
            size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
            bytes = std::min(bytes, in.left());
            std::string name;
            for (size_t k = 0; k < bytes; ++k)
                name += static_cast<char>(in.byte());
            newtable(in, m, op, mode, name, length > 0 ? static_cast<int32_t>(bytes) : length,
                     op % 8 == 2);
            break;
        }
        case 3:
        case 4: {
            const bool null = in.byte() % 4 == 0;
            const int32_t number = null ? 0 : in.sbyte();
            run(m, readcall(in, op, mode), null ? nullptr : &number);
            break;
        }
        case 5: {
            const auto number = static_cast<int32_t>(static_cast<uint32_t>(in.word(4)));
            run(m, readcall(in, op, mode), &number);
            break;
        }
        case 6: {
            const evalcall c = readcall(in, op, mode);
            run(m, c, nullptr);
            for (int32_t number = -1; number <= zantrix::tablecount.load() + 2; ++number)
                run(m, c, &number);
            break;
        }
        case 7: {
            if (m.tables.empty()) break;
            const modeltable& t = m.tables[in.byte() % m.tables.size()];
            std::string name(t.name.data(), width);
            name.erase(name.find_last_not_of(' ') + 1);
            name = std::string(in.byte() % 4, ' ') + name + std::string(in.byte() % 4, ' ');
            newtable(in, m, op, mode, name, static_cast<int32_t>(name.size()));
            break;
        }
        }
    }
    zantrixtest::clear_registry();
    require(zantrix::storage_inuse() == 0, "storage left after clearing the registry");
    return 0;
}
