#pragma once
// A laboratory for schedule tests: the user ANA without any right (the
// schedule is open to everyone), the species CANINA with two breeds, and
// REX (AB12000001) registered twice: an old visit and a later one with a new
// address and telephone.
#include "dbfixture.h"

#include "data/registries/schedule.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

namespace qvtest {

class ScheduleLab {
    TempDatabase m_db; // first made, last gone: the context holds its connection

public:
    ScheduleLab() : context(m_db.database())
    {
        run("insert into senhas (usuario, senha) values ('ANA', 'x')");
        context.setUser(QStringLiteral("ANA"));
        run("insert into especie (especie) values ('CANINA')");
        run("insert into especie (especie) values ('FELINA')");
        run("insert into raca (especie, raca) values ('CANINA', 'POODLE')");
        run("insert into raca (especie, raca) values ('CANINA', 'SRD')");
        visit("001-0000000001", "AB12000001", "REX", QDate(2025, 3, 1), "RUA VELHA 1", "(011)11111-1111");
        visit("001-0000000007", "AB12000001", "REX", QDate(2025, 9, 2), "RUA NOVA 2", "(011)22222-2222");
        visit("001-0000000003", "AB12000002", "MIMI", QDate(2025, 5, 5), "AV. CENTRAL 9", "(021)33333-3333",
              "FELINA", "F");
    }

    QSqlDatabase db() const { return m_db.db(); }
    const qv::data::Session &session() const { return context.session(); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    void useShippedReports()
    {
        run("update laborato set relatorios = :v", {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        context.rereadSettings();
    }

    // A requisition row of an animal, as the registration leaves it.
    void visit(const QString &codigo, const QString &paciente, const QString &nome, const QDate &day,
               const QString &endereco, const QString &fone, const QString &especie = "CANINA",
               const QString &sexo = "M")
    {
        run("insert into paciente (codigo_int, lab, paciente, nome, sexo, data_nasc, especie, raca, responsavel, "
            "endereco, bairro, cidade, uf, cep, email, fone, fone1, d_cadastro, horario) values (:c, '001', :p, :n, "
            ":s, :nasc, :e, 'SRD', 'MARIA SILVA', :end, 'CENTRO', 'CAMPINAS', 'SP', '13-000-000', "
            "'maria@exemplo.com.br', :f, '(011)99999-0000', :d, '09:30')",
            {{":c", codigo}, {":p", paciente}, {":n", nome}, {":s", sexo}, {":nasc", QDate(2020, 5, 1).startOfDay()},
             {":e", especie}, {":end", endereco}, {":f", fone}, {":d", day.startOfDay()}});
    }

    // An appointment written through the service.
    QVariant book(const QString &nome, const QDate &day, const QString &exames = QString())
    {
        qv::data::Appointment a;
        a.nome = nome;
        a.sexo = "F";
        a.especie = "CANINA";
        a.raca = "POODLE";
        a.dataAgenda = day;
        a.exames = exames;
        qv::data::ScheduleService(session()).save(a);
        return a.rid;
    }

    qv::ui::AppContext context;
};

} // namespace qvtest
