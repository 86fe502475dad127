/*
 * Builds and runs the requisition registration dialog. Text boxes come from the kBoxes table and
 * are filed in m_boxes by column, so display() and collect() copy between the form and a
 * data::Registration through the table's member pointers. m_saved steers the flow: while it is
 * false the post box is enabled and leaving it numbers the row; after save() the row is shown
 * again, the post is locked and EXAMES opens the exam entry. Focus-out checks on the post, sex and
 * birth boxes run through eventFilter, and keepFocus defers the focus moves they make.
 */
#include "ui/common/formboxes.h"
#include "ui/intake/tfrmcadastro.h"

#include "core/requisitionrules.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/codelookup.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/picker.h"
#include "ui/common/screens.h"
#include "ui/common/titlebar.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// Used both as the window title and in the dialog's own title bar.
const QString kTitle = QStringLiteral("C A D A S T R O  D E  R E Q U I S I Ç Õ E S");

using R = data::Registration;

// The plain text boxes: column, member, case (or a mask), width.
struct TextBox {
    const char *column;
    // The Registration member the box shows; display() reads it as r.*member and collect() writes
    // it the same way.
    QString R::*member;
    using enum BoxKind;
    // Passed to makeBox with maxLength and mask; mask is non-null only in the Masked rows.
    BoxKind kind;
    int maxLength;
    const char *mask;
};

// Every row becomes one line edit filed in m_boxes under its column; display() and collect() walk
// this table, so a field added here is shown and saved without further code.
const TextBox kBoxes[] = {
    {"C_PACIENTE", &R::cPaciente, TextBox::ReadOnly, 10, nullptr},
    {"CODIGO_INT", &R::codigoInt, TextBox::ReadOnly, 20, nullptr},
    {"HORARIO", &R::horario, TextBox::ReadOnly, 5, nullptr},
    {"PACIENTE", &R::paciente, TextBox::ReadOnly, 10, nullptr},
    {"NOME", &R::nome, TextBox::Upper, 50, nullptr},
    {"SEXO", &R::sexo, TextBox::Upper, 1, nullptr},
    {"IDADE", &R::idade, TextBox::ReadOnly, 5, nullptr},
    {"RESPONSAVEL", &R::responsavel, TextBox::Upper, 250, nullptr},
    {"FONE", &R::fone, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"FONE1", &R::fone1, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"FONE2", &R::fone2, TextBox::Masked, 15, "(999)99999-9999;_"},
    {"ENDERECO", &R::endereco, TextBox::Upper, 150, nullptr},
    {"BAIRRO", &R::bairro, TextBox::Upper, 80, nullptr},
    {"CIDADE", &R::cidade, TextBox::Upper, 50, nullptr},
    {"UF", &R::uf, TextBox::Upper, 2, nullptr},
    {"CEP", &R::cep, TextBox::Masked, 15, "99-999-999;_"},
    {"EMAIL", &R::email, TextBox::Lower, 150, nullptr},
    {"CRM", &R::crm, TextBox::Upper, 15, nullptr},
    {"NO_MEDICO", &R::noMedico, TextBox::ReadOnly, 30, nullptr},
    {"C_CONV", &R::cConv, TextBox::Upper, 3, nullptr},
    {"D_CONV", &R::dConv, TextBox::ReadOnly, 50, nullptr},
    {"MEDICAMENTOS", &R::medicamentos, TextBox::Upper, 200, nullptr},
};

// A drop-down of the list, with an empty first entry and the row's value
// kept even when the list no longer holds it.
void fill(QComboBox *combo, QStringList items, const QString &current)
{
    combo->clear();
    // Example: items {"A","B"} with current "C" become {"", "A", "B", "C"} and index 3 is
    // selected; with an empty current the prepended entry matches and index 0 is selected.
    items.prepend(QString());
    // Keeps a value the list no longer holds, so redisplaying an old row does not change it.
    if (!items.contains(current))
        items.append(current);
    combo->addItems(items);
    // The lines above make sure current is in the list, so findText finds an entry here.
    combo->setCurrentIndex(combo->findText(current));
}

} // namespace

