/*
 * Prints stock reports through the report preview. TFrmEstPeriodo takes a period and, depending on
 * its mode, runs the entries or exits query for it. It hands the rows to the matching report file
 * and dataset name and passes the period as the variables idata and fdata. printStockList does the
 * same for the whole stock list or for the items below their minimum, without any parameters. A
 * failed query goes through guarded and makes the function return false before any preview opens.
 */
#include "ui/common/formboxes.h"
#include "ui/stock/stockprints.h"

#include "data/stock/stock.h"
#include "documents/sqldataset.h"
#include "report/reportengine.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/report/reportpreview.h"

#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmEstPeriodo::TFrmEstPeriodo(AppContext &context, Mode mode, QWidget *parent)
    : QDialog(parent), m_context(context), m_mode(mode)
{
    // makePeriodForm supplies the start box, the end box and the print button; only the title
    // depends on the mode.
    const PeriodForm f = makePeriodForm(this, mode == Mode::Entries ? QStringLiteral("ENTRADA NO ESTOQUE")
                                                                   : QStringLiteral("SAÍDA DO ESTOQUE"));
    m_start = f.start;
    m_end = f.end;
    m_print = f.print;
    connect(m_print, &QPushButton::clicked, this, &TFrmEstPeriodo::print);
}

bool TFrmEstPeriodo::print()
{
    using data::stock::StockService;
    const bool entries = m_mode == Mode::Entries;
    std::shared_ptr<report::MemoryDataSet> rows;
    // rows is filled inside the guarded lambda so that it is still available to the engine
    // callback below.
    if (!guarded(this, [&] {
            const data::stock::ReportQuery q = entries ? StockService::entriesReport(m_start->date(), m_end->date())
                                                       : StockService::exitsReport(m_start->date(), m_end->date());
            rows = documents::queryDataSet(m_context.db(), q.sql, q.binds);
        }))
        return false;
    // The dd/MM/yyyy pattern pads a single-digit day or month with a leading zero. The text is
    // then quoted so the report reads it as a string.
    const QString from = m_start->date()->toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = m_end->date()->toString(QStringLiteral("dd/MM/yyyy"));
    PreviewOptions options;
    options.title = windowTitle();
    return previewReport(
        this, m_context, entries ? QStringLiteral("frEstEntrada.fr3") : QStringLiteral("frEstSaida.fr3"),
        [&](report::ReportEngine &engine) {
            // The same entries flag chooses both the report file and the dataset name, so
            // frEstEntrada.fr3 always gets EstEntrada and frEstSaida.fr3 gets EstSaida.
            engine.setDataSet(entries ? QStringLiteral("EstEntrada") : QStringLiteral("EstSaida"), rows);
            engine.setVariableExpression(QStringLiteral("idata"), report::ReportEngine::quoted(from));
            engine.setVariableExpression(QStringLiteral("fdata"), report::ReportEngine::quoted(to));
        },
        options);
}

bool printStockList(QWidget *parent, AppContext &context, bool belowMinimum)
{
    using data::stock::StockService;
    std::shared_ptr<report::MemoryDataSet> rows;
    if (!guarded(parent, [&] {
            const data::stock::ReportQuery q =
                belowMinimum ? StockService::minimumReport() : StockService::stockReport();
            rows = documents::queryDataSet(context.db(), q.sql, q.binds);
        }))
        return false;
    PreviewOptions options;
    options.title = belowMinimum ? QStringLiteral("Relatório de Estoque Mínimo") : QStringLiteral("Relatório de Estoque");
    return previewReport(
        parent, context, belowMinimum ? QStringLiteral("frEstMin.fr3") : QStringLiteral("frEstoque.fr3"),
        [&](report::ReportEngine &engine) {
            // The flag picks frEstMin.fr3 with EstMin or frEstoque.fr3 with Estoque; neither list
            // takes any variables.
            engine.setDataSet(belowMinimum ? QStringLiteral("EstMin") : QStringLiteral("Estoque"), rows);
        },
        options);
}

} // namespace qv::ui
