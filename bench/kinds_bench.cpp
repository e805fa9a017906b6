// Each kind of search against the others that could serve the same table,
// so that the choice NewTable makes rests on figures: the module (linked
// in) fills a record for the table as NewTable would, and further records
// of the same table are given another search, with what that search needs. Every kind finds the
// same interval (tests/module/tableindex_test.cpp), so only the time differs. Pairs run in
// alternation (batch.h) through the record's own evaluation pointer, as yTable calls it; their
// ratio is the chosen kind's time over the other's. Each pair runs over an array of 2^20 fresh
// random abscissae (benchdata.h).
//
//   kinds/counted-rounded/random/n   countedK against countedR, R the next
//                                    of 1, 2, 4, 8 pairs (n where K is 3, 5,
//                                    6 or 7)
//   kinds/counted-stepped/random/n   the count against the bisection
//   kinds/guided-stepped/random/n    the guide against the bisection
#include "batch.h"
#include "benchdata.h"
#include "contenders.h"

#include "tableindex.h"
#include "tablelookup.h"
#include "tablerecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zantrixbench {

namespace {

using zantrix::searchkind;
using zantrix::tablerecord;

constexpr int32_t guided_sizes[] = {19, 30, 100, 1000, 10000, 100000};

searchkind counted(int pairs) {
    return static_cast<searchkind>(static_cast<int32_t>(searchkind::counted1) + pairs - 1);
}

int pairs_of(searchkind kind) {
    return static_cast<int>(kind) - static_cast<int>(searchkind::counted1) + 1;
}

// A record the module fills for table t, as NewTable would, kept apart
// from the registry (whose 30 names the other families use).
std::shared_ptr<tablerecord> record_for(const table& t) {
    const int32_t n = t.n();
    auto rec = std::make_shared<tablerecord>();
    zantrix::tablecreate(*rec, zantrix::vectorview{t.x.data(), {{n, 8}}},
                         zantrix::matrixview{t.y.data(), {{n, 8}, {1, n * 8}}}, "kinds", 5);
    return rec;
}

// The record for table t searched by `kind` instead: a record of its own
// (records hold their evaluation pointer as an atomic and are not copied),
// whose counted kinds read the NaN-padded interior every filled record
// holds, and whose bisection gets its span, lead and pivot.
std::shared_ptr<tablerecord> searched_by(const table& t, searchkind kind) {
    auto rec = record_for(t);
    if (kind == searchkind::stepped) {
        rec->span = zantrix::stepspan(rec->nx);
        rec->lead = zantrix::steplead(rec->nx);
        rec->pivot = rec->x[rec->lead];
    }
    rec->search = kind;
    rec->quick.store(zantrix::quickvaluefor(kind, rec->nanchecked), std::memory_order_relaxed);
    return rec;
}

void pair(const char* what, const table& t, std::shared_ptr<tablerecord> chosen,
          std::shared_ptr<tablerecord> other) {
    auto v =
        std::make_shared<std::vector<double>>(make_abscissae(t, array_length(), order::random, 11));
    auto* bench = benchmark::RegisterBenchmark(
        (std::string("kinds/") + what + "/random/" + std::to_string(t.n())).c_str(),
        [v, chosen, other](benchmark::State& state) {
            std::vector<double> out(v->size());
            const auto through = [&out, &v](const tablerecord& rec) {
                evaluate(v->data(), out.data(), v->size(),
                         [&rec, quick = rec.quick.load(std::memory_order_relaxed)](double a) {
                             return quick(rec, a);
                         });
                benchmark::DoNotOptimize(out.data());
            };
            run_paired(
                state, static_cast<int64_t>(v->size()), [&] { through(*chosen); },
                [&] { through(*other); });
        });
    bench->UseRealTime();
    if (smoke()) bench->Iterations(1);
}

} // namespace

void register_kinds() {
    for (int32_t n = 3; n <= zantrix::countable + 2; ++n) {
        const table& t = shared_table(n);
        const auto rec = record_for(t);
        const int pairs = pairs_of(rec->search);
        int rounded = 1;
        while (rounded < pairs)
            rounded *= 2;
        if (rounded != pairs) pair("counted-rounded", t, rec, searched_by(t, counted(rounded)));
        pair("counted-stepped", t, rec, searched_by(t, searchkind::stepped));
    }
    for (const int32_t n : guided_sizes) {
        const table& t = shared_table(n);
        const auto rec = record_for(t);
        if (rec->search != searchkind::guided) continue;
        pair("guided-stepped", t, rec, searched_by(t, searchkind::stepped));
    }
}

} // namespace zantrixbench
