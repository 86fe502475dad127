#pragma once
// "P O S T O S  D E  C O L E T A": the exchange between the central
// laboratory and its collection posts, in four directions. Each button opens
// the panel of its direction with the posts to choose from; the action sends
// or receives the chosen post's file (documents/posttransfer.h), shows the
// XML sent or the lines of the import in the text area, and tells how it
// went. "Importar arquivo" imports a file brought by hand, for a post
// without a connection.
#include "data/configfile.h"
#include "data/secrets.h"
#include "documents/posttransfer.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace qv::ui {

class AppContext;

class TFrmTrabPosto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTrabPosto(AppContext &context, QWidget *parent = nullptr,
                           data::ConfigFile config = data::ConfigFile(), data::SecretBox secrets = data::SecretBox());

    QPushButton *directionButton(documents::PostDirection direction) const { return m_buttons[int(direction)]; }
    QFrame *panel() const { return m_panel; }
    QLabel *panelCaption() const { return m_caption; }
    QComboBox *postBox() const { return m_posts; }
    QPushButton *actionButton() const { return m_action; }
    // "Configurar servidor": the collection-post server's account.
    QPushButton *serverButton() const { return m_serverButton; }
    // "Importar arquivo": a post's file brought by hand.
    QPushButton *importButton() const { return m_importButton; }
    QProgressBar *progressBar() const { return m_progress; }
    QPlainTextEdit *textArea() const { return m_text; }

    // A direction's button: its panel with the posts read again.
    void openPanel(documents::PostDirection direction);
    // The panel's action for the chosen post.
    void runAction();
    // Imports the file `path` (the button asks for it), shows its lines and
    // tells how it went.
    void importFile(const QString &path);

private:
    // Shows what a transfer or an import did.
    void showOutcome(const documents::PostTransferOutcome &outcome);

    AppContext &m_context;
    data::ConfigFile m_config;
    data::SecretBox m_secrets;
    documents::PostDirection m_direction = documents::PostDirection::SendToCentral;
    QPushButton *m_buttons[4] = {};
    QPushButton *m_serverButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QFrame *m_panel;
    QLabel *m_caption;
    QComboBox *m_posts;
    QPushButton *m_action;
    QProgressBar *m_progress;
    QToolButton *m_closePanel;
    QPlainTextEdit *m_text;
};

} // namespace qv::ui
