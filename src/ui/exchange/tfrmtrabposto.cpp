/*
 * Runs the collection-post exchange screen. Each direction button opens the shared panel through
 * openPanel, which records m_direction, relabels the panel from kTexts and refills the choice of
 * post. The panel's action button calls runAction, which passes that direction and the chosen post
 * code to runPostTransfer along with a progress callback. Hand-carried files go through
 * importFile, and both paths end in showOutcome. The same config and secret box reach both the
 * transfer and the server account dialog.
 */
#include "ui/exchange/tfrmtrabposto.h"

#include "data/exchange/postexchange.h"
#include "data/exchangesettings.h"
#include "ui/common/codelookup.h"
#include "ui/common/appcontext.h"
#include "ui/common/filedialogs.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/exchange/serveraccountdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

using documents::PostDirection;

// The labels for one PostDirection: the direction button's text, the panel caption and the action
// button's text.
struct DirectionTexts {
    const char *button;
    const char *caption;
    const char *action;
};

// In the order of PostDirection.
const DirectionTexts kTexts[] = {
    {"Enviar para Central", "  Enviar para Central", "Enviar "},
    {"Receber na Central", "Receber na Central", "Receber"},
    {"Enviar para Posto", "Enviar para o Posto", "Enviar "},
    {"Receber no Posto", "Receber no Posto", "Receber"},
};

} // namespace

TFrmTrabPosto::TFrmTrabPosto(AppContext &context, QWidget *parent, data::ConfigFile config, data::SecretBox secrets)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_context(context), m_config(std::move(config)),
      m_secrets(std::move(secrets))
{
    setWindowTitle(QStringLiteral("P O S T O S  D E  C O L E T A"));
    const TitleBar title = makeTitleBar(this, windowTitle());
    connect(title.exit, &QToolButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    // Four buttons, one per kTexts row; i is cast to PostDirection, so kTexts must keep the enum's
    // order.
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(kTexts[i].button), this);
        buttons->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { openPanel(PostDirection(i)); });
    }
    m_importButton = new QPushButton(QStringLiteral("&Importar arquivo"), this);
    m_importButton->setToolTip(QStringLiteral("Importa um arquivo de posto trazido à mão (PC.xml na central, CP.xml "
                                              "no posto)"));
    buttons->addWidget(m_importButton);
    connect(m_importButton, &QPushButton::clicked, this, [this] {
        const QString path = chooseFileToOpen(this, QStringLiteral("Importar arquivo de posto"),
                                              data::exchangeFolder(m_config, data::ExchangeFolder::Postos),
                                              QStringLiteral("Arquivos de posto (*PC.xml *CP.xml)"));
        // An empty path, as when nothing was chosen, imports nothing.
        if (!path.isEmpty())
            importFile(path);
    });
    // the server's account, for whoever may change the settings
    m_serverButton = new QPushButton(QStringLiteral("Configurar servidor"), this);
    m_serverButton->setEnabled(context.session().has(data::right::Configuracao));
    buttons->addStretch();
    buttons->addWidget(m_serverButton);
    connect(m_serverButton, &QPushButton::clicked, this, [this] {
        guarded(this, [&] {
            // Passes this screen's config and secrets, the same ones that runPostTransfer
            // receives.
            ServerAccountDialog dialog(m_context.session(), data::ExchangeServer::CollectionPost, this, m_config,
                                       m_secrets);
            dialog.exec();
        });
    });

    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_caption = new QLabel(m_panel);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_closePanel = new QToolButton(m_panel);
    m_closePanel->setText(QStringLiteral("X"));
    m_closePanel->setToolTip(QStringLiteral("Fechar"));
    m_posts = new QComboBox(m_panel);
    m_posts->setMinimumContentsLength(30);
    openListOnF2({m_posts});
    m_action = new QPushButton(m_panel);
    m_action->setToolTip(QStringLiteral("Executar"));
    m_progress = new QProgressBar(m_panel);
    // The range 0 to 100 matches the percent that the transfer callback reports.
    m_progress->setRange(0, 100);
    m_progress->hide();
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(m_caption, 1);
    captionRow->addWidget(m_closePanel);
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(new QLabel(QStringLiteral("Qual o posto?"), m_panel));
    choiceRow->addWidget(m_posts, 1);
    choiceRow->addWidget(m_action);
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->addLayout(captionRow);
    panelBox->addLayout(choiceRow);
    panelBox->addWidget(m_progress);
    // Hidden until a direction button opens it; its X hides it again.
    m_panel->hide();
    connect(m_closePanel, &QToolButton::clicked, m_panel, &QWidget::hide);
    connect(m_action, &QPushButton::clicked, this, &TFrmTrabPosto::runAction);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(buttons);
    box->addWidget(m_panel);
    box->addWidget(m_text, 1);
    resize(900, 600);
}

void TFrmTrabPosto::openPanel(PostDirection direction)
{
    m_direction = direction;
    const DirectionTexts &texts = kTexts[int(direction)];
    m_caption->setText(QString::fromUtf8(texts.caption));
    m_action->setText(QString::fromUtf8(texts.action));
    // Cleared and refilled on every open; if posts() throws, guarded handles it and the box stays
    // empty, so runAction warns.
    m_posts->clear();
    guarded(this, [this] {
        for (const data::exchange::CollectionPost &p : data::exchange::PostExchange(m_context.session()).posts())
            m_posts->addItem(p.name, p.code);
    });
    m_progress->hide();
    m_panel->show();
    m_posts->setFocus();
}

void TFrmTrabPosto::runAction()
{
    // An empty box, or one with nothing selected, gives index -1.
    if (m_posts->currentIndex() < 0) {
        warn(this, QStringLiteral("Escolha o posto de coleta."));
        return;
    }
    // The post's code, stored as the item data in openPanel.
    const QString post = m_posts->currentData().toString();
    m_progress->setValue(0);
    m_progress->show();
    // Disabled for the run; the callback repaints through processEvents, which skips user input,
    // so no click can start a second transfer.
    m_action->setEnabled(false);
    documents::PostTransferOutcome outcome;
    const bool finished = guarded(this, [&] {
        outcome = documents::runPostTransfer(m_context.session(), m_config, m_secrets, m_direction, post,
                                             [this](int percent) {
                                                 m_progress->setValue(percent);
                                                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                             });
    });
    // Re-enabled whether the transfer finished or threw.
    m_action->setEnabled(true);
    m_progress->hide();
    // Only a run that returned reaches showOutcome.
    if (finished)
        showOutcome(outcome);
}

void TFrmTrabPosto::importFile(const QString &path)
{
    documents::PostTransferOutcome outcome;
    // Same path as runAction but without the panel or progress bar: the file is imported using
    // only the session.
    if (guarded(this, [&] { outcome = documents::importPostFile(m_context.session(), path); }))
        showOutcome(outcome);
}

void TFrmTrabPosto::showOutcome(const documents::PostTransferOutcome &outcome)
{
    // A failure with empty text leaves the previous text in place, while a success always replaces
    // it, even with empty text.
    if (!outcome.text.isEmpty() || outcome.ok)
        m_text->setPlainText(outcome.text);
    // The message goes to an information box on success and to a warning otherwise.
    if (outcome.ok)
        inform(this, outcome.message);
    else
        warn(this, outcome.message);
}

} // namespace qv::ui

#include "moc_tfrmtrabposto.cpp"
