/*
 * Builds what ordering an exam writes: an exam line priced through priceExam, and one result row
 * per layout line. It also derives the requisition's support-laboratory marks, totals, payment
 * state, web password and age text. No state is shared; each function returns new values from its
 * arguments, so callers rebuild marks and totals from the full list of lines after each change.
 */
#include "core/requisitionrules.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace qv::core {

QString printModeText(std::optional<double> impressao)
{
    // Format 'g' with 15 digits drops trailing zeros, so 1.0 is written "1".
    return impressao ? QString::number(*impressao, 'g', 15) : QString();
}

QString procedureCode(const OrderedExam &exam, const QString &cTab)
{
    static const QStringList ambTables = {
        QStringLiteral("AMB90"), QStringLiteral("AMB92"), QStringLiteral("AMB96"), QStringLiteral("AMB99"),
        QStringLiteral("CIE93"), QStringLiteral("CIE2000"), QStringLiteral("CBHPM"),
    };
    // Tables are compared exactly, so a lowercase or padded name falls through to the laboratory's
    // own code.
    if (ambTables.contains(cTab))
        return exam.cod;
    if (cTab == QLatin1String("SIASUS"))
        return exam.cod2;
    return exam.cod3;
}

ExamLine examLine(const RequisitionHeader &req, const OrderedExam &exam, const RequisitionPlan &plan,
                  SupportMarks marks)
{
    ExamLine line;
    line.codigoInt = req.codigoInt;
    line.lab = req.lab;
    line.paciente = req.paciente;
    line.cExame = exam.cExame;
    line.cConv = req.cConv;
    line.cMedico = req.crm;
    line.descricao = exam.nome;
    line.campo4 = printModeText(exam.impressao);
    line.cSecao = exam.cSecao;
    line.data = req.dCadastro;
    line.tabela = plan.cTab;
    line.tabtiss = plan.tabelaTiss;
    line.codigoProc = procedureCode(exam, plan.cTab);
    line.quantidade = QStringLiteral("1");
    line.quantidadeAutoriz = QStringLiteral("1");
    // Without a matching slot, valor and us stay empty rather than 0; the totals count them as 0.
    if (const auto price = priceExam(exam.prices, PlanPricing{plan.cTab, plan.vUs})) {
        line.valor = price->value;
        line.us = price->units;
    }
    // With Leave, the mark columns stay empty, so the line never marks a support laboratory.
    if (marks == SupportMarks::Copy) {
        line.pardini = exam.pardini;
        line.alvaro = exam.alvaro;
        line.db = exam.db;
    }
    return line;
}

std::vector<ResultRow> resultRows(const RequisitionHeader &req, const OrderedExam &exam,
                                  const std::vector<LayoutLine> &layout)
{
    std::vector<ResultRow> rows;
    rows.reserve(layout.size());
    const QString ordem = printModeText(exam.impressao);
    int controle = 0;
    for (const LayoutLine &l : layout) {
        ResultRow r;
        r.controle = ++controle;
        r.codigoInt = req.codigoInt;
        r.paciente = req.paciente;
        r.lab = req.lab;
        r.cExame = exam.cExame;
        r.extenso = exam.nome;
        r.resultado = l.define;
        r.unidade = l.unidade;
        r.texto = l.texto;
        r.normal = l.normal;
        r.lim = l.lim;
        r.lsm = l.lsm;
        r.aparece = l.aparece;
        r.ordem = ordem;
        r.tipo = l.tipo;
        r.variavel = l.variavel;
        r.formula = l.formula;
        r.data = req.dCadastro;
        rows.push_back(std::move(r));
    }
    return rows;
}

int deliveryDays(int current, std::optional<int> prazo)
{
    return prazo ? std::max(current, *prazo) : current;
}

SupportLabs supportLabs(const std::vector<ExamLine> &lines)
{
    // With the lines given as both lists and no current marks, every laboratory that any line goes
    // to gets SIM and NAO.
    return supportLabsAfter(SupportLabs{}, lines, lines);
}

