/*
 * Builds the technician's day list and wires its actions: listing by date, sorting by column
 * title, the pop-up menu that releases, blocks and unmarks printed requisitions, opening result
 * entry, and the three prints. m_rows mirrors the grid row for row, so currentRow() maps the
 * grid's current row to the WorklistRow behind it. Each action that changes a mark reloads
 * m_listed, the day last listed, not the date box. "Imprimir" either previews all reports at once
 * or fills the selection panel, whose exams are toggled before printChosenExams runs; m_panelCode
 * keeps the panel's requisition. Every service call runs inside guarded, and a failed call ends
 * the action there.
 */
#include "ui/results/tfrmresultdia.h"

#include "documents/labreports.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/formboxes.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/report/reportpreview.h"
#include "ui/results/screenreturn.h"
#include "ui/results/tfrmresultado.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

using data::results::WorklistRow;
using data::results::WorklistService;

const QString kTitle = QStringLiteral("LANÇAMENTO DE RESULTADOS");
// The count label shows this while nothing is listed, and showRows puts it back whenever a day
// comes back empty.
const QString kNoCount = QStringLiteral("xxxxxxxxxx");

// Zero-padded day, month and four-digit year; the same text goes into the DATA column, the count
// label and the print question, so they always agree.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// The & in the text marks the Alt mnemonic. The object name comes from the plain char string, so
// each button can be found by name.
QToolButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Every preview of this screen carries the screen title and the mail that mailOf built for the
// requisition being printed.
PreviewOptions previewOptions(const documents::ReportMail &mail)
{
    PreviewOptions o;
    o.title = kTitle;
    o.mail = mail;
    return o;
}

} // namespace

