/*
 * Stops the process for good at a chosen passage of a named point; QV_PAUSAR_EM chooses it as name
 * or name#n.
 */
#include "data/pausepoint.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qv::data {

namespace {

struct Wanted {
    QByteArray name;
    int passage = 1;
};

Wanted wanted()
{
    Wanted w;
    const QByteArray value = qgetenv("QV_PAUSAR_EM");
    const qsizetype hash = value.indexOf('#');
    w.name = hash < 0 ? value : value.left(hash);
    // A missing or non-numeric count, or one below 1, means the first passage.
    if (hash >= 0)
        w.passage = qMax(1, value.mid(hash + 1).toInt());
    return w;
}

} // namespace

void pausePoint(const char *name)
{
    static const Wanted w = wanted();
    static std::atomic<int> passages{0};
    // Only passages of the named point are counted, because the short-circuit skips the increment
    // for every other name.
    if (w.name.isEmpty() || std::strcmp(w.name.constData(), name) != 0 || ++passages != w.passage)
        return;
    std::fprintf(stderr, "pausa: %s\n", name);
    std::fflush(stderr);
    for (;;)
        ::pause();
}

} // namespace qv::data
