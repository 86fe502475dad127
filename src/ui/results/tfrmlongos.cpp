/*
 * Lets the user edit, template and print the long text of one exam line. The dialog holds its own
 * copy of the LongTextLine, whose text field follows what was last stored successfully.
 * applyTemplate, save and print each pass the typed text to LongTextService, and they update
 * m_line.text only after the service call succeeds. The Gabarito outcome decides whether printing
 * stays enabled. print confirms first, then reads and checks the laboratory mail settings, then
 * stores and prints through the service, and previews the returned template with every returned
 * data set queried against the context database. The settings are reread whenever the dialog
 * becomes the active window.
 */
#include "ui/results/tfrmlongos.h"

#include "documents/mailsettings.h"
#include "documents/sqldataset.h"
#include "ui/common/appcontext.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/report/reportpreview.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

const QString kTitle = QStringLiteral("L A U D O S");
const QString kPrintQuestion = QStringLiteral("Imprimir somente este Laudo ?");

// ClickFocus keeps these header boxes out of the Tab chain, so the keyboard goes to the text while
// a click can still select the shown value.
QLineEdit *shownBox(QWidget *parent, const QString &value)
{
    auto *box = new QLineEdit(value, parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// The preview names the report it shows, not the editor behind it.
PreviewOptions previewOptions(const data::results::ResultMail &mail, const data::results::LongTextLine &line)
{
    PreviewOptions o;
    // For a line described GLICOSE with code 123, the preview title reads "Laudo - GLICOSE - 123".
    o.title = QStringLiteral("Laudo - %1 - %2").arg(line.description, line.codigoInt);
    o.mail = ReportMail{mail.to, mail.subject, mail.body, mail.attachmentName, mail.fromName};
    return o;
}

} // namespace

TFrmLongos::TFrmLongos(AppContext &context, data::results::LongTextLine line, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session()), m_line(std::move(line))
{
    setWindowTitle(kTitle);
    const TitleBar title = makeTitleBar(this, kTitle);
    m_exit = title.exit;

    m_exam = shownBox(this, m_line.description);
    m_exam->setObjectName(QStringLiteral("DESCRICAO"));
    m_code = shownBox(this, m_line.codigoInt);
    m_code->setObjectName(QStringLiteral("CODIGO_INT"));
    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("EXAME"), m_exam);
    header->addRow(QStringLiteral("CÓDIGO PAC"), m_code);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("LONGO"));
    m_text->setPlainText(m_line.text);

    m_template = new QPushButton(QStringLiteral("Gabarito"), this);
    m_save = new QPushButton(QStringLiteral("Gravar"), this);
    m_print = new QPushButton(QStringLiteral("Imprimir Laudo"), this);
    // With autoDefault off, none of these buttons becomes the dialog's default button when it
    // takes focus, so Enter does not click it.
    for (QPushButton *b : {m_template, m_save, m_print})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_template);
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    buttons->addStretch(1);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(header);
    box->addWidget(m_text, 1);
    box->addLayout(buttons);
    resize(820, 600);
    keepOnScreen(this);

    connect(m_template, &QPushButton::clicked, this, &TFrmLongos::applyTemplate);
    connect(m_save, &QPushButton::clicked, this, &TFrmLongos::save);
    connect(m_print, &QPushButton::clicked, this, &TFrmLongos::print);
    // Exit rejects without any store, so typing that was never saved is lost.
    connect(m_exit, &QToolButton::clicked, this, &QDialog::reject);
    m_text->setFocus();
}

void TFrmLongos::applyTemplate()
{
    data::results::TemplateOutcome outcome;
    // When the service call fails, the buttons, m_line and the shown text all stay as they were.
    if (!guarded(this, [&] { outcome = m_service.applyTemplate(m_line, m_text->toPlainText()); }))
        return;
    m_save->setEnabled(true);
    // a template copied in is edited and saved before it is printed
    m_print->setEnabled(!outcome.copied);
    // Only a copied template replaces the line's text and the editor's contents. Otherwise the
    // typed text is left untouched.
    if (outcome.copied) {
        m_line.text = outcome.text;
        m_text->setPlainText(outcome.text);
    }
    m_text->setFocus();
}

void TFrmLongos::save()
{
    const QString typed = m_text->toPlainText();
    if (!guarded(this, [&] { m_service.save(m_line, typed); }))
        return;
    // m_line.text changes only after a successful store, so it always equals the text last
    // accepted by save or print.
    m_line.text = typed;
    m_print->setEnabled(true);
    m_save->setEnabled(true);
}

void TFrmLongos::print()
{
    if (!confirm(this, kPrintQuestion))
        return;
    // the mail settings are checked before the text is stored
    QSqlRecord lab;
    if (!guarded(this, [&] { lab = m_context.settings(); }))
        return;
    try {
        // readMailSettings is called only for its check and its result is discarded. A
        // MailSettingsError shows its text and ends printing before the service stores anything.
        documents::readMailSettings(lab);
    } catch (const documents::MailSettingsError &e) {
        showError(this, e.text());
        return;
    }
    const QString typed = m_text->toPlainText();
    data::results::LongTextPrint p;
    if (!guarded(this, [&] {
            p = m_service.print(m_line, typed);
            // The settings are reread in the same guarded call as the print, so a failure in
            // either one skips the preview and leaves m_line.text unchanged.
            m_context.rereadSettings();
        }))
        return;
    m_line.text = typed;
    const QSqlDatabase db = m_context.db();
    previewReport(
        this, m_context, p.templateFile,
        [&](report::ReportEngine &engine) {
            // Each print set is run as its own SQL query with its binds and is registered on the
            // engine under the set's name.
            for (const data::results::PrintSet &s : p.sets)
                engine.setDataSet(s.name, documents::queryDataSet(db, s.sql, s.binds));
        },
        previewOptions(p.mail, m_line));
}

void TFrmLongos::changeEvent(QEvent *event)
{
    // Only an activation that leaves this dialog as the active window rereads the settings;
    // deactivation does not.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [&] { m_context.rereadSettings(); });
    QDialog::changeEvent(event);
}

} // namespace qv::ui
