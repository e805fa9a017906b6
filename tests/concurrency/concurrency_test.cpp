// Concurrent calls. Once tables are registered, yTable, yTableArray and
// yTableColumns may run on many threads at once; NewTable calls may overlap
// each other, and an evaluation of one table may overlap NewTable on
// another. Every result must be the single-threaded one, and under ThreadSanitizer (the tsan
// preset) the same runs must report no race. The program is portable: the same tests run in every
// build that can run them, Windows ones included.
#include "harness.h"
#include "values.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace zantrixtest {
namespace {

constexpr int threads = 8;
constexpr int calls_per_thread = 1000000;

struct table {
    std::string name;
    std::vector<double> x, y;
};

// The value the plain reference gives for a table at v.
double expected_value(const table& t, double v) {
    return reference_value(t.x.data(), t.y.data(), static_cast<int32_t>(t.x.size()), 0, v);
}

struct query {
    double v;
    int32_t number;
    bool null_number;
};

// The same queries as arrays: per number (and the null number), its
// abscissae in the order the queries give them and their results.
struct arrayquery {
    int32_t number;
    bool null_number;
    std::vector<double> v;
    std::vector<uint64_t> expected;
};

// Tables of every kind a reader meets -- guided, scanned, degenerate --
// registered as 1..6 (extra tables after them), and queries over them,
// over numbers that denote none and the null number, at abscissae inside,
// on, between and beyond the points, with their single-threaded results.
struct readerset {
    std::vector<table> tables;
    std::vector<query> queries;
    std::vector<uint64_t> expected;
    std::vector<arrayquery> arrays;

    // Registers the tables, then `extra` as 7, 8, ..., and takes the
    // single-threaded results, checked against the plain reference; false
    // (and a test failure) on a mismatch.
    bool registerwith(const zantrixcli::library& lib, const std::vector<table>& extra = {}) {
        table ordered{"ordered", {}, {}}; // 4096 ascending points: the guide
        for (int k = 0; k < 4096; ++k) {
            ordered.x.push_back(k * 0.25 - 100);
            ordered.y.push_back(std::sin(k * 0.01) * 1000);
        }
        tables.push_back(ordered);
        table unordered{"unordered", {}, {}}; // descents and a NaN: the scan
        for (int k = 0; k < 64; ++k) {
            unordered.x.push_back(k % 5 == 0 ? -k : k % 17 == 0 ? nan : k * 1.5);
            unordered.y.push_back(k * k - 40.0);
        }
        tables.push_back(unordered);
        tables.push_back({"duplicates", {1, 1, 3, 3}, {5, 7, 9, 2}});
        tables.push_back({"two", {0, 1}, {0.7, 0.1}});
        tables.push_back({"one", {4}, {-2.5}});
        tables.push_back({"none", {}, {}});
        const auto first_extra = static_cast<int32_t>(tables.size()) + 1;
        tables.insert(tables.end(), extra.begin(), extra.end());
        for (size_t t = 0; t < tables.size(); ++t) {
            const auto n = static_cast<int32_t>(tables[t].x.size());
            const std::string& name = tables[t].name;
            const int32_t number = lib.newtable(tables[t].x.data(), tables[t].y.data(), &n,
                                                name.data(), static_cast<int32_t>(name.size()));
            EXPECT_EQ(number, static_cast<int32_t>(t + 1)) << name;
            if (number != static_cast<int32_t>(t + 1)) return false;
        }
        const auto registered = static_cast<int32_t>(tables.size());

        const double special[] = {nan, inf, -inf, 0.0, -0.0, 1, 3, 4, 1e300};
        for (int k = 0; k < 4096; ++k) {
            const double v = k % 13 == 0 ? special[(k / 13) % 9] : (k * 0.37) - 150;
            // Numbers that denote no table: 0, -1 and 31, never a table's
            // (the writers below take 7..30).
            const int32_t number = k % 11 == 0   ? 0
                                   : k % 23 == 0 ? (k % 2 == 0 ? -1 : 31)
                                                 : 1 + k % registered;
            queries.push_back({v, number, k % 97 == 0});
        }
        // The extra tables in turn, at abscissae of their own.
        for (int k = 0; extra.size() > 0 && k < 2000; ++k)
            queries.push_back(
                {k * 0.2497 - 3, first_extra + k % static_cast<int32_t>(extra.size()), false});
        for (const auto& q : queries) {
            const double r = lib.ytable(&q.v, q.null_number ? nullptr : &q.number);
            const bool denotes = !q.null_number && q.number >= 1 && q.number <= registered;
            const double want = denotes ? expected_value(tables[q.number - 1], q.v) : 0.0;
            EXPECT_TRUE(same_bits(r, want)) << "v " << q.v << ", number " << q.number;
            if (!same_bits(r, want)) return false;
            expected.push_back(bits(r));
        }
        for (size_t k = 0; k < queries.size(); ++k) {
            const query& q = queries[k];
            auto same = std::find_if(arrays.begin(), arrays.end(), [&](const arrayquery& a) {
                return a.null_number == q.null_number && (q.null_number || a.number == q.number);
            });
            if (same == arrays.end())
                same = arrays.insert(arrays.end(), arrayquery{q.number, q.null_number, {}, {}});
            same->v.push_back(q.v);
            same->expected.push_back(expected[k]);
        }
        // yTableArray on each, single-threaded, agrees with yTable.
        return evaluate_arrays(lib, 0, static_cast<long>(queries.size())) == 0;
    }

