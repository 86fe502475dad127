// The laboratory settings: secrets sealed with the workstation key, the
// "Gravar" rules for logo and signature, pictures stored when chosen, paths
// kept as typed, the registration counter, and the main window's copy of the
// row left as it was.
#include "adminfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/settingsservice.h"
#include "ui/admin/tfrmconfig.h"
#include "ui/common/fitscreen.h"
#include "ui/admin/tfrmrglab.h"
#include "ui/common/screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace qv;
using qvtest::AdminLab;
using qvtest::RecordingSink;

namespace {

QVariant stored(const QSqlDatabase &db, const QString &column)
{
    return data::scalar(db, QStringLiteral("select %1 from laborato").arg(column));
}

QString picture(const AdminLab &lab, const QString &name)
{
    const QString path = lab.file(name);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(path, "JPG");
    return path;
}

template <class Box> Box *boxOf(const ui::TFrmconfig &form, const char *column)
{
    auto *b = qobject_cast<Box *>(form.box(QString::fromLatin1(column)));
    if (!b)
        qFatal("no box for %s", column);
    return b;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secretsAreSealedWithTheWorkstationKey()
    {
        QTemporaryDir dir;
        const data::SecretBox box(dir.filePath("sub/quorvane.key"));
        const QString sealed = box.seal(QStringLiteral("senha çá 123"));
        QVERIFY(data::SecretBox::isSealed(sealed));
        QVERIFY(!sealed.contains(QStringLiteral("senha")));
        QVERIFY(sealed != box.seal(QStringLiteral("senha çá 123"))); // a fresh nonce each time
        QCOMPARE(box.reveal(sealed), QStringLiteral("senha çá 123"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::permissions(box.keyPath()) & QFileDevice::ReadOwner);
        QVERIFY(!(QFile::permissions(box.keyPath()) & others));

        // The key stays: a second box on the same file reads the first one's values.
        QCOMPARE(data::SecretBox(box.keyPath()).reveal(sealed), QStringLiteral("senha çá 123"));
        // A clear value from an older installation reads as it stands.
        QCOMPARE(box.reveal(QStringLiteral("antiga")), QStringLiteral("antiga"));
        QCOMPARE(box.seal(QString()), QString());
        // Another workstation's key, or none, cannot read it.
        QVERIFY_THROWS_EXCEPTION(data::DbError, data::SecretBox(dir.filePath("outra.key")).reveal(sealed));
        data::SecretBox(dir.filePath("outra.key")).seal(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(data::DbError, data::SecretBox(dir.filePath("outra.key")).reveal(sealed));
        QVERIFY_THROWS_EXCEPTION(data::DbError, box.reveal(sealed.left(20)));
    }

    void saveRules()
    {
        AdminLab lab;
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()));
        service.storePicture(data::Picture::Logo, QStringLiteral("/srv/Lab/Logo.JPG"));
        service.storePicture(data::Picture::Signature, QStringLiteral("/srv/Lab/assinatura.jpg"));
        data::exec(lab.db(), QStringLiteral("update laborato set senhadb = 'clara', senhaalvaro = 'antiga'"));

        data::LabSettings s = service.load();
        QCOMPARE(s.text("SENHADB"), QString("clara")); // clear text of an older installation
        s.values["USAR_LOGOMARCA"] = data::kUnchecked;
        s.values["USAR_ASSINATURA"] = data::kChecked;
        s.values["RELATORIOS"] = QStringLiteral("/home/lab/Relatorios/Cor/");
        s.values["EMAILSENHA"] = QStringLiteral("Segredo#1");
        s.values.remove("SENHADB"); // not typed again: kept
        s.values["SENHAALVARO"] = QString();
        service.save(s);

        QVERIFY(stored(lab.db(), "LOGOMARCA").isNull());
        QCOMPARE(stored(lab.db(), "ASSINATURA").toString(), QString("/srv/Lab/assinatura.jpg"));
        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), QString("/home/lab/Relatorios/Cor/"));
        QCOMPARE(stored(lab.db(), "SENHADB").toString(), QString("clara"));
        QVERIFY(stored(lab.db(), "SENHAALVARO").isNull());
        const QString mail = stored(lab.db(), "EMAILSENHA").toString();
        QVERIFY(data::SecretBox::isSealed(mail));
        QCOMPARE(data::SecretBox(lab.keyPath()).reveal(mail), QString("Segredo#1"));
        QCOMPARE(service.load().text("EMAILSENHA"), QString("Segredo#1"));

