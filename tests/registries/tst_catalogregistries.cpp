// The catalog's small registries (sections, materials, priorities,
// abbreviations): what each save and delete writes or refuses, with the
// refusal's text, and that a refusal leaves the table as it was; then their
// screens, from the list to the editor and back.
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "refusal.h"
#include "registryfixture.h"
#include "testregistry.h"

#include "data/registries/catalogregistries.h"
#include "ui/common/picker.h"
#include "ui/registries/catalogregistryforms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace qv::data;
using namespace qv::data::registries;
using qvtest::refusalOf;
using qvtest::tooLong;
using qvtest::Registries;

namespace {

// Exam HEMO in section HEM collected as SORO, with the phrase NEGATIVO in a
// result of requisition 01-0000000007; BIO, URINA, POSITIVO used nowhere.
void fill(const Registries &t)
{
    t.run("insert into secao (c_secao, descricao) values ('HEM', 'HEMATOLOGIA')");
    t.run("insert into secao (c_secao, descricao) values ('BIO', 'BIOQUIMICA')");
    t.run("insert into material (material) values ('SORO')");
    t.run("insert into material (material) values ('URINA')");
    t.run("insert into prior (item) values ('UR')");
    // Only HEMO points at a section and a material, so HEM and SORO are in use while BIO and URINA
    // are free; GLI has neither.
    t.run("insert into exame (c_exame, nome, c_secao, material) values ('HEMO', 'HEMOGRAMA', 'HEM', 'SORO')");
    t.run("insert into exame (c_exame, nome) values ('GLI', 'GLICOSE')");
    t.run("insert into abrev (c_exame, c_abrev, descricao) values ('HEMO', 'NEG', 'NEGATIVO')");
    t.run("insert into abrev (c_exame, c_abrev, descricao) values ('HEMO', 'POS', 'POSITIVO')");
    t.run("insert into resultdia (codigo_int, c_exame, descricao) values ('01-0000000007', 'HEMO', 'HEMOGRAMA')");
    // This result holds NEGATIVO under HEMO, which is what makes abbreviation NEG refuse changes
    // and deletion.
    t.run("insert into result (codigo_int, c_exame, controle, resultado) values ('01-0000000007', 'HEMO', 1, "
          "'NEGATIVO')");
    // the same phrase in another exam's result does not use HEMO's
    t.run("insert into result (codigo_int, c_exame, controle, resultado) values ('01-0000000007', 'GLI', 1, "
          "'POSITIVO')");
}

// Picks the service for a table name; any name but secao, material or prior, abrev included, gets
// the abbreviation service.
std::unique_ptr<CatalogRowService> serviceOf(const QString &registry, const Session &session)
{
    if (registry == "secao")
        return std::make_unique<SectionService>(session);
    if (registry == "material")
        return std::make_unique<MaterialService>(session);
    if (registry == "prior")
        return std::make_unique<PriorityService>(session);
    return std::make_unique<AbbreviationRegistryService>(session);
}

// A key as the case names it: an abbreviation by its code, the rest as is.
QVariant keyOf(const Registries &t, const QString &registry, const QString &named)
{
    // An empty name gives a null key, which the save cases use for a new row.
    if (named.isEmpty())
        return {};
    // Abbreviations are keyed by their controle column, not by their code, so the code the case
    // names is turned into that row's controle.
    if (registry == "abrev")
        return t.value("select controle from abrev where c_abrev = :v", {{":v", named}});
    return named;
}

// Every row of a table, as text, sorted.
QStringList rowsOf(const Registries &t, const QString &table)
{
    QStringList out;
    QSqlQuery q = exec(t.db(), "select * from " + table);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString().trimmed();
        out << cells.join('|');
    }
    // Sorted, so the comparison does not depend on the order in which the query returns rows.
    out.sort();
    return out;
}

// Shared by every case that leaves a required field empty or blank.
const QString kIncomplete = "Não posso gravar um registro incompleto!";

// Runs `act` on the next modal window of type Dialog once it is active (a
// key it is sent then reaches its shortcuts), as soon as it opens.
template <class Dialog> void whenModal(std::function<void(Dialog *)> act, int tries = 200)
{
    // The act is queued on a timer because the click that opens the dialog blocks in the dialog's
    // event loop, so this must be called before that click. Each attempt waits 10 ms, and with 200
    // tries up to 201 checks are made.
    QTimer::singleShot(10, [act, tries] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A dialog that is open but not yet active is asked to activate and is checked again on
        // the next attempt.
        if (!d || !d->isActiveWindow()) {
            if (tries == 0) { // never active: closed, so the test goes on to fail
                if (d)
                    d->reject();
                return;
            }
            if (d)
                d->activateWindow();
            whenModal<Dialog>(act, tries - 1);
            return;
        }
        act(d);
    });
}

} // namespace