TFrmResultdia::TFrmResultdia(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session()), m_return(new ScreenReturn(this))
{
    setWindowTitle(kTitle);
    const TitleBar title = makeTitleBar(this, kTitle);

    m_date = new DateBox(this);
    m_date->setObjectName(QStringLiteral("Data"));
    m_list = button(this, QStringLiteral("&Visualizar"), "Listar");
    m_list->setToolTip(QStringLiteral("Clique aqui para visualizar os pacientes!"));
    m_count = new QLabel(kNoCount, this);
    m_count->setObjectName(QStringLiteral("Contagem"));

    // The ten titles must stay in the order that both setRowCells calls (showRows and
    // openResultEntry) fill the cells.
    m_grid = readOnlyGrid(this,
                   {QStringLiteral("CÓD. PACIENTE"), QStringLiteral("NOME"), QStringLiteral("RESPONSÁVEL"),
                    QStringLiteral("ESPÉCIE"), QStringLiteral("DATA"), QStringLiteral("LANÇADO"),
                    QStringLiteral("IMPRESSO"), QStringLiteral("PAGO"), QStringLiteral("PRIORIDADE"),
                    QStringLiteral("LIB")},
                   1);
    m_grid->setObjectName(QStringLiteral("Pacientes"));
    // A custom menu policy lets the lambda below place the pop-up itself. Clickable titles are
    // what drive sortBy.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Each action is connected near the end of the constructor; they act on the current row or on
    // the listed day.
    m_menu = new QMenu(this);
    QAction *unmarkAll = m_menu->addAction(QStringLiteral("Desmarcar todos impressos"));
    QAction *unmark = m_menu->addAction(QStringLiteral("Desmarcar Impressão"));
    QAction *release = m_menu->addAction(QStringLiteral("Liberar Requisição"));
    QAction *block = m_menu->addAction(QStringLiteral("Bloquear Requisição"));

    m_print = button(this, QStringLiteral("&Imprimir"), "Imprimir");
    m_printAll = button(this, QStringLiteral("Imprimir &Todos"), "ImprimirTodos");

    // the selection panel of the exams to print
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("SelecioneImpressao"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    // These columns match showSelectionPanel's setRowCells, and toggleExam rewrites column 3,
    // IMPRIMIR.
    m_exams = readOnlyGrid(m_panel, {QStringLiteral("CÓD"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("DEP"),
                              QStringLiteral("IMPRIMIR")},
                    1);
    m_exams->setObjectName(QStringLiteral("ExamesImpressao"));
    // mnemonics of their own: "Imprimir" of the screen stays on Alt+I
    m_panelPrint = button(m_panel, QStringLiteral("Imp&rimir"), "ImprimirSelecionados");
    QToolButton *panelClose = button(m_panel, QStringLiteral("&Fechar"), "Fechar");
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addWidget(boldLabel(QStringLiteral("SELECIONE IMPRESSÃO"), m_panel));
    panelBox->addWidget(new QLabel(QStringLiteral("Dê um duplo clique no exame para selecionar a impressão"), m_panel));
    panelBox->addWidget(m_exams, 1);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addStretch(1);
    panelButtons->addWidget(m_panelPrint);
    panelButtons->addWidget(panelClose);
    panelBox->addLayout(panelButtons);
    // The panel stays hidden until showSelectionPanel fills it, and changeEvent hides it again on
    // return from another screen.
    m_panel->hide();

    auto *dateRow = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("&Data "), this);
    dateLabel->setBuddy(m_date);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_list);
    dateRow->addSpacing(12);
    dateRow->addWidget(m_count, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_printAll);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 3);
    middle->addWidget(m_panel, 2);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addWidget(
        new QLabel(QStringLiteral("Escolha a data desejada e clique no botão ao lado para visualizar os pacientes"), this));
    box->addWidget(boldLabel(QStringLiteral("PARA LANÇAR OS RESULTADOS, DÊ UM DUPLO CLIQUE NO PACIENTE SELECIONADO"), this));
    box->addLayout(dateRow);
    box->addLayout(middle, 1);
    box->addLayout(buttons);
    resize(1100, 620);
    keepOnScreen(this);

    connect(title.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_list, &QToolButton::clicked, this, &TFrmResultdia::list);
    connect(m_date, &QLineEdit::returnPressed, this, &TFrmResultdia::list);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmResultdia::sortBy);
    // The requested position is in viewport coordinates, so it is mapped from the viewport, not
    // the grid, before the menu pops up.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(unmarkAll, &QAction::triggered, this, &TFrmResultdia::unmarkAllPrinted);
    connect(unmark, &QAction::triggered, this, &TFrmResultdia::unmarkPrinted);
    // Release and block share setReleased, which differs only by the flag.
    connect(release, &QAction::triggered, this, [this] { setReleased(true); });
    connect(block, &QAction::triggered, this, [this] { setReleased(false); });
    connect(m_print, &QToolButton::clicked, this, &TFrmResultdia::printRequisition);
    connect(m_printAll, &QToolButton::clicked, this, &TFrmResultdia::printDay);
    connect(m_panelPrint, &QToolButton::clicked, this, &TFrmResultdia::printChosenExams);
    // Closing only hides the panel. m_panelCode keeps its requisition, so printChosenExams still
    // refers to the last one shown.
    connect(panelClose, &QToolButton::clicked, m_panel, &QWidget::hide);
    connect(m_exams, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleExam(row); });
    connectResultEntry();
    // the keyboard marks an exam of the panel as a double click does
    for (const QKeySequence key : {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // The shortcut is scoped to the widget, so it fires only while the exam grid has focus.
        // Return on the patient grid goes to result entry instead.
        auto *shortcut = new QShortcut(key, m_exams, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { toggleExam(m_exams->currentRow()); });
    }

    // Tab leaves a grid instead of walking its cells, and goes in reading
    // order: the date, the list, the panel beside it, the prints, the exit
    m_grid->setTabKeyNavigation(false);
    m_exams->setTabKeyNavigation(false);
    QWidget *chain[] = {m_date, m_list, m_grid, m_exams, m_panelPrint, panelClose, m_print, m_printAll, title.exit};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Nothing is listed yet: m_listed stays empty, so the menu actions and the reloads after
    // printing do nothing until the first list.
    m_date->setDate(QDate::currentDate());
    m_date->setFocus();
}

void TFrmResultdia::connectResultEntry()
{
    // A double click on any cell of the patient grid opens the current row. Return and Enter do
    // the same, through shortcuts scoped to that grid.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { openResultEntry(); });
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, m_grid, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &TFrmResultdia::openResultEntry);
    }
}

