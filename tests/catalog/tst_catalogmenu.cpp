// The catalog's small registries on the main menu.
#include "catalogfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/common/screens.h"
#include "ui/registries/registryscreens.h"
#include "ui/shell/menuentries.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace qv;
using qvtest::CatalogDb;
using qvtest::RecordingSink;

class CatalogMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "Cadastros" reaches each small registry of the catalog with the right
    // "EXAMES"; without it the menu refuses and opens nothing.
    void registriesFromTheMenu_data()
    {
        // Each row pairs the caption the menu lookup matches against with the window title the
        // opened dialog must carry, so "Seções" must open a dialog titled "S E Ç Õ E S".
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("sections") << "Seções" << "S E Ç Õ E S";
        QTest::newRow("materials") << "Materiais" << "M A T E R I A I S";
        QTest::newRow("priorities") << "Prioridades" << "P R I O R I D A D E S";
        QTest::newRow("abbreviations") << "Abreviaturas" << "A B R E V I A T U R A S";
    }
    void registriesFromTheMenu()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        CatalogDb lab;
        RecordingSink sink;
        // The registry screens go into the shared registry returned by ui::screens() before
        // openEntry looks the entry up.
        ui::registerRegistryScreens(ui::screens());
        const ui::MenuEntry *entry = nullptr;
        // The loop keeps the last entry whose caption matches under Cadastros; the same caption
        // placed under any other menu is skipped.
        for (const ui::MenuEntry &e : ui::menuEntries())
            if (e.caption == caption && e.place == ui::MenuPlace::Cadastros)
                entry = &e;
        QVERIFY(entry);
        QString shown;
        // A zero-delay timer runs only once an event loop turns, so if openEntry shows the dialog
        // modally it fires inside that dialog's loop, records its title and rejects it so
        // openEntry can return.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
            }
        });
        QCOMPARE(ui::openEntry(*entry, nullptr, lab.context()), ui::OpenOutcome::Opened);
        QCOMPARE(shown, title);
        // An allowed opening leaves the sink empty.
        QCOMPARE(sink.messages, QStringList());

        // The fixture's second user has exames = 'N'; the same entry is tried again under that
        // user.
        lab.context().setUser("SEMEXAMES");
        QCOMPARE(ui::openEntry(*entry, nullptr, lab.context()), ui::OpenOutcome::Denied);
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
    }
};
QV_TEST(CatalogMenuTest)

#include "tst_catalogmenu.moc"
