/*
 * Reads real rows for previewing a template: the laboratory table, the most recent requisition,
 * and that requisition's exams and result lines. tables() lists the sets that were read under
 * their table names, in matching order.
 */
#include "documents/laboratorysample.h"

#include "documents/sqldataset.h"

namespace qv::documents {

QList<std::pair<QString, std::shared_ptr<const report::DataSet>>> LaboratorySample::tables() const
{
    QList<std::pair<QString, std::shared_ptr<const report::DataSet>>> out;
    // The order of this array is the matching order; sets left null are skipped, so with an empty
    // paciente table only "laborato" is listed.
    const std::pair<const char *, const std::shared_ptr<const report::DataSet> *> all[] = {
        {"laborato", &laboratory}, {"paciente", &requisition}, {"resultdia", &exams}, {"result", &results}};
    for (const auto &[name, set] : all)
        if (*set)
            out.append({QString::fromLatin1(name), *set});
    return out;
}

LaboratorySample readLaboratorySample(const QSqlDatabase &db)
{
    LaboratorySample s;
    s.laboratory = queryDataSet(db, QStringLiteral("Select * from laborato"));
    auto requisition = queryDataSet(
        db, QStringLiteral("Select first 1 * from paciente order by d_cadastro desc nulls last, codigo_int desc"));
    // With no requisition, requisition, exams and results stay null and requisitionCode stays
    // empty, so hasRequisition() is false.
    if (requisition->rowCount() == 0)
        return s;
    const int code = requisition->columns().indexOf(QStringLiteral("CODIGO_INT"));
    s.requisitionCode = requisition->value(0, code).toString();
    s.requisition = requisition;
    // The one row's CODIGO_INT is bound as :vcod for both the resultdia and result queries.
    const data::Binds binds{{QStringLiteral(":vcod"), s.requisitionCode}};
    s.exams = queryDataSet(db, QStringLiteral("Select * from resultdia where codigo_int = :vcod order by controle"), binds);
    s.results = queryDataSet(db, QStringLiteral("Select * from result where codigo_int = :vcod order by c_exame, controle"), binds);
    return s;
}

} // namespace qv::documents
