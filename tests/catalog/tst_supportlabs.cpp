// The exam's support-laboratory columns: what the exam editor refuses, and
// that what it saves is what requisition entry marks and the Pardini and DB
// batches write.
#include "catalogfixture.h"
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "refusal.h"
#include "testregistry.h"

#include "data/catalog/exams.h"
#include "data/exchange/supportbatch.h"
#include "data/requisitionwriter.h"
#include "ui/common/casebox.h"
#include "ui/results/tfrmexames.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::CatalogDb;
using qvtest::RecordingSink;
using qvtest::refusalOf;
using qvtest::tooLong;

namespace {

QString support(const CatalogDb &lab)
{
    QSqlQuery q = data::exec(lab.db(), "select pardini, codpardini, matpardini, db, coddb, matdb from exame");
    QStringList cells;
    while (q.next())
        for (int i = 0; i < 6; ++i)
            cells << q.value(i).toString();
    return cells.join('|');
}

} // namespace

class ExamSupportLabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A flag "SIM" without the exam's code there wrote a batch line with an
    // empty code; a text longer than its column was cut or refused in
    // English. Refused the same for a new exam and an existing one.
    void flagsCodesAndWidths_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("refusal");
        const QString pardiniCode = "O campo \"Código Pardini\" é obrigatório quando o exame é enviado ao Pardini.";
        QTest::newRow("Pardini, no code") << QVariantMap{{"PARDINI", "SIM"}, {"MATPARDINI", "SORO"}} << pardiniCode;
        QTest::newRow("Pardini, blank code") << QVariantMap{{"PARDINI", "SIM"}, {"CODPARDINI", "  "}} << pardiniCode;
        QTest::newRow("DB, no code") << QVariantMap{{"DB", "SIM"}, {"MATDB", "SORO"}}
                                     << "O campo \"Código DB\" é obrigatório quando o exame é enviado ao DB.";
        QTest::newRow("flag neither") << QVariantMap{{"DB", "X"}}
                                      << "O campo \"DB\" aceita SIM ou NAO; \"X\" não é nenhum dos dois.";
        QTest::newRow("Pardini material too long")
            << QVariantMap{{"PARDINI", "SIM"}, {"CODPARDINI", "HEMO"}, {"MATPARDINI", QString(11, u'Ã')}}
            << tooLong("Material Pardini", 10);
        QTest::newRow("DB code too long") << QVariantMap{{"CODDB", QString(21, 'D')}} << tooLong("Código DB", 20);
        QTest::newRow("code kept, not sent") << QVariantMap{{"PARDINI", "NAO"}, {"CODPARDINI", "HEMO"}} << "";
        QTest::newRow("both laboratories")
            << QVariantMap{{"PARDINI", "SIM"}, {"CODPARDINI", "HEMO"}, {"MATPARDINI", "SORO"},
                           {"DB", "SIM"},      {"CODDB", "HMG"},       {"MATDB", "SANGUE EDTA"}}
            << "";
    }
    void flagsCodesAndWidths()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QString, refusal);
        CatalogDb lab;
        const data::catalog::ExamService exams(lab.session());
        data::Record row{{"C_EXAME", "HP1"}, {"NOME", "HEMOGRAMA"}};
        row.insert(typed);
        QCOMPARE(refusalOf([&] { exams.save({}, row); }), refusal);
        QCOMPARE(lab.count("select count(*) from exame"), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty())
            return;
        exams.save({}, {{"C_EXAME", "HP1"}, {"NOME", "HEMOGRAMA"}, {"PARDINI", "NAO"}, {"DB", "NAO"}});
        const QString before = support(lab);
        QCOMPARE(refusalOf([&] { exams.save("HP1", row); }), refusal);
        QCOMPARE(support(lab), before);
    }

    // The editor's boxes reach the columns the batches read: a requisition
    // of the exam is marked for both laboratories, the Pardini batch writes
    // the exam's code and material there, and the DB lot lists it.
    void editorFeedsTheBatches()
    {
        CatalogDb lab;
        RecordingSink sink;
        data::exec(lab.db(), "update senhas set resultado = 'S' where usuario = 'CATALOGO'");
        lab.session().refreshRights();
        ui::TFrmExames editor(lab.context());
        editor.start(QVariant(), true);
        const auto &boxes = editor.supportBoxes();
        QCOMPARE(boxes.size(), size_t(2));
        editor.codeBox()->setText("HP1");
        editor.nameBox()->setText("HEMOGRAMA");
        boxes[0].flag->setChecked(true);
        QVERIFY(!editor.save());
        QCOMPARE(sink.messages.last(),
                 QString("O campo \"Código Pardini\" é obrigatório quando o exame é enviado ao Pardini."));
        QTest::keyClicks(boxes[0].code, "hemo&1");
        QTest::keyClicks(boxes[0].material, "soro");
        boxes[1].flag->setChecked(true);
        QTest::keyClicks(boxes[1].code, "hmg");
        QVERIFY(editor.save());
        QCOMPARE(support(lab), QString("SIM|HEMO&1|SORO|SIM|HMG|"));
        editor.start("HP1"); // read back into the boxes
        QVERIFY(boxes[0].flag->isChecked() && boxes[1].flag->isChecked());
        QCOMPARE(boxes[0].code->text(), QString("HEMO&1"));

        data::exec(lab.db(), "insert into posto (co_posto, no_posto, co_pacient) values ('01', 'CENTRAL', 0)");
        lab.plan("001", "PARTICULAR", "AMB", 1.0);
        data::NewRequisition r;
        r.lab = "01";
        r.nome = "REX";
        r.sexo = "M";
        r.cConv = "001";
        r.entered = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        r.exams = {"HP1"};
        const QString code = data::RequisitionWriter(lab.db()).add(r).codigoInt;

        QTemporaryDir folder;
        const data::exchange::SupportBatchService batches(lab.session());
        const data::exchange::SupportBatch pardini = batches.write(data::exchange::SupportLab::Pardini, folder.path());
        QCOMPARE(pardini.requisitions, QStringList{code});
        QVERIFY2(pardini.xml.contains("<Exame><CodExmApoio>HEMO&amp;1|1</CodExmApoio><CodExmLab>5520</CodExmLab>"
                                      "<DescMat>SORO</DescMat>"),
                 qPrintable(pardini.xml));
        const data::exchange::SupportBatch db = batches.write(data::exchange::SupportLab::Db, folder.path());
        QCOMPARE(db.requisitions, QStringList{code});
        QVERIFY2(db.xml.contains("<NumeroAtendimentoApoiado>" + code + "</NumeroAtendimentoApoiado>"), qPrintable(db.xml));
        // the form fits the screen (its boxes never ask for more than 1366 x
        // 768) and each of its buttons answers a key of its own
        QVERIFY(editor.minimumSizeHint().width() <= 1366 && editor.minimumSizeHint().height() <= 768 - 72);
        QCOMPARE(qvtest::keyProblems(&editor), QString());
    }
};
QV_TEST(ExamSupportLabsTest)


#include "tst_supportlabs.moc"
