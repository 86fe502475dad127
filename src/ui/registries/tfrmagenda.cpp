/*
 * Edits one appointment of the collection schedule in a dialog. A stacked widget holds the form
 * and, for a new appointment opened with the picker, a patient picker page shown first. The kBoxes
 * table maps each text box's column to an Appointment member, so display and save copy every box
 * in one loop; a column with no box is skipped. New mode uses species and breed combo boxes filled
 * from ScheduleService, while edit mode shows ESPECIE as a read-only box. m_dirty records typing
 * since the last display or save and decides whether "Sair" saves a new appointment.
 */
#include "ui/common/formboxes.h"
#include "ui/registries/tfrmagenda.h"

#include "ui/common/codelookup.h"

#include "core/requisitionrules.h"
#include "data/intake/registration.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/titlebar.h"
#include "ui/intake/tfrmlistaclientes.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Used both as the window title and as the title bar's caption.
const QString kTitle = QStringLiteral("C A D A S T R O  D A  A G E N D A");

using A = data::Appointment;

// The plain text boxes: column, member, case (or a mask), width (the
// column's, so that what is copied from a requisition is never cut).
struct TextBox {
    // Key of the box in m_boxes and its object name.
    const char *column;
    // Pointer to member, so display and save read and write the same Appointment field through
    // this table.
    QString A::*member;
    using enum BoxKind;
    // Chooses how makeBox builds the box: read only, upper, lower, plain or masked.
    BoxKind kind;
    int maxLength;
    // Input mask for Masked boxes, null for the others.
    const char *mask;
};

// Creation order follows this table; layout and tab order are set separately in buildForm.
const TextBox kBoxes[] = {
    {"PACIENTE", &A::paciente, TextBox::ReadOnly, 10, nullptr},
    {"NOME", &A::nome, TextBox::Upper, 50, nullptr},
    {"SEXO", &A::sexo, TextBox::Upper, 1, nullptr},
    {"IDADE", &A::idade, TextBox::ReadOnly, 10, nullptr},
    {"ESPECIE", &A::especie, TextBox::ReadOnly, 50, nullptr}, // editing only
    {"FONE", &A::fone, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"FONE1", &A::fone1, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"FONE2", &A::fone2, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"ENDERECO", &A::endereco, TextBox::Upper, 200, nullptr},
    {"BAIRRO", &A::bairro, TextBox::Upper, 80, nullptr},
    {"CIDADE", &A::cidade, TextBox::Upper, 50, nullptr},
    {"UF", &A::uf, TextBox::Upper, 2, nullptr},
    {"CEP", &A::cep, TextBox::Masked, 15, "99-999-999;_"},
    {"EMAIL", &A::email, TextBox::Lower, 200, nullptr},
    {"RESPONSAVEL", &A::responsavel, TextBox::Upper, 250, nullptr},
    {"EXAMES", &A::exames, TextBox::Plain, 200, nullptr},
};

} // namespace

// In Edit mode the row is read before any widget is built, so a missing appointment throws Refusal
// (kGone) and nothing is shown.
TFrmAgenda::TFrmAgenda(AppContext &context, Mode mode, bool withPicker, const QVariant &rid, QWidget *parent)
    : QDialog(parent), m_context(context), m_mode(mode), m_service(context.session())
{
    setWindowTitle(kTitle);
    // In New mode m_row stays a default Appointment with an invalid rid.
    if (mode == Mode::Edit) {
        const std::optional<data::Appointment> row = m_service.read(rid);
        if (!row)
            throw data::Refusal(data::schedule::kGone);
        m_row = *row;
    }
    // The title bar's exit takes no focus, so Tab never lands on it; it goes through exitForm like
    // "Sair".
    const TitleBar bar = makeTitleBar(this, kTitle);
    bar.exit->setFocusPolicy(Qt::NoFocus);
    connect(bar.exit, &QToolButton::clicked, this, &TFrmAgenda::exitForm);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildForm());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addWidget(m_pages, 1);
    // In New mode this fills the combo boxes from the empty row, giving the species list with the
    // blank entry selected.
    display(m_row);
    // Cleared after the first display so the screen opens as unchanged.
    m_dirty = false;
    // The picker is built only for a new appointment with `withPicker`; it becomes page 1 and is
    // shown first, with focus in the name search.
    if (withPicker && mode == Mode::New) {
        m_pages->addWidget(buildPicker());
        m_pages->setCurrentIndex(1);
        m_byName->setFocus();
    } else {
        // Without the picker, focus starts in the patient name.
        m_boxes.value("NOME")->setFocus();
    }
    resize(720, 540);
    // Sized to 720 by 540, then kept within the screen.
    keepOnScreen(this);
}

