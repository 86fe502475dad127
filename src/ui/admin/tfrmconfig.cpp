/*
 * Edits the laboratory's settings row (LABORATO columns) on three scrolling tabs. Each builder
 * creates its boxes through text(), secret() and the flag and choice lambdas, which register a box
 * under its column in m_boxes for box(). All except secret() also bind it in m_bindings for fill
 * and collect, and boxes are appended to m_chain for tab order. The constructor builds the pages,
 * appends "Gravar", sets the tab order from m_chain, then calls load(). save() sends the bound
 * values, plus only the passwords typed again, to m_service. Pictures are read, stored through the
 * service, then previewed.
 */
#include "ui/admin/tfrmconfig.h"

#include "ui/common/filedialogs.h"
#include "ui/common/fitscreen.h"

#include "data/schema.h"
#include "ui/admin/tfrmrglab.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// The screen behind "Configurar Postos"; the button is built only when this screen is registered.
constexpr Screen kPostsScreen = Screen::TFrmPosto;

QLabel *preview(QWidget *parent)
{
    auto *l = new QLabel(parent);
    // A fixed frame; place() scales each picture into it.
    l->setFixedSize(160, 100);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void place(QLabel *preview, const QImage &image)
{
    // Keeps proportions: an 800×400 image fills 160×80 of the 160×100 frame.
    preview->setPixmap(
        QPixmap::fromImage(image).scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QGroupBox *group(const QString &title, QWidget *parent)
{
    return new QGroupBox(title, parent);
}

} // namespace

TFrmconfig::TFrmconfig(AppContext &context, QWidget *parent, data::SecretBox secrets)
    : QDialog(parent), m_context(context), m_service(context.session(), std::move(secrets))
{
    setWindowTitle(QStringLiteral("CONFIGURAÇÕES"));
    m_pages = new QTabWidget(this);
    // Each page scrolls when the screen is too short for it.
    m_pages->addTab(new FormScroll(buildFirstPage()), QStringLiteral("Configurações I"));
    m_pages->addTab(new FormScroll(buildSecondPage()), QStringLiteral("Configurações II"));
    m_pages->addTab(new FormScroll(buildThirdPage()), QStringLiteral("Configurações III"));

    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));
    // The exit button accepts without saving; only "Gravar" writes.
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // "Gravar" is the same on every page: one button below them.
    m_save = new QPushButton(QStringLiteral("&Gravar"), this);
    m_save->setObjectName(QStringLiteral("gravar"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(exit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_save);
    bottom->addStretch(1);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(m_pages, 1);
    box->addLayout(bottom);

    // Tab walks the pages' boxes in reading order, then "Gravar".
    m_chain.push_back(m_save);
    // Links each pair of neighbours, so Tab runs along the chain and ends on "Gravar".
    for (size_t i = 1; i < m_chain.size(); ++i)
        setTabOrder(m_chain[i - 1], m_chain[i]);

    keepOnScreen(this);
    // load() runs only after every box exists and is bound, so fill() reaches them all.
    load();
    m_pages->setCurrentIndex(0);
    // m_chain always holds at least "Gravar" here, so front() is valid.
    m_chain.front()->setFocus();
}

QWidget *TFrmconfig::box(const QString &column) const
{
    auto it = m_boxes.find(column);
    // An unknown column gives nullptr.
    return it == m_boxes.end() ? nullptr : it->second;
}

QLineEdit *TFrmconfig::text(const char *column, QWidget *parent, Letters letters)
{
    // AsTyped gives a plain QLineEdit; Lower and Upper give a CaseBox forcing that case.
    QLineEdit *b = letters == Letters::AsTyped ? new QLineEdit(parent)
                                               : new CaseBox(letters == Letters::Lower ? CaseBox::Case::Lower
                                                                                       : CaseBox::Case::Upper,
                                                             parent);
    // A length limit is set only when the schema reports a positive width for the column.
    const int width = data::schema::textWidth("LABORATO", column);
    if (width > 0)
        b->setMaxLength(width);
    const QString name = QString::fromLatin1(column);
    m_bindings.text(name, b);
    m_boxes[name] = b;
    m_chain.push_back(b);
    return b;
}

// A password: shown masked, written only when typed again (an untouched box
// keeps the stored secret, also one this workstation cannot read).
QLineEdit *TFrmconfig::secret(const char *column, QWidget *parent)
{
    // Passwords are kept out of m_bindings; load() and save() handle them through m_secrets.
    auto *b = new CaseBox(CaseBox::Case::Lower, parent);
    b->setEchoMode(QLineEdit::Password);
    b->setMaxLength(64);
    const QString name = QString::fromLatin1(column);
    // textEdited fires only on user edits, not on load()'s setText, so loading never marks a
    // password as typed.
    connect(b, &QLineEdit::textEdited, this, [this, name] { m_secretsTyped.insert(name); });
    m_secrets[name] = b;
    m_boxes[name] = b;
    m_chain.push_back(b);
    return b;
}

// Enter moves on as Tab does; a button with the focus takes it itself.
void TFrmconfig::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Only unmodified Return or Enter moves focus; a modified press goes to QDialog's
        // handling.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget *TFrmconfig::buildFirstPage()
{
    auto *page = new QWidget(this);
    auto *lab = group(QStringLiteral("  Dados sobre o Laboratório  "), page);
    auto *form = new QFormLayout(lab);
    auto *names = new QVBoxLayout;
    names->addWidget(text("TITULO1", lab));
    names->addWidget(text("TITULO2", lab));
    form->addRow(QStringLiteral("Nome do Laboratório"), names);
    form->addRow(QStringLiteral("Endereço"), text("ENDERECO", lab));
    form->addRow(QStringLiteral("Telefones"), text("TELEFONE", lab));
    // The laboratory's names at the web-publishing service and its tax
    // number: capitals, checked by the service when written (the boxes take
    // what the columns hold, so that a stored value is never cut short).
    form->addRow(QStringLiteral("Nome na Net"), text("LABNET", lab, Letters::Upper));
    form->addRow(QStringLiteral("Código Net"), text("CODNET", lab, Letters::Upper));
    // The placeholder shows the expected layout only while the box is empty.
    QLineEdit *cnpj = text("CNPJ", lab, Letters::Upper);
    cnpj->setPlaceholderText(QStringLiteral("00.000.000/0000-00"));
    form->addRow(QStringLiteral("CNPJ"), cnpj);
    auto *phrase = new QPlainTextEdit(lab);
    phrase->setFixedHeight(60);
    // Tab leaves the memo instead of inserting a tab character.
    phrase->setTabChangesFocus(true);
    // Bound as a memo and added to the chain by hand, because it is not built through text().
    m_bindings.memo(QStringLiteral("FRASE"), phrase);
    m_boxes[QStringLiteral("FRASE")] = phrase;
    m_chain.push_back(phrase);
    form->addRow(QStringLiteral("Frase para Laudos"), phrase);
    form->addRow(QStringLiteral("Site para o laudo"), text("SITE", lab, Letters::Lower));

    auto *signers = group(QStringLiteral(" Assinaturas "), page);
    auto *grid = new QGridLayout(signers);
    for (int i = 1; i <= 5; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("%1ª ").arg(i), signers), i - 1, 0);
        // Builds RESP1 to RESP5 and CRF1 to CRF5 on rows 0 to 4. The Latin-1 temporaries live
        // until text() returns, and text() copies the name.
        grid->addWidget(text(QStringLiteral("RESP%1").arg(i).toLatin1().constData(), signers), i - 1, 1);
        grid->addWidget(text(QStringLiteral("CRF%1").arg(i).toLatin1().constData(), signers), i - 1, 2);
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);

    auto flag = [this, page](const char *column, const QString &caption) {
        auto *c = new QCheckBox(caption, page);
        // The check state maps to the data layer's checked and unchecked strings.
        m_bindings.flag(QString::fromLatin1(column), c, QLatin1String(data::kChecked), QLatin1String(data::kUnchecked));
        m_boxes[QString::fromLatin1(column)] = c;
        m_chain.push_back(c);
        return c;
    };
    m_useLogo = flag("USAR_LOGOMARCA", QStringLiteral("&Usar Logomarca"));
    m_useSignature = flag("USAR_ASSINATURA", QStringLiteral("Usar Assi&natura"));
    QCheckBox *useHeader = flag("CABECALHO", QStringLiteral("Usar &Cabeçalho"));

    auto *logo = new QPushButton(QStringLiteral("&Logomarca"), page);
    m_logoPreview = preview(page);
    auto *signature = group(QStringLiteral(" Assinatura Digital "), page);
    auto *signatureButton = new QPushButton(QStringLiteral("&Assinatura"), signature);
    m_signaturePreview = preview(signature);
    auto *signatureRow = new QHBoxLayout(signature);
    signatureRow->addWidget(signatureButton);
    signatureRow->addWidget(m_signaturePreview);
    connect(logo, &QPushButton::clicked, this, [this] { choosePicture(data::Picture::Logo); });
    connect(signatureButton, &QPushButton::clicked, this, [this] { choosePicture(data::Picture::Signature); });

    m_rglab = new QPushButton(QStringLiteral("Configurar &RGLAB"), page);
    connect(m_rglab, &QPushButton::clicked, this, [this] {
        // The RGLAB dialog works through the same settings service.
        TFrmRglab form(m_service, this);
        form.exec();
    });
    // The collection posts are maintained by their own screen; the button is
    // offered as soon as that screen is registered.
    if (screens().has(kPostsScreen)) {
        m_posts = new QPushButton(QStringLiteral("Configurar &Postos"), page);
        // Opens the posts screen with this dialog as parent.
        connect(m_posts, &QPushButton::clicked, this, [this] { screens().open(kPostsScreen, this, m_context); });
    }

    auto *flags = new QHBoxLayout;
    flags->addWidget(m_useLogo);
    flags->addWidget(m_useSignature);
    flags->addWidget(useHeader);
    flags->addStretch(1);
    auto *buttons = new QVBoxLayout;
    // Tab as the rows read: the first button and "Logomarca" beside it,
    // then the button below, then "Assinatura"
    if (m_posts) {
        buttons->addWidget(m_posts);
        m_chain.insert(m_chain.end(), {m_posts, logo, m_rglab});
    } else {
        m_chain.insert(m_chain.end(), {m_rglab, logo});
    }
    buttons->addWidget(m_rglab);
    m_chain.push_back(signatureButton);
    buttons->addStretch(1);
    auto *pictures = new QHBoxLayout;
    pictures->addLayout(buttons);
    pictures->addWidget(logo, 0, Qt::AlignTop);
    pictures->addWidget(m_logoPreview, 0, Qt::AlignTop);
    pictures->addWidget(signature, 0, Qt::AlignTop);
    pictures->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lab);
    layout->addWidget(signers);
    layout->addLayout(flags);
    layout->addLayout(pictures);
    return page;
}