    // `calls` evaluations from query `from` on, cycling; the mismatches.
    long evaluate(const zantrixcli::library& lib, size_t from, long calls) const {
        long bad = 0;
        size_t k = from % queries.size();
        for (long call = 0; call < calls; ++call) {
            const query& q = queries[k];
            if (bits(lib.ytable(&q.v, q.null_number ? nullptr : &q.number)) != expected[k]) ++bad;
            k = k + 1 == queries.size() ? 0 : k + 1;
        }
        return bad;
    }

    // yTableArray on the arrays from array `from` on, cycling, until at
    // least `elements` are evaluated; the mismatches, a wrong count
    // returned counting as one. Odd calls run in place.
    long evaluate_arrays(const zantrixcli::library& lib, size_t from, long elements) const {
        long bad = 0;
        std::vector<double> y;
        for (size_t k = from % arrays.size(); elements > 0; k = (k + 1) % arrays.size()) {
            const arrayquery& a = arrays[k];
            const auto count = static_cast<int32_t>(a.v.size());
            const bool denotes =
                !a.null_number && a.number >= 1 && a.number <= static_cast<int32_t>(tables.size());
            const bool inplace = elements % 2 != 0;
            y.assign(a.v.size(), -1.0);
            if (inplace) y = a.v;
            const int32_t returned =
                lib.ytablearray(inplace ? y.data() : a.v.data(),
                                a.null_number ? nullptr : &a.number, &count, y.data());
            if (returned != (denotes ? count : 0)) ++bad;
            for (size_t e = 0; e < y.size(); ++e)
                if (bits(y[e]) != a.expected[e]) ++bad;
            elements -= count;
        }
        return bad;
    }
};

// Releases threads together: each arrives, then spins (yielding) until all
// have. Used instead of std::latch, whose wait hung now and then in the
// MinGW runtime under wine.
class startgate {
  public:
    explicit startgate(int count) : left_(count) {}
    void arrive_and_wait() {
        left_.fetch_sub(1);
        while (left_.load() > 0)
            std::this_thread::yield();
    }

