// The administration screens open from the main window's entries for users
// with the right; the backup has no right and opens for everybody.
#include "adminfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/admin/adminscreens.h"
#include "ui/common/screens.h"
#include "ui/shell/menuentries.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace qv;
using qvtest::AdminLab;
using qvtest::RecordingSink;

// Opens administration screens the way the main window's menu entries do and checks what each user
// gets. initTestCase points QUORVANE_CONFIG at a temporary directory and registers the admin
// screens. Each data row names a caption, a user and the screen class expected, which is empty
// when the user is denied. The test finds the non-tile entry with that caption and queues a zero
// timer that records the class of the active modal dialog and rejects it. It then calls openEntry
// and compares the outcome, the class name and the messages a RecordingSink captured.
class AdminScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The configuration file and key the screens look for stay private.
        qputenv("QUORVANE_CONFIG", QDir(m_home.path()).filePath("quorvane.ini").toLocal8Bit());
        // Registers the admin screens in the shared ui::screens() registry before any entry is
        // opened.
        ui::registerAdminScreens(ui::screens());
    }
    void cleanupTestCase() { qunsetenv("QUORVANE_CONFIG"); }

    void entriesOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("opened"); // class of the screen, or empty when denied
        QTest::newRow("logs") << "Controle de Logs" << "ADMIN" << "qv::ui::TFrmLogs";
        QTest::newRow("logs denied") << "Controle de Logs" << "CAIXA" << "";
        QTest::newRow("settings") << "Configurações" << "ADMIN" << "qv::ui::TFrmconfig";
        QTest::newRow("settings denied") << "Configurações" << "CAIXA" << "";
        // Backup opens even for CAIXA, who is denied the logs and settings screens.
        QTest::newRow("backup") << "Backup dos dados" << "CAIXA" << "qv::ui::TFrmBackup";
    }
    void entriesOpenTheirScreens()
    {
        QFETCH(QString, caption);
        QFETCH(QString, user);
        QFETCH(QString, opened);
        AdminLab lab;
        lab.context.setUser(user);
        RecordingSink sink;
        const ui::MenuEntry *entry = nullptr;
        // The same caption may also appear as a tile, so only non-tile placements are considered;
        // the last one that matches is used.
        for (const ui::MenuEntry &e : ui::menuEntries())
            if (e.caption == caption && e.place != ui::MenuPlace::Tile)
                entry = &e;
        QVERIFY(entry);

        QString shown;
        // openEntry blocks in the dialog's event loop, so the dialog is read and closed from a
        // queued timer.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = QString::fromLatin1(dialog->metaObject()->className());
                dialog->done(QDialog::Rejected);
            }
        });
        const ui::OpenOutcome outcome = ui::openEntry(*entry, nullptr, lab.context);
        if (opened.isEmpty()) {
            QCOMPARE(outcome, ui::OpenOutcome::Denied);
            QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
        } else {
            QCOMPARE(outcome, ui::OpenOutcome::Opened);
            QCOMPARE(shown, opened);
            QCOMPARE(sink.messages, QStringList());
        }
    }

private:
    QTemporaryDir m_home;
};

QV_TEST(AdminScreensTest)
#include "tst_screens.moc"