TFrmAgenda::~TFrmAgenda() = default;

QWidget *TFrmAgenda::buildForm()
{
    auto *page = new QWidget(this);
    auto *form = new QWidget(page);
    for (const TextBox &t : kBoxes) {
        // The ESPECIE text box exists only when editing; in New mode m_boxes has no ESPECIE key
        // and lookups of it return null.
        if (t.member == &A::especie && m_mode == Mode::New)
            continue;
        QLineEdit *box = makeBox(form, t.kind, t.maxLength, t.mask);
        // textEdited fires only for the person's edits, not for setText, so filling the form never
        // sets m_dirty.
        connect(box, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
        m_boxes.insert(QLatin1String(t.column), box);
        box->setObjectName(QLatin1String(t.column));
    }
    m_nasc = new DateBox(form);
    m_data = new DateBox(form);
    m_nasc->setObjectName(QStringLiteral("DATA_NASC"));
    m_data->setObjectName(QStringLiteral("DATA_AGENDA"));
    for (DateBox *d : {m_nasc, m_data})
        connect(d, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    // SEXO and the birth date are checked on focus loss through eventFilter.
    m_boxes.value("SEXO")->installEventFilter(this);
    m_nasc->installEventFilter(this);
    // The age follows a complete birth date as it is typed.
    connect(m_nasc, &QLineEdit::textChanged, this, [this] {
        // An incomplete or impossible date gives no value, and the age box is then emptied.
        const std::optional<QDate> born = m_nasc->date();
        m_boxes.value("IDADE")->setText(born ? core::ageText(*born, QDate::currentDate()) : QString());
    });

    // Wraps widgets in a zero-margin holder with a trailing stretch, so each keeps its own width
    // instead of filling the row.
    const auto row = [form](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : widgets)
            h->addWidget(w);
        h->addStretch();
        auto *holder = new QWidget(form);
        holder->setLayout(h);
        return holder;
    };
    const auto chars = [this](const char *column, int n) {
        QLineEdit *b = m_boxes.value(QLatin1String(column));
        // The width is n zero digits plus 16 pixels; for SEXO with n = 2, that is the width of
        // "00" plus 16.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 16);
        return b;
    };
    auto *hint = new QLabel(QStringLiteral("F = Feminino -  M = Masculino"), form);
    hint->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    // Alt+A also reaches the mail button.
    m_mail = actionButton(form, QStringLiteral("..."), QStringLiteral("Enviar e-mail"), QKeySequence(Qt::ALT | Qt::Key_A));
    connect(m_mail, &QAbstractButton::clicked, this, [this] {
        const QString address = boxText(m_boxes.value("EMAIL"));
        // An empty address opens nothing; otherwise the system mail handler opens with a mailto
        // link.
        if (!address.isEmpty())
            QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
    });

    auto *f = new QFormLayout(form);
    f->addRow(QStringLiteral("RGLAB"), row({chars("PACIENTE", 11)}));
    f->addRow(QStringLiteral("Paciente"), m_boxes.value("NOME"));
    f->addRow(QStringLiteral("Sexo"), row({chars("SEXO", 2), hint}));
    f->addRow(QStringLiteral("Data nasc."), row({m_nasc, new QLabel(QStringLiteral("Idade"), form), chars("IDADE", 8)}));
    if (m_mode == Mode::New) {
        m_especie = new QComboBox(form);
        m_raca = new QComboBox(form);
        m_especie->setObjectName(QStringLiteral("ESPECIE"));
        m_raca->setObjectName(QStringLiteral("RACA"));
        // F2 opens the list of either combo box.
        openListOnF2({m_especie, m_raca});
        for (QComboBox *c : {m_especie, m_raca}) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // Wide enough for 24 characters, whatever the entries' lengths.
            c->setMinimumContentsLength(24);
            connect(c, &QComboBox::textActivated, this, [this] { m_dirty = true; });
        }
        // Choosing a species refills the breeds for it and selects the blank entry.
        connect(m_especie, &QComboBox::textActivated, this, [this] { fillBreeds(QString()); });
        f->addRow(QStringLiteral("Espécie"), row({m_especie}));
        f->addRow(QStringLiteral("Raça"), row({m_raca}));
    } else {
        // Edit mode shows the stored species read only and has no breed row.
        f->addRow(QStringLiteral("Espécie"), m_boxes.value("ESPECIE"));
    }
    f->addRow(QStringLiteral("Data agendada"), row({m_data}));
    f->addRow(QStringLiteral("Telefone(s)"), row({chars("FONE", 15), chars("FONE1", 15), chars("FONE2", 15)}));
    f->addRow(QStringLiteral("Endereço"), m_boxes.value("ENDERECO"));
    f->addRow(QStringLiteral("Bairro"), m_boxes.value("BAIRRO"));
    f->addRow(QStringLiteral("Cidade"), row({m_boxes.value("CIDADE"), new QLabel(QStringLiteral("UF"), form), chars("UF", 3),
                                             new QLabel(QStringLiteral("CEP"), form), chars("CEP", 11)}));
    auto *mail = new QHBoxLayout;
    mail->addWidget(m_boxes.value("EMAIL"), 1);
    mail->addWidget(m_mail);
    f->addRow(QStringLiteral("E-mail"), mail);
    f->addRow(QStringLiteral("Responsável"), m_boxes.value("RESPONSAVEL"));
    f->addRow(QStringLiteral("Exames"), m_boxes.value("EXAMES"));

    // The & marks the Alt shortcuts G, C and R.
    m_save = actionButton(page, QStringLiteral("&Gravar os dados"));
    m_cancel = actionButton(page, QStringLiteral("&Cancelar a requisição"));
    m_exit = actionButton(page, QStringLiteral("Sai&r"));
    m_mail->setObjectName(QStringLiteral("Email"));
    m_save->setObjectName(QStringLiteral("Gravar"));
    m_cancel->setObjectName(QStringLiteral("Cancelar"));
    m_exit->setObjectName(QStringLiteral("Sair"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // A new appointment closes once written; an edited one stays open.
        if (save() && m_mode == Mode::New)
            accept();
    });
    // Rejects without saving, even when the form has unsaved typing.
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_exit, &QAbstractButton::clicked, this, &TFrmAgenda::exitForm);

    auto *box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScroll(form, page), 1);
    box->addLayout(buttons);
    // Tab follows the form from top to bottom, then its buttons.
    tabChain({m_boxes.value("NOME"), m_boxes.value("SEXO"), m_nasc});
    // The tab chains overlap by one widget, so the calls join into one order from NOME to Sair;
    // species and breed join it only when they exist.
    if (m_especie)
        tabChain({m_nasc, m_especie, m_raca, m_data});
    else
        tabChain({m_nasc, m_data});
    tabChain({m_data, m_boxes.value("FONE"), m_boxes.value("FONE1"), m_boxes.value("FONE2"), m_boxes.value("ENDERECO"),
              m_boxes.value("BAIRRO"), m_boxes.value("CIDADE"), m_boxes.value("UF"), m_boxes.value("CEP"),
              m_boxes.value("EMAIL"), m_mail, m_boxes.value("RESPONSAVEL"), m_boxes.value("EXAMES"), m_save, m_cancel,
              m_exit});
    return page;
}