  private:
    std::atomic<int> left_;
};

using Concurrency = Exports;

TEST_F(Concurrency, EightThreadsOfAMillionCallsGetTheSingleThreadedResults) {
    // Besides the readers' tables, 1000 points whose ordinates change sign
    // often, and a falling line of two points.
    table big{"big", std::vector<double>(1000), std::vector<double>(1000)};
    for (int k = 0; k < 1000; ++k) {
        big.x[k] = k * 0.5;
        big.y[k] = k * (k % 7 - 3.25);
    }
    readerset readers;
    ASSERT_TRUE(readers.registerwith(lib, {big, {"small", {0, 1}, {1, -1}}}));

    startgate start(threads);
    std::vector<long> mismatches(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts elsewhere in the queries; half of them
            // evaluate arrays.
            mismatches[t] =
                t % 2 == 0 ? readers.evaluate(lib, static_cast<size_t>(t) * 509, calls_per_thread)
                           : readers.evaluate_arrays(lib, static_cast<size_t>(t), calls_per_thread);
        });
    for (auto& th : pool)
        th.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// Data set `round` of a writer's name: lengths that take every path of a
// replacement (same counts: refilled in place; other counts: new arrays)
// and every kind of search, some of them out of order (the scan).
table writerdata(const std::string& name, int writer, int round) {
    static const int lengths[] = {40, 40, 3, 300, 0, 1, 2, 17, 17, 1000};
    const int nx = lengths[(round + writer) % 10];
    table t{name, {}, {}};
    for (int i = 0; i < nx; ++i) {
        t.x.push_back(i * (1.0 + writer) + round * 0.125);
        t.y.push_back(std::cos(i + round) * (writer + 1) + round);
    }
    if (round % 7 == 3 && nx >= 6) std::swap(t.x[2], t.x[4]);
    return t;
}

TEST_F(Concurrency, WritersRegisterTheirOwnNamesWhileReadersEvaluateOtherTables) {
    readerset readers;
    ASSERT_TRUE(readers.registerwith(lib));
    const auto first = static_cast<int32_t>(readers.tables.size()) + 1; // 7
    constexpr int names_per_writer = 3;                                 // 6 + 8 * 3 = 30 tables
    constexpr int rounds = 120;

    // Each writer registers and replaces its own names, and checks its own
    // tables (nobody else writes them) after every registration.
    startgate start(2 * threads);
    std::atomic<int> writing{threads};
    std::vector<std::vector<int32_t>> numbers(threads, std::vector<int32_t>(names_per_writer, 0));
    std::vector<std::vector<table>> last(threads, std::vector<table>(names_per_writer));
    std::vector<long> writer_faults(threads, 0);
    std::vector<long> reader_faults(threads, 0);
    std::vector<long> reader_calls(threads, 0);
    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                for (int j = 0; j < names_per_writer; ++j) {
                    const std::string name =
                        "writer " + std::to_string(w) + "." + std::to_string(j);
                    table t = writerdata(name, w, round * names_per_writer + j);
                    const auto n = static_cast<int32_t>(t.x.size());
                    const int32_t number = lib.newtable(t.x.data(), t.y.data(), &n, name.data(),
                                                        static_cast<int32_t>(name.size()));
                    if (round == 0) numbers[w][j] = number;
                    if (number != numbers[w][j] || number < first || number > 30)
                        ++writer_faults[w];
                    std::vector<double> v;
                    for (size_t i = 0; i < t.x.size(); i += 7) {
                        v.push_back(t.x[i] + 0.0625);
                        if (!same_bits(lib.ytable(&v.back(), &number), expected_value(t, v.back())))
                            ++writer_faults[w];
                    }
                    // And as one array, in place.
                    std::vector<double> y = v;
                    const auto count = static_cast<int32_t>(y.size());
                    if (lib.ytablearray(y.data(), &number, &count, y.data()) != count)
                        ++writer_faults[w];
                    for (size_t i = 0; i < v.size(); ++i)
                        if (!same_bits(y[i], expected_value(t, v[i]))) ++writer_faults[w];
                    last[w][j] = std::move(t);
                }
            }
            writing.fetch_sub(1);
        });
    // Readers on the tables registered before the start, until the writers
    // are done: one abscissa a call and arrays, in turn.
    for (int r = 0; r < threads; ++r)
        pool.emplace_back([&, r] {
            start.arrive_and_wait();
            size_t from = static_cast<size_t>(r) * 509;
            while (writing.load() > 0) {
                reader_faults[r] += readers.evaluate(lib, from, 997);
                reader_faults[r] += readers.evaluate_arrays(lib, from, 997);
                reader_calls[r] += 997;
                from += 997;
            }
        });
    for (auto& th : pool)
        th.join();

    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(writer_faults[t], 0) << "writer " << t;
        EXPECT_EQ(reader_faults[t], 0) << "reader " << t << ", of " << reader_calls[t] << " calls";
    }

    // The registry: the readers' tables as they were, each writer's name
    // under one number of its own (7..30, all taken), holding its last
    // data set; the next new name gets 0.
    EXPECT_EQ(readers.evaluate(lib, 0, static_cast<long>(readers.queries.size())), 0);
    std::set<int32_t> taken;
    for (int w = 0; w < threads; ++w)
        for (int j = 0; j < names_per_writer; ++j) {
            const table& t = last[w][j];
            taken.insert(numbers[w][j]);
            std::vector<double> v = t.x;
            for (const double a : t.x)
                v.push_back(a + 0.3);
            v.push_back(-1e9);
            v.push_back(nan);
            for (const double a : v)
                ASSERT_TRUE(same_bits(at(a, numbers[w][j]), expected_value(t, a)))
                    << t.name << " at " << a;
            // The name still leads to its number (registering the same data
            // again changes nothing).
            ASSERT_EQ(add(t.name, t.x, t.y), numbers[w][j]) << t.name;
        }
    EXPECT_EQ(taken.size(), static_cast<size_t>(30 - first + 1));
    EXPECT_EQ(*taken.begin(), first);
    EXPECT_EQ(*taken.rbegin(), 30);
    EXPECT_EQ(add("one name too many", {0, 1}, {0, 1}), 0);
}