void TFrmResultdia::openResultEntry()
{
    // An empty grid, or one with no current row, warns instead of opening.
    const WorklistRow *row = currentRow();
    if (!row) {
        warn(this, data::results::kNoRequisition);
        return;
    }
    // The code and the index are taken before the modal dialog runs. Afterwards the row is
    // refreshed only if the same index still holds the same requisition; a failed read, a vanished
    // row or a changed list leaves the grid as it is.
    const QString code = row->codigoInt;
    const int at = m_grid->currentRow();
    ui::openResultEntry(this, m_context, code);
    // result entry works on this row: its marks are shown as they are now
    std::optional<WorklistRow> now;
    if (!guarded(this, [&] { now = m_service.row(code); }) || !now || at >= int(m_rows.size())
        || m_rows[size_t(at)].codigoInt != code)
        return;
    // The m_rows entry and the grid cells are replaced together, so currentRow keeps matching what
    // is shown.
    m_rows[size_t(at)] = *now;
    setRowCells(m_grid, at,
             {now->codigoInt, now->nome, now->responsavel, now->especie, dayText(now->dCadastro), now->lancado,
              now->impresso, now->pago, now->prioridade, now->liberado});
}

void TFrmResultdia::changeEvent(QEvent *event)
{
    // Back from another screen (result entry, a preview): today's date, the
    // panel closed and the laboratory settings read again; the list stays as
    // it is. Back from a message box of this screen (the print question
    // that opens the panel) nothing changes.
    // Not again while doing it: a message it shows would bring it back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_reactivating
        && m_return->fromAnotherScreen()) {
        m_reactivating = true;
        m_date->setDate(QDate::currentDate());
        m_panel->hide();
        guarded(this, [&] { m_context.rereadSettings(); });
        m_reactivating = false;
    }
    QDialog::changeEvent(event);
}

void TFrmResultdia::list()
{
    const std::optional<QDate> day = m_date->date();
    if (!day) {
        warn(this, data::results::kTypeValidDate);
        return;
    }
    // A new list drops any column sort and goes back to the service's own order, ascending.
    m_sortColumn = -1;
    m_descending = false;
    showRows(*day);
    if (m_rows.empty())
        inform(this, data::results::kNoPatientForDate);
}

void TFrmResultdia::sortBy(int column)
{
    const std::optional<QDate> day = m_date->date();
    if (!day)
        return;
    // ascending on the first click of a title, then alternating
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    // The day comes from the date box; an unreadable box makes the click do nothing.
    showRows(*day);
}

void TFrmResultdia::showRows(const QDate &day)
{
    // The current requisition's code is kept, so that after the reload the same requisition is
    // selected again if it is still listed; otherwise the first row is selected, or none when the
    // list is empty.
    const QString current = currentRow() ? currentRow()->codigoInt : QString();
    std::vector<WorklistRow> rows;
    // With no sort column the order name is empty, and the service is given no column to order by.
    const QString orderBy =
        m_sortColumn >= 0 ? data::results::worklistColumns().value(m_sortColumn) : QString();
    // m_rows and m_listed are replaced only after the read succeeds; a failure leaves the previous
    // list and its day on screen.
    if (!guarded(this, [&] { rows = m_service.day(day, orderBy, m_descending); }))
        return;
    m_rows = std::move(rows);
    m_listed = day;
    m_grid->setRowCount(int(m_rows.size()));
    int select = m_rows.empty() ? -1 : 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const WorklistRow &w = m_rows[size_t(r)];
        setRowCells(m_grid, r,
                 {w.codigoInt, w.nome, w.responsavel, w.especie, dayText(w.dCadastro), w.lancado, w.impresso, w.pago,
                  w.prioridade, w.liberado});
        if (w.codigoInt == current)
            select = r;
    }
    // When nothing is listed, (-1, -1) clears the current cell, and currentRow then returns
    // nullptr.
    m_grid->setCurrentCell(select, select < 0 ? -1 : 0);
    // For example, three rows give "3 Paciente(s) cadastrado(s) para o dia " followed by the day.
    m_count->setText(m_rows.empty() ? kNoCount
                                    : QString::number(m_rows.size())
                                          + QStringLiteral(" Paciente(s) cadastrado(s) para o dia ") + dayText(day));
}

// The pointer goes into m_rows and is valid only until the next showRows, so callers copy what
// they need before anything that reloads.
const WorklistRow *TFrmResultdia::currentRow() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < int(m_rows.size()) ? &m_rows[size_t(r)] : nullptr;
}