// Drives each registry service directly against the filled database, without any screen.
class CatalogRegistriesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row starts from fill(), so the expected counts begin at 2 sections, 2 materials, 1
    // priority and 2 abbreviations, plus or minus what the case writes.
    void saveAndDelete_data()
    {
        QTest::addColumn<QString>("registry"); // its table
        QTest::addColumn<QString>("key");      // empty: a new row; "-": delete
        QTest::addColumn<QString>("removed");  // the key deleted instead of a save
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<bool>("right");       // the user holds "EXAMES"
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("rows"); // in the table afterwards

        const QString noRight = "Usuário sem acesso a esta função!";
        const QString hemExams = "é a seção de 1 exame(s), entre eles HEMO - HEMOGRAMA.";
        const QString soroExams = "é o material de 1 exame(s), entre eles HEMO - HEMOGRAMA.";
        const QString negUsed = "a frase \"NEGATIVO\" está no resultado do exame HEMO na requisição 01-0000000007.";
        const QVariantMap section{{"C_SECAO", "PAR"}, {"DESCRICAO", "PARASITOLOGIA"}};
        const QVariantMap phrase{{"C_EXAME", "HEMO"}, {"C_ABREV", "IND"}, {"DESCRICAO", "INDETERMINADO"}};
        // Takes the map by value, so each case gets a copy with one column replaced and the base
        // maps stay unchanged.
        auto with = [](QVariantMap m, const QString &column, const QVariant &v) {
            m.insert(column, v);
            return m;
        };

        // A new section PAR adds a third row beside HEM and BIO.
        QTest::newRow("section: new") << "secao" << "" << "" << section << true << "" << 3;
        QTest::newRow("section: taken code") << "secao" << "" << "" << with(section, "C_SECAO", "HEM") << true
                                             << "Já existe uma seção com o código HEM." << 2;
        QTest::newRow("section: no name") << "secao" << "" << "" << with(section, "DESCRICAO", " ") << true
                                          << kIncomplete << 2;
        // PARA has four characters, one over the code's limit of 3.
        QTest::newRow("section: code too long") << "secao" << "" << "" << with(section, "C_SECAO", "PARA") << true
                                                << tooLong("Código", 3) << 2;
        // 51 non-ASCII characters, one over the limit of 50, so the limit is exercised with such
        // text.
        QTest::newRow("section: name too long") << "secao" << "" << "" << with(section, "DESCRICAO", QString(51, u'Ç'))
                                                << true << tooLong("Descrição", 50) << 2;
        // Without EXAMES the user holds only CADASTRO, and the save is refused before anything is
        // written.
        QTest::newRow("section: no right") << "secao" << "" << "" << section << false << noRight << 2;
        QTest::newRow("section: renamed while used") << "secao" << "HEM" << "" << with(section, "C_SECAO", "HMT")
                                                     << true << "Não é possível alterar a seção HEM: " + hemExams << 2;
        // HEM keeps its code and only its description changes, which is allowed even though exam
        // HEMO uses it.
        QTest::newRow("section: used one renamed") << "secao" << "HEM" << ""
                                                   << QVariantMap{{"C_SECAO", "HEM"}, {"DESCRICAO", "SANGUE"}} << true
                                                   << "" << 2;
        // Saving PAR under key BIO replaces that row, so the count stays at 2.
        QTest::newRow("section: free one renamed") << "secao" << "BIO" << "" << section << true << "" << 2;
        QTest::newRow("section: delete used") << "secao" << "" << "HEM" << QVariantMap{} << true
                                              << "Não é possível excluir a seção HEM: " + hemExams << 2;
        // BIO is used by no exam, so deleting it leaves 1 row.
        QTest::newRow("section: delete free") << "secao" << "" << "BIO" << QVariantMap{} << true << "" << 1;
        QTest::newRow("section: delete, no right") << "secao" << "" << "BIO" << QVariantMap{} << false << noRight << 2;

        const QVariantMap fezes{{"MATERIAL", "FEZES"}};
        QTest::newRow("material: new") << "material" << "" << "" << fezes << true << "" << 3;
        QTest::newRow("material: taken") << "material" << "" << "" << QVariantMap{{"MATERIAL", "SORO"}} << true
                                         << "O material SORO já está cadastrado." << 2;
        QTest::newRow("material: empty") << "material" << "" << "" << QVariantMap{{"MATERIAL", ""}} << true
                                         << kIncomplete << 2;
        // 201 characters, one over the material limit of 200.
        QTest::newRow("material: too long") << "material" << "" << "" << QVariantMap{{"MATERIAL", QString(201, u'Ã')}}
                                            << true << tooLong("Material", 200) << 2;
        QTest::newRow("material: no right") << "material" << "" << "" << fezes << false << noRight << 2;
        QTest::newRow("material: renamed while used") << "material" << "SORO" << "" << fezes << true
                                                      << "Não é possível alterar o material SORO: " + soroExams << 2;
        QTest::newRow("material: delete used") << "material" << "" << "SORO" << QVariantMap{} << true
                                               << "Não é possível excluir o material SORO: " + soroExams << 2;
        QTest::newRow("material: delete free") << "material" << "" << "URINA" << QVariantMap{} << true << "" << 1;

        QTest::newRow("priority: new") << "prior" << "" << "" << QVariantMap{{"ITEM", "RO"}} << true << "" << 2;
        QTest::newRow("priority: taken") << "prior" << "" << "" << QVariantMap{{"ITEM", "UR"}} << true
                                         << "A prioridade UR já está cadastrada." << 1;
        // URG has 3 characters, against the priority limit of 2.
        QTest::newRow("priority: too long") << "prior" << "" << "" << QVariantMap{{"ITEM", "URG"}} << true
                                            << tooLong("Prioridade", 2) << 1;
        QTest::newRow("priority: no right") << "prior" << "" << "" << QVariantMap{{"ITEM", "RO"}} << false << noRight
                                            << 1;
        // The only priority is removed, leaving 0; fill puts UR in no other row.
        QTest::newRow("priority: delete") << "prior" << "" << "UR" << QVariantMap{} << true << "" << 0;

        QTest::newRow("abbreviation: new") << "abrev" << "" << "" << phrase << true << "" << 3;
        // Codes are unique per exam: NEG already belongs to HEMO but may be added for GLI, giving
        // 3 rows.
        QTest::newRow("abbreviation: same code, other exam") << "abrev" << "" << "" << with(with(phrase, "C_ABREV", "NEG"), "C_EXAME", "GLI")
                                                             << true << "" << 3;
        QTest::newRow("abbreviation: taken code") << "abrev" << "" << "" << with(phrase, "C_ABREV", "NEG") << true
                                                  << "O exame HEMO já tem a abreviatura NEG." << 2;
        // XYZ is no exam code, so the phrase has no exam to belong to.
        QTest::newRow("abbreviation: unknown exam") << "abrev" << "" << "" << with(phrase, "C_EXAME", "XYZ") << true
                                                    << "O exame XYZ não está cadastrado." << 2;
        QTest::newRow("abbreviation: no code") << "abrev" << "" << "" << with(phrase, "C_ABREV", "") << true
                                               << kIncomplete << 2;
        QTest::newRow("abbreviation: phrase too long") << "abrev" << "" << "" << with(phrase, "DESCRICAO", QString(36, u'É'))
                                                       << true << tooLong("Descrição", 35) << 2;
        QTest::newRow("abbreviation: no right") << "abrev" << "" << "" << phrase << false << noRight << 2;
        // Saving POS under its own key with its own code is no clash with itself; only the
        // description changes.
        QTest::newRow("abbreviation: its own code kept") << "abrev" << "POS" << ""
                                                         << with(with(phrase, "C_ABREV", "POS"), "DESCRICAO", "REAGENTE")
                                                         << true << "" << 2;
        // NEG's phrase NEGATIVO appears in a result of HEMO, so changing it is refused; the
        // POSITIVO result belongs to GLI and does not block POS.
        QTest::newRow("abbreviation: used phrase changed") << "abrev" << "NEG" << ""
                                                           << with(with(phrase, "C_ABREV", "NEG"), "DESCRICAO", "NAO REAGENTE")
                                                           << true << "Não é possível alterar a abreviatura NEG: " + negUsed << 2;
        QTest::newRow("abbreviation: delete used") << "abrev" << "" << "NEG" << QVariantMap{} << true
                                                   << "Não é possível excluir a abreviatura NEG: " + negUsed << 2;
        QTest::newRow("abbreviation: delete free") << "abrev" << "" << "POS" << QVariantMap{} << true << "" << 1;
    }
    // Runs one save or delete through the service, compares the refusal text and the row count,
    // then checks either that a refusal changed nothing or that the saved values read back.
    void saveAndDelete()
    {
        QFETCH(QString, registry);
        QFETCH(QString, key);
        QFETCH(QString, removed);
        QFETCH(QVariantMap, values);
        QFETCH(bool, right);
        QFETCH(QString, refusal);
        QFETCH(int, rows);
        // Both sides hold a rights row, so a no-right case differs from a right case only in
        // lacking EXAMES.
        Registries t(right ? QStringList{"EXAMES"} : QStringList{"CADASTRO"});
        fill(t);
        // The snapshot is taken after fill and before the action, for the refusal cases to compare
        // against.
        const QStringList before = rowsOf(t, registry);
        const std::unique_ptr<CatalogRowService> service = serviceOf(registry, *t.session);
        QVariant written;
        // The lambda either deletes or saves; an empty expected refusal means the action must
        // finish without one.
        QCOMPARE(refusalOf([&] {
                     if (!removed.isEmpty())
                         service->remove(keyOf(t, registry, removed));
                     else
                         written = service->save(keyOf(t, registry, key), values);
                 }),
                 refusal);
        // Checked for refusals too: a refused action must leave the count that fill produced.
        QCOMPARE(t.count("select count(*) from " + registry), rows);
        if (!refusal.isEmpty()) {
            QCOMPARE(rowsOf(t, registry), before); // nothing half-written
            return;
        }
        if (removed.isEmpty()) { // what was saved reads back under the key returned
            // Uses the key save returned, not the key the case passed, so after BIO is renamed to
            // PAR the row is read under PAR.
            const std::optional<Record> row = service->read(written);
            QVERIFY(row);
            // Only the columns the case sent are compared, trimmed because stored values may carry
            // padding.
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                QCOMPARE(row->value(it.key()).toString().trimmed(), it.value().toString());
        }
    }
};
QV_TEST(CatalogRegistriesTest)

class CatalogRegistryScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the list, "Nova ..." opens the editor on an empty record; what is
    // typed (in capitals) is saved and listed; "Excluir" on a row in use
    // asks, then shows why it is refused and keeps the row. Every button
    // answers a key, and both windows fit the screen.
    void newFromTheListAndDeleteRefused_data()
    {
        QTest::addColumn<int>("registry");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("used"); // a row the list cannot delete
        QTest::addColumn<QString>("question");
        using R = qv::ui::CatalogRegistry;
        QTest::newRow("sections") << int(R::Sections) << "secao"
                                  << QVariantMap{{"C_SECAO", "par"}, {"DESCRICAO", "parasitologia"}} << "HEM"
                                  << "Você tem certeza que deseja Excluir a seção HEM?";
        QTest::newRow("materials") << int(R::Materials) << "material" << QVariantMap{{"MATERIAL", "fezes"}} << "SORO"
                                   << "Você tem certeza que deseja Excluir o material SORO?";
        // Priorities have no row in use, so their case stops after the new row and needs no
        // question.
        QTest::newRow("priorities") << int(R::Priorities) << "prior" << QVariantMap{{"ITEM", "ro"}} << "" << "";
        // The abbreviation is typed with its exam, GLI, so the new phrase IND is valid.
        QTest::newRow("abbreviations") << int(R::Abbreviations) << "abrev"
                                       << QVariantMap{{"C_EXAME", "gli"}, {"C_ABREV", "ind"}, {"DESCRICAO", "indeterminado"}}
                                       << "NEG" << "Você tem certeza que deseja Excluir a abreviatura NEG do exame HEMO?";
    }
    void newFromTheListAndDeleteRefused()
    {
        QFETCH(int, registry);
        QFETCH(QString, table);
        QFETCH(QVariantMap, typed);
        QFETCH(QString, used);
        QFETCH(QString, question);
        // The int column converts back to the registry the screens are built for.
        const auto which = qv::ui::CatalogRegistry(registry);
        Registries t({"EXAMES"});
        fill(t);
        qvtest::RecordingSink sink;
        qv::ui::TFrmCatalogoVisual screen(*t.session, which);
        screen.show();
        QCOMPARE(qvtest::keyProblems(&screen), QString());
        // The minimum size hint must fit within 1366 by 696 pixels.
        QVERIFY(screen.minimumSizeHint().width() <= 1366 && screen.minimumSizeHint().height() <= 768 - 72);
        // The row count before the new record, used by the checks after saving and after the
        // refused delete.
        const int listed = screen.list()->rowCount();

        // Stays "not opened" if the editor never appears, so the comparison after the click fails
        // with that text.
        QString editorProblems = "not opened";
        // Runs inside the editor's modal loop, which the click below starts.
        whenModal<qv::ui::TFrmCatalogo>([&](qv::ui::TFrmCatalogo *editor) {
            editorProblems = qvtest::keyProblems(editor);
            QVERIFY(editor->minimumSizeHint().height() <= 768 - 72);
            for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
                QTest::keyClicks(editor->lineBox(it.key().toLatin1().constData()), it.value().toString());
            // "Gravar" (pressed a moment, as a click) closes the editor
            QTest::keyClick(editor, Qt::Key_G, Qt::AltModifier);
            // If Alt+G did not close the editor, it is rejected after three seconds so the test
            // fails instead of hanging; the timer is tied to editor and is dropped if that object
            // is destroyed first.
            QTimer::singleShot(3000, editor, [editor] {
                editor->reject();
                QFAIL("the editor stayed open");
            });
        });
        // The checks below rely on this click returning only after the editor has closed.
        screen.newButton()->click();
        QCOMPARE(editorProblems, QString());
        QCOMPARE(sink.messages, QStringList());
        QCOMPARE(screen.list()->rowCount(), listed + 1);
        // Each typed lowercase value must be stored once in capitals: par is found as C_SECAO =
        // 'PAR'.
        for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
            QCOMPARE(t.count(QStringLiteral("select count(*) from %1 where %2 = :v").arg(table, it.key()),
                             {{":v", it.value().toString().toUpper()}}),
                     1);
        if (used.isEmpty())
            return;

        // Abbreviations are searched by exam code HEMO and the NEG row is then selected by its
        // controle; the other registries are searched by the used code itself.
        QVERIFY(screen.list()->searchPrefix(which == qv::ui::CatalogRegistry::Abbreviations ? "HEMO" : used));
        if (which == qv::ui::CatalogRegistry::Abbreviations)
            QVERIFY(screen.list()->selectKey(keyOf(t, "abrev", used)));
        // Queues a yes for the confirmation, so the delete goes on to the refusal.
        sink.answers << true;
        screen.deleteButton()->click();
        // Exactly one confirmation question, worded per registry.
        QCOMPARE(sink.questions, QStringList{question});
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages.first().startsWith("Não é possível excluir"), qPrintable(sink.messages.first()));
        // Still the count after the new row: the row in use was kept.
        QCOMPARE(screen.list()->rowCount(), listed + 1);
    }

    // The abbreviation's exam: F2 picks it from the exam list; the name
    // shows beside the code, also when a code is typed and the box left.
    void abbreviationExamByKeyboard()
    {
        Registries t({"EXAMES"});
        fill(t);
        qvtest::RecordingSink sink;
        qv::ui::TFrmCatalogo editor(*t.session, qv::ui::CatalogRegistry::Abbreviations);
        editor.start(QVariant(), true);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The editor opens with focus on the exam code box, where F2 is then sent.
        QCOMPARE(QApplication::focusWidget(), editor.lineBox("C_EXAME"));
        // Picks HEMO in the exam list and confirms with Return, as a user would.
        whenModal<qv::ui::Picker>([](qv::ui::Picker *picker) {
            QVERIFY(picker->list()->selectKey("HEMO"));
            QTest::keyClick(picker->list()->grid(), Qt::Key_Return);
        });
        QTest::keyClick(editor.lineBox("C_EXAME"), Qt::Key_F2);
        // Polled, since the picker closes and fills the box through the event loop.
        QTRY_COMPARE(editor.lineBox("C_EXAME")->text(), QString("HEMO"));
        QCOMPARE(editor.examName()->text(), QString("HEMOGRAMA"));
        QCOMPARE(editor.focusWidget(), editor.lineBox("C_ABREV")); // the window's focus, once active again

        // The editor is made active again before typing, since keys go to the active window.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.lineBox("C_EXAME")->setFocus();
        editor.lineBox("C_EXAME")->clear();
        QTest::keyClicks(editor.lineBox("C_EXAME"), "xyz");
        // Leaving the box with Tab is what makes the editor look up the typed code.
        QTest::keyClick(editor.lineBox("C_EXAME"), Qt::Key_Tab);
        // An unknown code shows this text beside the box rather than a message, as the empty
        // message list confirms.
        QCOMPARE(editor.examName()->text(), QString("(exame não cadastrado)"));
        QCOMPARE(sink.messages, QStringList());
    }
};
QV_TEST(CatalogRegistryScreensTest)

#include "tst_catalogregistries.moc"