// Repeat and Edit rows start as saved; every other mode starts unsaved, which enables numbering on
// leaving Posto.
TFrmCadastro::TFrmCadastro(AppContext &context, RegistrationMode mode, data::Registration row, QWidget *parent)
    : QDialog(parent), m_context(context), m_mode(mode), m_service(context.session()), m_row(std::move(row)),
      m_saved(mode == RegistrationMode::Repeat || mode == RegistrationMode::Edit)
{
    setWindowTitle(kTitle);
    const TitleBar bar = makeTitleBar(this, kTitle);
    // The title bar's exit, Cancelar and Sair all reject the dialog, so none of them writes
    // anything.
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::reject);
    // NoFocus keeps Tab from stopping on the title-bar exit.
    bar.exit->setFocusPolicy(Qt::NoFocus);

    m_save = actionButton(this, QStringLiteral("&Gravar os dados"));
    m_cancel = actionButton(this, QStringLiteral("&Cancelar a requisição"));
    m_exams = actionButton(this, QStringLiteral("&EXAMES"));
    m_exit = actionButton(this, QStringLiteral("Sai&r"));
    m_save->setObjectName(QStringLiteral("Gravar"));
    m_cancel->setObjectName(QStringLiteral("Cancelar"));
    m_exams->setObjectName(QStringLiteral("Exames"));
    m_exit->setObjectName(QStringLiteral("Sair"));
    m_status = new QLabel(this);
    auto *buttons = new QHBoxLayout;
    for (QAbstractButton *b : {m_save, m_cancel, m_exams})
        buttons->addWidget(b);
    // The status label takes stretch 1, pushing Sair to the right edge.
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_exit);
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_exit, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_exams, &QAbstractButton::clicked, this, &TFrmCadastro::openExams);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    // buildForm() runs here, so every box and combo exists before the tab chain and display()
    // below use them.
    layout->addWidget(new FormScroll(buildForm(), this), 1);
    layout->addLayout(buttons);
    // After the form's last box, its buttons; then round to the first box.
    tabChain({m_empresa, m_save, m_cancel, m_exams, m_exit});

    // Besides the boxes, this loads every drop-down list from the service.
    display(m_row);
    // EXAMES starts visible only in Edit mode; save() shows it in the others.
    m_exams->setVisible(m_mode == RegistrationMode::Edit);
    // Only a new row is numbered; a saved row keeps the post of its code.
    m_post->setEnabled(newUnsaved());
    keepOnScreen(this);
    // A new row starts in Posto, since leaving that box numbers it; a saved row starts at the
    // patient's name.
    QWidget *first = newUnsaved() ? static_cast<QWidget *>(m_post) : m_boxes.value("NOME");
    first->setFocus();
}

TFrmCadastro::~TFrmCadastro() = default;

