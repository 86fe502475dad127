/*
 * Shows the support-laboratory screen, where each of the two buttons calls makeBatch with its
 * SupportLab. makeBatch resolves that lab's exchange folder from the config file and has
 * SupportBatchService write the batch using the context's session. On success it shows the batch's
 * XML and the path of the written file.
 */
#include "ui/exchange/tfrmapoiolab.h"

#include "data/exchangesettings.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::exchange::SupportLab;

TFrmApoioLab::TFrmApoioLab(AppContext &context, data::ConfigFile config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_context(context), m_config(std::move(config))
{
    const QString title = QStringLiteral("LABORATÓRIOS DE APOIO");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);
    m_pardini = new QPushButton(QStringLiteral("Criar Novo XML Pardini"), this);
    m_db = new QPushButton(QStringLiteral("Criar Novo XML DB"), this);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // WrapAnywhere breaks even long runs without spaces, so no line of the text goes past the
    // width.
    m_text->setWordWrapMode(QTextOption::WrapAnywhere);
    m_file = new QLabel(this);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pardini);
    buttons->addWidget(m_db);
    buttons->addStretch(1);
    auto *box = new QVBoxLayout(this);
    box->addLayout(bar.layout);
    box->addLayout(buttons);
    box->addWidget(m_text, 1);
    box->addWidget(m_file);
    resize(900, 560);

    connect(m_pardini, &QPushButton::clicked, this, [this] { makeBatch(SupportLab::Pardini); });
    connect(m_db, &QPushButton::clicked, this, [this] { makeBatch(SupportLab::Db); });
    // The frameless window has no system close button, so the title bar's X is what rejects it.
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::reject);
    m_pardini->setFocus();
}

bool TFrmApoioLab::makeBatch(SupportLab lab)
{
    data::exchange::SupportBatch batch;
    const bool done = guarded(this, [&] {
        const QString folder = data::exchangeFolder(
            m_config, lab == SupportLab::Pardini ? data::ExchangeFolder::Pardini : data::ExchangeFolder::Db);
        // batch is assigned only if write returns; a throw leaves it empty and makes done false.
        batch = data::exchange::SupportBatchService(m_context.session()).write(lab, folder);
    });
    // On failure the text area and the label keep the previous batch.
    if (!done)
        return false;
    m_text->setPlainText(batch.xml);
    m_file->setText(QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(batch.path)));
    return true;
}

} // namespace qv::ui

#include "moc_tfrmapoiolab.cpp"
