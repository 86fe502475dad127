/*
 * Builds lookup dialogs over a ListScreen. The pickers functions fill a PickerConfig whose source
 * lambda calls the matching service with the caller's right on each load, holding the session by
 * reference. Picker lays out the title bar, search label, list and hint, loads the list, widens
 * itself to fit the columns and focuses the search box. A pick hands the current row to
 * PickTarget::picked and accepts; done() runs PickTarget::left once when the dialog closes without
 * a pick. choose() wraps construction and exec() in guarded(), so a failure is shown instead of
 * thrown.
 */
#include "ui/common/picker.h"

#include "data/catalog/exams.h"
#include "data/registries/plans.h"
#include "data/registries/veterinarians.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace pickers {

namespace {

const QString kExamLabel = QStringLiteral("Nome do Exame");
const QString kExamHint = QStringLiteral("Selecione o Exame desejado usando o mouse e tecle ENTER");

} // namespace

namespace {

// GroupEditor breaks out of the switch and gets data::right::Exames, the same as any other value.
const char *examRight(ExamCaller caller)
{
    switch (caller) {
    case ExamCaller::Requisition:
        return data::right::Cadastro;
    case ExamCaller::Budget:
        return data::right::Orcamento;
    case ExamCaller::GroupEditor:
        break;
    }
    return data::right::Exames;
}

} // namespace

PickerConfig exams(const data::Session &session, ExamCaller caller)
{
    PickerConfig s;
    const char *right = examRight(caller);
    // The session is captured by reference and the lambda runs on every reload, so the session
    // must outlive the config and the picker.
    s.source = [&session, right] { return data::catalog::ExamService::pickList(session, right); };
    s.searchLabel = kExamLabel;
    s.hint = kExamHint;
    s.columns = {{QStringLiteral("C_EXAME"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")},
                 {QStringLiteral("C_SECAO"), QStringLiteral("SEÇÃO")}};
    // The budget picker keeps three columns and single selection; the others add VOLUME, JEJUM and
    // MATERIAL and allow several selected rows.
    if (caller == ExamCaller::Budget) {
        s.title = QStringLiteral("TABELA DE  EXAMES");
        return s;
    }
    s.title = QStringLiteral("T A B E L A  D E   E X A M E S");
    s.columns.push_back({QStringLiteral("VOLUME"), QStringLiteral("VOLUME")});
    s.columns.push_back({QStringLiteral("JEJUM"), QStringLiteral("JEJUM")});
    s.columns.push_back({QStringLiteral("MATERIAL"), QStringLiteral("MATERIAL")});
    s.multiSelect = true;
    return s;
}

PickerConfig veterinarians(const data::Session &session, const char *right)
{
    PickerConfig s;
    s.title = QStringLiteral("S O L I C I T A N T E S");
    s.source = [&session, right] { return data::registries::VeterinarianService(session, right).list(); };
    s.columns = {{QStringLiteral("C_MEDI"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")}};
    s.searchLabel = QStringLiteral("Nome");
    s.hint = QStringLiteral("Selecione o Médico desejado e tecle \"ENTER\"");
    return s;
}

PickerConfig plans(const data::Session &session, const char *right)
{
    PickerConfig s;
    s.title = QStringLiteral("C O N V Ê N I O S");
    s.source = [&session, right] { return data::registries::PlanService(session, right).list(); };
    s.columns = {{QStringLiteral("C_CONV"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")}};
    s.searchLabel = QStringLiteral("Convênio");
    s.hint = QStringLiteral("Selecione o Convênio desejado e tecle \"ENTER\"");
    return s;
}

} // namespace pickers

Picker::Picker(PickerConfig config, PickTarget target, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_target(std::move(target))
{
    setWindowTitle(m_config.title);
    const TitleBar titleBar = makeTitleBar(this, m_config.title);
    QHBoxLayout *bar = titleBar.layout;
    QToolButton *exit = titleBar.exit;

    m_list = new ListScreen(m_config.source, m_config.columns, this);
    if (m_config.multiSelect)
        m_list->grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(new QLabel(m_config.searchLabel, this));
    box->addWidget(m_list, 1);
    box->addWidget(new QLabel(m_config.hint, this));
    resize(640, 480);

    connect(exit, &QToolButton::clicked, this, &Picker::leave);
    connect(m_list, &ListScreen::openRequested, this, [this] { pickCurrent(); });
    // Enter in the search box picks the row the search moved to.
    connect(m_list->searchBox(), &QLineEdit::returnPressed, this, [this] { pickCurrent(); });

    // The list is loaded before its columns are measured; a failure here leaves the constructor by
    // exception.
    m_list->reload();
    // as wide as its columns want, names whole, as far as the screen allows
    const QTableView *grid = m_list->grid();
    // The starting width covers both frame edges and the vertical scroll bar; hidden columns add
    // nothing.
    int wanted = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
        if (!grid->isColumnHidden(c))
            wanted += wantedWidth(grid, c);
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    // The width never goes below 640 and goes above the screen's room only when that room is under
    // 640. Example: wanted 900 with 800 available gives 800; with 500 available it gives 640.
    resize(std::clamp(wanted + margins, 640, std::max(640, roomOnScreen(this).width())), height());
    m_list->searchBox()->clear();
    m_list->searchBox()->setFocus();
}

std::optional<data::Record> Picker::choose(const PickerConfig &config, QWidget *parent)
{
    std::optional<data::Record> picked;
    guarded(parent, [&] {
        // The dialog lives inside the lambda; the picked callback writes the outer optional. No
        // left callback is set, and a thrown failure leaves picked empty.
        Picker picker(config, {[&](const data::Record &row) { picked = row; }, {}}, parent);
        picker.exec();
    });
    return picked;
}

bool Picker::pickCurrent()
{
    // With no current row nothing happens and the dialog stays open.
    const std::optional<data::Record> row = m_list->currentRecord();
    if (!row)
        return false;
    // Set before accept(), because accept() reaches done(), which must then skip the left
    // callback.
    m_picked = true;
    m_list->searchBox()->clear();
    if (m_target.picked)
        m_target.picked(*row);
    accept();
    return true;
}

void Picker::leave()
{
    reject();
}

void Picker::done(int result)
{
    // m_finished makes the left callback run at most once, even if done() is entered again.
    if (!m_finished) {
        m_finished = true;
        if (!m_picked && m_target.left)
            m_target.left();
    }
    QDialog::done(result);
}

} // namespace qv::ui