        // A password too long for its column even sealed is refused whole.
        s.values["EMAILSENHA"] = QString(120, QChar(u'ç'));
        s.values["TITULO1"] = QStringLiteral("NÃO GRAVADO");
        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.save(s));
        QVERIFY(stored(lab.db(), "TITULO1").toString() != QString("NÃO GRAVADO"));
    }

    // A password sealed at another workstation cannot be shown here; saving
    // the other settings must not wipe it.
    void secretOfAnotherWorkstationIsKept()
    {
        AdminLab lab;
        const QString foreign = data::SecretBox(lab.file("outra.key")).seal(QStringLiteral("de-la"));
        data::exec(lab.db(), QStringLiteral("update laborato set emailsenha = :v"), {{":v", foreign}});
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        auto *password = boxOf<QLineEdit>(form, "EMAILSENHA");
        QVERIFY(password->text().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(!password->placeholderText().isEmpty());
        boxOf<QLineEdit>(form, "TITULO1")->setText(QStringLiteral("LAB NOVO"));
        QVERIFY(form.save());
        QCOMPARE(stored(lab.db(), "EMAILSENHA").toString(), foreign);
        QCOMPARE(stored(lab.db(), "TITULO1").toString(), QString("LAB NOVO"));
        QVERIFY(sink.messages.isEmpty());
    }

    void requiresTheSettingsRight()
    {
        AdminLab lab;
        lab.context.setUser(QStringLiteral("CAIXA"));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, ui::TFrmconfig(lab.context, nullptr, data::SecretBox(lab.keyPath())));
    }

    // A logo file that disappeared: the reader's error, and the form opens
    // without that preview; a chosen picture is stored before any "Gravar";
    // "Gravar" with "Usar Logomarca" unchecked empties it.
    void picturesOnTheForm()
    {
        AdminLab lab;
        const QString signature = picture(lab, "Assinatura Dr.jpg");
        data::exec(lab.db(), QStringLiteral("update laborato set usar_logomarca = 'X', logomarca = :vl, "
                                            "usar_assinatura = 'X', assinatura = :va"),
                   {{":vl", lab.file("sumiu.jpg")}, {":va", signature}});
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QCOMPARE(form.pages()->currentIndex(), 0);
        QCOMPARE(form.pages()->tabText(2), QString("Configurações III"));
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.kinds.front(), ui::MessageKind::Error);
        QVERIFY(sink.messages.front().contains(lab.file("sumiu.jpg")));
        QVERIFY(form.logoPreview()->pixmap().isNull());
        QVERIFY(!form.signaturePreview()->pixmap().isNull());

        const QString logo = picture(lab, "Logo Novo.jpg");
        QVERIFY(form.setPicture(data::Picture::Logo, logo));
        QCOMPARE(stored(lab.db(), "LOGOMARCA").toString(), logo);
        QVERIFY(!form.logoPreview()->pixmap().isNull());

        // Not a picture: the error, and nothing stored.
        QFile text(lab.file("nota.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("texto");
        text.close();
        QVERIFY(!form.setPicture(data::Picture::Logo, text.fileName()));
        QCOMPARE(stored(lab.db(), "LOGOMARCA").toString(), logo);

        boxOf<QCheckBox>(form, "USAR_LOGOMARCA")->setChecked(false);
        QVERIFY(form.save());
        QVERIFY(stored(lab.db(), "LOGOMARCA").isNull());
        QCOMPARE(stored(lab.db(), "USAR_LOGOMARCA").toString(), QString("."));
        QCOMPARE(stored(lab.db(), "ASSINATURA").toString(), signature);
        QVERIFY(form.logoPreview()->pixmap().isNull());
        QVERIFY(!form.signaturePreview()->pixmap().isNull());
    }

    // Boxes write their columns as typed (paths keep their capitals; the
    // site and support-laboratory boxes turn to lower case); the main
    // window's copy of the row keeps the old values until it is re-read.
    void boxesOnTheForm()
    {
        AdminLab lab;
        const QString before = lab.context.reportsFolder();
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QVERIFY(boxOf<QLineEdit>(form, "CODNET")->isReadOnly());
        QCOMPARE(form.postsButton() != nullptr, ui::screens().has(ui::Screen::TFrmPosto));

        auto *reports = boxOf<QComboBox>(form, "RELATORIOS");
        QCOMPARE(reports->count(), 5);
        reports->setEditText(QStringLiteral("/home/Lab/RelMono/"));
        QTest::keyClicks(boxOf<QLineEdit>(form, "BACKUP"), "/srv/Backup/Lab.FBK");
        QTest::keyClicks(boxOf<QLineEdit>(form, "SITE"), "WWW.Lab.COM");
        QTest::keyClicks(boxOf<QLineEdit>(form, "SENHADB"), "Apoio9");
        boxOf<QComboBox>(form, "ORDEM")->setCurrentText("ALFABETICA");
        boxOf<QLineEdit>(form, "ET_QUANT")->setText("2");
        QVERIFY(form.save());

        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), QString("/home/Lab/RelMono/"));
        QCOMPARE(stored(lab.db(), "BACKUP").toString(), QString("/srv/Backup/Lab.FBK"));
        QCOMPARE(stored(lab.db(), "SITE").toString(), QString("www.lab.com"));
        QCOMPARE(stored(lab.db(), "ORDEM").toString(), QString("ALFABETICA"));
        QCOMPARE(stored(lab.db(), "ET_QUANT").toDouble(), 2.0);
        QCOMPARE(data::SecretBox(lab.keyPath()).reveal(stored(lab.db(), "SENHADB").toString()), QString("apoio9"));
        QCOMPARE(lab.context.reportsFolder(), before);
        lab.context.rereadSettings();
        QCOMPARE(lab.context.reportsFolder(), QString("/home/Lab/RelMono/"));

        boxOf<QLineEdit>(form, "ET_QUANT")->setText("duas");
        QVERIFY(!form.save());
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(stored(lab.db(), "ET_QUANT").toDouble(), 2.0);
    }

    // The settings screen opens within the screen; its pages scroll.
    void fitsTheScreen()
    {
        AdminLab lab;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize room = ui::roomOnScreen(&form);
        QVERIFY2(form.height() <= room.height(), qPrintable(QString::number(form.height())));
        QVERIFY(form.width() <= room.width());
        auto *page = qobject_cast<QScrollArea *>(form.findChild<QTabWidget *>()->currentWidget());
        QVERIFY(page);
        QVERIFY(page->widget()->height() >= page->widget()->minimumSizeHint().height());
    }

    // Numbers that result printing and e-mail read later are checked when
    // typed: a clear message naming the box, and nothing written.
    void numbersAreRefusedWhenTyped_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("port text") << "SMTPPORTA" << "smtp" << "A \"Porta SMTP\" deve ser um número inteiro entre 1 e 65535 (por exemplo 587).";
        QTest::newRow("port out of range") << "SMTPPORTA" << "70000" << "A \"Porta SMTP\" deve ser um número inteiro entre 1 e 65535 (por exemplo 587).";
        QTest::newRow("port") << "SMTPPORTA" << "587" << "";
        QTest::newRow("timeout text") << "TIMEOUT" << "30s" << "O \"Tempo Timeout\" deve ser um número inteiro de segundos (por exemplo 30).";
        QTest::newRow("timeout empty") << "TIMEOUT" << "" << "";
        QTest::newRow("negative width") << "ET_LAG" << "-10" << "A \"Largura\" da etiqueta deve ser um número de milímetros, zero ou maior.";
        QTest::newRow("height text") << "ET_ALT" << "alta" << "A \"Altura\" da etiqueta deve ser um número de milímetros, zero ou maior.";
        QTest::newRow("height with comma") << "ET_ALT" << "25,5" << "";
        QTest::newRow("negative quantity") << "ET_QUANT" << "-1" << "A quantidade de etiquetas (\"Qte\") não pode ser negativa.";
    }
    void numbersAreRefusedWhenTyped()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        AdminLab lab;
        const QVariant before = stored(lab.db(), column.toLatin1().constData());
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        boxOf<QLineEdit>(form, column.toLatin1().constData())->setText(typed);
        QCOMPARE(form.save(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(sink.messages.isEmpty());
            return;
        }
        QCOMPARE(sink.messages, QStringList{message});
        QCOMPARE(stored(lab.db(), column.toLatin1().constData()), before);
    }

    // "Configurar Postos" is offered once the collection posts screen is
    // registered, and opens it.
    void postsButtonOpensThePostsScreen()
    {
        static int opened = 0;
        ui::screens().add(ui::Screen::TFrmPosto, [](QWidget *, ui::AppContext &) { ++opened; });
        AdminLab lab;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QVERIFY(form.postsButton());
        QCOMPARE(form.postsButton()->text(), QString("Configurar Postos"));
        form.postsButton()->click();
        QCOMPARE(opened, 1);
    }

    void registrationCounter()
    {
        AdminLab lab;
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()));
        data::exec(lab.db(), QStringLiteral("update codigos set codlab = 41"));
        RecordingSink sink;
        ui::TFrmRglab form(service);
        QCOMPARE(form.windowTitle(), QString("R G L A B"));
        QCOMPARE(form.counterBox()->text(), QString("41"));

        form.counterBox()->clear();
        form.saveButton()->click();
        QCOMPARE(sink.messages, QStringList{"Não posso gravar um registro incompleto!"});
        QCOMPARE(data::scalar(lab.db(), "select codlab from codigos").toInt(), 41);

        form.cancelButton()->click();
        QCOMPARE(form.counterBox()->text(), QString("41"));
        QTest::keyClicks(form.counterBox(), "9");
        form.saveButton()->click();
        QCOMPARE(data::scalar(lab.db(), "select codlab from codigos").toInt(), 419);
        QCOMPARE(sink.messages.size(), 1);
    }
};

QV_TEST(SettingsTest)
#include "tst_settings.moc"