QWidget *TFrmAgenda::buildPicker()
{
    auto *panel = new QWidget(this);
    const TitleBar bar = makeTitleBar(panel, QStringLiteral("C A D A S T R O  D E  P A C I E N T E S"));
    m_pickerClose = bar.exit;
    m_byName = new CaseBox(CaseBox::Case::Upper, panel);
    m_byCode = new CaseBox(CaseBox::Case::Upper, panel);
    // m_patients owns the model; the grid only views it.
    m_patients = m_service.patients();
    m_grid = new QTableView(panel);
    m_grid->setModel(m_patients.get());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegate(new ValueDelegate(m_grid));
    const QStringList &columns = data::ClientPickerModel::kColumns;
    // Column positions come from the model's kColumns, so headers, delegates and hiding follow the
    // model's order.
    const int nome = columns.indexOf("NOME"), especie = columns.indexOf("ESPECIE"),
              nasc = columns.indexOf("DATA_NASC"), codigo = columns.indexOf("PACIENTE");
    // The birth date column is shown by DayDelegate.
    m_grid->setItemDelegateForColumn(nasc, new intake::DayDelegate(m_grid));
    m_patients->setHeaderData(nome, Qt::Horizontal, QStringLiteral("NOME"));
    m_patients->setHeaderData(especie, Qt::Horizontal, QStringLiteral("ESPÉCIE"));
    m_patients->setHeaderData(nasc, Qt::Horizontal, QStringLiteral("DATA NASC"));
    m_patients->setHeaderData(codigo, Qt::Horizontal, QStringLiteral("RGLAB"));
    // RACA is in the model but not shown in the picker.
    m_grid->setColumnHidden(columns.indexOf("RACA"), true);
    // NOME, ESPÉCIE, DATA NASC, then the code the second box searches.
    QHeaderView *header = m_grid->horizontalHeader();
    int visual = 0;
    // Each pass moves one column to the next visual slot: nome to 0, especie to 1, nasc to 2,
    // codigo to 3; the other columns follow them.
    for (int c : {nome, especie, nasc, codigo})
        header->moveSection(header->visualIndex(c), visual++);
    // The name column is the one fitColumns is given.
    fitColumns(m_grid, nome);

    m_pick = new QPushButton(QStringLiteral("&Selecione nome"), panel);
    // Not auto-default, so Enter in a search box is left to returnPressed and does not also press
    // this button.
    static_cast<QPushButton *>(m_pick)->setAutoDefault(false);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Nome Paciente"), panel));
    search->addWidget(m_byName, 2);
    search->addWidget(new QLabel(QStringLiteral("RGLAB"), panel));
    search->addWidget(m_byCode, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pick);
    buttons->addStretch(1);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(bar.layout);
    box->addLayout(search);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    panel->setMinimumSize(640, 420);

    // Each box searches its own column: the name box by name, the code box by code.
    connect(m_byName, &QLineEdit::textChanged, this, [this](const QString &t) { searchPicker(t, true); });
    connect(m_byCode, &QLineEdit::textChanged, this, [this](const QString &t) { searchPicker(t, false); });
    connect(m_byName, &QLineEdit::returnPressed, this, &TFrmAgenda::pick);
    connect(m_byCode, &QLineEdit::returnPressed, this, &TFrmAgenda::pick);
    connect(m_grid, &QTableView::doubleClicked, this, &TFrmAgenda::pick);
    connect(m_pick, &QAbstractButton::clicked, this, &TFrmAgenda::pick);
    connect(m_pickerClose, &QAbstractButton::clicked, this, &TFrmAgenda::closePicker);
    // At the top of the scroll range, earlier rows are fetched when the model has more.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_grid->verticalScrollBar()->minimum() || !m_patients->canFetchEarlier())
            return;
        guarded(this, [&] {
            // The fetched rows go above the old ones; scrolling to row `added` keeps the old first
            // row at the top, so with 50 added the former row 0, now row 50, stays in view.
            const int added = m_patients->fetchEarlier();
            if (added > 0)
                m_grid->scrollTo(m_patients->index(added, 0), QAbstractItemView::PositionAtTop);
        });
    });
    // The first row starts selected, so Enter or Selecione nome picks at once.
    if (m_patients->rowCount() > 0)
        m_grid->selectRow(0);
    return panel;
}