QWidget *TFrmCadastro::buildForm()
{
    auto *form = new QWidget(this);
    for (const TextBox &t : kBoxes) {
        QLineEdit *box = makeBox(form, t.kind, t.maxLength, t.mask);
        m_boxes.insert(QLatin1String(t.column), box);
    }
    // IDADE is disabled as well as read-only: its text comes only from the birth date.
    m_boxes.value("IDADE")->setEnabled(false);
    m_entrada = new DateBox(form);
    m_entrega = new DateBox(form);
    m_nasc = new DateBox(form);
    m_boxes.insert("D_CADASTRO", m_entrada);
    m_boxes.insert("D_ENTREGA", m_entrega);
    m_boxes.insert("DATA_NASC", m_nasc);
    // Runs after the date boxes are added, so each box, dates included, gets its column as object
    // name.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setObjectName(it.key());
    m_post = new QComboBox(form);
    m_especie = new QComboBox(form);
    m_raca = new QComboBox(form);
    m_prioridade = new QComboBox(form);
    m_empresa = new QComboBox(form);
    m_post->setObjectName(QStringLiteral("LAB"));
    m_especie->setObjectName(QStringLiteral("ESPECIE"));
    m_raca->setObjectName(QStringLiteral("RACA"));
    m_prioridade->setObjectName(QStringLiteral("PRIORIDADE"));
    m_empresa->setObjectName(QStringLiteral("EMPRESA"));
    for (QComboBox *c : {m_post, m_especie, m_raca, m_prioridade, m_empresa}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(5);
    }
    // The post, sex and birth boxes report to this dialog; eventFilter() runs their focus-out
    // checks.
    m_post->installEventFilter(this);
    m_boxes.value("SEXO")->installEventFilter(this);
    // A code typed by hand brings its name, as a pick from the list does.
    attachLookup(this, {m_boxes.value("CRM"), m_boxes.value("NO_MEDICO"), [this] { pickVeterinarian(); },
                        [this](const QString &typed) { return m_service.veterinarianName(typed); },
                        QStringLiteral("Médico não cadastrado: %1. Tecle F2 para escolher da lista."), {}});
    // Same wiring for the plan: C_CONV holds the code, D_CONV the name, pickPlan is the list and
    // planName resolves a typed code.
    attachLookup(this, {m_boxes.value("C_CONV"), m_boxes.value("D_CONV"), [this] { pickPlan(); },
                        [this](const QString &typed) { return m_service.planName(typed); },
                        QStringLiteral("Convênio não cadastrado: %1. Tecle F2 para escolher da lista."), {}});
    openListOnF2({m_post, m_especie, m_raca, m_prioridade, m_empresa});
    m_boxes.value("CRM")->setToolTip(QStringLiteral("F2: localizar médicos"));
    for (QComboBox *c : {m_post, m_especie, m_raca})
        c->setToolTip(QStringLiteral("F2: abrir a lista"));
    m_boxes.value("C_CONV")->setToolTip(QStringLiteral("F2: localizar convênio"));
    m_nasc->installEventFilter(this);
    // textActivated fires only on a user's choice, not when display() fills the combo, so only a
    // picked species reloads the breeds; the empty keep selects the blank entry.
    connect(m_especie, &QComboBox::textActivated, this, [this] { refillBreeds(QString()); });
    // The age follows a complete birth date as it is typed.
    connect(m_nasc, &QLineEdit::textChanged, this, [this] {
        // An incomplete or invalid date gives no value and clears the age.
        const std::optional<QDate> born = m_nasc->date();
        m_boxes.value("IDADE")->setText(born ? core::ageText(*born, QDate::currentDate()) : QString());
    });

    // Each call returns a margin-free holder widget; with stretchLast the last widget takes the
    // spare width, otherwise a trailing stretch keeps them left. Example: with three widgets, i
    // reaches 3 on the last one.
    const auto row = [form](std::initializer_list<QWidget *> widgets, bool stretchLast = false) {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        int i = 0;
        for (QWidget *w : widgets) {
            const bool last = ++i == static_cast<int>(widgets.size());
            h->addWidget(w, last && stretchLast ? 1 : 0);
        }
        if (!stretchLast)
            h->addStretch();
        auto *holder = new QWidget(form);
        holder->setLayout(h);
        return holder;
    };
    const auto hint = [form](const QString &text) {
        auto *l = new QLabel(text, form);
        l->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
        return l;
    };
    // Example: for 10 characters the width is the advance of ten zeros plus 16 pixels, so with
    // 7-pixel digits the box is 86 pixels wide. The box is returned so it can go straight into a
    // row.
    const auto fixedChars = [this](const char *column, int chars) {
        QLineEdit *b = m_boxes.value(QLatin1String(column));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 16);
        return b;
    };

    // the requisition and the animal
    auto *visit = new QGroupBox(QStringLiteral("Requisição"), form);
    auto *left = new QFormLayout(visit);
    left->addRow(QStringLiteral("Posto"), row({m_post, new QLabel(QStringLiteral("Nr"), form), fixedChars("C_PACIENTE", 10)}));
    left->addRow(QStringLiteral("Nosso Código"), row({fixedChars("CODIGO_INT", 15), new QLabel(QStringLiteral("RGLAB"), form),
                                                     fixedChars("PACIENTE", 11)}));
    left->addRow(QStringLiteral("Data Entrada"), row({m_entrada, new QLabel(QStringLiteral("Hs"), form), fixedChars("HORARIO", 5),
                                                     new QLabel(QStringLiteral(" Entrega"), form), m_entrega}));
    left->addRow(QStringLiteral("Paciente"), m_boxes.value("NOME"));
    left->addRow(QStringLiteral("Sexo"), row({fixedChars("SEXO", 2), hint(QStringLiteral("F = Feminino -  M = Masculino"))}));
    left->addRow(QStringLiteral("Data nasc."), row({m_nasc, new QLabel(QStringLiteral("Idade"), form), fixedChars("IDADE", 6)}));
    left->addRow(QStringLiteral("Espécie"), m_especie);
    left->addRow(QStringLiteral("Raça"), m_raca);
    left->addRow(QStringLiteral("Prioridade"),
                 row({m_prioridade, hint(QStringLiteral("U = Urgência - R = Rotina - I = Internação"))}));
    left->addRow(QStringLiteral("Usa Medicamentos"), m_boxes.value("MEDICAMENTOS"));

    // the owner, who asks and who pays
    m_mail = actionButton(form, QStringLiteral("@"), QStringLiteral("Enviar e-mail"), QKeySequence(Qt::ALT | Qt::Key_A));
    connect(m_mail, &QAbstractButton::clicked, this, &TFrmCadastro::mail);
    // The lookups open with F2 in their code box too.
    auto *findVet = actionButton(form, QStringLiteral("..."), QStringLiteral("Localizar Médicos"),
                                 QKeySequence(Qt::ALT | Qt::Key_L));
    auto *newVet = actionButton(form, QStringLiteral("Novo &médico"), QStringLiteral("Cadastro de Médicos"));
    auto *findPlan = actionButton(form, QStringLiteral("..."), QStringLiteral("Localizar Convênio"),
                                  QKeySequence(Qt::ALT | Qt::Key_O));
    auto *newPlan = actionButton(form, QStringLiteral("Novo con&vênio"), QStringLiteral("Cadastro de Convênios"));
    m_mail->setObjectName(QStringLiteral("Email"));
    newVet->setObjectName(QStringLiteral("NovoMedico"));
    newPlan->setObjectName(QStringLiteral("NovoConvenio"));
    findVet->setObjectName(QStringLiteral("LocalizarMedicos"));
    findPlan->setObjectName(QStringLiteral("LocalizarConvenio"));
    m_findVet = findVet;
    m_findPlan = findPlan;
    connect(findVet, &QAbstractButton::clicked, this, &TFrmCadastro::pickVeterinarian);
    connect(findPlan, &QAbstractButton::clicked, this, &TFrmCadastro::pickPlan);
    connect(newVet, &QAbstractButton::clicked, this, [this] { screens().open(Screen::TFrmMedico2, this, m_context); });
    connect(newPlan, &QAbstractButton::clicked, this, [this] { screens().open(Screen::TFrmConv2, this, m_context); });
    auto *vetNote = new QLabel(
        QStringLiteral("Caso o profissional não tenha cadastro, clique no botão acima e faça o seu cadastro."), form);
    vetNote->setStyleSheet(QStringLiteral("color: red;"));
    vetNote->setWordWrap(true);

    auto *owner = new QGroupBox(QStringLiteral("Responsável e solicitante"), form);
    auto *right = new QFormLayout(owner);
    right->addRow(QStringLiteral("Responsável"), m_boxes.value("RESPONSAVEL"));
    right->addRow(QStringLiteral("Telefone(s)"),
                  row({fixedChars("FONE", 15), fixedChars("FONE1", 15), fixedChars("FONE2", 15)}));
    right->addRow(QStringLiteral("Endereço"), m_boxes.value("ENDERECO"));
    right->addRow(QStringLiteral("Bairro"), m_boxes.value("BAIRRO"));
    right->addRow(QStringLiteral("Cidade"), row({m_boxes.value("CIDADE"), new QLabel(QStringLiteral("UF"), form),
                                                 fixedChars("UF", 3), new QLabel(QStringLiteral("CEP"), form),
                                                 fixedChars("CEP", 11)}));
    right->addRow(QStringLiteral("E-mail"), row({m_boxes.value("EMAIL"), m_mail}, true));
    right->addRow(QStringLiteral("Solicitante"),
                  row({fixedChars("CRM", 10), findVet, m_boxes.value("NO_MEDICO")}, true));
    right->addRow(QString(), row({newVet, vetNote}, true));
    right->addRow(QStringLiteral("Código do Convênio"),
                  row({fixedChars("C_CONV", 4), findPlan, m_boxes.value("D_CONV")}, true));
    right->addRow(QString(), row({newPlan}));
    right->addRow(QStringLiteral("Clínica"), m_empresa);

    auto *columns = new QHBoxLayout(form);
    columns->addWidget(visit, 1);
    columns->addWidget(owner, 1);

    // Tab goes down the first column, then down the second, each row left
    // to right.
    tabChain({m_post, m_entrada, m_entrega, m_boxes.value("NOME"), m_boxes.value("SEXO"), m_nasc, m_especie, m_raca,
              m_prioridade, m_boxes.value("MEDICAMENTOS"), m_boxes.value("RESPONSAVEL"), m_boxes.value("FONE"),
              m_boxes.value("FONE1"), m_boxes.value("FONE2"), m_boxes.value("ENDERECO"), m_boxes.value("BAIRRO"),
              m_boxes.value("CIDADE"), m_boxes.value("UF"), m_boxes.value("CEP"), m_boxes.value("EMAIL"), m_mail,
              m_boxes.value("CRM"), findVet, newVet, m_boxes.value("C_CONV"), findPlan, newPlan, m_empresa});
    return form;
}

