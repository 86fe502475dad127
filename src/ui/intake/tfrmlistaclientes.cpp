/*
 * Builds three intake dialogs: a patient picker that opens the registration form for a returning
 * or a new client, a list of every client searchable by name or by patient code, and a read-only
 * card of one registration. The picker shows a ClientPickerModel from the registration service.
 * That model can fetch earlier rows on demand, and two things trigger it: scrolling to the top,
 * and a search that lands on row 0. The list dialog is built on a ListScreen, and its
 * openRequested signal opens the card. showAsDays and DayDelegate make date-time columns of any
 * ListScreen show only the day.
 */
#include "ui/common/formboxes.h"
#include "ui/intake/tfrmlistaclientes.h"

#include "core/requisitionrules.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/titlebar.h"
#include "ui/intake/tfrmcadastro.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// The two search boxes of the client lists, side by side.
QHBoxLayout *searchRow(QWidget *parent, QLineEdit *byName, QLineEdit *byCode)
{
    // The name box gets stretch 2 and the code box stretch 1, so the name box takes two thirds of
    // the spare width. Both boxes are made by the caller and only placed here.
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Nome Paciente"), parent));
    row->addWidget(byName, 2);
    row->addWidget(new QLabel(QStringLiteral("RGLAB"), parent));
    row->addWidget(byCode, 1);
    return row;
}

} // namespace

// ---- days in the grids ----

QString DayDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Only QDateTime values are cut to their day in dd/MM/yyyy. Everything else, plain QDate
    // included, keeps ValueDelegate's formatting.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return ValueDelegate::displayText(value, locale);
}

// Columns are found by field name in the current model, so the delegates are set again after every
// modelReset, when a reload may have moved or replaced the columns. A field the model lacks
// (column -1) is skipped.
void showAsDays(ListScreen *list, const QStringList &fields)
{
    const auto apply = [list, fields] {
        // Before the list's first reload there is no model yet. The direct call below then does
        // nothing, and the reset signal applies the delegates later.
        if (!list->model())
            return;
        for (const QString &f : fields) {
            const int c = list->model()->column(f);
            if (c >= 0)
                list->grid()->setItemDelegateForColumn(c, new DayDelegate(list->grid()));
        }
        // Widths are recomputed because the day text is shorter than the full date-time the
        // columns were sized for.
        list->grid()->resizeColumnsToContents();
    };
    QObject::connect(list, &ListScreen::modelReset, list, apply);
    apply();
}

// ---- TFrmListaClientes ------------------------------------------------------

TFrmListaClientes::TFrmListaClientes(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    const QString title = QStringLiteral("C A D A S T R O  D E  P A C I E N T E S");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::reject);

    m_byName = new CaseBox(CaseBox::Case::Upper, this);
    m_byCode = new CaseBox(CaseBox::Case::Upper, this);
    // The dialog owns the model through the unique_ptr; the grid only displays it.
    m_model = m_service.clientPicker();
    m_grid = new QTableView(this);
    m_grid->setModel(m_model.get());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegate(new ValueDelegate(m_grid));
    // Header texts are set by position, so they match only while the picker model's first five
    // columns come in this order.
    const QStringList titles{"PACIENTE", "DATA NASC", "NOME", "ESPÉCIE", "RAÇA"};
    for (int c = 0; c < titles.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, titles.at(c));
    fitColumns(m_grid, 2);

    m_include = new QPushButton(QStringLiteral("Incluir"), this);
    m_without = new QPushButton(QStringLiteral("Sem Cadastro"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_include);
    buttons->addWidget(m_without);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addLayout(searchRow(this, m_byName, m_byCode));
    layout->addWidget(m_grid, 1);
    layout->addWidget(new QLabel(QStringLiteral("Duplo clique ou \"Incluir\": nova requisição do paciente "
                                                "escolhido. \"Sem Cadastro\": paciente novo."),
                                 this));
    layout->addLayout(buttons);
    resize(900, 600);
    keepOnScreen(this);

    connect(m_byName, &QLineEdit::textChanged, this, [this](const QString &t) { search(t, true); });
    connect(m_byCode, &QLineEdit::textChanged, this, [this](const QString &t) { search(t, false); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { returningClient(); });
    connect(m_include, &QAbstractButton::clicked, this, &TFrmListaClientes::returningClient);
    connect(m_without, &QAbstractButton::clicked, this, &TFrmListaClientes::newClient);
    // Reaching the top of the scroll range asks the model for earlier rows, so the list grows
    // upward as the user scrolls.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == m_grid->verticalScrollBar()->minimum())
            readEarlier();
    });
    // On an empty model this selects nothing, because selectRow ignores out-of-range rows.
    selectRow(0);
    m_byName->setFocus();
}