QWidget *TFrmconfig::buildSecondPage()
{
    auto *page = new QWidget(this);
    auto single = [page](const QString &title, QWidget *content) {
        auto *g = group(title, page);
        auto *l = new QHBoxLayout(g);
        // The content is moved into the group box and laid out there.
        content->setParent(g);
        l->addWidget(content);
        return g;
    };
    auto choice = [this](const char *column, const QStringList &items, bool editable) {
        // Created without a parent; single() reparents the combo. It is not appended to m_chain
        // here; the caller inserts the three combos in order.
        auto *c = new QComboBox;
        c->setEditable(editable);
        c->addItems(items);
        m_bindings.choice(QString::fromLatin1(column), c);
        m_boxes[QString::fromLatin1(column)] = c;
        return c;
    };

    // Only the template sets that hold the shipped templates, or can be
    // given them when the row is written, are offered.
    auto *backup = text("BACKUP", page);
    // The only editable choice; its items come from the service.
    QComboBox *reports = choice("RELATORIOS", m_service.reportFolderChoices(), true);
    QComboBox *order = choice("ORDEM", {QStringLiteral("CADASTRO"), QStringLiteral("ALFABETICA")}, false);
    QComboBox *printer =
        choice("IMPRESSORA", {QStringLiteral("Gráfica normal"), QStringLiteral("Não fiscal (Térmica)")}, false);
    m_chain.insert(m_chain.end(), {reports, order, printer});
    reports->setMinimumContentsLength(50);
    // Caps what can be typed into the editable combo at the column width.
    if (const int width = data::schema::textWidth("LABORATO", "RELATORIOS"); width > 0 && reports->lineEdit())
        reports->lineEdit()->setMaxLength(width);

    auto *label = group(QStringLiteral(" Dados da etiqueta "), page);
    auto *labelForm = new QFormLayout(label);
    auto *quantity = new QLineEdit(label);
    // Bound as a number rather than as text.
    m_bindings.number(QStringLiteral("ET_QUANT"), quantity, QStringLiteral("Qte"), 0);
    m_boxes[QStringLiteral("ET_QUANT")] = quantity;
    m_chain.push_back(quantity);
    labelForm->addRow(QStringLiteral("Qte"), quantity);
    // Width and height boxes, each followed by a "mm" label.
    for (const auto &[caption, column] : {std::pair{"Largura", "ET_LAG"}, std::pair{"Altura", "ET_ALT"}}) {
        auto *row = new QHBoxLayout;
        row->addWidget(text(column, label));
        row->addWidget(new QLabel(QStringLiteral("mm"), label));
        labelForm->addRow(QString::fromLatin1(caption), row);
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(single(QStringLiteral(" Caminho do Backup "), backup));
    layout->addWidget(single(QStringLiteral(" Caminho do Relatórios "), reports));
    layout->addWidget(single(QStringLiteral(" Ordem de Impressão "), order));
    layout->addWidget(single(QStringLiteral(" Impressora para Protocolo "), printer));
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

QWidget *TFrmconfig::buildThirdPage()
{
    auto *page = new QWidget(this);
    auto *mail = group(QStringLiteral("  Conta E-mail  "), page);
    auto *mailForm = new QFormLayout(mail);
    mailForm->addRow(QStringLiteral("Texto da mensagem"), text("ASSUNTOLAUDO", mail));
    mailForm->addRow(QStringLiteral("login do e-mail"), text("EMAILLOGIN", mail));
    mailForm->addRow(QStringLiteral("Senha do e-mail"), secret("EMAILSENHA", mail));
    mailForm->addRow(QStringLiteral("Servidor SMTP"), text("SMTP", mail));
    mailForm->addRow(QStringLiteral("Porta SMTP"), text("SMTPPORTA", mail));
    mailForm->addRow(QStringLiteral("Tempo Timeout"), text("TIMEOUT", mail));
    mailForm->addRow(QStringLiteral("E-mail"), text("EMAIL", mail, Letters::Lower));

    auto *support = group(QStringLiteral(" Laboratórios de Apoio  "), page);
    auto *supportForm = new QFormLayout(support);
    supportForm->addRow(QStringLiteral("Laboratório Alvaro"), text("ALVARO", support, Letters::Lower));
    supportForm->addRow(QStringLiteral("Senha"), secret("SENHAALVARO", support));
    supportForm->addRow(QStringLiteral("Hermes Pardini"), text("PARDINI", support, Letters::Lower));
    supportForm->addRow(QStringLiteral("Diag. do Brasil"), text("DB", support, Letters::Lower));
    supportForm->addRow(QStringLiteral("Senha"), secret("SENHADB", support));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(mail);
    layout->addWidget(support);
    layout->addStretch(1);
    return page;
}

void TFrmconfig::load()
{
    const data::LabSettings s = m_service.load();
    // Fills every bound box; passwords are filled separately below.
    m_bindings.fill(s.values);
    for (auto &[column, b] : m_secrets) {
        b->setText(s.values.value(column).toString());
        // The hint marks a stored password this workstation cannot read; a QLineEdit shows it only
        // while the box is empty.
        b->setPlaceholderText(s.unreadableSecrets.contains(column) ? QStringLiteral("(gravada em outra estação)")
                                                                   : QString());
    }
    // Nothing loaded counts as typed.
    m_secretsTyped.clear();
    m_logoPreview->clear();
    m_signaturePreview->clear();
    // The preview appears unless the flag holds exactly the unchecked value, so an empty or
    // unexpected flag still shows the picture.
    if (s.text("USAR_LOGOMARCA") != QLatin1String(data::kUnchecked))
        showPicture(m_logoPreview, s.text("LOGOMARCA"));
    if (s.text("USAR_ASSINATURA") != QLatin1String(data::kUnchecked))
        showPicture(m_signaturePreview, s.text("ASSINATURA"));
}

std::optional<QImage> TFrmconfig::readPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Shows the reader's own reason next to the path.
        showError(this, QStringLiteral("Não foi possível abrir a imagem \"%1\": %2").arg(path, reader.errorString()));
        return std::nullopt;
    }
    return image;
}