TEST_F(Concurrency, TwoThreadsReplacingOneNameLeaveOneDataSetWhole) {
    // Two data sets of the same counts (refilled in place) and of other
    // counts (arrays given back and obtained again).
    for (const int other : {500, 37}) {
        table a{"shared " + std::to_string(other), {}, {}};
        table b = a;
        for (int i = 0; i < 500; ++i) {
            a.x.push_back(i);
            a.y.push_back(i * 2.0);
        }
        for (int i = 0; i < other; ++i) {
            b.x.push_back(i * 0.5);
            b.y.push_back(-i * 3.0 - 1);
        }
        const int32_t number = add(a.name, a.x, a.y);
        ASSERT_GT(number, 0);
        startgate start(2);
        std::vector<long> faults(2, 0);
        std::vector<std::thread> pool;
        for (int t = 0; t < 2; ++t)
            pool.emplace_back([&, t] {
                const table& mine = t == 0 ? a : b;
                const auto n = static_cast<int32_t>(mine.x.size());
                start.arrive_and_wait();
                for (int round = 0; round < 300; ++round)
                    if (lib.newtable(mine.x.data(), mine.y.data(), &n, mine.name.data(),
                                     static_cast<int32_t>(mine.name.size())) != number)
                        ++faults[t];
            });
        for (auto& th : pool)
            th.join();
        EXPECT_EQ(faults[0] + faults[1], 0);

        // Whichever came last, the table is wholly its data set.
        const auto holds = [&](const table& t) {
            for (int i = -1; i <= 1000; ++i) {
                const double v = i * 0.25;
                if (!same_bits(at(v, number), expected_value(t, v))) return false;
            }
            return true;
        };
        EXPECT_TRUE(holds(a) || holds(b)) << a.name;
    }
}