void TFrmResultdia::setReleased(bool released)
{
    const WorklistRow *row = currentRow();
    // Both a current row and a listed day are needed, since the reload lists m_listed again.
    if (!row || !m_listed)
        return;
    if (guarded(this, [&] { m_service.setReleased(row->codigoInt, released); }))
        showRows(*m_listed);
}

void TFrmResultdia::unmarkPrinted()
{
    const WorklistRow *row = currentRow();
    if (!row || !m_listed)
        return;
    if (guarded(this, [&] { m_service.unmarkPrinted(row->codigoInt); }))
        showRows(*m_listed);
}

// The printed mark is cleared for every requisition of the listed day, not of the day in the date
// box.
void TFrmResultdia::unmarkAllPrinted()
{
    if (!m_listed)
        return;
    if (guarded(this, [&] { m_service.unmarkDayPrinted(*m_listed); }))
        showRows(*m_listed);
}

documents::ReportMail TFrmResultdia::mailOf(const QString &codigoInt, const QString &nome, const QString &email)
{
    documents::ReportMail mail;
    // If building the mail fails, the default-constructed mail is returned and the preview still
    // opens with it.
    guarded(this, [&] { mail = documents::requisitionMail(m_context.settings(), nome, email, codigoInt); });
    return mail;
}

void TFrmResultdia::printRequisition()
{
    const WorklistRow *row = currentRow();
    // A blank date box also stops the print, even though the reload uses m_listed.
    if (!row || !m_listed || m_date->isBlank()) {
        warn(this, data::results::kNoRequisition);
        return;
    }
    const QString code = row->codigoInt;
    data::results::PrintableRequisition r;
    bool bloodTyping = false;
    // Settings are read again before printing. The name and e-mail for the mail come from
    // startPrint, and the blood-typing check is made now so the card question can follow the
    // preview.
    if (!guarded(this, [&] {
            m_context.rereadSettings();
            r = m_service.startPrint(code);
            bloodTyping = m_service.hasBloodTyping(code);
        }))
        return;
    if (!confirm(this, QStringLiteral("Para imprimir de uma vez todos os Laudos de ") + r.nome
                           + QStringLiteral(" clique no Sim, para selecionar os exames para impressão clique no Não!"))) {
        // Answering "Não" prints nothing now: the panel lists the exams, and its own button prints
        // the chosen ones.
        showSelectionPanel(code);
        return;
    }
    documents::LabReport print;
    if (!guarded(this, [&] { print = documents::readRequisitionReport(m_context.db(), code); }))
        return;
    if (!previewReport(
            this, m_context, print.templateFile,
            [&](report::ReportEngine &engine) { documents::bindLabReport(engine, print); },
            previewOptions(mailOf(code, r.nome, r.email))))
        return;
    // The printed mark is set only when previewReport returns true; a preview that returns false
    // leaves the requisition unmarked.
    if (!guarded(this, [&] { m_service.markPrinted(code); }))
        return;
    // the list shown again; the box is back on today once the preview has
    // closed, so it is not the box's date that is listed
    showRows(*m_listed);
    if (bloodTyping && confirm(this, QStringLiteral("Imprimir cartão de Tipagem Sanguinea?")))
        printBloodTypingCard(code, r.email);
}

void TFrmResultdia::printBloodTypingCard(const QString &codigoInt, const QString &email)
{
    documents::LabReport card;
    if (!guarded(this, [&] { card = documents::readBloodTypingCard(m_context.db(), codigoInt); }))
        return;
    // An empty template file means there is no card to print, and the method returns without a
    // message.
    if (card.templateFile.isEmpty())
        return;
    QString nome;
    // The name for the mail is read from the NOME column of the first row of the first data set;
    // with no set, no such column or no rows it stays empty.
    if (const auto &set = card.dataSets.empty() ? nullptr : card.dataSets.front().second) {
        const int column = set->columns().indexOf(QStringLiteral("NOME"));
        if (column >= 0 && set->rowCount() > 0)
            nome = set->value(0, column).toString();
    }
    previewReport(
        this, m_context, card.templateFile,
        [&](report::ReportEngine &engine) { documents::bindLabReport(engine, card); },
        previewOptions(mailOf(codigoInt, nome, email)));
}

