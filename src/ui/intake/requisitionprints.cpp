/*
 * Previews a requisition's printed documents and runs the promissory-note panel. printProtocol and
 * printLabels read their data inside guarded(), return early when it reports failure, and
 * otherwise hand a bind callback and a title to previewReport. PromissoryPanel's steps go start(),
 * then Gravar (save), then Imprimir or the offer made after saving (preview); m_saved links them,
 * blocking a second write and allowing printing.
 */
#include "ui/intake/requisitionprints.h"

#include "data/intake/promissory.h"
#include "documents/requisitiondocuments.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/report/reportpreview.h"

#include <QApplication>
#include <QPointer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// Asked both after a successful save and on Imprimir, so both paths share the same wording.
const QString kPrintQuestion = QStringLiteral("Deseja imprimir a Nota Promissória?");

PreviewOptions titled(const QString &title)
{
    PreviewOptions options;
    options.title = title;
    return options;
}

QLineEdit *textBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// Returns a parentless layout for the caller to add to its own; rows follow the argument order,
// number first and address last.
QFormLayout *promissoryNoteForm(QWidget *number, QWidget *due, QWidget *value, QWidget *cpf, QWidget *city,
                                QWidget *address)
{
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nota promossória nº"), number);
    form->addRow(QStringLiteral("Vencimento"), due);
    form->addRow(QStringLiteral("Valor R$"), value);
    form->addRow(QStringLiteral("CPF/CNPJ"), cpf);
    form->addRow(QStringLiteral("Cidade - UF"), city);
    form->addRow(QStringLiteral("Endereço"), address);
    return form;
}

void printProtocol(QWidget *parent, AppContext &context, const QString &codigoInt, ProtocolState &state)
{
    documents::ProtocolPrint protocol;
    // The discount remembered from the previous protocol goes into the read; when the read fails
    // nothing is previewed and the state keeps its value.
    if (!guarded(parent, [&] { protocol = documents::readProtocol(context.db(), codigoInt, state.lastDiscount); }))
        return;
    // A QPointer becomes null if the focused widget is destroyed while the preview is open, so the
    // check below never touches a deleted widget.
    const QPointer<QWidget> before = QApplication::focusWidget();
    // The discount is remembered only when previewReport returns true; otherwise the state keeps
    // the earlier value for the next protocol.
    if (previewReport(
            parent, context, protocol.templateFile,
            [&](report::ReportEngine &engine) { documents::bindProtocol(engine, protocol); },
            titled(QStringLiteral("Protocolo"))))
        state.lastDiscount = protocol.variables.vdesconto;
    // the cursor goes back where it was when the preview opened
    if (before && before->isVisible()) {
        before->activateWindow();
        before->setFocus(Qt::OtherFocusReason);
    }
}

void printLabels(QWidget *parent, AppContext &context, const QString &codigoInt)
{
    documents::LabelsPrint labels;
    // Like printProtocol but without state: a failed read skips the preview, and previewReport's
    // result is ignored.
    if (!guarded(parent, [&] { labels = documents::readLabels(context.db(), codigoInt); }))
        return;
    previewReport(
        parent, context, documents::kLabelsTemplate,
        [&](report::ReportEngine &engine) { documents::bindLabels(engine, labels); },
        titled(QStringLiteral("Etiquetas")));
}

PromissoryPanel::PromissoryPanel(AppContext &context, QWidget *parent) : QFrame(parent), m_context(context)
{
    setObjectName(QStringLiteral("PromissoryPanel"));
    setFrameShape(QFrame::StyledPanel);
    const TitleBar title = makeTitleBar(this, QStringLiteral("Nota Promissória"));
    m_exit = title.exit;

    // The number box only displays: read-only and NoFocus, so neither Tab nor a click puts the
    // cursor there.
    m_number = textBox(this, "ID", 12);
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_due = new DateBox(this);
    m_due->setObjectName(QStringLiteral("VENCIMENTO"));
    m_value = textBox(this, "VALOR", data::promissoryLimits::kValor);
    m_cpf = textBox(this, "CPF", data::promissoryLimits::kCpf);
    m_city = textBox(this, "CIDADEUF", data::promissoryLimits::kCidadeUf);
    m_address = textBox(this, "ENDERECO", data::promissoryLimits::kEndereco);

    m_save = new QToolButton(this);
    m_save->setText(QStringLiteral("Gravar"));
    m_print = new QToolButton(this);
    m_print->setText(QStringLiteral("Imprimir"));

    QFormLayout *form = promissoryNoteForm(m_number, m_due, m_value, m_cpf, m_city, m_address);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_print);
    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(form);
    box->addLayout(buttons);

    connect(m_save, &QToolButton::clicked, this, [this] { save(); });
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
    connect(m_exit, &QToolButton::clicked, this, [this] { leave(); });
    hide();
}

void PromissoryPanel::start(const QString &codigoInt)
{
    // Reset before the number is fetched, so even when the fetch fails the note saved earlier no
    // longer counts for Imprimir.
    m_codigoInt = codigoInt;
    m_saved.reset();
    clearBoxes();
    qint64 next = 0;
    // The number shown is only the next free one at this moment; save() replaces it with the
    // number the note took. If the fetch fails, this call does not show the panel.
    if (!guarded(this, [&] { next = data::PromissoryService(m_context.session()).nextNumber(); }))
        return;
    m_number->setText(QString::number(next));
    m_save->setEnabled(true);
    show();
    m_due->setFocus();
}

void PromissoryPanel::save()
{
    // One write per start(): once a note is saved, Gravar does nothing until start() resets
    // m_saved.
    if (m_saved)
        return;
    const data::PromissoryInput input{m_value->text(), m_due->rawText(), m_cpf->text(), m_city->text(),
                                      m_address->text()};
    data::PromissoryNote note;
    // On failure m_saved stays empty and the button stays enabled, so the boxes can be corrected
    // and saved again.
    if (!guarded(this, [&] { note = data::PromissoryService(m_context.session()).save(m_codigoInt, input); }))
        return;
    // The id the service returned is what gets remembered and shown, e.g. 1042 instead of the 1041
    // offered at start() when another station saved first.
    m_saved = note.id;
    m_number->setText(QString::number(note.id));
    m_save->setEnabled(false);
    if (confirm(this, kPrintQuestion))
        preview();
}

void PromissoryPanel::print()
{
    // Printing needs a saved note, because preview() reads the note by m_saved's id.
    if (!m_saved) {
        warn(this, QStringLiteral("Grave a nota promissória antes de imprimir."));
        return;
    }
    if (confirm(this, kPrintQuestion))
        preview();
}

void PromissoryPanel::preview()
{
    std::shared_ptr<report::MemoryDataSet> note;
    // Both callers have checked m_saved before this dereference; the read is keyed by the saved id
    // and the requisition code.
    if (!guarded(this, [&] { note = documents::readPromissoryNote(m_context.db(), *m_saved, m_codigoInt); }))
        return;
    previewReport(
        this, m_context, documents::kPromissoryTemplate,
        [&](report::ReportEngine &engine) { documents::bindPromissoryNote(engine, note); },
        titled(QStringLiteral("Nota Promissória")));
}

void PromissoryPanel::leave()
{
    // m_saved is not reset here; only start() does that.
    clearBoxes();
    hide();
}

void PromissoryPanel::clearBoxes()
{
    m_number->clear();
    m_due->clearDate();
    m_value->clear();
    m_cpf->clear();
    m_city->clear();
    m_address->clear();
}

} // namespace qv::ui::intake
