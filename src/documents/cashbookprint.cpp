/*
 * Turns a list of cash entries into the datasets and text variables of the cash register report.
 * Every entry goes to the full register, and some entries also go to a dataset for their payment
 * form. A totals dataset lists each form's sums, starting with the forms of the legend in the
 * legend's order. readCashBook() gathers the entries and the laboratory row, and bindCashBook()
 * hands everything to the report engine under the names the report uses.
 */
#include "documents/cashbookprint.h"

#include "core/pricing.h"
#include "documents/sqldataset.h"

namespace qv::documents {

namespace {

// rowOf() fills the values in exactly this column order.
const QStringList kColumns = {QStringLiteral("DATA"),    QStringLiteral("DOC"),    QStringLiteral("HISTORICO"),
                              QStringLiteral("CREDITO"), QStringLiteral("DEBITO"), QStringLiteral("FORMA")};

// The forms in the order of the register's legend, with their names.
const std::pair<QString, QString> kForms[] = {
    {data::paymentForm::Cheque, QStringLiteral("Cheque")},
    {data::paymentForm::Dinheiro, QStringLiteral("Dinheiro")},
    {data::paymentForm::ChequePre, QStringLiteral("Pré-datado")},
    {data::paymentForm::Cartao, QStringLiteral("Cartão de Crédito")},
    {data::paymentForm::Convenio, QStringLiteral("Convênio")},
    {data::paymentForm::Nota, QStringLiteral("Nota Promissória")},
    {data::paymentForm::Pendente, QStringLiteral("Pendente")},
};

QVariant cents(const std::optional<double> &amount)
{
    // The amount is rounded to whole cents through core's conversions; a missing amount becomes a
    // null double, so the report shows a blank cell rather than zero.
    return amount ? QVariant(core::fromCents(core::toCents(*amount))) : QVariant(QMetaType(QMetaType::Double));
}

QVariant when(const QDateTime &d)
{
    // An invalid date becomes a null datetime so the report prints nothing for it.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariantList rowOf(const data::CashEntry &e)
{
    return {when(e.data), e.doc, e.historico, cents(e.credito), cents(e.debito), e.forma};
}

} // namespace

QString groupedMoney(core::Cents amount)
{
    const bool negative = amount < 0;
    const core::Cents a = negative ? -amount : amount;
    // The sign is taken off first so that grouping works on digits alone and a single "-" goes in
    // front.
    QString whole = QString::number(a / 100);
    // Dots are inserted from the right, three digits at a time. Example: 123456789 cents gives
    // whole "1234567"; a dot at 4 gives "1234.567", then a dot at 1 gives "1.234.567", and the
    // result is "1.234.567,89".
    for (int at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    // The cents are padded to two digits, so -5 cents prints "-0,05".
    return QStringLiteral("%1%2,%3").arg(negative ? QStringLiteral("-") : QString(), whole).arg(a % 100, 2, 10, QLatin1Char('0'));
}

CashBookPrint cashBookPrint(const std::vector<data::CashEntry> &entries, const data::CashPeriod &period,
                            std::shared_ptr<report::MemoryDataSet> lab)
{
    CashBookPrint p;
    p.caixa = std::make_shared<report::MemoryDataSet>(kColumns);
    p.cartao = std::make_shared<report::MemoryDataSet>(kColumns);
    p.conv = std::make_shared<report::MemoryDataSet>(kColumns);
    p.dinheiro = std::make_shared<report::MemoryDataSet>(kColumns);
    // The pre-dated dataset has one extra column, DATA_PRE, filled from the entry's dataPre.
    p.pre = std::make_shared<report::MemoryDataSet>(kColumns + QStringList{QStringLiteral("DATA_PRE")});
    p.caixa->reserve(int(entries.size()));
    for (const data::CashEntry &e : entries) {
        const QVariantList row = rowOf(e);
        p.caixa->addRow(row);
        // Every entry goes into caixa. Cash and cheque share the dinheiro dataset, while Nota,
        // Pendente and any other form appear only in caixa.
        if (e.forma == data::paymentForm::Cartao)
            p.cartao->addRow(row);
        else if (e.forma == data::paymentForm::Convenio)
            p.conv->addRow(row);
        else if (e.forma == data::paymentForm::Dinheiro || e.forma == data::paymentForm::Cheque)
            p.dinheiro->addRow(row);
        else if (e.forma == data::paymentForm::ChequePre)
            p.pre->addRow(row + QVariantList{when(e.dataPre)});
    }

    const data::CashTotals totals = data::totalsOf(entries);
    p.totais = std::make_shared<report::MemoryDataSet>(
        QStringList{QStringLiteral("FORMA"), QStringLiteral("DESCRICAO"), QStringLiteral("LANCAMENTOS"),
                    QStringLiteral("CREDITO"), QStringLiteral("DEBITO"), QStringLiteral("SALDO")});
    auto addTotal = [&](const QString &forma, const QString &name, const data::CashTotal &t) {
        p.totais->addRow({forma, name, t.entries, core::fromCents(t.credito), core::fromCents(t.debito),
                          core::fromCents(t.saldo())});
    };
    // The legend's forms come first, in kForms order, and only if the entries have totals for
    // them.
    for (const auto &[forma, name] : kForms)
        if (const auto it = totals.byForm.find(forma); it != totals.byForm.end())
            addTotal(forma, name, it->second);
    // Forms outside the legend follow in the iteration order of byForm and are named by their
    // code; an empty code is shown as "(sem forma)".
    for (const auto &[forma, t] : totals.byForm) // forms the legend does not name
        if (std::none_of(std::begin(kForms), std::end(kForms), [&](const auto &f) { return f.first == forma; }))
            addTotal(forma, forma.isEmpty() ? QStringLiteral("(sem forma)") : forma, t);

    p.lab = std::move(lab);
    const QString day = QStringLiteral("dd/MM/yyyy");
    // Both ends of the period are printed as dd/MM/yyyy, joined by " a ".
    p.vperiodo = QStringLiteral("%1 a %2").arg(period.from.toString(day), period.to.toString(day));
    p.vlancamentos = QString::number(totals.all.entries);
    p.vcredito = groupedMoney(totals.all.credito);
    p.vdebito = groupedMoney(totals.all.debito);
    p.vsaldo = groupedMoney(totals.all.saldo());
    return p;
}

CashBookPrint readCashBook(const data::CashBookService &service, const QSqlDatabase &db, const data::CashPeriod &period)
{
    const std::vector<data::CashEntry> entries = service.entries(period);
    // When the period has no entries, the method refuses before querying the laboratory row.
    if (entries.empty())
        throw data::Refusal(QStringLiteral("Não existe(m) paciente(s) para está data!"));
    return cashBookPrint(entries, period, queryDataSet(db, QStringLiteral("Select * from laborato")));
}

void bindCashBook(report::ReportEngine &engine, const CashBookPrint &print)
{
    engine.setDataSet(QStringLiteral("frxCaixa"), print.caixa);
    engine.setDataSet(QStringLiteral("frxCartao"), print.cartao);
    engine.setDataSet(QStringLiteral("frxConv"), print.conv);
    engine.setDataSet(QStringLiteral("frxDinheiro"), print.dinheiro);
    engine.setDataSet(QStringLiteral("frxPre"), print.pre);
    engine.setDataSet(QStringLiteral("frxTotais"), print.totais);
    engine.setDataSet(QStringLiteral("frxLab"), print.lab);
    const std::pair<const char *, QString> variables[] = {{"vperiodo", print.vperiodo},
                                                          {"vlancamentos", print.vlancamentos},
                                                          {"vcredito", print.vcredito},
                                                          {"vdebito", print.vdebito},
                                                          {"vsaldo", print.vsaldo}};
    // Each value is passed through ReportEngine::quoted, so the report reads text such as
    // "1.234,56" as a string literal rather than an expression.
    for (const auto &[name, value] : variables)
        engine.setVariableExpression(QLatin1String(name), report::ReportEngine::quoted(value));
}

} // namespace qv::documents
