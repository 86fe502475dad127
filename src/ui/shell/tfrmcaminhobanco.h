#pragma once
#include "data/configfile.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv::ui {

// The database path dialog: where the database is (server and file) and the
// database account to open it with. "Salvar" writes the configuration file
// and the application ends, so the new values take effect at the next start
// (exec() returns Accepted); "Sair" closes without writing.
//
// An empty server opens the file through the embedded engine.
class TfrmCaminhoBanco : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCaminhoBanco(data::ConfigFile config, QWidget *parent = nullptr);

    QLineEdit *serverBox() const { return m_server; }
    QLineEdit *pathBox() const { return m_path; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *saveButton() const { return m_save; }

    // "Salvar": false (with the error shown) when the file could not be written.
    bool save();
    // Fills the boxes from the configuration file.
    void load();

protected:
    void showEvent(QShowEvent *event) override;

private:
    data::ConfigFile m_config;
    QLineEdit *m_server, *m_path, *m_user, *m_password;
    QPushButton *m_browse, *m_save;
    QToolButton *m_exit;
};

} // namespace qv::ui