void TFrmListaClientes::selectRow(int row)
{
    // A negative or past-the-end row, such as a failed locate, leaves the selection as it was.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->selectRow(row);
    m_grid->scrollTo(m_model->index(row, 0));
}

void TFrmListaClientes::readEarlier()
{
    guarded(this, [&] {
        // fetchEarlier returns how many rows it inserted above. Scrolling to that row keeps the
        // row that was first in view at the top: after 50 rows are added, the old row 0 is row 50
        // and stays at the top.
        const int added = m_model->canFetchEarlier() ? m_model->fetchEarlier() : 0;
        if (added > 0)
            m_grid->scrollTo(m_model->index(added, 0), QAbstractItemView::PositionAtTop);
    });
}

void TFrmListaClientes::search(const QString &text, bool byName)
{
    guarded(this, [&] {
        // A match on row 0 may have earlier rows before it. They are fetched, and the row is
        // shifted by the number added so the same record stays selected. For example, if locate
        // gives 0 and 30 rows are fetched, row 30 is selected.
        int row = m_model->locate(text, byName);
        if (row == 0 && m_model->canFetchEarlier())
            row += m_model->fetchEarlier();
        selectRow(row);
    });
}

QString TFrmListaClientes::currentPatient() const
{
    // With no current cell the result is empty, and returningClient treats that as no choice made.
    const QModelIndex idx = m_grid->currentIndex();
    return idx.isValid() ? m_model->paciente(idx.row()) : QString();
}

// The panel hides while the form is open; the picker closes with the form.
void TFrmListaClientes::openForm(RegistrationMode mode, const std::function<data::Registration()> &start)
{
    // shown becomes true only after start() succeeded and the form was built. If the service call
    // fails, the picker stays open for another try.
    bool shown = false;
    guarded(this, [&] {
        const data::Registration row = start();
        // The form's parent is the picker's parent, not the picker, so hiding the picker does not
        // hide the form.
        TFrmCadastro form(m_context, mode, row, parentWidget());
        hide();
        shown = true;
        form.exec();
    });
    // The picker closes whatever the form's result was.
    if (shown)
        accept();
    else if (isHidden())
        QDialog::show();
}

void TFrmListaClientes::returningClient()
{
    const QString paciente = currentPatient();
    if (paciente.isEmpty())
        return;
    // start is called inside openForm before it returns, while paciente is still in scope, so
    // capturing it by reference works here.
    openForm(RegistrationMode::ReturningClient, [&] { return m_service.startReturningClient(paciente); });
}

void TFrmListaClientes::newClient()
{
    openForm(RegistrationMode::NewClient, [&] { return m_service.startNewClient(); });
}

// ---- TFrmListaClientesTodos -------------------------------------------------

