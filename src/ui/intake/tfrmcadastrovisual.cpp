/*
 * Builds the requisition browser: a ListScreen over the service's requisitions, a search box with
 * two ordering check boxes, a read-only summary of the current row's exams, a side panel for
 * repeating one requisition, and buttons that open the new, repeat, edit and delete dialogs. The
 * current row's key, read through selected(), drives the summary and every action, and an empty
 * key makes an action do nothing. m_panelCode remembers which requisition the panel was filled
 * for, so another row closes the panel and repeatSelected acts on that requisition rather than on
 * the current row. After a dialog closes, refresh() reloads the list and the summary.
 */
#include "ui/common/formboxes.h"
#include "ui/intake/tfrmcadastrovisual.h"

#include "ui/common/appcontext.h"
#include "ui/common/fitscreen.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/intake/tfrmcadastro.h"
#include "ui/intake/tfrmdeletarequisicao.h"
#include "ui/intake/tfrmlistaclientes.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {
const QString kTitle = QStringLiteral("C A D A S T R O  D E  R E Q U I S I Ç Õ E S");
// The summary's text when no row is current, and its text before the first listing.
const QString kSummaryStart = QStringLiteral("Exames solicitados:");
} // namespace

TFrmCadastroVisual::TFrmCadastroVisual(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(kTitle);
    const TitleBar bar = makeTitleBar(this, kTitle);
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);

    // The loader is a lambda, so each reload asks m_service again; each pair maps a field to its
    // column caption. The last argument is the same column orderBy(true) picks, which matches
    // m_byName starting ticked.
    m_list = new ListScreen([this] { return m_service.requisitions(); },
                            {{"LAB", QStringLiteral("POSTO")},
                             {"PACIENTE", QStringLiteral("PACIENTE")},
                             {"CODIGO_INT", QStringLiteral("CÓDIGO")},
                             {"NOME", QStringLiteral("NOME")},
                             {"ESPECIE", QStringLiteral("ESPÉCIE")},
                             {"RACA", QStringLiteral("RAÇA")},
                             {"RESPONSAVEL", QStringLiteral("RESPONSÁVEL")},
                             {"D_CADASTRO", QStringLiteral("DATA")},
                             {"PAGO", QStringLiteral("PAGO")},
                             {"D_ENTREGA", QStringLiteral("ENTREGA")}},
                            this, QStringLiteral("NOME"));
    m_byName = new QCheckBox(QStringLiteral("Paciente"), this);
    m_byCode = new QCheckBox(QStringLiteral("Código"), this);
    // The two boxes are kept exclusive only by orderBy, which ticks one and unticks the other.
    m_byName->setChecked(true);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Localizar"), this));
    search->addWidget(m_list->searchBox(), 1);
    search->addWidget(m_byName);
    search->addWidget(m_byCode);

    m_summary = new QPlainTextEdit(this);
    m_summary->setReadOnly(true);
    m_summary->setPlainText(kSummaryStart);
    // Four text lines plus 12 pixels: at a line spacing of 16 pixels the summary is 76 pixels
    // high.
    m_summary->setFixedHeight(m_summary->fontMetrics().lineSpacing() * 4 + 12);

    m_new = new QPushButton(QStringLiteral("Novo "), this);
    m_repeat = new QPushButton(QStringLiteral("Repetir"), this);
    m_edit = new QPushButton(QStringLiteral("Editar"), this);
    m_delete = new QPushButton(QStringLiteral("Excluir"), this);
    auto *buttons = new QHBoxLayout;
    for (QAbstractButton *b : {m_new, m_repeat, m_edit, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();

    // "Repetir Requisição de Paciente": the animal and the exams to repeat.
    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    const TitleBar panelBar = makeTitleBar(m_panel, QStringLiteral("Repetir Requisição de Paciente"));
    // The panel's own exit only hides it; m_panelCode is kept, but repeatSelected also requires
    // the panel to be visible.
    connect(panelBar.exit, &QToolButton::clicked, m_panel, &QWidget::hide);
    m_panelName = new QLabel(m_panel);
    // Starts with no rows; showRepeatPanel sizes and fills it. NoEditTriggers keeps the exam list
    // read-only.
    m_panelExams = new QTableWidget(0, 2, m_panel);
    m_panelExams->setHorizontalHeaderLabels({QStringLiteral("COD"), QStringLiteral("DESCRIÇÃO")});
    m_panelExams->verticalHeader()->hide();
    m_panelExams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_panelExams->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_panelExams->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_panelRepeat = new QPushButton(QStringLiteral("Repetir"), m_panel);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addLayout(panelBar.layout);
    panelLayout->addWidget(m_panelName);
    panelLayout->addWidget(m_panelExams, 1);
    panelLayout->addWidget(m_panelRepeat);
    m_panel->setMinimumWidth(360);
    // The panel stays hidden until "Repetir" fills it.
    m_panel->hide();

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addWidget(m_panel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addLayout(search);
    layout->addLayout(middle, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    resize(1280, 680);
    // Runs after resize, so it works with the dialog's final starting size.
    keepOnScreen(this);

    // Clicking a ticked box unticks it first, then orderBy ticks it again, so one ordering box
    // always stays ticked.
    connect(m_byName, &QCheckBox::clicked, this, [this] { orderBy(true); });
    connect(m_byCode, &QCheckBox::clicked, this, [this] { orderBy(false); });
    connect(m_new, &QAbstractButton::clicked, this, &TFrmCadastroVisual::startNew);
    connect(m_repeat, &QAbstractButton::clicked, this, &TFrmCadastroVisual::showRepeatPanel);
    connect(m_panelRepeat, &QAbstractButton::clicked, this, &TFrmCadastroVisual::repeatSelected);
    connect(m_edit, &QAbstractButton::clicked, this, &TFrmCadastroVisual::editSelected);
    connect(m_delete, &QAbstractButton::clicked, this, &TFrmCadastroVisual::deleteSelected);
    // A double click or other open request on the list edits the row, like "Editar".
    connect(m_list, &ListScreen::openRequested, this, &TFrmCadastroVisual::editSelected);
    // The exams follow the selected row, by mouse or by keyboard.
    const auto follow = [this] {
        // This connection is made from the modelReset handler, so it goes to the selection model
        // the grid has after that reset.
        connect(m_list->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            showExams();
            // the panel shows one requisition's exams: another row closes it
            if (m_panel->isVisible() && selected() != m_panelCode)
                m_panel->hide();
        });
    };
    // Connected before the first reload below, so that reload's reset already hooks the selection.
    connect(m_list, &ListScreen::modelReset, this, follow);
    showAsDays(m_list, {QStringLiteral("D_CADASTRO"), QStringLiteral("D_ENTREGA")});

    tabChain({m_list->searchBox(), m_byName, m_byCode, m_list->grid(), m_panelExams, m_panelRepeat, m_summary});
    m_list->reload();
    // After the first reload, this fills the summary for the row that is current, or shows the
    // starting text when there is none.
    showExams();
    m_list->searchBox()->setFocus();
}

// An invalid key converts to an empty string, which showExams and the actions treat as no row
// selected.
QString TFrmCadastroVisual::selected() const
{
    return m_list->currentKey().toString();
}

void TFrmCadastroVisual::showExams()
{
    const QString code = selected();
    // Nothing is selected, so the service is not asked and the starting text is shown again.
    if (code.isEmpty()) {
        m_summary->setPlainText(kSummaryStart);
        return;
    }
    guarded(this, [&] { m_summary->setPlainText(m_service.examSummary(code)); });
}

// Switches searching and sorting between the patient name and the internal code.
void TFrmCadastroVisual::orderBy(bool name)
{
    m_byName->setChecked(name);
    m_byCode->setChecked(!name);
    // Clearing the search box first means the new search field starts from an empty search.
    m_list->searchBox()->clear();
    const QString column = name ? QStringLiteral("NOME") : QStringLiteral("CODIGO_INT");
    guarded(this, [&] {
        m_list->setSearchField(column);
        m_list->sortBy(column, true);
    });
    // Re-sorting can change the current row, so the summary is read again.
    showExams();
    m_list->searchBox()->setFocus();
}

void TFrmCadastroVisual::refresh()
{
    // A failed reload still lets showExams run against whatever row is current.
    guarded(this, [&] { m_list->reload(); });
    showExams();
}

void TFrmCadastroVisual::startNew()
{
    m_panel->hide();
    // With no rows listed, the question is skipped and a new client is registered directly;
    // answering no does the same.
    if (m_list->rowCount() > 0 && confirm(this, QStringLiteral("Paciente já tem cadastro no Laboratório?"))) {
        guarded(this, [&] {
            TFrmListaClientes picker(m_context, this);
            picker.exec();
        });
    } else {
        guarded(this, [&] {
            // startNewClient runs inside guarded, so if it fails no form opens.
            TFrmCadastro form(m_context, RegistrationMode::NewClient, m_service.startNewClient(), this);
            form.exec();
        });
    }
    // Runs whichever dialog opened and however it closed.
    refresh();
}

void TFrmCadastroVisual::showRepeatPanel()
{
    const QString code = selected();
    if (code.isEmpty())
        return;
    guarded(this, [&] {
        // With no current record an empty Record is used, so the label shows an empty name.
        m_panelName->setText(m_list->currentRecord().value_or(data::Record{}).value("NOME").toString());
        const std::vector<data::RequisitionExam> exams = m_service.exams(code);
        // Setting the row count first also drops leftover rows from a previous requisition.
        m_panelExams->setRowCount(static_cast<int>(exams.size()));
        for (int i = 0; i < static_cast<int>(exams.size()); ++i) {
            m_panelExams->setItem(i, 0, new QTableWidgetItem(exams[size_t(i)].cExame));
            m_panelExams->setItem(i, 1, new QTableWidgetItem(exams[size_t(i)].descricao));
        }
        // Set only after the exams have loaded, so a failed fetch leaves the panel and its code as
        // they were.
        m_panelCode = code;
        m_panel->show();
    });
}

void TFrmCadastroVisual::repeatSelected()
{
    // Uses the requisition the panel shows, not the current row, which a row change would have
    // closed the panel over.
    const QString code = m_panelCode;
    if (code.isEmpty() || !m_panel->isVisible())
        return;
    QString fresh;
    // If the call fails, fresh stays empty; the panel is hidden either way.
    guarded(this, [&] { fresh = m_service.repeat(code); });
    m_panel->hide();
    if (fresh.isEmpty())
        return;
    // The search is cleared so that the new requisition is in the reloaded list for selectKey.
    m_list->searchBox()->clear();
    guarded(this, [&] {
        m_list->reload();
        m_list->selectKey(fresh);
        const std::optional<data::Registration> row = m_service.read(fresh);
        // If the new requisition can't be read, no form opens, and the list is still refreshed
        // below.
        if (!row)
            return;
        TFrmCadastro form(m_context, RegistrationMode::Repeat, *row, this);
        form.exec();
    });
    refresh();
}

void TFrmCadastroVisual::editSelected()
{
    const QString code = selected();
    if (code.isEmpty())
        return;
    guarded(this, [&] {
        const std::optional<data::Registration> row = m_service.read(code);
        // Throwing inside guarded sends a requisition deleted meanwhile down the same error path
        // as a failed read.
        if (!row)
            throw data::Refusal(QStringLiteral("A requisição %1 não existe mais.").arg(code));
        TFrmCadastro form(m_context, RegistrationMode::Edit, *row, this);
        form.exec();
    });
    refresh();
}

void TFrmCadastroVisual::deleteSelected()
{
    const QString code = selected();
    if (code.isEmpty())
        return;
    TFrmDeletaRequisicao dialog(m_service, code, QStringLiteral("Confirmar a exclusão da Requisição!"), this);
    // The delete dialog removes the requisition itself and ends Accepted only after that succeeds,
    // so a cancel leaves the list untouched.
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

} // namespace qv::ui::intake