TEST_F(Concurrency, TwoNewNamesRacingForTheLastSlotExactlyOneGetsANumber) {
    for (int round = 0; round < 20; ++round) {
        if (round > 0) { // a fresh library each round
            zantrixcli::unload(lib);
            std::string error;
            ASSERT_TRUE(zantrixcli::load(library_path(), lib, error)) << error;
        }
        for (int k = 1; k <= 29; ++k)
            ASSERT_EQ(add("table " + std::to_string(k), {0, 1}, {0, k * 1.0}), k);
        const table racers[2] = {{"racer a", {0, 1, 2, 3}, {1, 2, 4, 8}},
                                 {"racer b", {0, 1}, {-1, -2}}};
        startgate start(2);
        int32_t got[2] = {-1, -1};
        std::vector<std::thread> pool;
        for (int t = 0; t < 2; ++t)
            pool.emplace_back([&, t] {
                const table& mine = racers[t];
                const auto n = static_cast<int32_t>(mine.x.size());
                start.arrive_and_wait();
                got[t] = lib.newtable(mine.x.data(), mine.y.data(), &n, mine.name.data(),
                                      static_cast<int32_t>(mine.name.size()));
            });
        for (auto& th : pool)
            th.join();
        ASSERT_TRUE((got[0] == 30 && got[1] == 0) || (got[0] == 0 && got[1] == 30))
            << "round " << round << ": " << got[0] << " and " << got[1];
        const table& winner = racers[got[0] == 30 ? 0 : 1];
        const table& loser = racers[got[0] == 30 ? 1 : 0];
        for (const double v : {-1.0, 0.5, 1.5, 2.5, 9.0})
            ASSERT_TRUE(same_bits(at(v, 30), expected_value(winner, v))) << "round " << round;
        EXPECT_EQ(add(loser.name, loser.x, loser.y), 0) << "round " << round;
        EXPECT_EQ(add(winner.name, winner.x, winner.y), 30) << "round " << round;
    }
}

// The new tables of ANewTableIsSeenWholeOrNotAtAll: 30 of every kind,
// every third with a second column, and their results at the probes.
struct newtables {
    static constexpr double probes[] = {-40.0, -0.75, 0.0, 0.3, 2.0, 1e4};
    static constexpr auto count = static_cast<int32_t>(std::size(probes));
    std::vector<table> tables;
    std::vector<table> seconds; // the second columns as tables, or no points
    std::vector<std::vector<uint64_t>> expected, expected2;

    newtables() {
        for (int k = 1; k <= 30; ++k) {
            static const int lengths[] = {1000, 2, 9, 0, 300, 1, 40, 17, 5000, 3};
            const int nx = lengths[k % 10];
            table t{"new " + std::to_string(k), {}, {}};
            for (int i = 0; i < nx; ++i) {
                t.x.push_back(i * 0.5 - k);
                t.y.push_back(k + 1.0 / (i + 1));
            }
            if (k % 4 == 0 && nx >= 6) std::swap(t.x[2], t.x[3]); // the scan
            table second{t.name, t.x, {}};
            if (k % 3 == 0)
                for (const double a : t.y)
                    second.y.push_back(-2 * a);
            expected.emplace_back();
            expected2.emplace_back();
            for (const double v : probes) {
                expected.back().push_back(bits(expected_value(t, v)));
                if (!second.y.empty()) expected2.back().push_back(bits(expected_value(second, v)));
            }
            tables.push_back(t);
            seconds.push_back(second);
        }
    }

    // Table k (from 0) by NewTable, or NewTableColumns with its second
    // column: its number.
    int32_t registerwith(const zantrixcli::library& lib, int k) const {
        const table& t = tables[k];
        const auto n = static_cast<int32_t>(t.x.size());
        const auto namelen = static_cast<int32_t>(t.name.size());
        if (seconds[k].y.empty())
            return lib.newtable(t.x.data(), t.y.data(), &n, t.name.data(), namelen);
        std::vector<double> y = t.y;
        y.insert(y.end(), seconds[k].y.begin(), seconds[k].y.end());
        const int32_t two = 2;
        return lib.newtablecolumns(t.x.data(), y.data(), &n, &two, t.name.data(), namelen);
    }