TFrmListaClientesTodos::TFrmListaClientesTodos(const data::Session &session, QWidget *parent)
    : QDialog(parent), m_service(session)
{
    const QString title = QStringLiteral("R E L A Ç Ã O  D E  C L I E N T E S");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);

    // The ListScreen calls this reader each time it reloads. The pairs map field names to column
    // captions.
    m_list = new ListScreen([this] { return m_service.clients(); },
                            // the code and the day tell apart the visits of one animal
                            {{"NOME", QStringLiteral("NOME")},
                             {"DATA_NASC", QStringLiteral("DATA NASC")},
                             {"PACIENTE", QStringLiteral("RGLAB")},
                             {"D_CADASTRO", QStringLiteral("DATA")}},
                            this);
    m_byCode = new CaseBox(CaseBox::Case::Upper, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addLayout(searchRow(this, m_list->searchBox(), m_byCode));
    layout->addWidget(m_list, 1);
    resize(640, 600);
    keepOnScreen(this);

    // "RGLAB" searches the same list by the patient code.
    connect(m_byCode, &QLineEdit::textChanged, this, [this](const QString &t) {
        guarded(this, [&] {
            // The search field is switched to PACIENTE for this one prefix search and then set
            // back, so the list's own box keeps searching by NOME.
            m_list->setSearchField(QStringLiteral("PACIENTE"));
            m_list->searchPrefix(t);
            m_list->setSearchField(QStringLiteral("NOME"));
        });
    });
    connect(m_list, &ListScreen::openRequested, this, &TFrmListaClientesTodos::openCard);
    // The reset connection made by showAsDays is in place before the first reload, so the first
    // rows already show days.
    showAsDays(m_list, {QStringLiteral("DATA_NASC"), QStringLiteral("D_CADASTRO")});
    tabChain({m_list->searchBox(), m_byCode, m_list->grid()});
    m_list->reload();
    m_list->searchBox()->setFocus();
}

void TFrmListaClientesTodos::openCard(const QVariant &codigoInt)
{
    guarded(this, [&] {
        // When no registration matches the code, read gives nothing and no card opens.
        const std::optional<data::Registration> row = m_service.read(codigoInt.toString());
        if (!row)
            return;
        TFrmCadastroLista card(*row, this);
        card.exec();
    });
}

// ---- TFrmCadastroLista ------------------------------------------------------

TFrmCadastroLista::TFrmCadastroLista(const data::Registration &r, QWidget *parent) : QDialog(parent)
{
    const QString title = QStringLiteral("C A D A S T R O  D E  P A C I E N T E");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);
    auto *form = new QFormLayout;
    // Each box is named after its caption so box() can find it. With a hint, the box and the hint
    // label share one form row, and the label takes the spare width.
    const auto add = [&](const QString &caption, const QString &value, const QString &hint = {}) {
        auto *box = new QLineEdit(value, this);
        box->setReadOnly(true);
        box->setObjectName(caption);
        if (hint.isEmpty()) {
            form->addRow(caption, box);
            return;
        }
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(new QLabel(hint, this), 1);
        form->addRow(caption, row);
    };
    // An invalid birth date shows as an empty box rather than an invalid-date text.
    const QString born = r.dataNasc.isValid() ? r.dataNasc.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    add(QStringLiteral("Titular"), r.titular);
    add(QStringLiteral("Matrícula"), r.nrCarteira);
    add(QStringLiteral("Paciente"), r.nome);
    add(QStringLiteral("Sexo"), r.sexo, QStringLiteral("F = Feminino -  M = Masculino"));
    add(QStringLiteral("Data nasc."), born);
    // The age is computed against today's date each time a card opens.
    add(QStringLiteral("Idade"), core::ageText(r.dataNasc, QDate::currentDate()));
    // Only phones with a non-space character are kept, joined by two spaces. For example, "",
    // "3333" and " " give "3333".
    add(QStringLiteral("Telefone(s)"), QStringList{r.fone, r.fone1, r.fone2}.filter(QRegularExpression("\\S")).join("  "));
    add(QStringLiteral("Endereço"), r.endereco);
    add(QStringLiteral("Bairro"), r.bairro);
    add(QStringLiteral("Cidade"), r.cidade);
    add(QStringLiteral("UF"), r.uf);
    add(QStringLiteral("CEP"), r.cep);
    add(QStringLiteral("E-mail"), r.email);
    add(QStringLiteral("Idt."), r.idt);
    add(QStringLiteral("RGLAB"), r.paciente);
    add(QStringLiteral("Responsável"), r.responsavel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addLayout(form);
    // The width is fixed at 560. The height comes from the filled form's size hint.
    resize(560, sizeHint().height());
    keepOnScreen(this);
}

QLineEdit *TFrmCadastroLista::box(const QString &caption) const
{
    // Looks the box up by object name, which add() set to the caption. An unknown caption gives
    // null.
    return findChild<QLineEdit *>(caption);
}

} // namespace qv::ui::intake
