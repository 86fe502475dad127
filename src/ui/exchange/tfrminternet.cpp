/*
 * Runs the results web-service screen and the shared publish helpers. TFrmInternet lists the
 * released requisitions from its WebPublishService. It publishes new results through publishOnWeb,
 * or resends the last file through resendResults. Each WebOutcome goes to finish, which shows the
 * file's XML, reloads the list and calls showWebOutcome. withWaitCursor wraps every upload, and
 * addWebPublishButton adds the same publish path under a registry list.
 */
#include "ui/exchange/tfrminternet.h"

#include "documents/webpublish.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/exchange/serveraccountdialog.h"
#include "ui/intake/tfrmlistaclientes.h"
#include "ui/registries/registrylist.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::exchange::WebKind;

namespace {

// An upload waits for the server: the wait cursor until it answered.
documents::WebOutcome withWaitCursor(const std::function<documents::WebOutcome()> &publish)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        // The cursor is restored in a destructor so that it comes back even when publish throws.
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return publish();
}

} // namespace

void showWebOutcome(QWidget *parent, const documents::WebOutcome &outcome)
{
    if (!outcome.sent) {
        showError(parent, outcome.message);
        return;
    }
    inform(parent, outcome.message);
    // openUrl returns false when nothing could open the page; the address is then shown so it can
    // be opened by hand.
    if (!QDesktopServices::openUrl(outcome.page))
        warn(parent, QStringLiteral("Não foi possível abrir o navegador para a página de importação. Abra este "
                                    "endereço no navegador para concluir a publicação:\n%1")
                         .arg(outcome.page.toString()));
}

TFrmInternet::TFrmInternet(const data::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_service(session)
{
    // Runs before any widget is built, so a missing right throws out of the constructor.
    m_service.checkAccess();
    const QString title = QStringLiteral("LAUDOS NA INTERNET");
    setWindowTitle(title);
    const TitleBar bar = makeTitleBar(this, title);

    // The list's loader calls m_service.released() on each reload, using these column keys and
    // headings.
    m_list = new ListScreen([this] { return m_service.released(); },
                            {{QStringLiteral("CODIGO_INT"), QStringLiteral("CÓDIGO")},
                             {QStringLiteral("NOME"), QStringLiteral("NOME")},
                             {QStringLiteral("D_CADASTRO"), QStringLiteral("DATA CADASTRO")},
                             {QStringLiteral("NO_MEDICO"), QStringLiteral("MÉDICO")}},
                            this);
    m_xml = new QPlainTextEdit(this);
    m_xml->setReadOnly(true);
    m_xml->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_create = new QPushButton(QStringLiteral("Criar Novo e Enviar"), this);
    m_resend = new QPushButton(QStringLiteral("Somente Envio"), this);
    m_server = new QPushButton(QStringLiteral("Configurar servidor"), this);
    // Without Configuracao the button stays visible but disabled.
    m_server->setEnabled(session.has(data::right::Configuracao));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addWidget(m_resend);
    buttons->addStretch();
    buttons->addWidget(m_server);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar.layout);
    layout->addWidget(m_list, 3);
    layout->addWidget(new QLabel(QStringLiteral("Último arquivo enviado"), this));
    layout->addWidget(m_xml, 2);
    layout->addLayout(buttons);
    resize(900, 640);

    // The exit button closes the dialog with Accepted rather than Rejected.
    connect(bar.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_create, &QPushButton::clicked, this, &TFrmInternet::createAndSend);
    connect(m_resend, &QPushButton::clicked, this, &TFrmInternet::sendOnly);
    connect(m_server, &QPushButton::clicked, this, &TFrmInternet::configureServer);

    intake::showAsDays(m_list, {QStringLiteral("D_CADASTRO")});
    m_list->reload();
    // Shows the XML of the last results file sent, before any new upload.
    m_xml->setPlainText(m_service.lastResults().xml);
}

void TFrmInternet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_checked limits the connection check to the first show.
    if (m_checked)
        return;
    m_checked = true;
    // Only informs: the screen works the same either way.
    QTimer::singleShot(0, this, [this] {
        inform(this, documents::hasInternetConnection() ? QStringLiteral("Conexão OK com Internet!")
                                                        : QStringLiteral("Não foi reconhecida uma conexão valida!"));
    });
}

void TFrmInternet::finish(const documents::WebOutcome &outcome)
{
    m_xml->setPlainText(outcome.file.xml);
    // The reload is guarded on its own, so a failed reload still lets the outcome be shown.
    guarded(this, [&] { m_list->reload(); });
    showWebOutcome(this, outcome);
}

void TFrmInternet::createAndSend()
{
    guarded(this, [&] {
        finish(withWaitCursor([&] { return documents::publishOnWeb(m_service, WebKind::Results); }));
    });
}

void TFrmInternet::sendOnly()
{
    guarded(this, [&] { finish(withWaitCursor([&] { return documents::resendResults(m_service); })); });
}

void TFrmInternet::configureServer()
{
    guarded(this, [&] {
        // Uses the default configuration file and secret box.
        ServerAccountDialog dialog(m_session, data::ExchangeServer::WebService, this);
        dialog.exec();
    });
}

QPushButton *addWebPublishButton(RegistryList &list, const data::Session &session, WebKind kind)
{
    auto *row = new QWidget(&list);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(QStringLiteral("Atualizar Net"), row);
    layout->addStretch();
    layout->addWidget(button);
    list.addPanel(row);
    // list and session are captured by reference, so both must outlive the button.
    QObject::connect(button, &QPushButton::clicked, &list, [&list, &session, kind] {
        guarded(&list, [&] {
            // A new service is made on each click; publishOnWeb gets the list's current order
            // clause, so the file follows the sort shown on screen.
            const data::exchange::WebPublishService service(session);
            showWebOutcome(&list, withWaitCursor([&] {
                               return documents::publishOnWeb(service, kind, list.list()->orderClause());
                           }));
        });
    });
    return button;
}

} // namespace qv::ui
