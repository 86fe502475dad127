#pragma once
// A small laboratory for the work maps, on 05/03/2026 unless said:
//   01-0000000001 REX   printed; GLICOSE (BIO, print mode "0", pending),
//                       HEMOGRAMA (HEM, no print mode), URINÁLISE (URI, printed
//                       on a page of its own: a caption line and three input
//                       lines, one of them marked 2 instead of 1)
//   01-0000000002 MIMI  GLICOSE (print mode empty, CAMPO1 "X")
//   01-0000000003 THOR  registered the day before, printed: UREIA pending,
//                       CREATININA done
// The user ANA holds the right MAPAS (or the rights given); the context is
// logged in as ANA and prints from the shipped templates.
#include "dbfixture.h"

#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QDate>
#include <QStringList>

namespace qvtest {

inline const QString kRex = QStringLiteral("01-0000000001");
inline const QString kMimi = QStringLiteral("01-0000000002");
inline const QString kThor = QStringLiteral("01-0000000003");

class MapsLab {
public:
    const QDate day{2026, 3, 5};

    explicit MapsLab(const QStringList &rights = {"MAPAS"}) : context(t.database())
    {
        run("insert into senhas (usuario, senha) values ('ANA', 'x')");
        for (const QString &r : rights)
            qv::data::execDirect(db(), "update senhas set " + r + " = 'S' where usuario = 'ANA'");
        run("update laborato set titulo1 = 'LABORATÓRIO MODELO', relatorios = :v",
            {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        context.setUser(QStringLiteral("ANA"));

        const QDate before = day.addDays(-1);
        requisition(kRex, "REX", day, "S");
        requisition(kMimi, "MIMI", day, QString());
        requisition(kThor, "THOR", before, "S");
        line(kRex, day, "BIO", "GLI", "GLICOSE", "0", "P", QString());
        line(kRex, day, "HEM", "HEM", "HEMOGRAMA", QString(), QString(), QString());
        line(kRex, day, "URI", "URI", "URINÁLISE", "1", "P", QString());
        line(kMimi, day, "BIO", "GLI", "GLICOSE", "", QString(), "X");
        line(kThor, before, "BIO", "URE", "UREIA", "0", "P", QString());
        line(kThor, before, "BIO", "CRE", "CREATININA", "0", QString(), QString());
        result(kRex, "URI", 1, "EXAME FÍSICO", 0);
        result(kRex, "URI", 2, "Densidade", 1);
        result(kRex, "URI", 3, "Proteínas", 1);
        result(kRex, "URI", 4, "Sedimento", 2);
    }

    QSqlDatabase db() const { return t.db(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }

    void requisition(const QString &code, const char *nome, const QDate &registered, const QString &impresso) const
    {
        run("insert into paciente (codigo_int, nome, especie, raca, sexo, idade, d_cadastro, lancado, impresso) "
            "values (:c, :n, 'CANINA', 'SRD', 'M', '3 A', :d, 'P', :i)",
            {{":c", code}, {":n", QString::fromUtf8(nome)}, {":d", registered.startOfDay()},
             {":i", impresso.isEmpty() ? QVariant() : QVariant(impresso)}});
    }

    // An exam line; null texts stay null.
    void line(const QString &code, const QDate &date, const char *secao, const char *exame, const char *descricao,
              const QString &campo4, const QString &dep, const QString &campo1) const
    {
        auto orNull = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
        run("insert into resultdia (codigo_int, data, c_secao, c_exame, descricao, campo4, dep, campo1) "
            "values (:c, :d, :s, :e, :x, :c4, :dep, :c1)",
            {{":c", code}, {":d", date}, {":s", QString::fromUtf8(secao)}, {":e", QString::fromUtf8(exame)},
             {":x", QString::fromUtf8(descricao)}, {":c4", orNull(campo4)}, {":dep", orNull(dep)},
             {":c1", orNull(campo1)}});
    }

    void result(const QString &code, const char *exame, int controle, const char *texto, int aparece) const
    {
        run("insert into result (codigo_int, c_exame, controle, extenso, texto, normal, aparece) "
            "values (:c, :e, :k, 'URINÁLISE', :t, 'ausente', :a)",
            {{":c", code}, {":e", QString::fromUtf8(exame)}, {":k", controle}, {":t", QString::fromUtf8(texto)},
             {":a", aparece}});
    }

private:
    TempDatabase t;

public:
    qv::ui::AppContext context;
};

} // namespace qvtest
