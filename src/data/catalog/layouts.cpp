/*
 * LayoutService keeps an exam's layout lines in define through m_lines, a RecordStore keyed by
 * CONTROLE, and reads them with raw SQL into upper-case Records via rowsOf. Each exam has one
 * remark in observ, read and written with raw SQL. updateLine checks every key against
 * editableColumns before anything is written. printQuery only builds the statement and its binds
 * for the caller to run. Every method except the static editableColumns checks the right Exames
 * first.
 */
#include "data/catalog/layouts.h"

#include "data/catalog/rows.h"

namespace qv::data::catalog {

LayoutService::LayoutService(const Session &session) : m_session(session), m_lines(session.db(), "DEFINE", "CONTROLE")
{
    m_session.require(right::Exames);
}

const QStringList &LayoutService::editableColumns()
{
    // Built once on first call and shared by every later call.
    static const QStringList columns = {"LIM",    "LSM",  "UNIDADE",  "TEXTO",  "NORMAL",
                                        "APARECE", "TIPO", "VARIAVEL", "FORMULA"};
    return columns;
}

QString LayoutService::examName(const QString &exam) const
{
    m_session.require(right::Exames);
    return scalar(m_session.db(), QStringLiteral("select nome from exame where c_exame = :vex"), {{":vex", exam}})
        .toString();
}

std::vector<Record> LayoutService::lines(const QString &exam) const
{
    m_session.require(right::Exames);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select * From define where c_exame = :vexame Order by controle asc"),
                       {{":vexame", exam}});
    return rowsOf(q);
}

QVariant LayoutService::appendLine(const QString &exam) const
{
    m_session.require(right::Exames);
    // CONTROLE is an identity column: each new line gets a value above every
    // line already stored, so it is listed last.
    return m_lines.insert({{QStringLiteral("C_EXAME"), exam}});
}

void LayoutService::updateLine(const QVariant &controle, const Record &values) const
{
    m_session.require(right::Exames);
    // Keys are upper-cased first, so "lim" passes. Every key is checked before update, so {"LIM":
    // 1, "C_EXAME": "X"} is refused as a whole and nothing is written.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (!editableColumns().contains(it.key().toUpper()))
            throw Refusal(QStringLiteral("Coluna não editável no laudo: %1").arg(it.key()));
    m_lines.update(controle, values);
}

void LayoutService::removeLine(const QVariant &controle) const
{
    m_session.require(right::Exames);
    m_lines.remove(controle);
}

QString LayoutService::remark(const QString &exam) const
{
    m_session.require(right::Exames);
    // With several observ rows for the exam, "first 1" takes one of them. text converts the value
    // to a QString, as rowOf does for byte-array columns.
    return text(scalar(m_session.db(), QStringLiteral("select first 1 obs from observ where c_exame = :vexame"),
                       {{":vexame", exam}}));
}

void LayoutService::saveRemark(const QString &exam, const QString &remarkText) const
{
    m_session.require(right::Exames);
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // The count and the write share one transaction. When the row exists the update sets obs on
    // every observ row of the exam.
    const bool present =
        scalar(db, QStringLiteral("select count(*) from observ where c_exame = :vexame"), {{":vexame", exam}}).toInt() > 0;
    const Binds binds{{":vexame", exam}, {":vobs", remarkText}};
    if (present)
        exec(db, QStringLiteral("update observ set obs = :vobs where c_exame = :vexame"), binds);
    else
        exec(db, QStringLiteral("insert into observ (c_exame, obs) values (:vexame, :vobs)"), binds);
    tx.commit();
}

Query LayoutService::printQuery(const QString &exam) const
{
    m_session.require(right::Exames);
    // The same statement as lines, returned unrun.
    return {QStringLiteral("Select * From define where c_exame = :vexame order by controle asc"), {{":vexame", exam}}};
}

} // namespace qv::data::catalog
