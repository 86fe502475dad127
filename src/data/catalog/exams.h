#pragma once
// The exam catalog (`exame`): one row per exam with its code, name, section,
// delivery time, procedure codes, sample material and fifteen price slots.
// Every call requires the right "EXAMES".
#include "data/listmodel.h"
#include "data/recordstore.h"
#include "data/session.h"

#include <QStringList>

namespace qv::data::catalog {

class ExamService {
public:
    // Throws AccessDenied without the right "EXAMES".
    explicit ExamService(const Session &session);

    // Every exam code, in code order (the editor's record order).
    QVariantList codes() const;
    // The exam's row, or nothing.
    std::optional<Record> read(const QString &code) const;

    // "Gravar" of the exam editor. `key` empty: a new exam, written together
    // with the empty first line of its result layout. Otherwise the row
    // `key` is updated (its code may change). An empty code is refused with
    // "Não posso gravar um exame incompleto!". A text longer than its
    // column is refused naming its box. The support-laboratory columns the
    // batches and requisition entry read: the flags PARDINI and DB are
    // "SIM", "NAO" or empty, and a flag "SIM" needs the exam's code there
    // (CODPARDINI, CODDB; the Pardini batch writes it with MATPARDINI).
    // Returns the code written.
    QString save(const QString &key, const Record &values) const;
    // Deletes the exam's row only: its layout lines, remark and group
    // memberships stay, and requisitions keep their own copies.
    void remove(const QString &code) const;
    // "Deseja excluir o exame " + name + " ?"
    static QString deleteQuestion(const QString &name);

    // The price grid: code, name and the units of the first four slots,
    // ordered by one of those columns. Any other name is refused.
    std::vector<Record> unitRows(const QString &column, bool ascending = true) const;
    // Stores the units typed in the price grid (only CH1 ... CH4).
    void saveUnits(const QString &code, const Record &units) const;

    // The exam's long-report template (`LONGO`) and its "Gravar".
    void saveLongTemplate(const QString &code, const QString &text) const;

    // The exam list: code, name, delivery time, sex, section, procedure
    // code and the units of the first four slots, by name; searched by name
    // or any of those columns.
    std::unique_ptr<ListModel> list() const;
    // The exam pickers of requisitions ("CADASTRO"), budgets ("ORCAMENTO")
    // and the group editor ("EXAMES"): code, name, section, volume, fasting
    // and material, by code; searched by name.
    static std::unique_ptr<ListModel> pickList(const Session &session, const char *right);

    // The editor's drop-downs.
    QStringList sections() const;    // secao.C_SECAO
    QStringList priceTables() const; // tabpreco.C_TAB
    QStringList materials() const;   // material.MATERIAL, sorted

private:
    QStringList column(const QString &sql) const;
    const Session &m_session;
    RecordStore m_store;
};

} // namespace qv::data::catalog
