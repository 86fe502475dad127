/*
 * The dialog for one billing or statistics figure. It is built on the period form and adds a
 * filter row chosen by filterOf(figure): a combo for plan, veterinarian or post, a "Faturado?"
 * box, or nothing. inputs() collects and checks the period and filter for every action. print runs
 * the service's print queries into named data sets, adds a one-row totals set for the three
 * billing figures, and opens the figure's template. chart and exportTable get Figures from the
 * service instead.
 */
#include "ui/billing/billingform.h"

#include "core/pricing.h"
#include "documents/sqldataset.h"
#include "report/reportengine.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/figurechart.h"
#include "ui/common/formboxes.h"
#include "ui/common/messages.h"
#include "ui/report/reportpreview.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::figures::BillingService;
using data::figures::FilterKind;

namespace {

// The data set a billing print's totals are given under; empty for the
// statistics.
QString totalsDataSet(BillingForm::Figure figure)
{
    // Only the three billing figures return a name; the statistics get an empty name, and print
    // then adds no totals set.
    switch (figure) {
    case BillingForm::Figure::PerPlan:
        return QStringLiteral("totais");
    case BillingForm::Figure::General:
        return QStringLiteral("fatgeral_totais");
    case BillingForm::Figure::PerPost:
        return QStringLiteral("PostoTotais");
    default:
        return {};
    }
}

} // namespace

// RequisitionsPerDay breaks out to the return after the switch, which also serves any value not
// listed here.
QString BillingForm::templateOf(Figure figure)
{
    switch (figure) {
    case Figure::PerPlan:
        return QStringLiteral("frFatconvenios.fr3");
    case Figure::General:
        return QStringLiteral("frFatura_Geral.fr3");
    case Figure::PerPost:
        return QStringLiteral("frFatPostos.fr3");
    case Figure::PlanStatistics:
        return QStringLiteral("frEstatConv.fr3");
    case Figure::Exams:
        return QStringLiteral("frEstatExames.fr3");
    case Figure::ExamsPerPlan:
        return QStringLiteral("frEstatExamesconv.fr3");
    case Figure::ExamsPerVet:
        return QStringLiteral("frEstatExamesMed.fr3");
    case Figure::RequisitionsPerDay:
        break;
    }
    return QStringLiteral("frEstatdia.fr3");
}

// The title is given to makePeriodForm and later becomes the preview's title through
// windowTitle().
QString BillingForm::titleOf(Figure figure)
{
    switch (figure) {
    case Figure::PerPlan:
        return QStringLiteral("Faturamento por Convênio");
    case Figure::General:
        return QStringLiteral("FATURAMENTO GERAL");
    case Figure::PerPost:
        return QStringLiteral("Faturamento por Posto");
    case Figure::PlanStatistics:
        return QStringLiteral("ESTATÍSTICA POR CONVÊNIO");
    case Figure::Exams:
        return QStringLiteral("ESTATÍSTICA POR EXAMES");
    case Figure::ExamsPerPlan:
        return QStringLiteral("ESTATÍSTICA POR EXAMES X CONVÊNIOS");
    case Figure::ExamsPerVet:
        return QStringLiteral("ESTATÍSTICA POR EXAMES X MÉDICOS");
    case Figure::RequisitionsPerDay:
        break;
    }
    return QStringLiteral("ESTATÍSTICA PACIENTE X DIA");
}

