/*
 * Builds, in a temporary database, the hand-counted November month above, so that billing tests
 * can compare figures, prints and exports with known totals. The constructor first adds user ANA,
 * the plans, the veterinarians and the posts. It then adds six requisitions to paciente and six
 * exam lines to resultdia, and makes ANA the shared AppContext's user. Tests reach the data
 * through db(), session() and run(). They call useShippedReports() before anything that renders a
 * template.
 */
#pragma once
// A small laboratory month whose figures are counted by hand (November 2026):
//
//   requisition     post day    plan (C_CONV D_CONV)    FAT exams US    SINAL   exam lines (exam, vet)
//   01-0000000001   01   03/11  002 PET SAÚDE           S   2     42,5  10,35   HEM 10, URE 10
//   01-0000000002   01   05/11  002 PET SAÚDE           S   1     8     0,29    GLI 20
//   02-0000000001   02   05/11  001 PARTICULAR          N   1     10    30,00   HEM 10
//   01-0000000004   01   10/11  002 PET SAÚDE           S   0     0     1,00    (none)
//   02-0000000002   02   30/11  002 PET VIDA            S   1     5     7,60    GLI 20
//   01-0000000003   01   01/12  002 PET SAÚDE           S   1     30    45,50   HEM 10 (after the month)
//
// Plan 002 was called "PET VIDA" before it was renamed "PET SAÚDE": its
// requisition of 30/11 keeps the old name. SINAL 10,35 and 0,29 are not
// exact in binary: summed as doubles and cut to the cent they lose a cent.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QDate>

namespace qvtest {

class BillingLab {
public:
    // context is built from t.database(), which works only because t is declared before context
    // and so is constructed first. Passing false leaves ANA without the faturamento flag, which
    // the screens test uses to see the rights refusal.
    explicit BillingLab(bool withRight = true) : context(t.database())
    {
        run("insert into senhas (usuario, senha) values ('ANA', 'x')");
        if (withRight)
            run("update senhas set faturamento = 'S' where usuario = 'ANA'");
        context.setUser(QStringLiteral("ANA"));
        run("insert into convenio (c_conv, nome, fatura, v_us, razao, banco) values "
            "('002', 'PET SAÚDE', 'S', 1.52, 'PET SAÚDE PLANOS LTDA', 'BANCO DO BRASIL')");
        run("insert into convenio (c_conv, nome, fatura, v_us) values ('001', 'PARTICULAR', 'N', 1)");
        run("insert into medico (c_medi, nome) values ('10', 'ANA LIMA')");
        run("insert into medico (c_medi, nome) values ('20', 'BRUNO REIS')");
        run("insert into posto (co_posto, no_posto) values ('01', 'CENTRAL')");
        run("insert into posto (co_posto, no_posto) values ('02', 'SHOPPING')");
        // The arguments after the plan name are faturado, exam count, US, PRECO, DESCONTO, SINAL
        // and SALDO. The three PET SAÚDE November rows sum to 3 exams, 50,5 US, 97,50, 5,00, 11,64
        // and 81,86.
        requisition("01-0000000001", "01", {2026, 11, 3}, "08:00", "REX", "002", "PET SAÚDE", "S", 2, 42.5, 85.5, 5,
                    10.35, 70.15);
        requisition("01-0000000002", "01", {2026, 11, 5}, "09:30", "MIMI", "002", "PET SAÚDE", "S", 1, 8, 12, 0, 0.29,
                    11.71);
        requisition("02-0000000001", "02", {2026, 11, 5}, "10:00", "TOBIAS", "001", "PARTICULAR", "N", 1, 10, 30, 0,
                    30, 0);
        requisition("01-0000000004", "01", {2026, 11, 10}, "11:00", "BOB", "002", "PET SAÚDE", "S", 0, 0, 0, 0, 1, 0);
        requisition("02-0000000002", "02", {2026, 11, 30}, "17:45", "LUNA", "002", "PET VIDA", "S", 1, 5, 7.6, 0, 7.6,
                    0);
        // Dated 1 December, so THOR falls outside every November period.
        requisition("01-0000000003", "01", {2026, 12, 1}, "08:00", "THOR", "002", "PET SAÚDE", "S", 1, 30, 45.5, 0,
                    45.5, 0);
        // The US and values of a requisition's lines add up to its US and PRECO. For
        // 01-0000000001, 30 + 12,5 = 42,5 and 45,5 + 40 = 85,5.
        exam("01-0000000001", {2026, 11, 3}, "HEM", "HEMOGRAMA", 30, 45.5, "002", "10", "40304361");
        exam("01-0000000001", {2026, 11, 3}, "URE", "URÉIA", 12.5, 40, "002", "10", "40301630");
        exam("01-0000000002", {2026, 11, 5}, "GLI", "GLICOSE", 8, 12, "002", "20", "40302040");
        exam("02-0000000001", {2026, 11, 5}, "HEM", "HEMOGRAMA", 10, 30, "001", "10", "40304361");
        exam("02-0000000002", {2026, 11, 30}, "GLI", "GLICOSE", 5, 7.6, "002", "20", "40302040");
        exam("01-0000000003", {2026, 12, 1}, "HEM", "HEMOGRAMA", 30, 45.5, "002", "10", "40304361");
    }

    QSqlDatabase db() const { return t.db(); }
    const qv::data::Session &session() const { return context.session(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    // The laboratory's reports folder: the templates shipped with the system.
    void useShippedReports()
    {
        // Stored with a trailing slash; rereadSettings then makes the context see the new folder
        // rather than what it read before.
        run("update laborato set relatorios = :v", {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        context.rereadSettings();
    }

    TempDatabase t;
    qv::ui::AppContext context;

private:
    // The plan name goes into d_conv on the requisition itself, which is how 02-0000000002 keeps
    // "PET VIDA" after the rename. The day is bound as the start of that day, a date-time, while
    // exam() binds a plain date.
    void requisition(const char *code, const char *post, QDate day, const char *time, const char *name,
                     const char *planCode, const char *planName, const char *billed, int exams, double units,
                     double price, double discount, double sinal, double balance)
    {
        run("insert into paciente (codigo_int, lab, d_cadastro, horario, nome, sexo, c_conv, d_conv, faturado, "
            "t_exame, us, preco, desconto, sinal, saldo, no_usuario, idt, matricula, titular) values (:c, :l, :d, :h, "
            ":n, 'M', :cc, :dc, :f, :t, :u, :p, :de, :s, :sa, 'RECEPCAO', '12.345', 'M-1', 'JOÃO')",
            {{":c", code},
             {":l", post},
             {":d", day.startOfDay()},
             {":h", time},
             {":n", name},
             {":cc", planCode},
             {":dc", QString::fromUtf8(planName)},
             {":f", billed},
             {":t", exams},
             {":u", units},
             {":p", price},
             {":de", discount},
             {":s", sinal},
             {":sa", balance}});
    }

    // vet fills c_medico and is matched against the medico codes inserted by the constructor.
    void exam(const char *code, QDate day, const char *exam, const char *name, double units, double value,
              const char *plan, const char *vet, const char *proc)
    {
        run("insert into resultdia (codigo_int, data, c_exame, descricao, us, valor, c_conv, c_medico, codigo_proc) "
            "values (:c, :d, :e, :n, :u, :v, :p, :m, :pr)",
            {{":c", code},
             {":d", day},
             {":e", exam},
             {":n", QString::fromUtf8(name)},
             {":u", units},
             {":v", value},
             {":p", plan},
             {":m", vet},
             {":pr", proc}});
    }
};

} // namespace qvtest