bool TFrmAgenda::pickerShown() const
{
    // True only when the picker page exists and is current; after a pick page 0 is current again.
    return m_pages->count() > 1 && m_pages->currentIndex() == 1;
}

void TFrmAgenda::searchPicker(const QString &text, bool byName)
{
    guarded(this, [&] {
        // locate gives the matching row or a negative value.
        int row = m_patients->locate(text, byName);
        // A match at row 0 may have earlier matches not yet loaded; after fetching, the same
        // record moves down by the number added, so with 30 added row 0 becomes 30.
        if (row == 0 && m_patients->canFetchEarlier())
            row += m_patients->fetchEarlier();
        // With no match the selection stays as it was.
        if (row < 0)
            return;
        m_grid->selectRow(row);
        m_grid->scrollTo(m_patients->index(row, 0));
    });
}

void TFrmAgenda::pick()
{
    // With no current row, nothing happens.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const QString paciente = m_patients->paciente(current.row());
    guarded(this, [&] {
        // Marks the form changed, so "Sair" will save the picked patient's appointment.
        display(m_service.fromPatient(paciente));
        m_dirty = true;
        m_pages->setCurrentIndex(0);
        // after the Enter that picked has gone its way
        QTimer::singleShot(0, m_data, qOverload<>(&QWidget::setFocus));
    });
}