BillingForm::BillingForm(AppContext &context, Figure figure, QWidget *parent)
    : QDialog(parent), m_context(context), m_figure(figure), m_service(context.session())
{
    // makePeriodForm supplies the dates, the print button and the layouts. The form layout it
    // created is found with findChild, and the filter row is added to it.
    const PeriodForm f = makePeriodForm(this, titleOf(figure));
    m_start = f.start;
    m_end = f.end;
    m_print = f.print;
    auto *form = findChild<QFormLayout *>();
    switch (data::figures::filterOf(figure)) {
    case FilterKind::Plan:
    case FilterKind::Veterinarian:
    case FilterKind::Post: {
        const FilterKind kind = data::figures::filterOf(figure);
        // The choices are loaded once when the dialog opens. The combo's item positions match
        // m_choices, so a current index maps straight back to its choice.
        m_choices = kind == FilterKind::Plan           ? m_service.plans()
                    : kind == FilterKind::Veterinarian ? m_service.veterinarians()
                                                       : m_service.posts();
        m_choice = new QComboBox(this);
        for (const data::figures::Choice &c : m_choices)
            m_choice->addItem(kind == FilterKind::Post ? c.code : c.name);
        // Nothing is selected at the start, so an untouched combo reaches checkFilter as a missing
        // choice.
        m_choice->setCurrentIndex(-1);
        m_choice->setMinimumContentsLength(kind == FilterKind::Post ? 6 : 30);
        if (kind == FilterKind::Post) {
            m_postName = new QLabel(this);
            auto *row = new QHBoxLayout;
            row->addWidget(m_choice);
            row->addWidget(m_postName, 1);
            form->addRow(QStringLiteral("Código do Posto"), row);
        } else {
            form->addRow(kind == FilterKind::Plan ? QStringLiteral("Convênio") : QStringLiteral("Médico"), m_choice);
        }
        connect(m_choice, &QComboBox::currentIndexChanged, this, &BillingForm::choose);
        setTabOrder(m_end, m_choice);
        break;
    }
    case FilterKind::Billed:
        m_billed = makeBox(this, BoxKind::Plain, 20); // as long as paciente.FATURADO
        m_billed->setText(QStringLiteral("S"));
        m_billed->setMaximumWidth(40);
        form->addRow(QStringLiteral("Faturado?"), m_billed);
        setTabOrder(m_end, m_billed);
        break;
    case FilterKind::None:
        break;
    }
    m_chart = new QPushButton(QStringLiteral("Gráfico"), this);
    m_export = new QPushButton(QStringLiteral("Exportar"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_chart, m_export}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // The print button is taken out of the period form's top layout and placed at the right end of
    // the new button row.
    auto *box = qobject_cast<QVBoxLayout *>(layout());
    box->removeWidget(m_print);
    buttons->addWidget(m_print);
    box->addLayout(buttons);
    // Tab as the row reads: "Gráfico", "Exportar", then "Imprimir" at its right
    QWidget *lastBox = m_choice ? static_cast<QWidget *>(m_choice) : m_billed ? static_cast<QWidget *>(m_billed) : m_end;
    tabChain({lastBox, m_chart, m_export, m_print});
    // Enter in the last date goes to the filter (a drop-down opens on the
    // keyboard), and in "Faturado?" prints.
    if (QWidget *filterBox = m_choice ? static_cast<QWidget *>(m_choice) : m_billed) {
        // Removes the period form's link from Enter in the last date to the print button. Without
        // this, Enter would both print and move to the filter.
        disconnect(m_end, &QLineEdit::returnPressed, m_print, nullptr);
        connect(m_end, &QLineEdit::returnPressed, filterBox, qOverload<>(&QWidget::setFocus));
        if (m_billed)
            connect(m_billed, &QLineEdit::returnPressed, m_print, &QPushButton::click);
    }
    connect(m_print, &QPushButton::clicked, this, &BillingForm::print);
    connect(m_chart, &QPushButton::clicked, this, &BillingForm::chart);
    connect(m_export, &QPushButton::clicked, this, &BillingForm::exportTable);
    m_start->setFocus();
}

void BillingForm::choose(int index)
{
    // Only the post form has a name label. An index of -1 or one out of range clears it.
    if (m_postName)
        m_postName->setText(index >= 0 && index < int(m_choices.size()) ? m_choices[index].name : QString());
}

std::optional<std::pair<data::figures::Period, data::figures::Filter>> BillingForm::inputs()
{
    data::figures::Filter filter;
    // Without a combo the index is -1, so the chosen value stays empty.
    const int index = m_choice ? m_choice->currentIndex() : -1;
    const std::optional<data::figures::Choice> chosen =
        index >= 0 && index < int(m_choices.size()) ? std::optional(m_choices[index]) : std::nullopt;
    switch (data::figures::filterOf(m_figure)) {
    case FilterKind::Plan:
        filter.plan = chosen;
        break;
    case FilterKind::Veterinarian:
        filter.veterinarian = chosen;
        break;
    case FilterKind::Post:
        // The post filter keeps only the code, and it is empty when no post is chosen. Billed
        // takes the box's text as typed, with "S" by default.
        filter.post = chosen ? chosen->code : QString();
        break;
    case FilterKind::Billed:
        filter.billed = m_billed->text();
        break;
    case FilterKind::None:
        break;
    }
    data::figures::Period period;
    if (!guarded(this, [&] {
            // an empty box or a missing choice first, then the dates' conversion
            if (m_start->isBlank() || m_end->isBlank())
                throw data::Refusal(data::figures::kTypeValidDate);
            BillingService::checkFilter(m_figure, filter);
            period = BillingService::period(m_start->rawText(), m_end->rawText());
        }))
        return std::nullopt;
    return std::pair{period, filter};
}

bool BillingForm::print()
{
    const auto in = inputs();
    if (!in)
        return false;
    const auto &[period, filter] = *in;
    std::vector<std::pair<QString, std::shared_ptr<report::MemoryDataSet>>> sets;
    // All data sets are built before the preview, so a failing query stops the print before any
    // window opens.
    if (!guarded(this, [&] {
            for (const data::figures::PrintQuery &q : m_service.printQueries(m_figure, period, filter))
                sets.emplace_back(q.dataSet, documents::queryDataSet(m_context.db(), q.sql, q.binds));
            const QString totals = totalsDataSet(m_figure);
            if (!totals.isEmpty()) {
                const data::figures::BillingTotals t = m_service.totals(m_figure, period, filter);
                auto set = std::make_shared<report::MemoryDataSet>(
                    QStringList{QStringLiteral("CONV"), QStringLiteral("EXAME"), QStringLiteral("VUS"),
                                QStringLiteral("VPRECO")});
                // The totals set holds one row: requisitions, exams and units as counted, and the
                // sinal total passed through core::fromCents.
                set->addRow({t.requisitions, t.exams, t.units, core::fromCents(t.sinal)});
                sets.emplace_back(totals, set);
            }
        }))
        return false;
    PreviewOptions options;
    options.title = windowTitle();
    return previewReport(
        this, m_context, templateOf(m_figure),
        [&](report::ReportEngine &engine) {
            for (const auto &[name, set] : sets)
                engine.setDataSet(name, set);
            // idata and fdata carry the period's two ends into the template.
            engine.setVariable(QStringLiteral("idata"), period.from);
            engine.setVariable(QStringLiteral("fdata"), period.to);
            // The two cross statistics also get the chosen plan's or veterinarian's name as a
            // quoted expression, in vconv or vmed.
            if (m_figure == Figure::ExamsPerPlan)
                engine.setVariableExpression(QStringLiteral("vconv"), report::ReportEngine::quoted(filter.plan->name));
            if (m_figure == Figure::ExamsPerVet)
                engine.setVariableExpression(QStringLiteral("vmed"),
                                             report::ReportEngine::quoted(filter.veterinarian->name));
        },
        options);
}

std::optional<data::figures::Figures> BillingForm::figures()
{
    const auto in = inputs();
    if (!in)
        return std::nullopt;
    std::optional<data::figures::Figures> f;
    // The guarded result is not needed: on failure f stays empty, and callers return false.
    guarded(this, [&] { f = m_service.figures(m_figure, in->first, in->second); });
    return f;
}

bool BillingForm::chart()
{
    const std::optional<data::figures::Figures> f = figures();
    if (!f)
        return false;
    FigureChartSpec spec;
    // Figures marked per day are drawn as a line, and all others as bars.
    spec.kind = f->chartPerDay ? FigureChartSpec::Kind::Line : FigureChartSpec::Kind::Bars;
    spec.labelColumn = f->chartLabel;
    spec.valueColumn = f->chartValue;
    showFigureChart(this, m_context, f->chart, spec);
    return true;
}

bool BillingForm::exportTable()
{
    const std::optional<data::figures::Figures> f = figures();
    // True only when the figures were read and the exporter returned a non-empty result.
    return f && !exportFigureTable(this, m_context, f->table).isEmpty();
}

} // namespace qv::ui
