/*
 * Builds a throwaway database for each test and seeds it with one laboratory's settings, one
 * requisition and its exam lines, plus a session for the seeded user. The constructor works in a
 * fixed order: it inserts the user row, then builds the session and refreshes its rights, then
 * updates the laboratory and inserts the patient row, and finally adds three exam lines through
 * exam(). Tests reach the same connection through db(), run() and value() to change or query the
 * seed. QV_NEED_TOOL guards the tests that call programs outside the test binary.
 */
#pragma once
// A laboratory with one requisition of three exams in two sections, and a
// user with the right to register ("CADASTRO").
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace qvtest {

// Every seeded row points to this requisition code. Tests pass it to the readers and compare it
// with the code a scanner reads off the label.
inline const QString kRequisition = QStringLiteral("01-0000000007");

class DocsLab {
    TempDatabase m_db; // first made, last gone: the session holds its connection

public:
    // The rights value goes into senhas.cadastro. Passing "N" lets a test check that a service
    // refuses a user without that right. The row is inserted before the session is built and its
    // rights refreshed, so the session sees the value given here.
    explicit DocsLab(const QString &rights = QStringLiteral("S"))
    {
        run("insert into senhas (usuario, cadastro) values ('ANA', :v)", {{":v", rights}});
        session = std::make_unique<qv::data::Session>(db(), QStringLiteral("ANA"));
        session->refreshRights();
        // This updates every laborato row rather than inserting one. The label size (75 by 35) and
        // the single copy set here are the defaults that the label tests compare against.
        run("update laborato set licenca = 'LABORATÓRIO VETERINÁRIO TESTE LTDA', cnpj = '12.345.678/0001-90', "
            "impressora = 'Não fiscal (Térmica)', et_lag = '75', et_alt = '35', et_quant = 1, "
            "titulo1 = 'LABORATÓRIO TESTE', cabecalho = 'X', usar_logomarca = '.', site = 'www.example.com'");
        // The money columns feed the protocol's amounts: preco 90, desconto 10 and saldo 30.
        // entrega 2 becomes the delivery line's day count. faturado is 'N' here, and the
        // plan-billed test flips it to 'S'.
        run("insert into paciente (codigo_int, lab, paciente, senha, nome, especie, raca, sexo, idade, responsavel, "
            "d_cadastro, horario, c_conv, d_conv, no_medico, no_usuario, obs, preco, desconto, saldo, sinal, "
            "entrega, pago, faturado) values (:vcod, '01', 'DM000042', 'AB12CD', 'REX', 'CANINA', 'POODLE', 'M', "
            "'3 A', 'MARIA DA SILVA', '2026-12-10 09:15:00', '09:15', '001', 'PARTICULAR', 'JOÃO VET', 'ANA', "
            "'jejum de 12 horas', 90, 10, 30, 50, 2, 'NÃO', 'N')",
            {{":vcod", kRequisition}});
        // Two BIO exams and one HEM exam are inserted out of alphabetical order, so the protocol
        // test can see that the reader sorts them itself.
        exam("UREIA", "BIO");
        exam("HEMOGRAMA", "HEM");
        exam("GLICOSE", "BIO");
    }

    // Adds one exam line to the requisition. c_exame is the first three letters of the
    // description, so "UREIA" gets "URE". Every line gets the value 30 and the same observation
    // text.
    void exam(const QString &description, const QString &section)
    {
        run("insert into resultdia (codigo_int, paciente, lab, c_exame, descricao, c_secao, valor, obs) "
            "values (:vcod, 'DM000042', '01', :vexame, :vdesc, :vsecao, 30, 'obs do exame')",
            {{":vcod", kRequisition}, {":vexame", description.left(3)}, {":vdesc", description}, {":vsecao", section}});
    }

    QSqlDatabase db() const { return m_db.db(); }
    qv::data::Database &database() { return m_db.database(); }
    const qv::data::ConnectionSettings &settings() const { return m_db.settings(); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }

    // Built in the constructor only after the user row exists. Tests hand *session to services
    // that check the user's rights.
    std::unique_ptr<qv::data::Session> session;
};

// True when a program is on the PATH; fails the test in CI (the machine set
// up by scripts/install-deps.sh has it), skips it elsewhere.
inline bool haveTool(const QString &program)
{
    // Only reports whether QStandardPaths finds the executable. The choice between failing and
    // skipping is made by QV_NEED_TOOL through the CI variable.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace qvtest

// First line of a test that runs an outside program.
#define QV_NEED_TOOL(program)                                                                               \
    do {                                                                                                    \
        if (!::qvtest::haveTool(QStringLiteral(program))) {                                                 \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                         \
                QFAIL(program " is missing (scripts/install-deps.sh installs it)");                         \
            QSKIP(program " is not installed (scripts/install-deps.sh installs it)");                       \
        }                                                                                                   \
    } while (false)
