// The laboratory settings: secrets sealed with the workstation key, the
// "Gravar" rules for logo and signature, pictures stored when chosen, paths
// kept as typed, the laboratory's codes and tax number checked, the report
// folders of the list given the shipped templates, the registration counter,
// and the main window's copy of the row left as it was.
#include "adminfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/reportfolders.h"
#include "data/settingsservice.h"
#include "ui/admin/tfrmconfig.h"
#include "ui/common/fitscreen.h"
#include "ui/admin/tfrmrglab.h"
#include "ui/common/screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QSettings>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace qv;
using qvtest::AdminLab;
using qvtest::RecordingSink;

namespace {

// Tests the laboratory settings through SecretBox, SettingsService, ReportFolders and the
// TFrmconfig and TFrmRglab forms, reading results straight from the laborato and codigos tables.
// SecretBox seals and reveals passwords with a key file per workstation. SettingsService loads a
// LabSettings map of column values, checks it and writes it whole, sealing password columns. The
// forms work through the service and report problems to a RecordingSink. initTestCase writes a
// temporary ini whose data folder holds the report sets the form offers.
QVariant stored(const QSqlDatabase &db, const QString &column)
{
    // The column name is pasted into the query text, so only fixed column names are passed here.
    return data::scalar(db, QStringLiteral("select %1 from laborato").arg(column));
}

QString picture(const AdminLab &lab, const QString &name)
{
    // Writes a real 40x20 JPEG that the form can load as a preview. Names may contain spaces.
    const QString path = lab.file(name);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(path, "JPG");
    return path;
}

template <class Box> Box *boxOf(const ui::TFrmconfig &form, const char *column)
{
    // Stops the whole run with qFatal when the form has no box for the column, or the box is
    // another widget type, instead of returning a null pointer.
    auto *b = qobject_cast<Box *>(form.box(QString::fromLatin1(column)));
    if (!b)
        qFatal("no box for %s", column);
    return b;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The report sets the form offers lie under this data folder, not
        // under the home of whoever runs the tests.
        const QString ini = QDir(m_home.path()).filePath("quorvane.ini");
        // pastas/dados in the temporary ini sets the data folder the report sets are looked for
        // under.
        QSettings(ini, QSettings::IniFormat).setValue("pastas/dados", QDir(m_home.path()).filePath("dados"));
        qputenv("QUORVANE_CONFIG", ini.toLocal8Bit());
    }
    void cleanupTestCase() { qunsetenv("QUORVANE_CONFIG"); }

    void secretsAreSealedWithTheWorkstationKey()
    {
        QTemporaryDir dir;
        // The key lives in a subfolder that does not exist yet. The permission checks below show
        // the key file gets created there, readable by its owner alone.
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
        // An empty value stays empty instead of being sealed.
        QCOMPARE(box.seal(QString()), QString());
        // Another workstation's key, or none, cannot read it.
        QVERIFY_THROWS_EXCEPTION(data::DbError, data::SecretBox(dir.filePath("outra.key")).reveal(sealed));
        // Sealing through the other box makes its key file exist. The refusal after this covers a
        // present but different key; the one before covers a key that did not exist.
        data::SecretBox(dir.filePath("outra.key")).seal(QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(data::DbError, data::SecretBox(dir.filePath("outra.key")).reveal(sealed));
        // A truncated sealed text is refused, not read back as clear text.
        QVERIFY_THROWS_EXCEPTION(data::DbError, box.reveal(sealed.left(20)));
    }

    void saveRules()
    {
        AdminLab lab;
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()));
        // storePicture writes the path at once, with no save.
        service.storePicture(data::Picture::Logo, QStringLiteral("/srv/Lab/Logo.JPG"));
        service.storePicture(data::Picture::Signature, QStringLiteral("/srv/Lab/assinatura.jpg"));
        // Clear values written by plain SQL stand for rows from an older installation.
        data::exec(lab.db(), QStringLiteral("update laborato set senhadb = 'clara', senhaalvaro = 'antiga'"));

