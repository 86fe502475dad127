/*
 * Builds the day report dialog around one MapsService. The date box drives listDay, which reads
 * that day's requisitions into m_rows and the day grid and then selects the first row. select
 * fills the exam grid and keeps the chosen requisition code in m_selected. Every map button calls
 * print with its kind, except Pendentes, which only reveals the period panel; that panel's
 * Imprimir does the printing. print packs the day, the selected code and the period into one
 * MapRequest, fetches the MapPrint and previews it, with bindMap feeding the template.
 */
#include "ui/maps/tfrmmapa.h"

#include "ui/common/appcontext.h"
#include "ui/common/formboxes.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/maps/mapdocument.h"
#include "ui/report/reportpreview.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::maps::MapKind;

namespace {

const QString kTitle = QStringLiteral("RELATÓRIO DO DIA");

// Both grids give the spare width to their name or description column.
constexpr int kStretch = 2;

// Text-only buttons that widen to fill the column and are at least 30 pixels high, so the map
// buttons line up evenly.
QToolButton *button(QWidget *parent, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(30);
    return b;
}

} // namespace

TFrmMapa::TFrmMapa(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(kTitle);
    const TitleBar title = makeTitleBar(this, kTitle);

    m_date = new DateBox(this);
    m_date->setObjectName(QStringLiteral("DataMapa"));
    m_day = readOnlyGrid(this,
                 {QStringLiteral("DATA"), QStringLiteral("CÓDIGO"), QStringLiteral("NOME DO PACIENTE"),
                  QStringLiteral("LANÇADO"), QStringLiteral("IMPRESSO")}, kStretch);
    m_exams = readOnlyGrid(this, {QStringLiteral("SEÇÃO"), QStringLiteral("COD. EXAME"), QStringLiteral("DESCRIÇÃO")}, kStretch);

    auto *buttons = new QVBoxLayout;
    // One button for each kind allMaps returns, kept in m_buttons so mapButton can find it.
    // Pendentes opens the period panel instead of printing, because that map needs the two period
    // dates first.
    for (MapKind kind : data::maps::allMaps()) {
        QToolButton *b = button(this, data::maps::caption(kind));
        m_buttons[kind] = b;
        buttons->addWidget(b);
        if (kind == MapKind::Pendentes)
            connect(b, &QToolButton::clicked, this, [this] {
                m_panel->show();
                m_from->setFocus();
            });
        else
            connect(b, &QToolButton::clicked, this, [this, kind] { print(kind); });
    }

    // the pending exams of a period
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("ExamesPendentes"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto *panelTop = new QHBoxLayout;
    panelTop->addWidget(boldLabel(QStringLiteral("EXAMES PENDENTES"), m_panel), 1);
    QToolButton *panelClose = button(m_panel, QStringLiteral("Sair"));
    panelClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    panelClose->setToolTip(QStringLiteral("Sair"));
    panelTop->addWidget(panelClose);
    m_from = new DateBox(m_panel);
    m_from->setObjectName(QStringLiteral("DataInicial"));
    m_to = new DateBox(m_panel);
    m_to->setObjectName(QStringLiteral("DataFinal"));
    m_pendingPrint = button(m_panel, QStringLiteral("Imprimir"));
    auto *panelForm = new QFormLayout;
    panelForm->addRow(QStringLiteral("Data inicial"), m_from);
    panelForm->addRow(QStringLiteral("Data final"), m_to);
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addLayout(panelTop);
    panelBox->addLayout(panelForm);
    panelBox->addWidget(m_pendingPrint);
    // The panel starts hidden. The Pendentes button shows it and its Sair button hides it again,
    // so it takes space in the button column only while a period is being entered.
    m_panel->hide();
    buttons->addWidget(m_panel);
    buttons->addStretch(1);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Data para o Mapa"), this));
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    auto *lists = new QVBoxLayout;
    lists->addLayout(dateRow);
    lists->addWidget(boldLabel(QStringLiteral("PACIENTE DO DIA"), this));
    lists->addWidget(m_day, 3);
    lists->addWidget(m_exams, 2);
    auto *middle = new QHBoxLayout;
    middle->addLayout(lists, 1);
    middle->addLayout(buttons);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(middle, 1);
    resize(1000, 620);
    keepOnScreen(this);

    connect(title.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(panelClose, &QToolButton::clicked, m_panel, &QWidget::hide);
    connect(m_pendingPrint, &QToolButton::clicked, this, [this] { print(MapKind::Pendentes); });
    // the list follows the box as it is typed: a date not yet whole lists nothing
    connect(m_date, &QLineEdit::textChanged, this, &TFrmMapa::listDay);
    connect(m_day, &QTableWidget::cellClicked, this, [this](int row, int) { select(row); });

    // listDay runs explicitly after the date is set, so the grids are filled even if setting the
    // date emitted no text change.
    m_date->setDate(QDate::currentDate());
    listDay();
    m_date->setFocus();
}

void TFrmMapa::listDay()
{
    std::vector<data::maps::DayRequisition> rows;
    // When the read fails, m_rows and both grids keep what they showed before; only a successful
    // read replaces them.
    if (!guarded(this, [&] { rows = m_service.day(m_date->date()); }))
        return;
    m_rows = std::move(rows);
    std::vector<QStringList> cells;
    for (const data::maps::DayRequisition &r : m_rows)
        cells.push_back({r.dCadastro.toString(QStringLiteral("dd/MM/yyyy")), r.codigoInt, r.nome, r.lancado, r.impresso});
    fillGrid(m_day, cells);
    // Makes the first requisition the current one. On an empty day row 0 is out of range, so
    // m_selected and the exam grid are cleared instead.
    select(0);
}

void TFrmMapa::select(int row)
{
    // Cleared first, so that any out-of-range row, for example -1 or row 0 of an empty list,
    // leaves no requisition for the per-patient maps.
    m_selected.clear();
    std::vector<QStringList> cells;
    if (row >= 0 && row < int(m_rows.size())) {
        m_selected = m_rows[size_t(row)].codigoInt;
        m_day->selectRow(row);
        std::vector<data::maps::DayExam> exams;
        // When the exam read fails the exam grid is emptied, but m_selected keeps the clicked
        // code.
        if (guarded(this, [&] { exams = m_service.exams(m_selected); }))
            for (const data::maps::DayExam &e : exams)
                cells.push_back({e.cSecao, e.cExame, e.descricao});
    }
    fillGrid(m_exams, cells);
}

bool TFrmMapa::print(MapKind kind)
{
    data::maps::MapPrint map;
    // Every kind gets the same request, holding the map date, the selected code (possibly empty)
    // and both period dates.
    const data::maps::MapRequest request{kind, m_date->date(), m_selected, m_from->date(), m_to->date()};
    if (!guarded(this, [&] { map = m_service.print(request); }))
        return false;
    PreviewOptions options;
    options.title = kTitle + QStringLiteral(" - ") + data::maps::caption(kind);
    // The binding lambda captures map by reference, which stays valid because previewReport runs
    // within this call. Its result is what print returns.
    return previewReport(this, m_context, map.templateFile,
                         [&](report::ReportEngine &engine) { bindMap(engine, map); }, options);
}

} // namespace qv::ui