void TFrmResultdia::showSelectionPanel(const QString &codigoInt)
{
    std::vector<data::results::ExamMark> exams;
    // m_panelCode and the grid change only after the exams are read, so a failure leaves the
    // previous panel contents.
    if (!guarded(this, [&] { exams = m_service.exams(codigoInt); }))
        return;
    m_panelCode = codigoInt;
    m_exams->setRowCount(int(exams.size()));
    for (int r = 0; r < int(exams.size()); ++r) {
        const auto &e = exams[size_t(r)];
        setRowCells(m_exams, r, {e.exame, e.descricao, e.dep, e.net});
    }
    m_exams->setCurrentCell(exams.empty() ? -1 : 0, 0);
    m_panel->show();
    // Focus moves into the exam grid so that Space, Return or Enter toggles the current exam at
    // once.
    m_exams->setFocus();
}

void TFrmResultdia::toggleExam(int row)
{
    // A row of -1 or past the end has no item, and nothing happens.
    const QTableWidgetItem *exam = m_exams->item(row, 0);
    if (!exam)
        return;
    QString mark;
    // The service toggles the mark of the exam code in column 0 and returns the new mark, which
    // replaces column 3.
    if (guarded(this, [&] { mark = m_service.toggleExamMark(m_panelCode, exam->text()); }))
        m_exams->setItem(row, 3, new QTableWidgetItem(mark));
}

void TFrmResultdia::printChosenExams()
{
    // the requisition whose exams the panel shows (the list may have moved
    // on), released and paid as "Imprimir" asks
    if (m_panelCode.isEmpty()) {
        warn(this, data::results::kNoRequisition);
        return;
    }
    data::results::PrintableRequisition chosen;
    documents::LabReport print;
    // The check, the report read and the printed mark all run in one guarded block, so the mark is
    // set before the preview opens, and any failure stops before it.
    if (!guarded(this, [&] {
            m_context.rereadSettings();
            chosen = m_service.checkPrintable(m_panelCode);
            print = documents::readChosenExamsReport(m_context.db(), chosen.codigoInt);
            m_service.markPrinted(chosen.codigoInt);
        }))
        return;
    // The reload comes before the preview, so the grid already shows the new mark.
    if (m_listed)
        showRows(*m_listed);
    previewReport(
        this, m_context, print.templateFile,
        [&](report::ReportEngine &engine) { documents::bindLabReport(engine, print); },
        previewOptions(mailOf(chosen.codigoInt, chosen.nome, chosen.email)));
}

void TFrmResultdia::printDay()
{
    // Settings are read again first; if that fails, nothing else runs.
    if (!guarded(this, [&] { m_context.rereadSettings(); }))
        return;
    const std::optional<QDate> day = m_date->date();
    const WorklistRow *row = currentRow();
    // The current row only lends its name and e-mail to the mail. The day printed is the date
    // box's, not m_listed.
    if (!day || !row)
        return;
    // A copy is kept because currentRow points into m_rows.
    const WorklistRow current = *row;
    if (!confirm(this, QStringLiteral("Imprimir todos pacientes do dia ") + dayText(*day) + QStringLiteral(" ?")))
        return;
    documents::LabReport print;
    if (!guarded(this, [&] { print = documents::readDayReport(m_context.db(), *day); }))
        return;
    // An empty day report means nothing is ready to print, and the user is told so.
    if (print.rowCount() == 0) {
        inform(this, data::results::kNothingReleased);
        return;
    }
    // the requisitions this print holds are the ones marked printed after it
    QSet<QString> codes;
    const auto &set = print.dataSets.front().second;
    const int column = set->columns().indexOf(QStringLiteral("CODIGO_INT"));
    for (int r = 0; column >= 0 && r < set->rowCount(); ++r)
        codes.insert(set->value(r, column).toString());
    if (!previewReport(
            this, m_context, print.templateFile,
            [&](report::ReportEngine &engine) { documents::bindLabReport(engine, print); },
            previewOptions(mailOf(current.codigoInt, current.nome, current.email))))
        return;
    // Marking happens only after previewReport returns true, and the list is reloaded only if a
    // day has been listed.
    if (guarded(this, [&] { m_service.markPrinted(QStringList(codes.cbegin(), codes.cend())); }) && m_listed)
        showRows(*m_listed);
}

} // namespace qv::ui