void TFrmCadastro::display(const data::Registration &r)
{
    // Each table box gets its member's value through showStored; dates follow, then the
    // drop-downs.
    for (const TextBox &t : kBoxes)
        showStored(m_boxes.value(QLatin1String(t.column)), r.*t.member);
    m_entrada->setDate(r.dCadastro);
    m_entrega->setDate(r.dEntrega);
    m_nasc->setDate(r.dataNasc);
    // All list loads share one guarded() call; the text and date boxes are filled before it.
    guarded(this, [&] {
        fill(m_post, m_service.posts(), r.lab);
        fill(m_especie, m_service.species(), r.especie);
        // Breeds are read for the row's species so the list matches the species shown.
        fill(m_raca, m_service.breeds(r.especie), r.raca);
        fill(m_prioridade, m_service.priorities(), r.prioridade);
        m_empresa->clear();
        // A blank first entry with an empty code, so index 0 means no clinic.
        m_empresa->addItem(QString(), QString());
        for (const data::Clinic &c : m_service.clinics())
            m_empresa->addItem(c.nome, c.codigo);
        // By name as saved, else by the code a returning client brings.
        int at = r.empresa.isEmpty() ? m_empresa->findData(r.empresaCod) : m_empresa->findText(r.empresa);
        // A saved name no longer among the clinics is appended with its code so it stays selected;
        // with no name and an unknown code nothing is added and qMax falls back to the blank
        // entry.
        if (at < 0 && !r.empresa.isEmpty()) {
            m_empresa->addItem(r.empresa, r.empresaCod);
            at = m_empresa->count() - 1;
        }
        m_empresa->setCurrentIndex(qMax(0, at));
    });
}

