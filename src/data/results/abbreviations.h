#pragma once
// The fixed phrases of an exam (`abrev`): short texts a technician drops into
// a result value instead of typing them. The table is kept by the
// laboratory's database administrator; the program only reads it, for the
// abbreviation picker of result entry. Every call requires the right
// "RESULTADO".
#include "data/listmodel.h"
#include "data/session.h"

#include <QString>
#include <memory>

namespace qv::data::results {

// One phrase of an exam.
struct Abbreviation {
    qint64 controle = 0;  // abrev.CONTROLE, the row's key
    QString exam;         // C_EXAME
    QString description;  // DESCRICAO: the phrase put into the value
    QString code;         // C_ABREV
};

// The phrase of a row of the list (columns by their upper-case names).
Abbreviation abbreviationOf(const Record &row);

class AbbreviationService {
public:
    // Throws AccessDenied without the right "RESULTADO".
    explicit AbbreviationService(const Session &session);

    // The exam's phrases by phrase ("Select * From Abrev where c_exame =
    // :vexame order by descricao"), for the picker's grid: DESCRICAO shown,
    // CONTROLE the key. An exam without phrases gives an empty list.
    std::unique_ptr<ListModel> list(const QString &exam) const;

private:
    const Session &m_session;
};

} // namespace qv::data::results