        data::LabSettings s = service.load();
        QCOMPARE(s.text("SENHADB"), QString("clara")); // clear text of an older installation
        // With the logo unchecked, save empties LOGOMARCA; the checked signature keeps its stored
        // path.
        s.values["USAR_LOGOMARCA"] = data::kUnchecked;
        s.values["USAR_ASSINATURA"] = data::kChecked;
        s.values["RELATORIOS"] = QStringLiteral("/home/lab/Relatorios/Cor/");
        s.values["EMAILSENHA"] = QStringLiteral("Segredo#1");
        // A key taken out of the map leaves its column as stored. The empty SENHAALVARO right
        // after it is written as null instead.
        s.values.remove("SENHADB"); // not typed again: kept
        s.values["SENHAALVARO"] = QString();
        service.save(s);

        QVERIFY(stored(lab.db(), "LOGOMARCA").isNull());
        QCOMPARE(stored(lab.db(), "ASSINATURA").toString(), QString("/srv/Lab/assinatura.jpg"));
        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), QString("/home/lab/Relatorios/Cor/"));
        QCOMPARE(stored(lab.db(), "SENHADB").toString(), QString("clara"));
        QVERIFY(stored(lab.db(), "SENHAALVARO").isNull());
        // EMAILSENHA is stored sealed with the lab's key, and load() reveals it again.
        const QString mail = stored(lab.db(), "EMAILSENHA").toString();
        QVERIFY(data::SecretBox::isSealed(mail));
        QCOMPARE(data::SecretBox(lab.keyPath()).reveal(mail), QString("Segredo#1"));
        QCOMPARE(service.load().text("EMAILSENHA"), QString("Segredo#1"));

        // A password too long for its column even sealed is refused whole.
        s.values["EMAILSENHA"] = QString(120, QChar(u'ç'));
        // TITULO1 changes in the same map, so its old value afterwards shows that nothing of the
        // refused save was written.
        s.values["TITULO1"] = QStringLiteral("NÃO GRAVADO");
        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.save(s));
        QVERIFY(stored(lab.db(), "TITULO1").toString() != QString("NÃO GRAVADO"));
    }

    // A password sealed at another workstation cannot be shown here; saving
    // the other settings must not wipe it.
    void secretOfAnotherWorkstationIsKept()
    {
        AdminLab lab;
        // Sealed with a key other than the one the form gets, so the form cannot reveal it.
        const QString foreign = data::SecretBox(lab.file("outra.key")).seal(QStringLiteral("de-la"));
        data::exec(lab.db(), QStringLiteral("update laborato set emailsenha = :v"), {{":v", foreign}});
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        auto *password = boxOf<QLineEdit>(form, "EMAILSENHA");
        // The form shows the box empty, in password mode and with a placeholder. Saving with
        // nothing typed keeps the stored sealed text.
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
        // Without the settings right, the form's constructor throws AccessDenied.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, ui::TFrmconfig(lab.context, nullptr, data::SecretBox(lab.keyPath())));
    }

    // A logo file that disappeared: the reader's error, and the form opens
    // without that preview; a chosen picture is stored before any "Gravar";
    // "Gravar" with "Usar Logomarca" unchecked empties it.
    void picturesOnTheForm()
    {
        AdminLab lab;
        const QString signature = picture(lab, "Assinatura Dr.jpg");
        // The logo path names a file that was never created; the signature is a real picture.
        data::exec(lab.db(), QStringLiteral("update laborato set usar_logomarca = 'X', logomarca = :vl, "
                                            "usar_assinatura = 'X', assinatura = :va"),
                   {{":vl", lab.file("sumiu.jpg")}, {":va", signature}});
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QCOMPARE(form.pages()->currentIndex(), 0);
        QCOMPARE(form.pages()->tabText(2), QString("Configurações III"));
        // Opening the form reports one error, naming the missing file, and leaves only the logo
        // preview empty.
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.kinds.front(), ui::MessageKind::Error);
        QVERIFY(sink.messages.front().contains(lab.file("sumiu.jpg")));
        QVERIFY(form.logoPreview()->pixmap().isNull());
        QVERIFY(!form.signaturePreview()->pixmap().isNull());

        const QString logo = picture(lab, "Logo Novo.jpg");
        // setPicture stores the path at once and loads the preview. For a file that is not an
        // image it returns false and stores nothing.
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
        // An unchecked box is stored as "."; saving also clears LOGOMARCA and its preview while
        // the signature stays.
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
        // The context's copy of the reports folder, taken before the save to show that the save
        // does not refresh it.
        const QString before = lab.context.reportsFolder();
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QTest::keyClicks(boxOf<QLineEdit>(form, "CODNET"), "ab12");
        QTest::keyClicks(boxOf<QLineEdit>(form, "CNPJ"), "11222333000181");
        // The posts button exists only while TFrmPosto is registered in the shared registry, which
        // a later test in this class adds.
        QCOMPARE(form.postsButton() != nullptr, ui::screens().has(ui::Screen::TFrmPosto));

        auto *reports = boxOf<QComboBox>(form, "RELATORIOS");
        // Five entries are offered; the test then types its own path instead of picking one.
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
        // ET_QUANT is numeric in the table, so it is compared as a double.
        QCOMPARE(stored(lab.db(), "ET_QUANT").toDouble(), 2.0);
        // CODNET is turned to capitals (ab12 becomes AB12), and the bare CNPJ gets its
        // punctuation: 11222333000181 becomes 11.222.333/0001-81.
        QCOMPARE(stored(lab.db(), "CODNET").toString(), QString("AB12"));
        QCOMPARE(stored(lab.db(), "CNPJ").toString(), QString("11.222.333/0001-81"));
        // The support-laboratory password is sealed after being lowered: Apoio9 reveals as apoio9.
        QCOMPARE(data::SecretBox(lab.keyPath()).reveal(stored(lab.db(), "SENHADB").toString()), QString("apoio9"));
        QCOMPARE(lab.context.reportsFolder(), before);
        lab.context.rereadSettings();
        QCOMPARE(lab.context.reportsFolder(), QString("/home/Lab/RelMono/"));

        // A quantity that is not a number makes save() fail with one message, and the stored 2
        // stays.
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
        // The page content is at least its minimum size hint tall, so the page scrolls instead of
        // squeezing its boxes.
        QVERIFY(page->widget()->height() >= page->widget()->minimumSizeHint().height());
    }

    // Numbers that result printing and e-mail read later are checked when
    // typed: a clear message naming the box, and nothing written.
    void numbersAreRefusedWhenTyped_data()
    {
        // Each row gives a column, the text put in its box, and the exact message, or an empty
        // message when the value is accepted. An empty timeout and a height written with a decimal
        // comma (25,5) are accepted.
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
        // Read before the form opens, so a refused save can be shown to leave it unchanged.
        const QVariant before = stored(lab.db(), column.toLatin1().constData());
        RecordingSink sink;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        boxOf<QLineEdit>(form, column.toLatin1().constData())->setText(typed);
        // save() returns true exactly when no message is expected.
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
        // A static counter lets the captureless lambda count the openings.
        static int opened = 0;
        ui::screens().add(ui::Screen::TFrmPosto, [](QWidget *, ui::AppContext &) { ++opened; });
        AdminLab lab;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        QVERIFY(form.postsButton());
        // The & makes P the button's Alt key.
        QCOMPARE(form.postsButton()->text(), QString("Configurar &Postos"));
        form.postsButton()->click();
        QCOMPARE(opened, 1);
    }

    void registrationCounter()
    {
        AdminLab lab;
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()));
        // codigos.codlab holds the counter the form shows.
        data::exec(lab.db(), QStringLiteral("update codigos set codlab = 41"));
        RecordingSink sink;
        ui::TFrmRglab form(service);
        QCOMPARE(form.windowTitle(), QString("R G L A B"));
        QCOMPARE(form.counterBox()->text(), QString("41"));

        // Saving with the counter emptied is refused with one message, and the stored 41 stays.
        form.counterBox()->clear();
        form.saveButton()->click();
        QCOMPARE(sink.messages, QStringList{"Não posso gravar um registro incompleto!"});
        QCOMPARE(data::scalar(lab.db(), "select codlab from codigos").toInt(), 41);

        // Cancel puts back the stored 41. Typing 9 after it gives 419, which save writes with no
        // further message.
        form.cancelButton()->click();
        QCOMPARE(form.counterBox()->text(), QString("41"));
        QTest::keyClicks(form.counterBox(), "9");
        form.saveButton()->click();
        QCOMPARE(data::scalar(lab.db(), "select codlab from codigos").toInt(), 419);
        QCOMPARE(sink.messages.size(), 1);
    }

    // "Nome na Net", "Código Net" and "CNPJ" are written only as the
    // laboratory's identity allows, by a user with the settings right; a
    // refusal names the field and writes nothing, not even the other boxes.
    void identityRefusals_data()
    {
        // When refused is false, result is the text stored after the save; when true, it is the
        // exact refusal, which quotes the text as typed. A CNPJ is trimmed, punctuated and put in
        // capitals (12abc34501de35 becomes 12.ABC.345/01DE-35). A wrong first or second check
        // digit, a single repeated digit, 13 characters, or a letter as check digit is refused.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // stored value, or the refusal when `refused`
        QTest::addColumn<bool>("refused");
        const QString wrongCnpj = "O campo \"CNPJ\" não é um CNPJ válido: \"%1\" (confira os dígitos verificadores).";
        QTest::newRow("cnpj punctuated") << "ADMIN" << "CNPJ" << "11.222.333/0001-81" << "11.222.333/0001-81" << false;
        QTest::newRow("cnpj bare") << "ADMIN" << "CNPJ" << " 11222333000181 " << "11.222.333/0001-81" << false;
        QTest::newRow("cnpj alphanumeric") << "ADMIN" << "CNPJ" << "12abc34501de35" << "12.ABC.345/01DE-35" << false;
        QTest::newRow("cnpj emptied") << "ADMIN" << "CNPJ" << "" << "" << false;
        QTest::newRow("cnpj first digit") << "ADMIN" << "CNPJ" << "11.222.333/0001-91"
                                          << wrongCnpj.arg("11.222.333/0001-91") << true;
        QTest::newRow("cnpj second digit") << "ADMIN" << "CNPJ" << "11222333000182" << wrongCnpj.arg("11222333000182")
                                           << true;
        QTest::newRow("cnpj one digit repeated") << "ADMIN" << "CNPJ" << "00.000.000/0000-00"
                                                 << wrongCnpj.arg("00.000.000/0000-00") << true;
        QTest::newRow("cnpj short") << "ADMIN" << "CNPJ" << "1122233300018" << wrongCnpj.arg("1122233300018") << true;
        QTest::newRow("cnpj letter as check digit") << "ADMIN" << "CNPJ" << "12ABC34501DE3A"
                                                    << wrongCnpj.arg("12ABC34501DE3A") << true;
        QTest::newRow("codnet capitals") << "ADMIN" << "CODNET" << "ab12" << "AB12" << false;
        QTest::newRow("codnet too long") << "ADMIN" << "CODNET" << "ABCDE"
                                         << "O campo \"Código Net\" aceita no máximo 4 caracteres: o número de registro "
                                            "do animal é o Código Net seguido de seis algarismos."
                                         << true;
        QTest::newRow("codnet leaves its folder") << "ADMIN" << "CODNET" << "../A"
                                                  << "O campo \"Código Net\" aceita apenas letras sem acento e "
                                                     "algarismos: ele faz parte dos nomes dos arquivos trocados com "
                                                     "o site, os postos e os laboratórios de apoio."
                                                  << true;
        QTest::newRow("labnet capitals") << "ADMIN" << "LABNET" << "Lab Vet" << "LAB VET" << false;
        QTest::newRow("labnet too long") << "ADMIN" << "LABNET" << QString(31, 'N')
                                         << "O campo \"Nome na Net\" aceita no máximo 30 caracteres." << true;
        QTest::newRow("no right") << "CAIXA" << "CNPJ" << "11.222.333/0001-81" << "Usuário sem acesso a esta função!"
                                  << true;
    }
    void identityRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(bool, refused);
        AdminLab lab;
        // Fixed starting values, so each before-value and the unchanged TITULO1 have something
        // known to compare against.
        data::exec(lab.db(), "update laborato set titulo1 = 'ANTES', cnpj = '12.345.678/0001-95', codnet = 'QV', "
                             "labnet = 'QUORVANE'");
        const QVariant before = stored(lab.db(), column);
        // A separate Session for the row's user, with its rights loaded, so CAIXA is tried without
        // changing lab.context.
        data::Session session(lab.db(), user);
        session.refreshRights();
        QString refusal;
        try {
            // Building the service is inside the try, so a Refusal thrown there or by save() is
            // caught the same way.
            const data::SettingsService service(session, data::SecretBox(lab.keyPath()));
            data::LabSettings s = service.load();
            s.values["TITULO1"] = QStringLiteral("DEPOIS");
            s.values[column] = typed;
            service.save(s);
        } catch (const data::Refusal &e) {
            refusal = e.text();
        }
        if (refused) {
            QCOMPARE(refusal, result);
            QCOMPARE(stored(lab.db(), column), before);
            QCOMPARE(stored(lab.db(), "TITULO1").toString(), QString("ANTES"));
        } else {
            QCOMPARE(refusal, QString());
            // Compared through data::text, so the emptied CNPJ row can expect an empty string.
            QCOMPARE(data::text(stored(lab.db(), column)), result);
            QCOMPARE(stored(lab.db(), "TITULO1").toString(), QString("DEPOIS"));
        }
    }

    // A code or tax number stored before these checks, left as it is, does
    // not keep the other settings from being written.
    void storedIdentityIsNotCheckedAgain()
    {
        AdminLab lab;
        // CODNET ABCDEFG is longer than the four characters accepted when typed.
        data::exec(lab.db(), "update laborato set cnpj = '12.345.678/0001-90', codnet = 'ABCDEFG'");
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()));
        data::LabSettings s = service.load();
        s.values["TITULO1"] = QStringLiteral("NOVO");
        // Identity values left as loaded are not checked again, so this save succeeds.
        service.save(s);
        QCOMPARE(stored(lab.db(), "TITULO1").toString(), QString("NOVO"));
        QCOMPARE(stored(lab.db(), "CNPJ").toString(), QString("12.345.678/0001-90"));
        QCOMPARE(stored(lab.db(), "CODNET").toString(), QString("ABCDEFG"));
        // A changed CODNET is checked, and ABCDEFGH is refused.
        s.values["CODNET"] = QStringLiteral("ABCDEFGH");
        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.save(s));
    }

    // A report set of the list gets the shipped templates the first time it
    // is written as the reports folder: what the laboratory keeps there
    // (under any spelling) stays as it is, nothing half copied is left, and
    // the copies can be edited. A folder typed by hand is written as typed.
    void reportSetGetsTheShippedTemplates()
    {
        AdminLab lab;
        QTemporaryDir shipped;
        // The three shipped templates are made read-only, so the test also shows that the copies
        // come out writable.
        for (const char *name : {"frlaudos.fr3", "frtodos.fr3", "frOrcam.fr3"}) {
            QVERIFY(QFile::copy(QStringLiteral(QV_REPORTS_DIR "/") + QLatin1String(name),
                                QDir(shipped.path()).filePath(QLatin1String(name))));
            QFile::setPermissions(QDir(shipped.path()).filePath(QLatin1String(name)), QFileDevice::ReadOwner);
        }
        const data::ReportFolders folders(lab.file("dados"), shipped.path());
        // choices() is every set plus an empty entry for a folder typed by hand.
        QCOMPARE(folders.choices(), folders.sets() + QStringList{QString()});
        const QString set = folders.sets().at(0);
        QVERIFY(set.endsWith("/RELMONO/FULL/"));
        QVERIFY(QDir().mkpath(set));
        // The laboratory's own FRLAUDOS.FR3, spelled in capitals, counts as frlaudos.fr3, so the
        // shipped one is not copied over it.
        QFile own(set + "FRLAUDOS.FR3");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("o modelo do laboratório");
        own.close();

        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()), folders);
        data::LabSettings s = service.load();
        s.values["RELATORIOS"] = set;
        service.save(s);
        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), set);
        // Hidden files are listed too, so a leftover partial copy would show. Only the lab's file
        // and the two templates it lacked are there.
        QCOMPARE(QDir(set).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"FRLAUDOS.FR3", "frOrcam.fr3", "frtodos.fr3"}));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("o modelo do laboratório"));
        QFile copy(set + "frtodos.fr3");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile original(QDir(shipped.path()).filePath("frtodos.fr3"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        // Copied from a read-only original, yet writable by its owner.
        QVERIFY(copy.permissions() & QFileDevice::WriteOwner);

        // typed by hand: not one of the sets, nothing made there
        s.values["RELATORIOS"] = lab.file("minha pasta/");
        service.save(s);
        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), lab.file("minha pasta/"));
        // A hand-typed path is stored as typed, and no folder is created for it.
        QVERIFY(!QFileInfo::exists(lab.file("minha pasta")));
    }

    // A set that cannot be given the templates is not offered, and written
    // anyway (typed) it is refused naming the folder, the row left as it was.
    void reportSetThatCannotBeFilled_data()
    {
        // Two ways a set cannot be filled: the data folder is a plain file, or there are no
        // shipped templates.
        QTest::addColumn<bool>("dataFolderIsAFile");
        QTest::addColumn<bool>("shippedEmpty");
        QTest::newRow("data folder is a file") << true << false;
        QTest::newRow("no shipped templates") << false << true;
    }
    void reportSetThatCannotBeFilled()
    {
        QFETCH(bool, dataFolderIsAFile);
        QFETCH(bool, shippedEmpty);
        AdminLab lab;
        QTemporaryDir shipped;
        if (!shippedEmpty)
            QVERIFY(QFile::copy(QStringLiteral(QV_REPORTS_DIR "/frlaudos.fr3"), QDir(shipped.path()).filePath("frlaudos.fr3")));
        if (dataFolderIsAFile) {
            QFile file(lab.file("dados"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const data::ReportFolders folders(lab.file("dados"), shipped.path());
        // No set can be filled, so only the empty hand-typed entry is offered.
        QCOMPARE(folders.choices(), QStringList{QString()});
        data::exec(lab.db(), "update laborato set relatorios = '/antes/'");
        const data::SettingsService service(lab.context.session(), data::SecretBox(lab.keyPath()), folders);
        data::LabSettings s = service.load();
        // The third set, written as if typed, although it is not offered.
        s.values["RELATORIOS"] = folders.sets().at(2);
        QString refusal;
        try {
            service.save(s);
        } catch (const data::Refusal &e) {
            refusal = e.text();
        }
        // The refusal quotes the set's path, and RELATORIOS keeps /antes/.
        QVERIFY2(refusal.contains(QString("\"%1\"").arg(folders.sets().at(2))), qPrintable(refusal));
        QCOMPARE(stored(lab.db(), "RELATORIOS").toString(), QString("/antes/"));
    }

    // Every button has a key of its own, Tab walks the first page in reading
    // order, and Enter in a box moves on as Tab does.
    void keyboardAlone()
    {
        AdminLab lab;
        ui::TFrmconfig form(lab.context, nullptr, data::SecretBox(lab.keyPath()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QList<QKeySequence> keys;
        // Collects each button's Alt key from the & in its text, skipping the exit button (found
        // by its Sair tooltip) and the tab bar's own buttons.
        for (QAbstractButton *b : form.findChildren<QAbstractButton *>()) {
            if (b->toolTip() == QStringLiteral("Sair") || qobject_cast<QTabBar *>(b->parentWidget()))
                continue;
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            // Every other button needs a mnemonic that no other button uses.
            QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(b->text()));
            keys << key;
        }
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget *first = form.box("TITULO1");
        // TITULO1 holds the focus once the window is active.
        QCOMPARE(QApplication::focusWidget(), first);
        QStringList walked;
        // Return on even i, Tab on odd i, recording the focused box after each. The walk visits
        // the ten boxes in order only if Return moves on as Tab does.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Tab : Qt::Key_Return);
            for (const QString column : {"TITULO2", "ENDERECO", "TELEFONE", "LABNET", "CODNET", "CNPJ", "FRASE",
                                         "SITE", "RESP1", "CRF1"})
                if (QApplication::focusWidget() == form.box(column))
                    walked << column;
        }
        QCOMPARE(walked, (QStringList{"TITULO2", "ENDERECO", "TELEFONE", "LABNET", "CODNET", "CNPJ", "FRASE", "SITE",
                                      "RESP1", "CRF1"}));
        // Alt+G writes, wherever the focus is (the button shows pressed a moment first)
        boxOf<QLineEdit>(form, "CODNET")->setText("ZZ");
        // Alt+G goes to the form, not to the focused box. QTRY_COMPARE waits because the write
        // lands only after the button has shown pressed.
        QTest::keyClick(&form, Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(stored(lab.db(), "CODNET").toString(), QString("ZZ"));
    }

private:
    QTemporaryDir m_home;
};

QV_TEST(SettingsTest)
#include "tst_settings.moc"