data::Registration TFrmCadastro::collect() const
{
    // Starts from m_row, so fields the form has no box for keep the values read or saved before.
    data::Registration r = m_row;
    for (const TextBox &t : kBoxes)
        r.*t.member = storedText(m_boxes.value(QLatin1String(t.column)));
    r.dCadastro = m_entrada->date().value_or(QDate());
    r.dEntrega = m_entrega->date().value_or(QDate());
    r.dataNasc = m_nasc->date().value_or(QDate());
    r.lab = m_post->currentText();
    r.especie = m_especie->currentText();
    r.raca = m_raca->currentText();
    r.prioridade = m_prioridade->currentText();
    // Only the clinic's name is taken from the combo; m_row's other clinic fields are left as they
    // were.
    r.empresa = m_empresa->currentText();
    return r;
}

bool TFrmCadastro::newUnsaved() const
{
    return !m_saved;
}

bool TFrmCadastro::save()
{
    // Checks run in order: contacts, then the three dates, then the write; the first problem found
    // is shown and nothing is written.
    if (const QString half = firstIncompleteContact(m_boxes); !half.isEmpty()) {
        warn(this, half);
        return false;
    }
    const QString badDate = firstInvalidDate({{m_entrada, QStringLiteral("Data Entrada")},
                                              {m_entrega, QStringLiteral("Entrega")},
                                              {m_nasc, QStringLiteral("Data nasc.")}});
    if (!badDate.isEmpty()) {
        warn(this, badDate);
        return false;
    }
    data::Registration r = collect();
    // The first flag is true only while the row has never been saved; the second is true in every
    // mode but Edit.
    const data::SaveMode how{!m_saved, m_mode != RegistrationMode::Edit};
    const bool ok = guarded(this, [&] { m_service.save(r, how); });
    if (!ok)
        return false;
    // Only after a successful write does the form take r as its row and lock the post, so a failed
    // save leaves everything editable.
    m_row = r;
    m_saved = true;
    display(m_row);
    m_post->setEnabled(false);
    // EXAMES now shows in every mode, since openExams() needs a saved row with a code.
    m_exams->setVisible(true);
    m_exams->setEnabled(true);
    m_status->setText(QStringLiteral("Requisição %1 gravada.").arg(m_row.codigoInt));
    return true;
}

void TFrmCadastro::leavePost()
{
    // Saved rows keep their number; Repeat and Edit rows start saved and never reach the
    // numbering.
    if (!newUnsaved())
        return;
    data::Registration r = collect();
    bool numbered = false;
    // numbered stays false unless number() ran inside guarded() and returned true.
    guarded(this, [&] { numbered = m_service.number(r); });
    if (!numbered)
        return;
    // Only these three fields are taken from r into m_row; everything else typed stays in the
    // boxes until collect().
    m_row.lab = r.lab;
    m_row.cPaciente = r.cPaciente;
    m_row.codigoInt = r.codigoInt;
    m_boxes.value("C_PACIENTE")->setText(r.cPaciente);
    m_boxes.value("CODIGO_INT")->setText(r.codigoInt);
    // Moves on to the patient's name once the focus-out has finished.
    keepFocus(m_boxes.value("NOME"));
}

