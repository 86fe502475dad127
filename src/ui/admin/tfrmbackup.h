#pragma once
// "Backup Zentrova": asks Firebird's service manager for a backup of the
// database into the file named in the settings (laborato.BACKUP), then
// follows it: its progress, and when it ends, whether it succeeded.
// "Backup realizado com sucesso" is shown only when the server reports the
// copy complete; a failure is told in Portuguese. Either way the activity
// log records it, with the service's own report in OBS.
#include "data/backup.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;
class QToolButton;

namespace qv::ui {

class AppContext;

class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    // `login`: the service manager (the connection's host, none for the
    // embedded engine) and the backup account of the configuration file.
    TFrmBackup(AppContext &context, data::ServiceLogin login, QWidget *parent = nullptr);
    ~TFrmBackup() override;

    QLineEdit *databaseBox() const { return m_database; }
    QLineEdit *backupBox() const { return m_backupFile; }
    QPushButton *backupButton() const { return m_backup; }
    QPlainTextEdit *progress() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }
    bool running() const { return m_worker != nullptr; }

    // "Backup": checks the database box, makes the request and follows it.
    void startBackup();

Q_SIGNALS:
    // The backup asked for ended, refused as it started or later; `ok` when
    // the server completed it.
    void backupFinished(bool ok);

protected:
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void rereadBackupFile();
    void appendLine(const QString &line);
    // The worker is done: its result is reported.
    void finish(const QString &database, const QString &file, const QString &error, const QString &technical);
    // Shows and records how a backup ended (`error` empty: done).
    void report(const QString &database, const QString &file, const QString &error, const QString &technical);

    AppContext &m_context;
    data::ServiceLogin m_login;
    QLineEdit *m_database;
    QLineEdit *m_backupFile;
    QPushButton *m_backup;
    QToolButton *m_exit;
    QPlainTextEdit *m_progress;
    QLabel *m_status;
    QThread *m_worker = nullptr;
};

} // namespace qv::ui
