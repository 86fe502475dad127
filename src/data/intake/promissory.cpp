/*
 * Builds and stores a promissory note for a requisition. The typed fields are trimmed and checked
 * for length, the amount and due date are parsed and written out in words, and only then are the
 * requisition and the laboratory read. A single transaction takes the note number and inserts the
 * promissoria row, and the returned note holds the texts as stored, ready to print. A refused
 * field therefore leaves nothing written and consumes no number; nextNumber() only previews the
 * counter.
 */
#include "data/intake/promissory.h"

#include "core/amountwords.h"
#include "core/payment.h"
#include "core/datetext.h"
#include "core/pricing.h"
#include "data/counters.h"
#include "data/sql.h"

#include <QSqlQuery>

namespace qv::data {

namespace {

void checkLength(const QString &caption, const QString &value, int limit)
{
    // Compares QString::size(), i.e. UTF-16 units, with the field's limit; the message names the
    // field by its caption.
    if (value.size() > limit)
        throw Refusal(QStringLiteral("%1: no máximo %2 caracteres.").arg(caption).arg(limit));
}

// The amount typed, in words (upper case); refused when it cannot be written.
QString amountWords(const QString &typed, const QLocale &locale)
{
    // The typed text must parse as reais with at most two decimals; otherwise the trimmed text is
    // quoted back in the refusal.
    const std::optional<core::Cents> cents = core::parseMoney(typed);
    if (!cents)
        throw Refusal(QStringLiteral("Valor R$ inválido: \"%1\". Digite o valor em reais com até duas casas decimais, "
                                     "como 1.234,56.")
                          .arg(typed.trimmed()));
    if (*cents <= 0)
        throw Refusal(QStringLiteral("O valor da nota promissória deve ser maior que zero."));
    // Too large an amount comes back as the kAmountTooLarge text, which is recognised by
    // comparison and shown as the refusal itself.
    const QString words = core::amountInWords(core::fromCents(*cents));
    if (words == core::kAmountTooLarge)
        throw Refusal(words);
    // The limit is checked on the words as written, before upper-casing.
    if (words.size() > promissoryLimits::kValorExtenso)
        throw Refusal(QStringLiteral("O valor por extenso passa de %1 caracteres e não cabe na nota promissória.")
                          .arg(promissoryLimits::kValorExtenso));
    return locale.toUpper(words);
}

QDate dueDate(const QString &typed)
{
    const QString t = typed.trimmed();
    // Trimming an empty masked box leaves "/  /", which counts as no date typed.
    if (t.isEmpty() || t == QLatin1String("/  /"))
        throw Refusal(QStringLiteral("Informe o vencimento da nota promissória."));
    // The strict format refuses dates that do not exist, such as 31/02/2026, and no due date is
    // compared with today.
    const QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw Refusal(QStringLiteral("Vencimento inválido: \"%1\". Digite uma data existente, como 31/12/2026.").arg(t));
    return date;
}

} // namespace

PromissoryService::PromissoryService(const Session &session) : m_session(session)
{
    m_session.require(right::Cadastro);
}

qint64 PromissoryService::nextNumber() const
{
    // A null counter and a missing codigos row both count as 0, so the first preview is 1; the
    // number stored comes from counters::takeNoteNumber() at save time, not from this value.
    const QVariant last = scalar(m_session.db(), QStringLiteral("select coalesce(promissoria, 0) from codigos"));
    return (last.isValid() ? last.toLongLong() : 0) + 1;
}

PromissoryNote PromissoryService::save(const QString &codigoInt, const PromissoryInput &input, const QDate &today,
                                       const QLocale &locale) const
{
    const QSqlDatabase db = m_session.db();
    PromissoryNote note;
    note.valor = input.valor.trimmed();
    note.cpf = input.cpf.trimmed();
    note.cidadeUf = input.cidadeUf.trimmed();
    note.endereco = input.endereco.trimmed();
    // The length is checked on the trimmed text as typed; that text, not a reformatted amount, is
    // what is stored in VALOR.
    checkLength(QStringLiteral("Valor R$"), note.valor, promissoryLimits::kValor);
    note.valorExtenso = amountWords(note.valor, locale);
    note.vencimento = dueDate(input.vencimento);
    checkLength(QStringLiteral("CPF/CNPJ"), note.cpf, promissoryLimits::kCpf);
    checkLength(QStringLiteral("Cidade - UF"), note.cidadeUf, promissoryLimits::kCidadeUf);
    checkLength(QStringLiteral("Endereço"), note.endereco, promissoryLimits::kEndereco);

    note.vencimentoExtenso = core::dueDateText(note.vencimento, locale);
    note.data = today.toString(QStringLiteral("dd/MM/yyyy"));
    // The place line is the city and state followed by the long form of today's date.
    note.dataExtenso = note.cidadeUf + QStringLiteral(" - ") + core::longDateText(today, locale);

    QSqlQuery req = exec(db, QStringLiteral("select codigo_int, paciente, nome, responsavel from paciente "
                                            "where codigo_int = :vcod"),
                         {{QStringLiteral(":vcod"), codigoInt}});
    // An unknown requisition is refused before any number is taken.
    if (!req.next())
        throw Refusal(QStringLiteral("Requisição %1 não encontrada.").arg(codigoInt));
    note.codigoInt = req.value(0).toString();
    note.paciente = req.value(1).toString();
    note.nome = req.value(2).toString();
    // The issuer is the requisition's RESPONSAVEL.
    note.emitente = req.value(3).toString();

    QSqlQuery lab = exec(db, QStringLiteral("select licenca, cnpj from laborato"));
    // Without a laborato row the payee and its CNPJ stay empty and the note is still saved.
    if (lab.next()) {
        note.para = lab.value(0).toString();
        note.paraCnpj = lab.value(1).toString();
    }

    // Only the number and the insert are in the transaction, so a failed insert rolls back and the
    // number taken is not left consumed.
    Transaction tx(db);
    note.id = counters::takeNoteNumber(db);
    exec(db,
         QStringLiteral("insert into promissoria (id, codigoint, paciente, nome, emitente, cpf, endereco, cidadeuf, "
                        "valor, valorextenso, vencimento, vencimentoextenso, data, dataextenso, para, paracnpj) "
                        "values (:vid, :vcod, :vpac, :vnome, :vemit, :vcpf, :vend, :vcid, :vvalor, :vvalorext, "
                        ":vvenc, :vvencext, :vdata, :vdataext, :vpara, :vparacnpj)"),
         {{QStringLiteral(":vid"), note.id},
          {QStringLiteral(":vcod"), note.codigoInt},
          {QStringLiteral(":vpac"), note.paciente},
          {QStringLiteral(":vnome"), note.nome},
          {QStringLiteral(":vemit"), note.emitente},
          {QStringLiteral(":vcpf"), note.cpf},
          {QStringLiteral(":vend"), note.endereco},
          {QStringLiteral(":vcid"), note.cidadeUf},
          {QStringLiteral(":vvalor"), note.valor},
          {QStringLiteral(":vvalorext"), note.valorExtenso},
          {QStringLiteral(":vvenc"), note.vencimento},
          {QStringLiteral(":vvencext"), note.vencimentoExtenso},
          {QStringLiteral(":vdata"), note.data},
          {QStringLiteral(":vdataext"), note.dataExtenso},
          {QStringLiteral(":vpara"), note.para},
          {QStringLiteral(":vparacnpj"), note.paraCnpj}});
    tx.commit();
    return note;
}

} // namespace qv::data
