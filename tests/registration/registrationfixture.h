/*
 * Laboratory seeds a temporary database in its constructor: a user ANA holding the given rights,
 * the context logged in as ANA, then the reference rows. value, count and run send SQL straight to
 * that connection. visit writes a complete requisition through RequisitionWriter and returns its
 * internal code, so tests can build history without going through the screens.
 */
#pragma once
// A laboratory for registration tests: code AB12, post 001 at the start of
// its numbering, plan 001 (billed) and 002 (paid by the client), a clinic,
// and two exams with three result lines between them.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include "data/intake/registration.h"
#include "data/requisitionwriter.h"

namespace qvtest {

class Laboratory {
    TempDatabase m_db; // first made, last gone: the context holds its connection

public:
    // Each right names a column of senhas that is set to 'S' for ANA; passing {"EXAMES"} gives a
    // user without CADASTRO, which the denial tests rely on.
    explicit Laboratory(const QStringList &rights = {"CADASTRO"}) : context(m_db.database())
    {
        QStringList columns{"USUARIO"}, values{":vu"};
        qv::data::Binds binds{{":vu", QStringLiteral("ANA")}};
        for (const QString &r : rights) {
            columns << r;
            values << ":v" + r;
            binds.emplace_back(":v" + r, QStringLiteral("S"));
        }
        // With the default rights this runs "insert into senhas (USUARIO,CADASTRO) values
        // (:vu,:vCADASTRO)"; the right names are spliced in as column names, not bound.
        run("insert into senhas (" + columns.join(',') + ") values (" + values.join(',') + ")", binds);
        context.setUser(QStringLiteral("ANA"));
        // Taken only after setUser, so session points at the logged-in session owned by context
        // and lives as long as it.
        session = &context.session();
        run("update laborato set codnet = 'AB12', labnet = 'LABNET'");
        // The post counter starts at 0, so the first requisition numbered at post 001 gets
        // 001-0000000001.
        run("insert into posto (co_posto, no_posto, co_pacient) values ('001', 'CENTRAL', 0)");
        run("insert into convenio (c_conv, nome, fatura) values ('001', 'UNIMED', 'S')");
        run("insert into convenio (c_conv, nome, fatura) values ('002', 'PARTICULAR', 'N')");
        run("insert into empresa (codigo, nome) values ('AB001', 'CLINICA BOA')");
        run("insert into exame (c_exame, nome) values ('HEM', 'HEMOGRAMA')");
        run("insert into exame (c_exame, nome) values ('GLI', 'GLICOSE')");
        run("insert into exame (c_exame, nome) values ('URE', 'UREIA')");
        // HEM has two result lines, GLI one and URE none, so an exam list of HEM, GLI and URE
        // yields three result rows.
        run("insert into define (c_exame, define, unidade) values ('HEM', '', 'g/dL')");
        run("insert into define (c_exame, define, unidade) values ('HEM', '', '%')");
        run("insert into define (c_exame, define, unidade) values ('GLI', '', 'mg/dL')");
    }

    QSqlDatabase db() const { return m_db.db(); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }

    qv::ui::AppContext context;
    // Stays null until the constructor has logged the user in.
    qv::data::Session *session = nullptr;

    // A saved requisition of the animal, with these exams, entered on `day`.
    QString visit(const QString &nome, const QString &paciente, const QStringList &exams = {},
                  const QDate &day = QDate::currentDate(), const QString &especie = "CANINA")
    {
        qv::data::NewRequisition n;
        n.lab = "001";
        n.paciente = paciente;
        n.nome = nome;
        n.especie = especie;
        n.raca = "SRD";
        n.sexo = "M";
        // A fixed birth date, so age checks can compute the expected text from it.
        n.dataNasc = QDate(2020, 5, 1);
        n.responsavel = "MARIA";
        n.entered = QDateTime(day, QTime(9, 30));
        n.cConv = "001";
        n.exams = exams;
        // The code is the one the writer assigns at post 001 from the post counter, e.g.
        // 001-0000000001 for the first visit.
        return qv::data::RequisitionWriter(db()).add(n).codigoInt;
    }
};

} // namespace qvtest