// Closing the picker without a choice: the screen closes, nothing written.
void TFrmAgenda::closePicker()
{
    // Rejecting closes the whole screen; nothing has been written.
    reject();
}

void TFrmAgenda::display(const data::Appointment &a)
{
    // Boxes missing from m_boxes, such as ESPECIE in New mode, are skipped.
    for (const TextBox &t : kBoxes)
        if (QLineEdit *box = m_boxes.value(QLatin1String(t.column)))
            showStored(box, a.*t.member);
    m_nasc->setDate(a.dataNasc);
    m_data->setDate(a.dataAgenda);
    // The age is set only for a valid birth date.
    if (a.dataNasc.isValid())
        m_boxes.value("IDADE")->setText(core::ageText(a.dataNasc, QDate::currentDate()));
    if (m_especie) {
        // The list is a blank first entry, then the service's species, then the stored species
        // when missing, so the stored value can still be selected.
        QStringList species;
        // If reading fails the list holds only the blank and the stored value.
        guarded(this, [&] { species = m_service.species(); });
        species.prepend(QString());
        if (!species.contains(a.especie))
            species.append(a.especie);
        m_especie->clear();
        m_especie->addItems(species);
        // An empty stored species matches the blank entry at index 0.
        m_especie->setCurrentIndex(m_especie->findText(a.especie));
        fillBreeds(a.raca);
    }
}

void TFrmAgenda::fillBreeds(const QString &current)
{
    // There is no breed combo when editing, so there is nothing to fill.
    if (!m_raca)
        return;
    QStringList breeds;
    // The breeds read are those of the species currently shown in the species box.
    guarded(this, [&] { breeds = m_service.breeds(m_especie->currentText()); });
    breeds.prepend(QString());
    // As with species, a stored breed missing from the list is appended so it stays selectable; an
    // empty one selects the blank entry.
    if (!breeds.contains(current))
        breeds.append(current);
    m_raca->clear();
    m_raca->addItems(breeds);
    m_raca->setCurrentIndex(m_raca->findText(current));
}

