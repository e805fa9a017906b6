// Fuzz target "views": the lookup module's operations with arbitrary array
// views -- extents of any sign, byte strides of either sign (multiples of
// 8, zero and +-2^31 included) -- laid over guarded heap buffers.
//
// Each view's buffer holds exactly the elements the view describes plus
// two spare elements at each end; everything but the described elements
// (the spares, and the holes between strided elements) is poisoned for
// AddressSanitizer and filled with a sentinel. A read or write of any
// element the view does not describe is reported at once; the sentinel
// check repeats it after the call. What is described:
//   tablecreate/tablenew: ordinates (i, j) for i < nx, j < ny, where
//     nx and ny are the ordinate view's extents (negative counts as 0),
//     and abscissae i < nx (the abscissa view's own extent is not used);
//   tablecalc and tablearray: output (k, j) for k < rows, j < cols (the
//     output's extents) and abscissae k < rows.
//
// Every input starts from an empty registry. An op byte with bit 7 set is
// followed by a mode byte: the op's call runs under that combination of
// rounding, FTZ and DAZ (fuzzinput.h), and so do its reference values.
// Ops (op byte % 4):
//   0  tablenew: abscissa dimension, two ordinate dimensions, name byte
//      (one of three names), then the abscissae and ordinates (value codes)
//   1  tablecreate into a record of the fuzzer's own: as 0, no name
//   2  tablecalc: abscissa dimension, two output dimensions, number mode
//      (record, null number, a registered number, a signed byte, 32 bits),
//      then the abscissae.
//   3  tablearray: as 2 (it takes no record: that mode is the null number).
// A dimension is an extent byte (signed, -128 = INT32_MIN, up to 40) and a
// stride byte (signed: -128 = INT32_MIN, 127 = INT32_MAX - 7, otherwise
// (byte >> 3) * 8, that is -128..120). A stride of 2^31 is kept only where
// at most one element is described.
//
// Stored tables must equal the described elements bit for bit; every
// computed output element must equal the reference evaluator's value (NaN
// as NaN) and, where no other element lies on it, what tablecalc gives for
// that abscissa alone; columns beyond the table's stay untouched, and a
// number that denotes no table sets every described output element to
// +0.0. tablearray returns the row count when the number denotes a table,
// else 0.
#include "fuzzinput.h"
#include "registry.h"
#include "storage.h"
#include "tablecount.h"
#include "tablelookup.h"
#include "tableregistry.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace zantrix;
using namespace zantrixfuzz;

namespace {

constexpr uint64_t sentinel = 0x7FF4DEADBEEF0001; // a NaN no operation produces

struct dimension {
    int32_t extent;
    int32_t stride;
};

constexpr int32_t hugeup = INT32_MAX - 7;

dimension decode_dimension(fuzzinput& in) {
    const int32_t extent = count_from(in.sbyte(), 40);
    const int8_t s = in.sbyte();
    const int32_t stride = s == -128 ? INT32_MIN : s == 127 ? hugeup : (s >> 3) * 8;
    return {extent, stride};
}

bool huge(int32_t stride) {
    return stride == INT32_MIN || stride == hugeup;
}

int32_t described(int32_t extent) {
    return extent > 0 ? extent : 0;
}

// Elements (i, j), i < n0, j < n1, at i * s0 + j * s1 bytes from the base,
// in a block with two spare elements on each side.
class guarded {
  public:
    guarded(int32_t n0, int32_t s0, int32_t n1, int32_t s1) : e0_(s0 / 8), e1_(s1 / 8) {
        int64_t lo = 0, hi = 0;
        if (n0 > 0 && n1 > 0) {
            lo = std::min<int64_t>(0, (n0 - 1) * e0_) + std::min<int64_t>(0, (n1 - 1) * e1_);
            hi = std::max<int64_t>(0, (n0 - 1) * e0_) + std::max<int64_t>(0, (n1 - 1) * e1_);
        }
        size_ = static_cast<size_t>(hi - lo + 1 + 4);
        origin_ = static_cast<size_t>(2 - lo);
        block_ = std::make_unique<double[]>(size_);
        mark_.assign(size_, false);
        for (size_t e = 0; e < size_; ++e)
            block_[e] = frombits(sentinel);
        for (int32_t i = 0; i < n0; ++i)
            for (int32_t j = 0; j < n1; ++j)
                mark_[index(i, j)] = true;
    }
    ~guarded() { open(); }
    guarded(const guarded&) = delete;
    guarded& operator=(const guarded&) = delete;

    double* base() { return block_.get() + origin_; }
    size_t size() const { return size_; }
    size_t index(int32_t i, int32_t j) const {
        return static_cast<size_t>(static_cast<int64_t>(origin_) + i * e0_ + j * e1_);
    }
    double& operator[](size_t e) { return block_[e]; }
    bool isdescribed(size_t e) const { return mark_[e]; }

