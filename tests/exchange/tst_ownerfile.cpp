// Files holding personal data or secrets: readable by their owner only from
// the moment they exist, whatever the process's umask, replacing the
// destination only when whole.
#include "testfiles.h"
#include "testregistry.h"

#include "core/exchange/ownerfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qv::core::exchange;
using qvtest::fileMode;

namespace {

// The process's umask for the length of a test: 0 lets every permission a
// file is created with show.
class Umask {
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

class OwnerFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // While it is written the only new file in the folder is the temporary
    // one, already 0600, and the destination keeps its old content; after
    // the commit the destination is the new content, 0600, also when an
    // older copy was readable by all.
    void ownerOnlyFromTheStart()
    {
        const Umask open(0);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("QV02PC.xml"));
        QVERIFY(qvtest::writeFile(path, "antigo"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));

        OwnerOnlyFile file(path);
        QVERIFY2(file.open(), qPrintable(file.errorString()));
        QCOMPARE(file.device().write("<registro>"), qint64(10));
        const QStringList during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(during.size(), 2);
        for (const QString &name : during)
            if (name != QLatin1String("QV02PC.xml"))
                QCOMPARE(fileMode(dir.filePath(name)), 0600);
        QCOMPARE(qvtest::readAll(path), QByteArray("antigo"));

        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        QCOMPARE(qvtest::readAll(path), QByteArray("<registro>"));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QV02PC.xml")});

        QString why;
        QVERIFY(writeOwnerOnly(dir.filePath(QStringLiteral("novo.csv")), "a;b\r\n", &why));
        QCOMPARE(fileMode(dir.filePath(QStringLiteral("novo.csv"))), 0600);
    }

    // A file that cannot be written leaves the destination as it was, no
    // temporary file behind, and says why in Portuguese.
    void failuresLeaveTheDestination()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString why;
        QVERIFY(!writeOwnerOnly(dir.filePath(QStringLiteral("falta/arquivo.xml")), "x", &why));
        QCOMPARE(why, QStringLiteral("a pasta ou o arquivo não existe"));

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.xml")));
        QVERIFY(!writeOwnerOnly(dir.filePath(QStringLiteral("pasta.xml")), "x", &why));
        QCOMPARE(why, QStringLiteral("já existe uma pasta com esse nome"));

        const QString kept = dir.filePath(QStringLiteral("guardado.xml"));
        QVERIFY(qvtest::writeFile(kept, "antigo"));
        {
            OwnerOnlyFile file(kept);
            QVERIFY(file.open());
            file.device().write("pela metade");
        } // never committed
        QCOMPARE(qvtest::readAll(kept), QByteArray("antigo"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("guardado.xml")});
    }
};

QV_TEST(OwnerFileTest)
#include "tst_ownerfile.moc"
