#pragma once
// Installations for the collection-post tests: an embedded database with the
// laboratory's code, the posts 01 (the central's own), 02 and 03, the exams
// GLI (one layout line) and HEMO (three), and the users ADMIN (right POSTOS)
// and RECEPCAO (without it). At a post, requisitions are added with their
// exam lines and empty result rows as requisition entry leaves them.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"

#include <QDate>
#include <QSqlRecord>
#include <QStringList>

namespace qvtest {

struct PostLab {
    TempDatabase lab;

    QSqlDatabase db() const { return lab.db(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &table) const { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

    explicit PostLab(const QString &codnet = QStringLiteral("QV"))
    {
        run("update laborato set codnet = :v", {{":v", codnet}});
        run("insert into senhas (usuario, postos, resultado) values ('ADMIN', 'S', 'S')");
        run("insert into senhas (usuario, postos, resultado) values ('RECEPCAO', 'N', 'S')");
        for (const auto &[code, name] : {std::pair{"01", "CENTRAL"}, {"02", "POSTO BAIRRO"}, {"03", "POSTO NORTE"}})
            run("insert into posto (co_posto, no_posto, co_pacient) values (:c, :n, 0)", {{":c", code}, {":n", name}});
        run("insert into exame (c_exame, nome, c_secao) values ('GLI', 'GLICOSE', 'BIO')");
        run("insert into exame (c_exame, nome, c_secao) values ('HEMO', 'HEMOGRAMA COMPLETO', 'HEM')");
        run("insert into define (c_exame, define, lim, lsm, unidade, normal, aparece, tipo, variavel) "
            "values ('GLI', 'GLICOSE', 70, 99, 'mg/dL', '70 a 99', 1, 'N', 'GLI')");
        for (const char *line : {"HEMACIAS", "HEMOGLOBINA", "HEMATOCRITO"})
            run("insert into define (c_exame, define, unidade, aparece, tipo, variavel) "
                "values ('HEMO', :d, 'un', 1, 'N', :d)",
                {{":d", line}});
    }

    qv::data::Session session(const char *user = "ADMIN") const
    {
        qv::data::Session s(db(), QString::fromLatin1(user));
        s.refreshRights();
        return s;
    }

    // A requisition at a post, with its exam lines and their empty result rows.
    void addRequisition(const QString &code, const QString &nome, const QStringList &exams,
                        const QString &transp = QStringLiteral("NAO")) const
    {
        const QString lab = code.section(QLatin1Char('-'), 0, 0);
        const QString animal = QStringLiteral("QV") + code.right(6);
        run("insert into paciente (codigo_int, lab, codnet, paciente, c_paciente, nome, sexo, d_cadastro, horario, "
            "no_medico, preco, desconto, pago, transp, no_usuario) values (:c, :l, "
            "(select codnet from laborato), :p, :cp, :n, 'F', :d, '09:30', 'DRA. CONCEIÇÃO', 42.5, 2.5, 'NÃO', :t, "
            "'ANA')",
            {{":c", code},
             {":l", lab},
             {":p", animal},
             {":cp", code.right(10)},
             {":n", nome},
             {":d", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
             {":t", transp}});
        for (const QString &exam : exams) {
            run("insert into resultdia (codigo_int, paciente, lab, c_exame, descricao, valor, us, data, c_secao) "
                "select :c, :p, :l, c_exame, nome, 21.25, 1, :d, c_secao from exame where c_exame = :e",
                {{":c", code}, {":p", animal}, {":l", lab}, {":d", QDate(2026, 3, 5)}, {":e", exam}});
            run("insert into result (codigo_int, paciente, c_exame, extenso, unidade, normal, lim, lsm, aparece, "
                "controle, tipo, variavel, ordem, data) select :c, :p, c_exame, define, unidade, normal, lim, lsm, "
                "aparece, controle, tipo, variavel, '5', :d from define where c_exame = :e",
                {{":c", code}, {":p", animal}, {":d", QDate(2026, 3, 5)}, {":e", exam}});
        }
    }

    // Every row of the requisition tables, to tell whether anything changed;
    // result rows by their content (a row replaced by an equal one is no change).
    QStringList dump() const
    {
        QStringList rows;
        for (const char *sql : {"select * from paciente order by codigo_int", "select * from resultdia order by controle",
                                "select * from result order by codigo_int, c_exame, controle, rid"}) {
            QSqlQuery q = qv::data::exec(db(), QString::fromLatin1(sql));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).compare(QLatin1String("RID"), Qt::CaseInsensitive) != 0)
                        values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
};

} // namespace qvtest
