/*
 * Edits the result layout of one exam: its lines in a RecordGrid keyed by CONTROLE, plus a
 * free-text remark. A line's edited cells are written through updateLine when the grid leaves that
 * line. postCurrent does the same for the line still being edited before a remark save, an append,
 * a print and the dialog's close. Appending and deleting go to the service and then re-read the
 * lines, and after an append the new line is selected. The print runs the exam's print query on
 * the database and passes the result to frExames.fr3.
 */
#include "ui/results/tfrmlaudos.h"

#include "data/schema.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/report/reportpreview.h"
#include "documents/sqldataset.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/recordgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

std::vector<GridColumn> layoutColumns()
{
    using K = GridColumn::Kind;
    // Each text column passes the schema width of the DEFINE field with the same name, where the
    // other columns pass 0.
    auto text = [](const char *field, const char *title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), K::Text, true,
                          data::schema::textWidth("DEFINE", field), -1, width};
    };
    return {
        {QStringLiteral("C_EXAME"), QStringLiteral("CÓDIGO"), K::Text, false, 0, -1, 60},
        {QStringLiteral("LIM"), QStringLiteral("LIM"), K::Number, true, 0, -1, 60},
        {QStringLiteral("LSM"), QStringLiteral("LSM"), K::Number, true, 0, -1, 60},
        text("UNIDADE", "UNIDADE", 80),
        text("TEXTO", "TEXTO", 160),
        text("NORMAL", "REFERÊNCIA", 200),
        {QStringLiteral("APARECE"), QStringLiteral("VSL"), K::Integer, true, 0, -1, 40},
        text("TIPO", "TIPO", 40),
        text("VARIAVEL", "VAR", 90),
        text("FORMULA", "FÓRMULA", 160),
    };
}

} // namespace

TFrmlaudos::TFrmlaudos(AppContext &context, QString exam, QWidget *parent)
    : QDialog(parent), m_context(context), m_exam(std::move(exam)), m_service(context.session())
{
    setWindowTitle(QStringLiteral("CONFIGURAR LAUDO"));
    auto *saveButton = toolButton(this, QStringLiteral("Gravar Obs."));
    auto *appendButton = toolButton(this, QStringLiteral("Incluir Linha"));
    auto *deleteButton = toolButton(this, QStringLiteral("Excluir Linha"));
    auto *printButton = toolButton(this, QStringLiteral("Imprimir"));
    auto *exit = toolButton(this, QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {saveButton, appendButton, deleteButton, printButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(exit);

    m_name = new QLabel(this);
    // CONTROLE is the key field, so the keys used by postLine, deleteLine and appendLine are
    // CONTROLE values, not exam codes.
    m_grid = new RecordGrid(layoutColumns(), QStringLiteral("CONTROLE"), this);
    m_remark = new QPlainTextEdit(this);
    m_remark->setMaximumHeight(90);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(m_name);
    box->addWidget(m_grid, 1);
    box->addWidget(new QLabel(QStringLiteral("OBS"), this));
    box->addWidget(m_remark);
    resize(1000, 560);

    connect(m_grid, &RecordGrid::rowLeft, this, &TFrmlaudos::postLine);
    connect(saveButton, &QToolButton::clicked, this, &TFrmlaudos::saveRemark);
    connect(appendButton, &QToolButton::clicked, this, &TFrmlaudos::appendLine);
    connect(deleteButton, &QToolButton::clicked, this, &TFrmlaudos::deleteLine);
    connect(printButton, &QToolButton::clicked, this, &TFrmlaudos::print);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // The name, lines and remark are read outside guarded, so a failure in any of them leaves the
    // constructor by exception.
    m_name->setText(m_service.examName(m_exam));
    m_grid->setRows(m_service.lines(m_exam));
    m_remark->setPlainText(m_service.remark(m_exam));
}

void TFrmlaudos::reloadLines(const QVariant &select)
{
    // select names the line to make current. The default QVariant asks for no particular line.
    guarded(this, [&] { m_grid->setRows(m_service.lines(m_exam), select); });
}

bool TFrmlaudos::postLine(int row)
{
    // A line with no changes, or no current line, counts as stored, so callers can post without
    // checking first.
    if (row < 0 || !m_grid->isDirty(row))
        return true;
    return guarded(this, [&] {
        m_service.updateLine(m_grid->key(row), m_grid->changes(row));
        // markSaved runs only after updateLine returned, so a refused line stays dirty and is sent
        // again later.
        m_grid->markSaved(row);
    });
}

bool TFrmlaudos::postCurrent()
{
    // The open cell editor is committed first so that the last typed cell counts as a change of
    // the current line.
    m_grid->commitEditor();
    return postLine(m_grid->currentRow());
}

void TFrmlaudos::saveRemark()
{
    // When the current line is refused, the remark is not saved and the line keeps its typed
    // values.
    if (!postCurrent())
        return;
    guarded(this, [&] { m_service.saveRemark(m_exam, m_remark->toPlainText()); });
}

void TFrmlaudos::appendLine()
{
    if (!postCurrent())
        return;
    QVariant added;
    // appendLine returns the new line's key, which reloadLines makes current.
    if (guarded(this, [&] { added = m_service.appendLine(m_exam); }))
        reloadLines(added);
}

void TFrmlaudos::deleteLine()
{
    const QVariant key = m_grid->currentKey();
    // Nothing is done when no line is current or the answer is No.
    if (!key.isValid() || !confirm(this, QStringLiteral("Deseja excluir a linha?")))
        return;
    if (guarded(this, [&] { m_service.removeLine(key); }))
        reloadLines();
}

void TFrmlaudos::print()
{
    // Pending edits are stored first so that the print reads the stored layout.
    if (!postCurrent())
        return;
    std::shared_ptr<report::MemoryDataSet> lines;
    if (!guarded(this, [&] {
            const data::catalog::Query q = m_service.printQuery(m_exam);
            // queryDataSet runs the service's SQL with its binds on the context's database.
            lines = documents::queryDataSet(m_context.db(), q.sql, q.binds);
        }))
        return;
    // Reached only when the query succeeded. The lines are bound as the dataset exames.
    previewReport(
        this, m_context, QStringLiteral("frExames.fr3"),
        [&](report::ReportEngine &engine) { engine.setDataSet(QStringLiteral("exames"), lines); },
        {QStringLiteral("CONFIGURAR LAUDO"), std::nullopt, true, true});
}

void TFrmlaudos::done(int result)
{
    // What was typed in the current line is kept, as leaving the line does.
    postCurrent();
    QDialog::done(result);
}

} // namespace qv::ui