    // One poll of `number` by all three evaluating exports: the results
    // that are neither the new table's (counted in seen, for yTable) nor,
    // unless `last`, the zeros of a number not registered yet. An array
    // sees the table or not as a whole: all its values and the count, or
    // zeros and 0; columns likewise, a third column (beyond every table's)
    // written only as zeros.
    long poll(const zantrixcli::library& lib, int32_t number, bool last, long& seen) const {
        long faults = 0;
        const std::vector<uint64_t>& want = expected[number - 1];
        for (int32_t p = 0; p < count; ++p) {
            const uint64_t got = bits(lib.ytable(&probes[p], &number));
            if (got == want[p])
                ++seen;
            else if (got != 0 || last)
                ++faults;
        }
        double y[count];
        const int32_t returned = lib.ytablearray(probes, &number, &count, y);
        for (int32_t p = 0; p < count; ++p)
            if (bits(y[p]) != (returned == count ? want[p] : 0) ||
                (returned != count && (returned != 0 || last)))
                ++faults;
        constexpr uint64_t untouched = 0x7FF4DEADBEEF0001;
        double cols[3 * count];
        std::fill(std::begin(cols), std::end(cols), frombits(untouched));
        const int32_t three = 3;
        const int32_t got = lib.ytablecolumns(probes, &number, &count, &three, cols);
        const bool whole = got == count;
        if (!whole && (got != 0 || last)) ++faults;
        const bool two = !seconds[number - 1].y.empty();
        for (int32_t p = 0; p < count; ++p) {
            const uint64_t col2 = two ? expected2[number - 1][p] : untouched;
            if (bits(cols[p]) != (whole ? want[p] : 0) ||
                bits(cols[count + p]) != (whole ? col2 : 0) ||
                bits(cols[2 * count + p]) != (whole ? untouched : 0))
                ++faults;
        }
        return faults;
    }
};

TEST_F(Concurrency, ANewTableIsSeenWholeOrNotAtAll) {
    // One writer registers 30 new names in turn, tables of every kind, while
    // readers poll every number, one abscissa at a time, as arrays and as
    // columns: each result must be 0.0 (not registered yet) or exactly the
    // new table's value, never one of a record half written. Under
    // ThreadSanitizer a publication without release and acquire ordering
    // is a race.
    ASSERT_NE(lib.newtablecolumns, nullptr);
    ASSERT_NE(lib.ytablecolumns, nullptr);
    const newtables fresh;
    constexpr int readers = threads - 1;
    startgate start(readers + 1);
    std::atomic<bool> writing{true};
    std::vector<long> faults(readers, 0);
    std::vector<long> seen(readers, 0);
    long misnumbered = 0;
    std::vector<std::thread> pool;
    pool.emplace_back([&] {
        start.arrive_and_wait();
        for (int k = 0; k < 30; ++k)
            if (fresh.registerwith(lib, k) != k + 1) ++misnumbered;
        writing.store(false);
    });
    for (int r = 0; r < readers; ++r)
        pool.emplace_back([&, r] {
            start.arrive_and_wait();
            bool last = false;
            while (!last) {
                last = !writing.load();
                for (int32_t number = 1; number <= 30; ++number)
                    faults[r] += fresh.poll(lib, number, last, seen[r]);
            }
        });
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(misnumbered, 0);
    for (int r = 0; r < readers; ++r)
        EXPECT_EQ(faults[r], 0) << "reader " << r << " (" << seen[r] << " values of new tables)";
}

TEST_F(Concurrency, FirstCallsFromManyThreadsAtOnce) {
    // The library is fresh: all eight threads race to make its first call,
    // which sets up the floating-point environment once; half of them
    // through yTableArray.
    startgate start(threads);
    std::vector<uint64_t> results(threads, ~uint64_t{0});
    std::vector<int32_t> returned(threads, -1);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            double v = t;
            const int32_t number = 1;
            const int32_t one = 1;
            start.arrive_and_wait();
            if (t % 2 == 0) {
                results[t] = bits(lib.ytable(&v, &number));
            } else {
                returned[t] = lib.ytablearray(&v, &number, &one, &v);
                results[t] = bits(v);
            }
        });
    for (auto& th : pool)
        th.join();
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(results[t], 0u) << "no table yet: +0.0, thread " << t;
        if (t % 2 != 0) {
            EXPECT_EQ(returned[t], 0) << "thread " << t;
        }
    }
}

} // namespace
} // namespace zantrixtest