SupportLabs supportLabsAfter(const SupportLabs &current, const std::vector<ExamLine> &lines,
                             const std::vector<ExamLine> &added)
{
    const QString yes = QStringLiteral("SIM");
    const QString notSent = QStringLiteral("NAO");
    // One laboratory: the line's mark column, the requisition's pair.
    struct Laboratory {
        QString ExamLine::*mark;
        QString SupportLabs::*lab;
        QString SupportLabs::*sent;
    };
    static const Laboratory laboratories[] = {
        {&ExamLine::pardini, &SupportLabs::labPardini, &SupportLabs::envPardini},
        {&ExamLine::alvaro, &SupportLabs::labAlvaro, &SupportLabs::envAlvaro},
        {&ExamLine::db, &SupportLabs::labDb, &SupportLabs::envDb},
    };
    auto any = [&yes](const std::vector<ExamLine> &of, QString ExamLine::*mark) {
        return std::any_of(of.begin(), of.end(), [&](const ExamLine &l) { return l.*mark == yes; });
    };
    SupportLabs s;
    for (const Laboratory &l : laboratories) {
        if (!any(lines, l.mark))
            continue; // both marks empty
        // A laboratory keeps its current pair only when it was marked SIM and no added line goes
        // to it. If it is marked SIM/SIM after a batch, adding another laboratory's exam leaves
        // SIM/SIM, while adding one of its own exams resets it to SIM/NAO.
        if (!any(added, l.mark) && current.*(l.lab) == yes) {
            s.*(l.lab) = current.*(l.lab);
            s.*(l.sent) = current.*(l.sent);
        } else {
            s.*(l.lab) = yes;
            s.*(l.sent) = notSent;
        }
    }
    return s;
}

RequisitionTotals requisitionTotals(const std::vector<ExamLine> &lines)
{
    RequisitionTotals t;
    qint64 cents = 0;
    for (const ExamLine &l : lines) {
        // Each value is rounded to cents before summing, so the subtotal equals the sum of the
        // values shown; units are summed unrounded.
        cents += toCents(l.valor.value_or(0.0));
        t.us += l.us.value_or(0.0);
    }
    t.preco = fromCents(cents);
    t.tExame = static_cast<int>(lines.size());
    return t;
}

PaymentState paymentState(double preco, double desconto, double sinal)
{
    // Rounding each amount to cents first keeps float noise out of the balance: 100.10 − 0.10 −
    // 100.00 gives 0 cents and the paid-in-full mark.
    const qint64 owed = toCents(preco) - toCents(desconto) - toCents(sinal);
    return PaymentState{fromCents(owed), owed > 0 ? kPaidInPart : kPaidInFull};
}

QString webPassword()
{
    QString out;
    out.reserve(6);
    QRandomGenerator *rng = QRandomGenerator::system();
    for (int i = 0; i < 6; ++i)
        out += kWebPasswordAlphabet.at(static_cast<qsizetype>(rng->bounded(kWebPasswordAlphabet.size())));
    return out;
}

QString ageText(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid() || birth > today)
        return QString();
    // Two characters per month, January first, read as a two-digit day count.
    static const char kMonthDays[] = "312831303130313130313031";
    int days = today.day() - birth.day();
    int borrowMonth = 0;
    if (days < 0) {
        // Days borrow from the month before today's month; for January that month is December.
        const int before = today.month() == 1 ? 12 : today.month() - 1;
        int length = (kMonthDays[(before - 1) * 2] - '0') * 10 + (kMonthDays[(before - 1) * 2 + 1] - '0');
        if (before == 2 && today.year() % 4 == 0)
            length = 29;
        days += length;
        borrowMonth = 1;
    }
    int months = today.month() - birth.month() - borrowMonth;
    int borrowYear = 0;
    if (months < 0) {
        months += 12;
        borrowYear = 1;
    }
    // Example: born on day 5 of month 11, today is day 20 of month 3 the next year. Days are 15,
    // months 3 − 11 = −8 becomes 4 with a year borrowed, years are 0, so the text is "4 M".
    const int years = today.year() - birth.year() - borrowYear;
    if (years >= 1)
        return QString::number(years) + QStringLiteral(" A");
    if (months != 0)
        return QString::number(months) + QStringLiteral(" M");
    // A birth on the same day, month and year as today gives "0 D".
    return QString::number(days) + QStringLiteral(" D");
}

QString sexProblem(const QString &sexo)
{
    const QString s = sexo.trimmed();
    if (s.isEmpty())
        return QStringLiteral("Preenchimento do sexo é obrigatório!");
    // There is no case folding, so "m" is invalid.
    if (s != QLatin1String("M") && s != QLatin1String("F"))
        return QStringLiteral("Código para sexo inválido!");
    return {};
}

} // namespace qv::core
