/*
 * Joins the messages fb_interpret reads one at a time from a Firebird status vector, one per line.
 */
#include "data/fbstatus.h"

namespace qv::data {

QString firebirdStatusText(const ISC_STATUS *status)
{
    QString text;
    char buf[512];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buf);
    }
    return text;
}

} // namespace qv::data
