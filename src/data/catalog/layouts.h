#pragma once
// The result layout of an exam (`define`, one row per layout line, read in
// CONTROLE order) and its standing remark (`observ`). Every call requires the
// right "EXAMES".
#include "data/recordstore.h"
#include "data/session.h"
#include "data/sql.h"

namespace qv::data::catalog {

// A query with its parameters, run by whoever shows or prints it.
struct Query {
    QString sql;
    Binds binds;
};

class LayoutService {
public:
    // Throws AccessDenied without the right "EXAMES".
    explicit LayoutService(const Session &session);

    // The exam's name ("Select * from exame where c_exame = :vex"); empty
    // when there is no such exam.
    QString examName(const QString &exam) const;

    // The layout lines, "order by controle asc".
    std::vector<Record> lines(const QString &exam) const;
    // "Incluir Linha": a new empty line of the exam, placed after every line
    // already there. Returns its CONTROLE.
    QVariant appendLine(const QString &exam) const;
    // Stores the typed columns of one line; only the grid's columns
    // (editableColumns) are accepted.
    void updateLine(const QVariant &controle, const Record &values) const;
    void removeLine(const QVariant &controle) const;
    // The columns a layout line's grid edits.
    static const QStringList &editableColumns();

    // The exam's remark (`observ.OBS`); empty when it has none.
    QString remark(const QString &exam) const;
    // Stores the remark, creating the exam's `observ` row when it has none.
    void saveRemark(const QString &exam, const QString &text) const;

    // What the layout print shows: every column of the exam's lines.
    Query printQuery(const QString &exam) const;

private:
    const Session &m_session;
    RecordStore m_lines;
};

} // namespace qv::data::catalog
