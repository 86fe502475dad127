/*
 * Shows the promissory notes read from a PromissoryList in a grid. A note can be found by animal
 * name or by a hidden patient-code column, and a double click opens the chosen note in a side
 * panel whose button previews it as a report. m_notes holds the rows read last, and reload fills
 * the grid from it in the same order, so grid row i is m_notes[i]. showNote records that row in
 * m_shown, and printNote reads the note back from m_notes by it.
 */
#include "ui/intake/tfrmlistapromi.h"

#include "documents/requisitiondocuments.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/gridsearch.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/titlebar.h"
#include "ui/intake/requisitionprints.h"
#include "ui/report/reportpreview.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// These indices must match the header order of the model and the order in which reload appends
// each row's items.
enum Column { CodigoInt, Nome, Valor, Vencimento, Data, Paciente };

QLineEdit *shownBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

} // namespace

TFrmListaPromi::TFrmListaPromi(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    const QString title = QStringLiteral("R E L A Ç Ã O  D E  P R O M I S S Ó R I A S");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);

    m_name = new CaseBox(CaseBox::Case::Upper, this);
    m_code = new CaseBox(CaseBox::Case::Upper, this);
    auto *searches = new QHBoxLayout;
    searches->addWidget(new QLabel(QStringLiteral("Nome Paciente"), this));
    searches->addWidget(m_name, 2);
    searches->addWidget(new QLabel(QStringLiteral("RGLAB"), this));
    searches->addWidget(m_code, 1);

    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("CODIGO INT"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                                        QStringLiteral("VENCIMENTO"), QStringLiteral("DATA"), QStringLiteral("RGLAB")});
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegate(new ValueDelegate(m_grid));
    m_grid->verticalHeader()->hide();
    // The patient-code column is hidden but still searchable, because the RGLAB box searches it.
    m_grid->setColumnHidden(Paciente, true);

    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    // The panel's own title bar closes only the panel (see the connection to hide below), not the
    // dialog.
    const TitleBar panelBar = makeTitleBar(m_panel, QStringLiteral("Nota Promissória"));
    m_number = shownBox(m_panel);
    m_due = shownBox(m_panel);
    m_value = shownBox(m_panel);
    m_cpf = shownBox(m_panel);
    m_city = shownBox(m_panel);
    m_address = shownBox(m_panel);
    m_print = new QToolButton(m_panel);
    m_print->setText(QStringLiteral("Imprimir"));
    QFormLayout *form = promissoryNoteForm(m_number, m_due, m_value, m_cpf, m_city, m_address);
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addLayout(panelBar.layout);
    panelBox->addLayout(form);
    panelBox->addWidget(m_print, 0, Qt::AlignRight);
    m_panel->setFixedWidth(420);
    m_panel->hide();

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(m_panel, 0, Qt::AlignVCenter);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar.layout);
    box->addLayout(searches);
    box->addLayout(body, 1);
    resize(1000, 600);

    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(panelBar.exit, &QToolButton::clicked, m_panel, &QWidget::hide);
    connect(m_print, &QToolButton::clicked, this, &TFrmListaPromi::printNote);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { showNote(i.row()); });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) { search(Nome, t); });
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &t) { search(Paciente, t); });
    reload();
    m_name->setFocus();
}

void TFrmListaPromi::reload()
{
    // If reading fails, m_notes and the grid keep their previous rows.
    if (!guarded(this, [&] { m_notes = m_service.notes(); }))
        return;
    // Setting the row count to zero clears the rows but keeps the header labels.
    m_model->setRowCount(0);
    for (const data::PromissoryRow &n : m_notes) {
        auto *due = new QStandardItem;
        // The due date is stored as its value instead of as text, so ValueDelegate formats it like
        // the other dates.
        due->setData(n.vencimento, Qt::DisplayRole);
        m_model->appendRow({new QStandardItem(n.codigoInt), new QStandardItem(n.nome), new QStandardItem(n.valor), due,
                            new QStandardItem(n.data), new QStandardItem(n.paciente)});
    }
    fitColumns(m_grid, Nome);
}

void TFrmListaPromi::search(int column, const QString &text)
{
    // An empty box leaves the current row where it is.
    if (text.isEmpty())
        return;
    // A note saved since the list was read is found too.
    if (!moveToPrefix(m_grid, column, text)) {
        reload();
        moveToPrefix(m_grid, column, text);
    }
}

void TFrmListaPromi::showNote(int row)
{
    // A row with no matching note in m_notes is ignored.
    if (row < 0 || row >= int(m_notes.size()))
        return;
    const data::PromissoryRow &n = m_notes[size_t(row)];
    m_shown = row;
    m_number->setText(QString::number(n.id));
    m_due->setText(n.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
    m_value->setText(n.valor);
    m_cpf->setText(n.cpf);
    m_city->setText(n.cidadeUf);
    m_address->setText(n.endereco);
    m_panel->show();
    m_print->setFocus();
}

void TFrmListaPromi::printNote()
{
    // m_shown stays -1 until a note has been opened in the panel, so printing does nothing before
    // that.
    if (m_shown < 0 || !confirm(this, QStringLiteral("Deseja imprimir a Nota Promissória?")))
        return;
    const data::PromissoryRow &n = m_notes[size_t(m_shown)];
    std::shared_ptr<report::MemoryDataSet> note;
    // The note is read again from the database by its id and requisition code. On failure nothing
    // is previewed.
    if (!guarded(this, [&] { note = documents::readPromissoryNote(m_context.db(), n.id, n.codigoInt); }))
        return;
    PreviewOptions options;
    options.title = QStringLiteral("Nota Promissória");
    previewReport(
        this, m_context, documents::kPromissoryTemplate,
        [&](report::ReportEngine &engine) { documents::bindPromissoryNote(engine, note); }, options);
}

} // namespace qv::ui::intake