void TFrmconfig::showPicture(QLabel *preview, const QString &path)
{
    // An empty path leaves the preview blank without a message.
    if (path.isEmpty())
        return;
    if (const auto image = readPicture(path))
        place(preview, *image);
}

bool TFrmconfig::save()
{
    return guarded(this, [this] {
        data::LabSettings edited;
        edited.values = m_bindings.collect();
        // Only the passwords typed again are added, so untouched ones are absent from the values
        // sent.
        for (const QString &column : m_secretsTyped)
            edited.values.insert(column, m_secrets.at(column)->text());
        m_service.save(edited);
        // Reached only if save() returns normally, so the typed passwords are still sent on the
        // next attempt after a failure.
        m_secretsTyped.clear();
        // Previews are cleared when their flag is off; ticking a flag does not reload a picture
        // here.
        if (!m_useLogo->isChecked())
            m_logoPreview->clear();
        if (!m_useSignature->isChecked())
            m_signaturePreview->clear();
    });
}

bool TFrmconfig::setPicture(data::Picture which, const QString &path)
{
    const auto image = readPicture(path);
    // The image is read before anything is stored, so an unreadable file is never stored. The
    // preview changes only after the service accepts it.
    if (!image || !guarded(this, [&] { m_service.storePicture(which, path); }))
        return false;
    place(which == data::Picture::Logo ? m_logoPreview : m_signaturePreview, *image);
    return true;
}

void TFrmconfig::choosePicture(data::Picture which)
{
    // Offers GIF and JPEG files only.
    const QString path = chooseFileToOpen(
        this, which == data::Picture::Logo ? QStringLiteral("Logomarca") : QStringLiteral("Assinatura"), QString(),
        QStringLiteral("All (*.gif *.jpg *.jpeg);;CompuServe GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                       "JPEG Image File (*.jpeg)"));
    // A cancelled dialog gives an empty path and changes nothing.
    if (!path.isEmpty())
        setPicture(which, path);
}

} // namespace qv::ui
