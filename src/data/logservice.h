#pragma once
// The activity log viewer's rules: the period typed in its two date boxes,
// the listing (newest first), the printing order (oldest first) and the
// purge of a listed period. Rows are appended by activitylog.h. Every call
// requires the current user's right "LOGS".
#include "data/listmodel.h"
#include "data/session.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <vector>

namespace qv::data {

// A date box that is empty on its own, or holds no valid date.
class InvalidDate : public Refusal {
public:
    explicit InvalidDate(const QString &typed);
};

struct LogPeriod {
    QDate from;
    QDate to; // both days included
};

struct LogRow {
    QVariant rid;
    QDate date;
    QTime time;
    QString user;
    QString activity;
    QString animal;      // PACIENTE
    QString requisition; // CODINT
    QString obs;
};

class LogService {
public:
    // The period of the two boxes as typed ("dd/mm/yyyy", "  /  /    " when
    // empty). Both empty: Refusal "Data Inválida. Digite uma data válida!";
    // one empty or not a date: InvalidDate naming it.
    static LogPeriod period(const QString &start, const QString &end);

    explicit LogService(const Session &session);

    // The rows of the period, newest first (the grid).
    std::vector<LogRow> list(const LogPeriod &period) const;
    // The grid: date, time, user, activity, requisition and animal of the
    // period, newest first, read a page at a time.
    std::unique_ptr<ListModel> rows(const LogPeriod &period) const;
    // The rows of the period, oldest first (the print).
    std::vector<LogRow> listOldestFirst(const LogPeriod &period) const;
    // Deletes exactly the rows given (as listed), all or none; rows appended
    // since the listing are kept. Returns how many were deleted.
    int purge(const std::vector<LogRow> &listed) const;

private:
    std::vector<LogRow> query(const QString &sql, const LogPeriod &period) const;
    const Session &m_session;
};

} // namespace qv::data