bool TFrmAgenda::save()
{
    // Starts from m_row, so rid and the fields with no box are kept.
    data::Appointment a = m_row;
    for (const TextBox &t : kBoxes)
        if (QLineEdit *box = m_boxes.value(QLatin1String(t.column)))
            a.*t.member = storedText(box);
    // In New mode the combo boxes give species and breed.
    if (m_especie) {
        a.especie = m_especie->currentText();
        a.raca = m_raca->currentText();
    }
    // An empty message means no contact is half filled; otherwise its text is shown and nothing is
    // written.
    if (const QString half = firstIncompleteContact(m_boxes); !half.isEmpty()) {
        warn(this, half);
        return false;
    }
    // A date typed in an impossible form is refused, not taken for none.
    if (!m_nasc->isBlank() && !m_nasc->date()) {
        // Focus goes back to the bad date so it can be corrected at once.
        warn(this, data::schedule::kBadBirth);
        m_nasc->setFocus();
        return false;
    }
    if (!m_data->isBlank() && !m_data->date()) {
        warn(this, data::schedule::kBadDate);
        m_data->setFocus();
        return false;
    }
    // A blank date is stored as a null QDate.
    a.dataNasc = m_nasc->date().value_or(QDate());
    a.dataAgenda = m_data->date().value_or(QDate());
    // When the write fails, m_row and m_dirty stay as they were.
    if (!guarded(this, [&] { m_service.save(a); }))
        return false;
    // m_row becomes what was written, so savedKey and the next save start from it.
    m_row = a;
    m_dirty = false;
    return true;
}

// "Sair": a new appointment with something typed is saved as it closes (it
// stays open when the save is refused); editing closes without saving.
void TFrmAgenda::exitForm()
{
    // On the picker page "Sair" closes the whole screen without a choice.
    if (pickerShown()) {
        closePicker();
        return;
    }
    // A refused save keeps the screen open, with its message shown.
    if (m_mode == Mode::New && m_dirty) {
        if (save())
            accept();
        return;
    }
    // A valid rid means an appointment exists, either edited or saved here, so the screen accepts;
    // a new one never saved rejects.
    if (m_row.rid.isValid())
        accept();
    else
        reject();
}

bool TFrmAgenda::checkSex()
{
    // An empty problem text means the sex value is accepted.
    const QString problem = core::sexProblem(m_boxes.value("SEXO")->text());
    if (problem.isEmpty())
        return true;
    warn(this, problem);
    // Focus returns to SEXO after the current focus change has finished.
    QTimer::singleShot(0, m_boxes.value("SEXO"), qOverload<>(&QWidget::setFocus));
    return false;
}

bool TFrmAgenda::checkBirth()
{
    // When date() has no value, a warning is shown and focus is sent back.
    if (m_nasc->date())
        return true;
    warn(this, data::schedule::kBadBirth);
    QTimer::singleShot(0, m_nasc, qOverload<>(&QWidget::setFocus));
    return false;
}

bool TFrmAgenda::eventFilter(QObject *watched, QEvent *event)
{
    // Checks run only when the person leaves the box and the picker is not shown.
    if (event->type() == QEvent::FocusOut && leftByTheUser(static_cast<QFocusEvent *>(event)) && !pickerShown()) {
        if (watched == m_boxes.value("SEXO"))
            checkSex();
        else if (watched == m_nasc)
            checkBirth();
    }
    // The event is always passed on, so focus still leaves normally.
    return QDialog::eventFilter(watched, event);
}

// Enter moves on as Tab does.
void TFrmAgenda::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter without modifiers never reaches QDialog, so it never presses a default
    // button or closes the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // On the picker Enter is swallowed here.
        if (!pickerShown())
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qv::ui
