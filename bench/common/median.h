#pragma once
// Timing shared by the benchmarks: the median of several runs, in
// milliseconds, so one slow run (another process, a cold cache) does not
// decide the figure.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace qvbench {

// 0 when there is nothing to run (runs of 0).
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace qvbench
