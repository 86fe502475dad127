#pragma once
// Writing requisitions: the paciente row with its codes from the counters,
// one exam line (resultdia) per exam ordered, priced through the plan, the
// exam's result rows (result) copied from its layout, and its standing remark
// (observ) as a long text (texto).
//
// add() writes one new requisition in one transaction. Loads of many
// requisitions use prepare() and insert() inside a transaction of their own,
// committing every so many requisitions; orderExam() and insertExam() add an
// exam to a requisition that already exists.
#include "core/requisitionrules.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv::data {

// Statements prepared once and run many times while one transaction lasts.
// The Firebird driver binds a prepared statement to the transaction open
// when it was prepared: clear() the cache whenever that transaction ends.
class StatementCache {
public:
    explicit StatementCache(QSqlDatabase db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Row values by column name, in the order of the column list.
    using Row = std::vector<std::pair<const char *, QVariant>>;

    // "insert into TABLE (columns) values (...)" with the row's values.
    // Throws DbError.
    void insert(const char *table, const Row &row);
    // Runs sql (positional "?" parameters) with values. Throws DbError.
    void run(const QString &sql, const QVariantList &values);
    void clear();

private:
    QSqlQuery &prepared(const QString &sql);

    QSqlDatabase m_db;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

// A text column's value: an empty text is stored as null, as a field the
// screens never filled.
QVariant textOrNull(const QString &text);

// What registration gives a new requisition.
struct NewRequisition {
    QString lab;      // collection post (posto.CO_POSTO): numbers the requisition
    QString paciente; // the animal's registration number; empty: a new one is taken
    QString senha;    // the web password of a returning animal; empty: a new one is drawn

    // the animal and its owner
    QString nome, especie, raca, sexo;
    QDate dataNasc;
    QString responsavel, idt;
    QString endereco, bairro, cidade, uf, cep;
    QString fone, fone1, fone2, email;
    QString medicamentos;
    QString empresa, empresaCod;

    // the requisition
    QDateTime entered; // D_CADASTRO (the day) and HORARIO (hh:mm)
    QDate dEntrega;
    QString cConv;     // the plan: D_CONV and FATURADO are read from it
    QString crm, noMedico;
    QString prioridade;
    QString noUsuario;
    QString obs;
    QStringList exams; // exam codes in the order they are added, each as by its code
};

// An exam ordered in a requisition, ready to be inserted.
struct OrderedExamRows {
    core::ExamLine line;
    std::vector<core::ResultRow> results;
    QString observation;         // the exam's standing remark; a texto row when not empty
    std::optional<int> prazo;    // the exam's delivery term
    QString dep;                 // resultdia.DEP: "P" while a result is pending
    QString longo;               // resultdia.LONGO: the long-text result
};

// A requisition with its numbers taken and its rows built, not yet inserted.
// Its state columns may be set before insert() (loads of finished work).
struct PreparedRequisition {
    NewRequisition data;
    QString codigoInt, cPaciente, paciente, senha;
    QString labnet, codnet;
    QString dConv, faturado;
    QString idade;
    int entrega = 0;
    core::RequisitionTotals totals;
    core::SupportLabs support;
    QString transp;
    std::vector<OrderedExamRows> exams;
    // state: PAGO, LANCADO ("X"/"P"), LIBERADO ("S"/"N"), IMPRESSO ("S")
    QString pago, lancado, liberado, impresso;

    core::RequisitionHeader header() const;
};

class RequisitionWriter {
public:
    explicit RequisitionWriter(QSqlDatabase db);
    ~RequisitionWriter();

    // Writes a new requisition, all or nothing, and returns it as written.
    // Throws Refusal for an unknown post, plan or exam or an exam ordered
    // twice, DbError for a database failure.
    PreparedRequisition add(const NewRequisition &requisition);

    // Inside the caller's transaction: takes the numbers and builds the rows.
    PreparedRequisition prepare(const NewRequisition &requisition);
    // Inside the caller's transaction: inserts every row of the requisition.
    void insert(const PreparedRequisition &requisition, StatementCache &statements);

    // An exam of the catalog ordered in the requisition: its line priced by
    // the plan, its result rows, its remark. Throws Refusal for an unknown
    // exam or plan.
    OrderedExamRows orderExam(const core::RequisitionHeader &header, const QString &examCode,
                              core::SupportMarks marks);
    // Inside the caller's transaction: inserts the exam's line, result rows
    // and remark.
    void insertExam(const OrderedExamRows &exam, StatementCache &statements);

    // Reads the catalog rows of these exams at once (three queries), so that
    // ordering them reads nothing more; codes the catalog does not hold are
    // left out (knows() is false for them).
    void preload(const QStringList &codes);
    bool knows(const QString &code) const { return m_exams.contains(code); }

private:
    struct CatalogExam {
        core::OrderedExam exam;
        std::vector<core::LayoutLine> layout;
        QString observation;
    };
    struct Plan {
        QString nome;
        QString fatura;
        core::RequisitionPlan pricing;
    };

    const CatalogExam &catalogExam(const QString &code);
    const Plan &plan(const QString &code);
    void readLaboratory();

    QSqlDatabase m_db;
    QHash<QString, CatalogExam> m_exams;
    QHash<QString, Plan> m_plans;
    std::optional<std::pair<QString, QString>> m_labnetCodnet;
};

} // namespace qv::data
