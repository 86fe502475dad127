/*
 * Shows the collection schedule and prints it. TFrmAgendaVisual lists the appointments from
 * ScheduleService in a ListScreen and shows the selected row's exams in a read-only box. Novo and
 * Editar open TFrmAgenda, Excluir removes through the service, and each ends with refresh, which
 * reloads the list and reselects a key when given one. TFrmAgendaP asks for a period, runs the
 * schedule report query for it and previews frAgenda.fr3 over the rows.
 */
#include "ui/common/formboxes.h"
#include "ui/registries/tfrmagendavisual.h"

#include "documents/sqldataset.h"
#include "report/reportengine.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/intake/tfrmlistaclientes.h"
#include "ui/registries/tfrmagenda.h"
#include "ui/report/reportpreview.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Not auto-default, so Enter in the search box does not press one of the list buttons.
QPushButton *listButton(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- TFrmAgendaVisual -------------------------------------------------------

TFrmAgendaVisual::TFrmAgendaVisual(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    const QString title = QStringLiteral("AGENDAMENTO DE PACIENTE");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);

    // Each reload calls the loader again, reading the appointments anew through m_service.
    m_list = new ListScreen([this] { return m_service.appointments(); },
                            {{"PACIENTE", QStringLiteral("PACIENTE")},
                             {"NOME", QStringLiteral("NOME")},
                             {"ESPECIE", QStringLiteral("ESPÉCIE")},
                             {"RACA", QStringLiteral("RAÇA")},
                             {"DATA_AGENDA", QStringLiteral("DATA AGENDA")},
                             {"FONE", QStringLiteral("FONE")},
                             {"DATA_NASC", QStringLiteral("DATA NASC")},
                             {"SEXO", QStringLiteral("SEXO")}},
                            this, QStringLiteral("NOME"));
    m_exams = new QPlainTextEdit(this);
    m_exams->setReadOnly(true);
    m_exams->setFocusPolicy(Qt::NoFocus);
    // High enough for four text lines plus 12 pixels.
    m_exams->setFixedHeight(m_exams->fontMetrics().lineSpacing() * 4 + 12);

    // "Novo " keeps its trailing space.
    m_new = listButton(this, QStringLiteral("Novo "));
    m_edit = listButton(this, QStringLiteral("Editar"));
    m_remove = listButton(this, QStringLiteral("Excluir"));
    m_print = listButton(this, QStringLiteral("Imprimir"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_edit, m_remove, m_print})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Nome do paciente"), this));
    search->addWidget(m_list->searchBox(), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addLayout(search);
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Exames"), this));
    layout->addWidget(m_exams);
    layout->addLayout(buttons);
    resize(1000, 620);
    keepOnScreen(this);

    connect(m_new, &QPushButton::clicked, this, &TFrmAgendaVisual::newAppointment);
    connect(m_edit, &QPushButton::clicked, this, &TFrmAgendaVisual::editCurrent);
    connect(m_remove, &QPushButton::clicked, this, &TFrmAgendaVisual::removeCurrent);
    connect(m_print, &QPushButton::clicked, this, &TFrmAgendaVisual::print);
    connect(m_list, &ListScreen::openRequested, this, &TFrmAgendaVisual::editCurrent);
    // The exams follow the selected row, by mouse or by keyboard.
    connect(m_list, &ListScreen::modelReset, this, [this] {
        // Connected anew at each model reset, to the grid's selection model as it is at that
        // moment.
        connect(m_list->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TFrmAgendaVisual::showExams);
    });
    // The two date columns are shown as days.
    intake::showAsDays(m_list, {QStringLiteral("DATA_AGENDA"), QStringLiteral("DATA_NASC")});
    // The first load comes after the modelReset connection, so the exams already follow the first
    // list.
    m_list->reload();
    // Fills the exams for the row that is current after the first load.
    showExams();
    m_list->searchBox()->setFocus();
}

void TFrmAgendaVisual::showExams()
{
    const std::optional<data::Record> row = m_list->currentRecord();
    // With no current row the exams box is emptied.
    m_exams->setPlainText(row ? row->value(QStringLiteral("EXAMES")).toString() : QString());
}

// Re-reads the list and selects the appointment, when there is one.
void TFrmAgendaVisual::refresh(const QVariant &key)
{
    guarded(this, [&] {
        m_list->reload();
        // An invalid key only reloads, with no row reselected.
        if (key.isValid())
            m_list->selectKey(key);
    });
    // Outside guarded, so the exams follow the list even when the reload failed.
    showExams();
}

void TFrmAgendaVisual::newAppointment()
{
    // The answer decides whether TFrmAgenda opens with the patient picker first.
    const bool registered = confirm(this, QStringLiteral("Paciente já tem cadastro no Laboratório?"));
    QVariant written;
    guarded(this, [&] {
        TFrmAgenda form(m_context, TFrmAgenda::Mode::New, registered, QVariant(), this);
        form.exec();
        // savedKey stays invalid when nothing was written, and so does `written` if the
        // constructor throws; refresh then only reloads.
        written = form.savedKey();
    });
    refresh(written);
}

void TFrmAgendaVisual::editCurrent()
{
    // With no current row, nothing opens.
    const QVariant key = m_list->currentKey();
    if (!key.isValid())
        return;
    guarded(this, [&] {
        TFrmAgenda form(m_context, TFrmAgenda::Mode::Edit, false, key, this);
        form.exec();
    });
    // Refreshes with the same key even after a cancel, so the row is re-read and stays selected.
    refresh(key);
}

void TFrmAgendaVisual::removeCurrent()
{
    const std::optional<data::Record> row = m_list->currentRecord();
    if (!row)
        return;
    // The name is used only in the question.
    const QString nome = row->value(QStringLiteral("NOME")).toString();
    if (!confirm(this, QStringLiteral("Excluir o cadastro de ") + nome + QStringLiteral(" ?")))
        return;
    guarded(this, [&] { m_service.remove(m_list->currentKey()); });
    // No key is given, so after the removal the list is only reloaded.
    refresh(QVariant());
}

void TFrmAgendaVisual::print()
{
    // The print dialog runs modal; its result is not used.
    TFrmAgendaP form(m_context, this);
    form.exec();
}

// ---- TFrmAgendaP ------------------------------------------------------------

TFrmAgendaP::TFrmAgendaP(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    // makePeriodForm builds the start and end date boxes and the print button, titled AGENDA.
    const PeriodForm f = makePeriodForm(this, QStringLiteral("AGENDA"));
    m_start = f.start;
    m_end = f.end;
    m_print = f.print;
    connect(m_print, &QPushButton::clicked, this, &TFrmAgendaP::print);
}

bool TFrmAgendaP::print()
{
    std::shared_ptr<report::MemoryDataSet> rows;
    // A failure while building the query or reading its rows returns false and no preview opens.
    if (!guarded(this, [&] {
            const data::ScheduleReportQuery q = data::ScheduleService::report(m_start->date(), m_end->date());
            rows = documents::queryDataSet(m_context.db(), q.sql, q.binds);
        }))
        return false;
    // The period goes to the report as day/month/year text.
    const QString from = m_start->date()->toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = m_end->date()->toString(QStringLiteral("dd/MM/yyyy"));
    PreviewOptions options;
    options.title = windowTitle();
    // The result is previewReport's, after the setup below has given the engine the rows and the
    // period.
    return previewReport(
        this, m_context, QStringLiteral("frAgenda.fr3"),
        [&](report::ReportEngine &engine) {
            // The rows are given as the dataset named Estatdia, and the period as the quoted
            // variables idata and fdata.
            engine.setDataSet(QStringLiteral("Estatdia"), rows);
            engine.setVariableExpression(QStringLiteral("idata"), report::ReportEngine::quoted(from));
            engine.setVariableExpression(QStringLiteral("fdata"), report::ReportEngine::quoted(to));
        },
        options);
}

} // namespace qv::ui
