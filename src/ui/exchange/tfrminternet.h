#pragma once
// "LAUDOS NA INTERNET": the requisitions whose results are entered and
// released, published on the results web service ("Criar Novo e Enviar"),
// the last results file sent again ("Somente Envio"), and the service's
// server account ("Configurar servidor", right CONFIGURACAO). The
// veterinarian and company lists publish their own files through
// addWebPublishButton().
#include "data/exchange/webpublish.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qv::documents {
struct WebOutcome;
}

namespace qv::ui {

class ListScreen;
class RegistryList;

class TFrmInternet : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right INTERNET, DbError.
    explicit TFrmInternet(const data::Session &session, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QPlainTextEdit *xmlText() const { return m_xml; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *resendButton() const { return m_resend; }
    QPushButton *serverButton() const { return m_server; }

    void createAndSend();
    void sendOnly();
    void configureServer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void finish(const documents::WebOutcome &outcome);
    const data::Session &m_session;
    data::exchange::WebPublishService m_service;
    ListScreen *m_list;
    QPlainTextEdit *m_xml;
    QPushButton *m_create;
    QPushButton *m_resend;
    QPushButton *m_server;
    bool m_checked = false;
};

// "Atualizar Net" under a registry list: publishes the whole list of `kind`
// (veterinarians or companies) in the list's current order.
QPushButton *addWebPublishButton(RegistryList &list, const data::Session &session, data::exchange::WebKind kind);

// "Transferido" and the import page opened in the browser, or the failure.
// When no browser can be started the address is shown, to be opened by hand.
void showWebOutcome(QWidget *parent, const documents::WebOutcome &outcome);

} // namespace qv::ui
