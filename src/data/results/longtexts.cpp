/*
 * Reads and writes the long free text of one exam line in resultdia, and builds what its print and
 * result e-mail need. LongTextService checks the RESULTADO right in its constructor and again in
 * each public call. The private write() does the update and refuses with kLineGone when no row
 * matched. applyTemplate and save wrap write() in a transaction. print() saves first, then reads
 * the laboratory and paciente rows and fills a LongTextPrint, whose template and mail come from
 * longTextTemplate and resultMail.
 */
#include "data/results/longtexts.h"

#include "data/settingsservice.h"

namespace qv::data::results {

namespace {

QString column(const QSqlRecord &row, const char *name)
{
    return text(row.value(QLatin1String(name)));
}

} // namespace

ResultMail resultMail(const QSqlRecord &laborato, const QString &codigoInt, const QString &name, const QString &email)
{
    const QString title = column(laborato, "TITULO1");
    ResultMail m;
    m.to = email.trimmed();
    // No separator is added between ASSUNTOLAUDO and TITULO1: "Laudo " and "Lab X" give "Laudo Lab
    // X" only because the first ends in a space.
    m.subject = column(laborato, "ASSUNTOLAUDO") + title;
    m.body = QStringLiteral("E-mail automatico. Favor não responder este e-mail.\r\n")
             + QStringLiteral("Resultado dos exames laboratoriais para ") + name + QStringLiteral("\r\n")
             + QStringLiteral("Para maiores informações procure o ") + title + QStringLiteral("\r\n")
             + QStringLiteral("Telefone: ") + column(laborato, "TELEFONE");
    // For requisition code 1234 the attachment is named RESULTADOS1234.pdf.
    m.attachmentName = QStringLiteral("RESULTADOS") + codigoInt + QStringLiteral(".pdf");
    m.fromName = name;
    return m;
}

QString longTextTemplate(const QSqlRecord &laborato)
{
    // Any USAR_ASSINATURA other than kChecked, an empty one included, picks the unsigned template.
    return column(laborato, "USAR_ASSINATURA") == QLatin1String(kChecked) ? kLongSignedTemplate : kLongTemplate;
}

LongTextService::LongTextService(const Session &session) : m_session(session)
{
    m_session.require(right::Resultado);
}

std::optional<LongTextLine> LongTextService::line(const QString &codigoInt, const QString &exam) const
{
    m_session.require(right::Resultado);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select first 1 controle, codigo_int, c_exame, descricao, longo from resultdia "
                                      "where codigo_int = :vpac and c_exame = :vexame order by controle"),
                       {{QStringLiteral(":vpac"), codigoInt}, {QStringLiteral(":vexame"), exam}});
    if (!q.next())
        return std::nullopt;
    // Columns are read by position, so the select list order controle, codigo_int, c_exame,
    // descricao, longo must match the LongTextLine field order.
    return LongTextLine{q.value(0).toLongLong(), text(q.value(1)), text(q.value(2)), text(q.value(3)),
                        text(q.value(4))};
}

void LongTextService::write(const LongTextLine &line, const QVariant &value) const
{
    QSqlQuery q = exec(m_session.db(), QStringLiteral("update resultdia set longo = :vlongo where controle = :vcontrole"),
                       {{QStringLiteral(":vlongo"), value}, {QStringLiteral(":vcontrole"), line.controle}});
    // The update matches only by controle, so zero affected rows means the line is gone since
    // line() read it.
    if (q.numRowsAffected() == 0)
        throw Refusal(kLineGone);
}

TemplateOutcome LongTextService::applyTemplate(const LongTextLine &line, const QString &shown) const
{
    m_session.require(right::Resultado);
    // A non-empty shown text comes back unchanged with copied false. Nothing is read from the
    // catalog or written.
    if (!shown.isEmpty())
        return {false, shown};
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // the first catalog row of the exam, as the catalog is read everywhere
    const QVariant stored = scalar(db, QStringLiteral("select first 1 longo from exame where c_exame = :vexame"),
                                   {{QStringLiteral(":vexame"), line.exam}});
    const QString copied = stored.isNull() ? QString() : text(stored);
    // An empty or missing template is stored as a null LONGO rather than an empty string. The
    // outcome still reports copied true, with an empty text.
    write(line, copied.isEmpty() ? QVariant() : QVariant(copied));
    tx.commit();
    return {true, copied};
}

void LongTextService::save(const LongTextLine &line, const QString &value) const
{
    m_session.require(right::Resultado);
    Transaction tx(m_session.db());
    write(line, value);
    tx.commit();
}

LongTextPrint LongTextService::print(const LongTextLine &line, const QString &value) const
{
    // Saving comes first, so a kLineGone refusal stops the print before any print data is read.
    // The saved text stays committed even if a later read fails.
    save(line, value);
    const QSqlDatabase db = m_session.db();
    const QSqlRecord lab = laboratoryRow(db);
    QSqlQuery owner = exec(db, QStringLiteral("select nome, email from paciente where codigo_int = :vpac"),
                           {{QStringLiteral(":vpac"), line.codigoInt}});
    const bool found = owner.next();
    // A requisition missing from paciente gives an empty name and e-mail instead of a refusal, and
    // the print goes on.
    const QString name = found ? text(owner.value(0)) : QString();
    const QString email = found ? text(owner.value(1)) : QString();

    // Both print sets see the same requisition and exam; the laboratory set takes no binds.
    const Binds binds{{QStringLiteral(":vpac"), line.codigoInt}, {QStringLiteral(":vexame"), line.exam}};
    LongTextPrint p;
    p.templateFile = longTextTemplate(lab);
    p.sets = {{QStringLiteral("Longo_result"),
               QStringLiteral("Select * From resultdia join paciente on resultdia.codigo_int = paciente.codigo_int "
                              "where resultdia.codigo_int = :vpac and resultdia.c_exame = :vexame"),
               binds},
              {QStringLiteral("longoLab"), QStringLiteral("Select * from laborato"), {}}};
    p.mail = resultMail(lab, line.codigoInt, name, email);
    return p;
}

} // namespace qv::data::results
