// A benchmark step timed beside its floor: the work and the floor run
// alternately in every iteration, and the counters give both means in
// milliseconds ("ms", "podloga_ms") and their ratio ("krotnosc"), which a
// busy machine moves less than the times themselves.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <utility>

template <class F, class G, class H> void ZPodloga(benchmark::State& stan, F&& praca, G&& podloga, H&& porzadki);

template <class F, class G> void ZPodloga(benchmark::State& stan, F&& praca, G&& podloga)
{
    ZPodloga(stan, std::forward<F>(praca), std::forward<G>(podloga), [] {});
}

// The same with untimed work after the work of each iteration, before its
// floor (what the work leaves running, finished before the floor and the
// next iteration).
template <class F, class G, class H> void ZPodloga(benchmark::State& stan, F&& praca, G&& podloga, H&& porzadki)
{
    double czas = 0, dno = 0;
    qint64 n = 0;
    for (auto _ : stan) {
        QElapsedTimer t;
        t.start();
        praca();
        const double a = double(t.nsecsElapsed()) / 1e6;
        stan.PauseTiming();
        porzadki();
        t.restart();
        podloga();
        dno += double(t.nsecsElapsed()) / 1e6;
        stan.ResumeTiming();
        czas += a;
        ++n;
    }
    stan.counters["ms"] = czas / double(n);
    stan.counters["podloga_ms"] = dno / double(n);
    stan.counters["krotnosc"] = dno > 0 ? czas / dno : 0;
}
