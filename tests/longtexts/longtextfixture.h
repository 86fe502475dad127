#pragma once
// A laboratory for the long-text tests: one requisition that is not released,
// with exam lines of an exam with a template (CITO), one without (CULT) and
// one no longer in the catalog (OLD); phrases of two exams; a user with the
// right "RESULTADO" (LAUDO) and one without it (RECEPCAO).
#include "dbfixture.h"

#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QVariant>

namespace qvtest {

inline const QString kReq = QStringLiteral("01-0000000001");
inline const QString kCitoTemplate = QStringLiteral("Citologia:\nCelularidade: \nConclusão: ");

class LongTextLab {
    TempDatabase m_db; // first made, last gone
    qv::ui::AppContext m_context{m_db.database()};

public:
    LongTextLab()
    {
        run("insert into senhas (usuario, senha, resultado) values ('LAUDO', 'x', 'S')");
        run("insert into senhas (usuario, senha, resultado, cadastro) values ('RECEPCAO', 'x', 'N', 'S')");
        run("update laborato set titulo1 = 'Laboratório Modelo', telefone = '(11) 5555-0100', "
            "assuntolaudo = 'Resultado de exames ', usar_assinatura = '.', smtpporta = '25', timeout = '30'");
        run("insert into paciente (codigo_int, lab, paciente, nome, email, liberado, d_cadastro) "
            "values (:v, '01', 'DM000001', 'REX', 'tutor@cliente.test', 'N', '2026-12-10 09:00:00')",
            {{":v", kReq}});
        run("insert into exame (c_exame, nome, longo) values ('CITO', 'CITOLOGIA', :v)", {{":v", kCitoTemplate}});
        run("insert into exame (c_exame, nome) values ('CULT', 'CULTURA')");
        line("CITO", "CITOLOGIA");
        line("CULT", "CULTURA");
        line("OLD", "EXAME RETIRADO");
        for (const char *phrase : {"RARAS CÉLULAS", "AUSENTE", "MODERADA QUANTIDADE"})
            run("insert into abrev (c_exame, descricao, c_abrev) values ('CITO', :v, 'C')", {{":v", phrase}});
        run("insert into abrev (c_exame, descricao, c_abrev) values ('CULT', 'CRESCIMENTO BACTERIANO', 'B')");
        m_context.setUser(QStringLiteral("LAUDO"));
    }

    QSqlDatabase db() const { return m_db.db(); }
    qv::ui::AppContext &context() { return m_context; }
    qv::data::Session &session() { return m_context.session(); }

    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    // An exam line of the requisition (or of `req`).
    void line(const QString &exam, const QString &description, const QString &req = kReq) const
    {
        run("insert into resultdia (codigo_int, paciente, c_exame, descricao, data) "
            "values (:vr, 'DM000001', :ve, :vd, '2026-12-10')",
            {{":vr", req}, {":ve", exam}, {":vd", description}});
    }
    // The stored long text of the requisition's line of `exam` (null when none).
    QVariant stored(const QString &exam, const QString &req = kReq) const
    {
        const QVariant v = value("select first 1 longo from resultdia where codigo_int = :vr and c_exame = :ve "
                                 "order by controle",
                                 {{":vr", req}, {":ve", exam}});
        return v.isNull() ? QVariant() : QVariant(qv::data::text(v));
    }
};

} // namespace qvtest