    // Only the described elements stay addressable.
    void guard() {
        ASAN_POISON_MEMORY_REGION(block_.get(), size_ * sizeof(double));
        for (size_t e = 0; e < size_; ++e)
            if (mark_[e]) ASAN_UNPOISON_MEMORY_REGION(&block_[e], sizeof(double));
    }
    void open() { ASAN_UNPOISON_MEMORY_REGION(block_.get(), size_ * sizeof(double)); }

  private:
    int64_t e0_, e1_;
    size_t size_ = 0, origin_ = 0;
    std::unique_ptr<double[]> block_;
    std::vector<bool> mark_;
};

// A copy of what a record must hold.
struct modeltable {
    int32_t nx = 0, ny = 0;
    std::vector<double> x, y; // y column-major, as stored
};

struct state {
    modeltable slots[tableslots];
    int32_t count = 0;
    int32_t nameslot[3] = {}; // slot of each of the three names, 0 if none
    tablerecord local{};
    std::optional<modeltable> localmodel;
};

void check_record(const tablerecord& rec, const modeltable& t) {
    require(rec.nx == t.nx && rec.ny == t.ny, "stored counts");
    for (size_t k = 0; k < t.x.size(); ++k)
        require(bits(rec.x[k]) == bits(t.x[k]), "stored abscissa");
    for (size_t k = 0; k < t.y.size(); ++k)
        require(bits(rec.y[k]) == bits(t.y[k]), "stored ordinate");
}

void check_all(const state& s) {
    require(tablecount.load() == s.count, "table count");
    int64_t held = 0;
    for (int32_t k = 0; k < s.count; ++k) {
        check_record(tableregistry[k], s.slots[k]);
        held += static_cast<int64_t>(s.slots[k].x.size() + s.slots[k].y.size()) * 8;
    }
    if (s.localmodel) {
        check_record(s.local, *s.localmodel);
        held += static_cast<int64_t>(s.localmodel->x.size() + s.localmodel->y.size()) * 8;
    }
    require(storage_inuse() == held, "storage in use");
}

void check_untouched(guarded& g, const std::vector<uint64_t>& before, const char* what) {
    for (size_t e = 0; e < g.size(); ++e)
        require(bits(g[e]) == before[e], what);
}

std::vector<uint64_t> snapshot(guarded& g) {
    std::vector<uint64_t> v(g.size());
    for (size_t e = 0; e < g.size(); ++e)
        v[e] = bits(g[e]);
    return v;
}

void create(fuzzinput& in, state& s, bool registry, int mode) {
    dimension xd = decode_dimension(in);
    dimension rows = decode_dimension(in);
    dimension cols = decode_dimension(in);
    const uint8_t namebyte = registry ? in.byte() : 0;
    if (huge(rows.stride) && rows.extent > 1) rows.extent = 1;
    if (huge(cols.stride) && cols.extent > 1) cols.extent = 1;
    const int32_t nx = described(rows.extent);
    const int32_t ny = described(cols.extent);
    if (huge(xd.stride) && nx > 1) xd.stride = 8;

    guarded xb(nx, xd.stride, 1, 0);
    guarded yb(nx, rows.stride, ny, cols.stride);
    for (int32_t i = 0; i < nx; ++i)
        xb[xb.index(i, 0)] = in.value();
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
            yb[yb.index(i, j)] = in.value();

    modeltable t{nx, ny, {}, {}};
    for (int32_t i = 0; i < nx; ++i)
        t.x.push_back(xb[xb.index(i, 0)]);
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
            t.y.push_back(yb[yb.index(i, j)]);
    const auto xbefore = snapshot(xb);
    const auto ybefore = snapshot(yb);

    const vectorview xs{xb.base(), {{xd.extent, xd.stride}}};
    const matrixview ys{yb.base(), {{rows.extent, rows.stride}, {cols.extent, cols.stride}}};
    xb.guard();
    yb.guard();
    if (registry) {
        static const char* const names[] = {"alpha", "  beta", "gamma  "};
        const char* name = names[namebyte % 3];
        int32_t number = 0;
        {
            const undermode during(mode);
            number = tablenew(xs, ys, name, static_cast<int32_t>(std::strlen(name)));
        }
        xb.open();
        yb.open();
        int32_t& slot = s.nameslot[namebyte % 3];
        require(number == (slot != 0 ? slot : s.count + 1),
                "a new name takes the next slot, a known one keeps its own");
        if (slot == 0) slot = s.count = number;
        s.slots[number - 1] = t;
    } else {
        if (s.localmodel) tabledelete(s.local);
        {
            const undermode during(mode);
            tablecreate(s.local, xs, ys, nullptr, 0);
        }
        xb.open();
        yb.open();
        s.localmodel = t;
    }
    check_untouched(xb, xbefore, "the abscissa view was written");
    check_untouched(yb, ybefore, "the ordinate view was written");
    check_all(s);
}

void evaluate(fuzzinput& in, state& s, int fpmode, bool array) {
    dimension xd = decode_dimension(in);
    dimension o0 = decode_dimension(in);
    dimension o1 = decode_dimension(in);
    const uint8_t mode = in.byte();
    if (huge(o0.stride) && o0.extent > 1) o0.extent = 1;
    if (huge(o1.stride) && o1.extent > 1) o1.extent = 1;
    const int32_t rows = described(o0.extent);
    const int32_t cols = described(o1.extent);
    if (huge(xd.stride) && rows > 1) xd.stride = 8;

    // The table, if any, and the number argument.
    const tablerecord* rec = nullptr;
    const modeltable* table = nullptr;
    std::unique_ptr<int32_t> number;
    switch (mode % 6) {
    case 0:
        if (s.localmodel && !array) {
            rec = &s.local;
            table = &*s.localmodel;
        }
        break;
    case 1:
        break;
    case 2:
    case 3:
        number = std::make_unique<int32_t>((mode / 6) % (s.count + 2));
        break;
    case 4:
        number = std::make_unique<int32_t>(in.sbyte());
        break;
    default:
        number = std::make_unique<int32_t>(static_cast<int32_t>(static_cast<uint32_t>(in.word(4))));
        break;
    }
    if (rec == nullptr && number != nullptr && *number >= 1 && *number <= s.count)
        table = &s.slots[*number - 1];

    guarded xb(rows, xd.stride, 1, 0);
    guarded ob(rows, o0.stride, cols, o1.stride);
    for (int32_t k = 0; k < rows; ++k)
        xb[xb.index(k, 0)] = in.value();
    const auto xbefore = snapshot(xb);

    xb.guard();
    ob.guard();
    int32_t returned = 0;
    {
        const vectorview xs{xb.base(), {{xd.extent, xd.stride}}};
        const outputview out{ob.base(), {{o0.extent, o0.stride}, {o1.extent, o1.stride}}};
        const undermode during(fpmode);
        if (array)
            returned = tablearray(xs, out, number.get());
        else
            tablecalc(xs, out, rec, number.get());
    }
    xb.open();
    ob.open();
    check_untouched(xb, xbefore, "the abscissa view was written");
    if (array) require(returned == (table != nullptr ? rows : 0), "tablearray's result");

    // What each output element may hold: the value of any (k, j) laid on
    // it (strides may make elements coincide), or the sentinel when none
    // is computed there.
    // Each abscissa is also evaluated alone, by tablecalc on a one-row
    // view: what an element lying on no other must hold.
    std::vector<std::vector<double>> writers(ob.size());
    std::vector<double> alone(ob.size());
    // tablearray on a table of no columns gives yTable's 0.0 in the first
    // column (and nothing beyond it), as for a number that names no table.
    const bool zerotable = array && table != nullptr && table->ny < 1;
    const int32_t computed = table == nullptr ? cols
                             : zerotable      ? std::min(1, cols)
                                              : std::min(table->ny, cols);
    const undermode during(fpmode);
    std::vector<double> row(static_cast<size_t>(std::max(computed, 1)));
    for (int32_t k = 0; k < rows; ++k) {
        const double v = xb[xb.index(k, 0)];
        const bool computes = table != nullptr && !zerotable;
        if (computes)
            tablecalc(vectorview{&v, {{1, 8}}}, outputview{row.data(), {{1, 8}, {computed, 8}}},
                      rec, number.get());
        for (int32_t j = 0; j < computed; ++j) {
            writers[ob.index(k, j)].push_back(
                computes ? zantrixtest::reference_value(table->x.data(), table->y.data(), table->nx,
                                                        j, v)
                         : 0.0);
            alone[ob.index(k, j)] = computes ? row[static_cast<size_t>(j)] : 0.0;
        }
    }
    for (size_t e = 0; e < ob.size(); ++e) {
        const double got = ob[e];
        if (writers[e].empty()) {
            require(bits(got) == sentinel, ob.isdescribed(e)
                                               ? "an output column beyond the table was written"
                                               : "an element outside the output was written");
        } else if (table == nullptr) {
            require(bits(got) == 0, "a number that denotes no table gives +0.0");
        } else {
            bool any = false;
            for (const double w : writers[e])
                any = any || same_bits(got, w);
            require(any, array ? "tablearray's value" : "tablecalc's value");
            require(writers[e].size() > 1 || same_bits(got, alone[e]),
                    "a value other than the abscissa's alone");
        }
    }
    check_all(s);
}

void clear(state& s) {
    zantrixtest::clear_registry();
    if (s.localmodel) tabledelete(s.local);
    s.localmodel.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    state s;
    clear(s);
    fuzzinput in(data, size);
    while (!in.empty()) {
        const uint8_t op = in.byte();
        const int mode = callmode(in, op);
        if (op % 4 < 2)
            create(in, s, op % 4 == 0, mode);
        else
            evaluate(in, s, mode, op % 4 == 3);
    }
    clear(s);
    require(storage_inuse() == 0, "storage left after clearing");
    return 0;
}