bool TFrmCadastro::checkSex()
{
    QLineEdit *sexo = m_boxes.value("SEXO");
    // sexProblem gives an empty text when the value is accepted, else the message to show.
    const QString problem = core::sexProblem(sexo->text());
    if (problem.isEmpty())
        return true;
    warn(this, problem);
    keepFocus(sexo);
    return false;
}

bool TFrmCadastro::checkBirth()
{
    const std::optional<QDate> born = m_nasc->date();
    // A blank box and an unreadable one get the same warning; an empty birth date is not accepted.
    if (m_nasc->isBlank() || !born) {
        warn(this, QStringLiteral("Data de nascimento inválida!"));
        keepFocus(m_nasc);
        return false;
    }
    // The age is recomputed against today's date, matching what the text-change handler shows.
    m_boxes.value("IDADE")->setText(core::ageText(*born, QDate::currentDate()));
    return true;
}

void TFrmCadastro::keepFocus(QWidget *box)
{
    // A zero-delay timer runs this after the current event, so it comes after the focus change in
    // progress; with box as context, the call is dropped if box is destroyed first.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

void TFrmCadastro::refillBreeds(const QString &keep)
{
    // keep is the breed to leave selected; an empty keep selects the blank entry.
    guarded(this, [&] { fill(m_raca, m_service.breeds(m_especie->currentText()), keep); });
}

bool TFrmCadastro::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-out events that leftByTheUser accepts trigger a check, one per watched widget.
    if (event->type() == QEvent::FocusOut && leftByTheUser(static_cast<QFocusEvent *>(event))) {
        if (watched == m_post)
            leavePost();
        else if (watched == m_boxes.value("SEXO"))
            checkSex();
        else if (watched == m_nasc)
            checkBirth();
    }
    // Nothing is consumed here; every event goes on to QDialog's filter, whose result is returned.
    return QDialog::eventFilter(watched, event);
}

// A lookup's pick goes into the code box and the name beside it.
void TFrmCadastro::keyPressEvent(QKeyEvent *event)
{
    // Only plain Return or Enter; with a modifier the key reaches QDialog as usual. Returning
    // early also keeps QDialog's own Enter handling, such as pressing a default button, from
    // running.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmCadastro::pickInto(const std::function<PickerConfig()> &config, const char *codeField, const char *codeBox,
                            const char *nameBox)
{
    std::optional<data::Record> picked;
    // The picker's config is built inside guarded() too; an empty result leaves both boxes
    // untouched.
    guarded(this, [&] { picked = Picker::choose(config(), this); });
    if (!picked)
        return;
    // codeField names the record's column and codeBox the form's box: for a veterinarian C_MEDI
    // goes into CRM, for a plan C_CONV into C_CONV; the name always comes from NOME.
    m_boxes.value(QLatin1String(codeBox))->setText(picked->value(QLatin1String(codeField)).toString());
    m_boxes.value(QLatin1String(nameBox))->setText(picked->value(QStringLiteral("NOME")).toString());
    // on to the box after the pick: the plan after the veterinarian, the clinic after the plan
    keepFocus(codeBox == QLatin1String("CRM") ? static_cast<QWidget *>(m_boxes.value("C_CONV")) : m_empresa);
}

void TFrmCadastro::pickVeterinarian()
{
    pickInto([this] { return pickers::veterinarians(m_context.session(), data::right::Cadastro); }, "C_MEDI", "CRM",
             "NO_MEDICO");
}

void TFrmCadastro::pickPlan()
{
    pickInto([this] { return pickers::plans(m_context.session(), data::right::Cadastro); }, "C_CONV", "C_CONV",
             "D_CONV");
}

void TFrmCadastro::openExams()
{
    // Without a saved row that has a code, the button does nothing.
    if (!m_saved || m_row.codigoInt.isEmpty())
        return;
    openRequisitionEntry(this, m_context, m_row.codigoInt, m_mode);
}

void TFrmCadastro::mail()
{
    // A blank address opens nothing; otherwise the desktop's mail handler gets a mailto: link.
    const QString address = boxText(m_boxes.value("EMAIL"));
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

} // namespace qv::ui::intake
