/*
 * Runs a database backup on a worker thread while the dialog stays responsive. startBackup() may
 * ask before overwriting an earlier backup, then requests a job from the data layer and starts a
 * QThread that waits on it. The thread posts each progress line back through queued calls, then a
 * single queued finish(). finish() joins and frees the thread, and report() records and shows the
 * outcome. m_worker is the only run state: while it is set, reject(), startBackup() and the
 * activation reread do nothing, and the destructor joins it.
 */
#include "ui/admin/tfrmbackup.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"

#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmBackup::TFrmBackup(AppContext &context, data::ServiceLogin login, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_context(context), m_login(std::move(login))
{
    setWindowTitle(QStringLiteral("Backup Zentrova"));
    auto *heading = new QLabel(QStringLiteral("Backup"), this);
    QFont big = heading->font();
    // The heading is drawn 1.6 times the default size and bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    heading->setFont(big);
    m_exit = new QToolButton(this);
    m_exit->setText(QStringLiteral("X"));
    m_exit->setToolTip(QStringLiteral("Sair"));

    auto *note = new QLabel(QStringLiteral("Obs.: Para a execução do Backup, nenhum usuário poderá está\n"
                                           "utilizando o sistema neste momento!"),
                            this);
    // The database the application works on, as its server sees it.
    m_database = new QLineEdit(context.database().settings().path, this);
    m_backupFile = new QLineEdit(this);
    m_backupFile->setReadOnly(true);
    m_backup = new QPushButton(QStringLiteral("Backup"), this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_progress = new QPlainTextEdit(this);
    m_progress->setReadOnly(true);
    // Caps the log at 5000 blocks; the oldest lines are dropped on a long, verbose run.
    m_progress->setMaximumBlockCount(5000);

    auto *top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(m_exit, 0, Qt::AlignTop);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Local Banco"), m_database);
    form->addRow(QStringLiteral("Local Backup"), m_backupFile);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(note);
    box->addLayout(form);
    box->addWidget(m_backup, 0, Qt::AlignRight);
    box->addWidget(m_status);
    box->addWidget(m_progress, 1);
    resize(620, 420);

    connect(m_backup, &QPushButton::clicked, this, &TFrmBackup::startBackup);
    connect(m_exit, &QToolButton::clicked, this, &QDialog::reject);
    // Fills the backup file box at once; changeEvent() refreshes it when the dialog is activated
    // again.
    rereadBackupFile();
}

TFrmBackup::~TFrmBackup()
{
    // Closing is refused while a backup runs; this covers the application
    // ending under the form.
    if (m_worker) {
        // A QThread must not be destroyed while it runs, and the worker captures this. Joining
        // first keeps the worker from outliving the dialog.
        m_worker->wait();
        delete m_worker;
    }
}

void TFrmBackup::rereadBackupFile()
{
    guarded(this, [this] { m_backupFile->setText(data::configuredBackupFile(m_context.db())); });
}

void TFrmBackup::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Rereads on reactivation so that a path changed meanwhile on the settings screen shows up.
    // This is skipped while running because report() quotes the box's text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !running())
        rereadBackupFile();
}

void TFrmBackup::reject()
{
    if (running())
        return; // the result of the running backup is still to be shown
    QDialog::reject();
}

void TFrmBackup::startBackup()
{
    if (running())
        return;
    std::shared_ptr<data::ServiceJob> job;
    const QString file = m_backupFile->text();
    bool replace = false;
    // The overwrite question is asked only when the database box is not blank and the target holds
    // an earlier backup. Any other inspection result goes ahead with replace false.
    if (!m_database->text().trimmed().isEmpty()
        && data::inspectBackupTarget(m_login, file) == data::BackupTarget::EarlierBackup) {
        if (!confirm(this, QStringLiteral("O arquivo de backup %1 já existe. Deseja substituí-lo?").arg(file)))
            return;
        replace = true;
    }
    const QString database = m_database->text();
    // Cleared so that the log shows only this run.
    m_progress->clear();
    // refused as it starts (a missing folder, the server down) or while it
    // runs, a failure is the same for the person and for the record
    try {
        job = data::ServiceJob::backup(m_login, database, file, replace);
    } catch (const data::Refusal &e) {
        // A refusal is only warned about: it is not recorded, and backupFinished is not emitted.
        warn(this, e.text());
        return;
    } catch (const data::ServiceError &e) {
        // Service and database errors at start go through report(), so they are logged and signal
        // backupFinished(false).
        report(database, file, e.text(), e.detail());
        return;
    } catch (const data::DbError &e) {
        report(database, file, e.text(), QString());
        return;
    }
    m_status->setText(QStringLiteral("Backup em andamento. Aguarde o término."));
    m_backup->setEnabled(false);
    // Disabling exit, together with the reject() override, keeps the dialog open until finish().
    m_exit->setEnabled(false);
    // The job's shared_ptr is copied into the thread so that it outlives this method. database and
    // file are captured by value.
    m_worker = QThread::create([this, job, database, file] {
        QString error;
        QString technical;
        try {
            job->wait([this](const QString &line) {
                // This callback runs on the worker thread. Widgets may only be touched on the GUI
                // thread, so each line is queued to this object.
                QMetaObject::invokeMethod(this, [this, line] { appendLine(line); }, Qt::QueuedConnection);
            });
            technical = job->technicalReport();
        } catch (const data::ServiceError &e) {
            error = e.text();
            technical = e.detail();
        } catch (const data::DbError &e) {
            error = e.text();
            // On a database error, the job's own technical report is still kept for the log.
            technical = job->technicalReport();
        }
        // The result is posted back, not handled here, so that finish() and report() run on the
        // GUI thread.
        QMetaObject::invokeMethod(
            this, [=, this] { finish(database, file, error, technical); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void TFrmBackup::appendLine(const QString &line)
{
    m_progress->appendPlainText(line);
}

void TFrmBackup::finish(const QString &database, const QString &file, const QString &error, const QString &technical)
{
    // The worker posts finish() before its function returns, so wait() joins it before delete.
    // Clearing m_worker makes running() false again.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    m_backup->setEnabled(true);
    m_exit->setEnabled(true);
    report(database, file, error, technical);
}

void TFrmBackup::report(const QString &database, const QString &file, const QString &error, const QString &technical)
{
    // the service's own words are kept in the activity log, not shown
    guarded(this, [&] { data::recordBackup(m_context.session(), error.isEmpty(), database, file, technical); });
    // The time stamp is when the outcome is reported, not when the backup started.
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (error.isEmpty()) {
        m_status->setText(QStringLiteral("Backup concluído em %1: %2").arg(when, m_backupFile->text()));
        inform(this, QStringLiteral("Backup realizado com sucesso"));
    } else {
        m_status->setText(QStringLiteral("O backup falhou em %1.").arg(when));
        showError(this, error);
    }
    // Emitted for a completed backup and for any failure after the request, but never for a
    // refusal.
    Q_EMIT backupFinished(error.isEmpty());
}

} // namespace qv::ui
