/*
 * The activity log dialog: a period group with two date boxes, three action buttons and a
 * read-only grid. Every action first calls period(), which shows its own message and yields
 * nothing when the dates are refused, so no action runs on a bad period. Verify lists the period
 * into the grid, print turns the oldest-first rows into the "Logs" data set for the preview, and
 * purge lists, shows, confirms and then deletes the listed rows. showRows replaces the grid's
 * model on each call, and the dialog owns that model.
 */
#include "ui/common/formboxes.h"
#include "ui/admin/tfrmlogs.h"

#include "report/dataset.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/report/reportpreview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Builds one toolbar button with the caption as both its text and its tooltip, and the text under
// the icon; the icon comes from the parent's style, so the parent must not be null.
QToolButton *button(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}

// An empty text becomes a null QVariant of type QString, so the report gets a null field rather
// than an empty string: "" gives a null value, while "ADMIN" passes through as "ADMIN".
QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

TFrmLogs::TFrmLogs(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(QStringLiteral("CONTROLE DE LOGS"));

    auto *periodBox = new QGroupBox(QStringLiteral("Período para o Log"), this);
    m_start = new DateBox(periodBox);
    m_end = new DateBox(periodBox);
    auto *dates = new QHBoxLayout(periodBox);
    dates->addWidget(m_start);
    dates->addWidget(m_end);

    m_verify = button(this, QStringLiteral("Verificar Logs"), QStyle::SP_FileDialogContentsView);
    m_print = button(this, QStringLiteral("Imprimir Logs"), QStyle::SP_DialogSaveButton);
    m_purge = button(this, QStringLiteral("Excluir Logs"), QStyle::SP_TrashIcon);
    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));

    auto *top = new QHBoxLayout;
    top->addWidget(periodBox);
    top->addWidget(m_verify);
    top->addWidget(m_print);
    top->addWidget(m_purge);
    top->addStretch(1);
    top->addWidget(exit, 0, Qt::AlignTop);

    m_grid = new QTableView(this);
    // The grid is only for viewing, and clicks select whole rows.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setItemDelegate(new ValueDelegate(m_grid));
    m_grid->verticalHeader()->hide();

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(m_grid, 1);
    // Tab runs from the dates through the three buttons to the grid. The exit button is left out
    // of that order.
    tabChain({m_start, m_end, m_verify, m_print, m_purge, m_grid});
    resize(900, 560);

    connect(m_verify, &QToolButton::clicked, this, &TFrmLogs::verify);
    connect(m_print, &QToolButton::clicked, this, &TFrmLogs::print);
    connect(m_purge, &QToolButton::clicked, this, &TFrmLogs::purge);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
}

std::optional<data::LogPeriod> TFrmLogs::period()
{
    try {
        // Both dates go in raw, and LogService::period decides whether they form a period. An
        // unreadable date is shown as an error, and any other refusal as a warning. Exceptions of
        // other types are not caught here.
        return data::LogService::period(m_start->rawText(), m_end->rawText());
    } catch (const data::InvalidDate &e) {
        showError(this, e.text()); // as any date the system cannot read
    } catch (const data::Refusal &e) {
        warn(this, e.text());
    }
    return std::nullopt;
}

void TFrmLogs::showRows(const data::LogPeriod &period)
{
    // Each listing builds a fresh model. The six titles are set by position, so the model's first
    // six columns must come in this order.
    std::unique_ptr<data::ListModel> rows = m_service.rows(period);
    const QStringList titles = {QStringLiteral("DATA"),      QStringLiteral("HORA"),   QStringLiteral("USUÁRIO"),
                                QStringLiteral("ATIVIDADE"), QStringLiteral("CÓDIGO"), QStringLiteral("PACIENTE")};
    for (int c = 0; c < titles.size(); ++c)
        rows->setHeaderData(c, Qt::Horizontal, titles[c]);
    // The new model is parented to the dialog. The old one is deleted only after the grid has
    // switched to the new model, so the view never holds a freed model.
    rows->setParent(this);
    data::ListModel *old = m_rows;
    m_rows = rows.release();
    m_grid->setModel(m_rows);
    delete old;
    // RID stays in the model but is hidden from view. The ATIVIDADE column is passed to fitColumns
    // for the widths.
    m_grid->setColumnHidden(m_rows->column(QStringLiteral("RID")), true);
    fitColumns(m_grid, m_rows->column(QStringLiteral("ATIVIDADE")));
}

void TFrmLogs::verify()
{
    const auto p = period();
    if (!p)
        return;
    guarded(this, [&] { showRows(*p); });
}

std::shared_ptr<report::MemoryDataSet> TFrmLogs::printData(const std::vector<data::LogRow> &rows)
{
    // The print's columns are fixed. PACIENTE takes the row's animal and CODINT its requisition,
    // while DATA and HORA are copied as they are and the other five go through orNull.
    auto data = std::make_shared<report::MemoryDataSet>(QStringList{
        QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("USUARIO"), QStringLiteral("ATIVIDADE"),
        QStringLiteral("PACIENTE"), QStringLiteral("CODINT"), QStringLiteral("OBS")});
    data->reserve(int(rows.size()));
    for (const data::LogRow &r : rows)
        data->addRow({r.date, r.time, orNull(r.user), orNull(r.activity), orNull(r.animal), orNull(r.requisition),
                      orNull(r.obs)});
    return data;
}

void TFrmLogs::print()
{
    const auto p = period();
    if (!p)
        return;
    std::shared_ptr<report::MemoryDataSet> data;
    // When the query fails inside guarded, the action stops before a preview opens.
    if (!guarded(this, [&] { data = printData(m_service.listOldestFirst(*p)); }))
        return;
    PreviewOptions options;
    options.title = windowTitle();
    previewReport(
        this, m_context, QStringLiteral("frLogs.fr3"),
        [&](report::ReportEngine &engine) { engine.setDataSet(QStringLiteral("Logs"), data); }, options);
}

void TFrmLogs::purge()
{
    const auto p = period();
    if (!p)
        return;
    // The rows are listed once and kept, so the purge later deletes exactly this vector, even if
    // the period gets more rows before the user confirms.
    std::vector<data::LogRow> listed;
    if (!guarded(this, [&] { listed = m_service.list(*p); }))
        return;
    // The same period is shown in the grid before the question so the user sees what will go. A
    // failure here does not stop the confirmation.
    guarded(this, [&] { showRows(*p); });
    if (!confirm(this, QStringLiteral("Você tem certeza excluir registro de logs?")))
        return;
    guarded(this, [&] {
        m_service.purge(listed);
        // The list is read again after the delete to show what remains.
        showRows(*p);
    });
}

} // namespace qv::ui
