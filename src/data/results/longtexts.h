#pragma once
// Long-text results: the free text (`resultdia.LONGO`) of one exam of one
// requisition, which may start from the exam's template text
// (`exame.LONGO`), and its own print ("frlongo.fr3"). Every call requires
// the right "RESULTADO".
//
// A long text goes from empty to the exam's template ("Gabarito") to the
// edited text ("Gravar"). Once the text shown is not empty, "Gabarito" no
// longer replaces it. A template copied into a requisition is that
// requisition's own: changing the exam's template later leaves it alone.
#include "data/session.h"
#include "data/sql.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qv::data::results {

// The requisition line of an exam that carries its long text.
struct LongTextLine {
    qint64 controle = 0;  // resultdia.CONTROLE, the line's key
    QString codigoInt;    // CODIGO_INT, shown as "CÓDIGO PAC"
    QString exam;         // C_EXAME
    QString description;  // DESCRICAO, shown as "EXAME"
    QString text;         // LONGO
};

// What "Gabarito" did.
struct TemplateOutcome {
    bool copied = false; // false: the text shown was not empty and nothing was written
    QString text;        // the long text the screen shows now
};

// The e-mail of a result report as its preview sends it.
struct ResultMail {
    QString to;             // the requisition's EMAIL; empty: the preview offers no e-mail
    QString subject;        // laborato.ASSUNTOLAUDO immediately followed by TITULO1
    QString body;           // four lines (see resultMail)
    QString attachmentName; // "RESULTADOS" + requisition code + ".pdf"
    QString fromName;       // the requisition's NOME
};

// The mail of one requisition's results: subject ASSUNTOLAUDO + TITULO1 and
// the body "E-mail automatico. Favor não responder este e-mail.",
// "Resultado dos exames laboratoriais para " + name, "Para maiores
// informações procure o " + TITULO1 and "Telefone: " + TELEFONE, each line
// ended by CR LF but the last.
ResultMail resultMail(const QSqlRecord &laborato, const QString &codigoInt, const QString &name, const QString &email);

// A data set of a print: the name the template uses and its query.
struct PrintSet {
    QString name;
    QString sql;
    Binds binds;
};

inline const QString kLongTemplate = QStringLiteral("frlongo.fr3");
inline const QString kLongSignedTemplate = QStringLiteral("frlongo_ass.fr3");
// "frlongo_ass.fr3" when the laboratory signs its reports (USAR_ASSINATURA
// "X"), "frlongo.fr3" otherwise.
QString longTextTemplate(const QSqlRecord &laborato);

// What "Imprimir Laudo" previews.
struct LongTextPrint {
    QString templateFile;
    // "Longo_result": the exam line joined with its requisition; "longoLab":
    // the laboratory row.
    std::vector<PrintSet> sets;
    ResultMail mail;
};

inline const QString kLineGone =
    QStringLiteral("O exame não está mais nesta requisição: o laudo não foi gravado.");

class LongTextService {
public:
    // Throws AccessDenied without the right "RESULTADO".
    explicit LongTextService(const Session &session);

    // The requisition's line of the exam ("Select * From resultdia where
    // codigo_int = :vpac and c_exame = :vexame"); the first one ordered when
    // the exam was ordered twice; nothing when the requisition has no such
    // exam.
    std::optional<LongTextLine> line(const QString &codigoInt, const QString &exam) const;

    // "Gabarito". When `shown` (the text on the screen, saved or not) is not
    // empty nothing is written. Otherwise the exam's template is copied into
    // the line and stored, in one transaction; an exam without a template
    // (or no longer in the catalog) gives an empty text. Refused with
    // kLineGone when the line no longer exists.
    TemplateOutcome applyTemplate(const LongTextLine &line, const QString &shown) const;

    // "Gravar": stores the text in the line. Refused with kLineGone when the
    // line no longer exists.
    void save(const LongTextLine &line, const QString &text) const;

    // "Imprimir Laudo" after its question: stores the text as save() does,
    // then gives the print of the line's exam with the laboratory row read
    // now. The print does not ask whether the requisition was released.
    // The caller checks the laboratory's mail settings first: a port or
    // time-out that is not a whole number must stop the print before this
    // call stores anything.
    LongTextPrint print(const LongTextLine &line, const QString &text) const;

private:
    void write(const LongTextLine &line, const QVariant &text) const;
    const Session &m_session;
};

} // namespace qv::data::results
