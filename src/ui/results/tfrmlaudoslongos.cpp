/*
 * Edits the long-report template text of one exam through an ExamService built from the session.
 * The constructor builds a button bar, read-only code and name boxes and the text editor, then
 * reads the exam's row once to fill them. save hands the editor's text to saveLongTemplate, and
 * discard reads the row again to put back the stored LONGO text. Both run their service calls
 * inside guarded. Sair only accepts the dialog, so text that was typed and not saved is dropped.
 */
#include "ui/results/tfrmlaudoslongos.h"

#include "ui/common/messages.h"
#include "ui/results/catalogwidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmLaudosLongos::TFrmLaudosLongos(const data::Session &session, QString exam, QWidget *parent)
    : QDialog(parent), m_service(session), m_exam(std::move(exam))
{
    setWindowTitle(QStringLiteral("CADASTRO DE LAUDO LONGO"));
    auto *saveButton = toolButton(this, QStringLiteral("Gravar"), QStringLiteral("Gravar o laudo longo"));
    auto *cancelButton = toolButton(this, QStringLiteral("Cancelar"));
    auto *exit = toolButton(this, QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(saveButton);
    bar->addWidget(cancelButton);
    bar->addStretch();
    bar->addWidget(exit);

    m_code = new QLineEdit(this);
    m_code->setReadOnly(true);
    m_name = new QLineEdit(this);
    m_name->setReadOnly(true);
    m_text = new QPlainTextEdit(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Descrição"), m_name);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(form);
    box->addWidget(m_text, 1);
    resize(700, 520);

    connect(saveButton, &QToolButton::clicked, this, &TFrmLaudosLongos::save);
    connect(cancelButton, &QToolButton::clicked, this, &TFrmLaudosLongos::discard);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // A missing row becomes an empty Record, so all three boxes start blank. This read is not
    // wrapped in guarded, so its errors leave the constructor.
    const data::Record row = m_service.read(m_exam).value_or(data::Record{});
    m_code->setText(row.value(QStringLiteral("C_EXAME")).toString());
    m_name->setText(row.value(QStringLiteral("NOME")).toString());
    m_text->setPlainText(row.value(QStringLiteral("LONGO")).toString());
}

void TFrmLaudosLongos::save()
{
    // The success message appears only when guarded reports that the store went through.
    if (guarded(this, [&] { m_service.saveLongTemplate(m_exam, m_text->toPlainText()); }))
        inform(this, QStringLiteral("Gravado com sucesso!"));
}

void TFrmLaudosLongos::discard()
{
    // If the read fails inside guarded, setPlainText is never reached and the edited text stays in
    // the box.
    guarded(this, [&] {
        const data::Record row = m_service.read(m_exam).value_or(data::Record{});
        m_text->setPlainText(row.value(QStringLiteral("LONGO")).toString());
    });
}

} // namespace qv::ui
