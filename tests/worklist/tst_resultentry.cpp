// Result entry as the technician uses it: a blood count typed line by line
// with its reference warnings and stored verdicts, the formula run computing
// the indices, two workstations typing the same requisition, the marks, the
// previous results, and the screen with its keys, refusals and print.
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "refusal.h"
#include "shownboxsink.h"
#include "testregistry.h"
#include "worklistfixture.h"

#include "core/results/referencecheck.h"
#include "data/results/resultentry.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/report/previewdialog.h"
#include "ui/results/resulttrend.h"
#include "ui/common/formboxes.h"
#include "ui/results/tfrmresultado.h"
#include "ui/results/tfrmresultdia.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using data::results::ResultEntryService;
using qvtest::RecordingSink;
using qvtest::ShownBoxSink;

namespace {

// A requisition of the demonstration laboratory with a blood count, its
// typed lines emptied.
struct BloodCountLab {
    qvtest::WorklistLab lab;
    QString code, animal;

    BloodCountLab()
    {
        code = lab.value("select first 1 codigo_int from resultdia where c_exame = 'HEMO' order by codigo_int")
                   .toString();
        if (code.isEmpty())
            qFatal("the demonstration laboratory has no blood count");
        animal = lab.of(QStringLiteral("PACIENTE"), code);
        reset();
    }
    void reset() const
    {
        lab.run("update result set resultado = null, resultado1 = null, faixa_ref = null where codigo_int = :v and "
                "c_exame = 'HEMO'",
                {{":v", code}});
        lab.run("update paciente set liberado = 'S', pago = 'SIM', lancado = null, email = 'cliente@example.com' "
                "where codigo_int = :v",
                {{":v", code}});
        lab.run("update resultdia set dep = null, obs = null where codigo_int = :v", {{":v", code}});
        // earlier results a test added and, failing, left behind
        lab.run("delete from result where codigo_int starting with 'OLD'");
    }
    // The stored value and verdict of the line captioned `texto`.
    QString stored(const char *texto, const char *column = "resultado") const
    {
        return data::text(lab.value(QStringLiteral("select %1 from result where codigo_int = :v and c_exame = 'HEMO' "
                                                   "and texto = :t")
                                        .arg(QLatin1String(column)),
                                    {{":v", code}, {":t", QString::fromUtf8(texto)}}));
    }
    int entryLogRows() const
    {
        return lab.value("select count(*) from logs where codint = :v and atividade = 'Lançou resultado do exame: HEMO'",
                         {{":v", code}})
            .toInt();
    }
};

int lineNamed(const std::vector<core::ResultRow> &rows, const char *texto)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].texto == QString::fromUtf8(texto))
            return int(i);
    return -1;
}

// The screen's line whose text is `texto`, or -1.
int screenLine(const ui::TFrmResultado &screen, const QString &texto)
{
    for (int i = 0; i < screen.lineCount(); ++i)
        if (screen.row(i).texto == texto)
            return i;
    return -1;
}

} // namespace

class ResultEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BloodCountLab> m_lab;

    data::Session session(const QSqlDatabase &db) const
    {
        data::Session s(db, QStringLiteral("ADMIN"));
        s.refreshRights();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        m_lab = std::make_unique<BloodCountLab>();
    }
    void cleanupTestCase() { m_lab.reset(); }

    // Typing stores each line after its reference check, warns without
    // refusing and keeps the verdict; the formula run computes the indices
    // from what is stored, rounded to one decimal in the locale's format.
    void bloodCountWithWarningsVerdictsAndFormulas()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        const data::Session s = session(b.lab.db());
        ResultEntryService service(s);
        const auto header = service.header(b.code);
        auto chosen = service.chooseExam(header, QStringLiteral("HEMO"));
        auto &rows = chosen.rows;
        const int he = lineNamed(rows, "Hemácias"), hb = lineNamed(rows, "Hemoglobina"),
                  ht = lineNamed(rows, "Hematócrito"), rdw = lineNamed(rows, "RDW");
        QVERIFY(he >= 0 && hb >= 0 && ht >= 0 && rdw >= 0);

        struct Typed {
            int line;
            const char *value;
            QStringList warnings;
            const char *verdict;
        };
        const Typed typed[] = {
            {he, "5,5", {}, "N"},                               // equal to the lower limit
            {he, "5,4", {core::kBelowReference}, "I"},          // 0,1 below it
            {hb, "18,5", {core::kAboveReference}, "S"},
            {rdw, "negativo", {}, ""},                          // a word is never checked
            {rdw, "14", {}, "N"},
            {he, "6", {}, "N"},
            {hb, "14", {}, "N"},
            {ht, "42", {}, "N"},
        };
        for (const Typed &t : typed) {
            const QStringList warnings = service.store(rows[std::size_t(t.line)], QString::fromUtf8(t.value),
                                                       chosen.catalog);
            QCOMPARE(warnings, t.warnings);
            QCOMPARE(b.stored(qPrintable(rows[std::size_t(t.line)].texto)), QString::fromUtf8(t.value).toUpper());
            QCOMPARE(b.stored(qPrintable(rows[std::size_t(t.line)].texto), "faixa_ref"), QString::fromLatin1(t.verdict));
        }

        const core::FormulaRun run = service.runFormulas(b.code, QStringLiteral("HEMO"), chosen.catalog);
        QVERIFY(!run.stopped);
        QCOMPARE(b.stored("VCM"), QStringLiteral("70"));    // 42 / 6 * 10
        QCOMPARE(b.stored("HCM"), QStringLiteral("23,3"));  // 14 / 6 * 10
        QCOMPARE(b.stored("CHCM"), QStringLiteral("33,3")); // 14 / 42 * 100
        QCOMPARE(b.stored("CHCM", "faixa_ref"), QStringLiteral("N"));
        QCOMPARE(run.rows[std::size_t(lineNamed(run.rows, "VCM"))].resultado, QStringLiteral("70"));
    }

    // Two workstations typing the same requisition: each store writes only
    // its own line, and a formula run computes from what the other stored.
    void twoTechniciansLoseNothing()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        data::Database other(QStringLiteral("qv-second-bench"));
        other.open(b.lab.lab.settings());
        {
            const data::Session first = session(b.lab.db());
            const data::Session second = session(other.handle());
            ResultEntryService a(first), c(second);
            auto examA = a.chooseExam(a.header(b.code), QStringLiteral("HEMO"));
            auto examC = c.chooseExam(c.header(b.code), QStringLiteral("HEMO"));
            a.store(examA.rows[std::size_t(lineNamed(examA.rows, "Hemácias"))], QStringLiteral("8"), examA.catalog);
            c.store(examC.rows[std::size_t(lineNamed(examC.rows, "Hematócrito"))], QStringLiteral("48"), examC.catalog);
            a.store(examA.rows[std::size_t(lineNamed(examA.rows, "Hemoglobina"))], QStringLiteral("16"), examA.catalog);
            QCOMPARE(b.stored("Hemácias"), QStringLiteral("8"));
            QCOMPARE(b.stored("Hematócrito"), QStringLiteral("48"));
            QCOMPARE(b.stored("Hemoglobina"), QStringLiteral("16"));
            // the first technician's screen never saw 48, its run reads it
            a.runFormulas(b.code, QStringLiteral("HEMO"), examA.catalog);
            QCOMPARE(b.stored("VCM"), QStringLiteral("60"));
        }
        other.close();
    }

    void marksLogAndPreviousResults()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        const data::Session s = session(b.lab.db());
        ResultEntryService service(s);
        const auto header = service.header(b.code);

        // every choice of the exam writes its log row
        const int before = b.entryLogRows();
        for (int i = 0; i < 3; ++i)
            service.chooseExam(header, QStringLiteral("HEMO"));
        QCOMPARE(b.entryLogRows(), before + 3);

        // "Pendência" then "Todos Lançados", which stores the current line too
        service.markPending(b.code, QStringLiteral("HEMO"));
        QCOMPARE(b.lab.of(QStringLiteral("LANCADO"), b.code), QStringLiteral("P"));
        auto dep = [&] {
            return data::text(b.lab.value("select dep from resultdia where codigo_int = :v and c_exame = 'HEMO'",
                                          {{":v", b.code}}));
        };
        QCOMPARE(dep(), QStringLiteral("P"));
        auto chosen = service.chooseExam(header, QStringLiteral("HEMO"));
        core::ResultRow &rdw = chosen.rows[std::size_t(lineNamed(chosen.rows, "RDW"))];
        const QStringList warnings =
            service.markAllEntered(b.code, QStringLiteral("HEMO"), &rdw, QStringLiteral("20"), chosen.catalog);
        QCOMPARE(warnings, QStringList{core::kAboveReference});
        QCOMPARE(b.lab.of(QStringLiteral("LANCADO"), b.code), QStringLiteral("X"));
        QCOMPARE(dep(), QString());
        QCOMPARE(b.stored("RDW"), QStringLiteral("20"));

        // an earlier requisition of the same animal shows first after this one;
        // "HC" and "EAS" never show earlier results
        b.lab.run("insert into result (codigo_int, paciente, c_exame, controle, texto, resultado, unidade, data) "
                  "values ('OLD1', :a, 'HEMO', :c, 'RDW', '13,5', '%', '2020-01-02')",
                  {{":a", b.animal}, {":c", rdw.controle}});
        b.lab.run("insert into result (codigo_int, paciente, c_exame, controle, texto, resultado, data) "
                  "values ('OLD1', :a, 'EAS', 1, 'Cor', 'AMARELO', '2020-01-02')",
                  {{":a", b.animal}});
        const auto previous = service.previousResults(b.animal, QStringLiteral("HEMO"));
        QVERIFY(previous.size() >= 2);
        QCOMPARE(previous.back().codigoInt, QStringLiteral("OLD1"));
        QCOMPARE(data::results::previousResultNote(previous.back()),
                 QStringLiteral("13,5 % - Exame realizado no dia: 02/01/2020"));
        QVERIFY(service.previousResults(b.animal, QStringLiteral("EAS")).empty());
        b.lab.run("delete from result where codigo_int = 'OLD1'");

        // without the right nothing is read
        const data::Session reception = [&] {
            data::Session r(b.lab.db(), QStringLiteral("RECEPCAO"));
            r.refreshRights();
            return r;
        }();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, ResultEntryService(reception).header(b.code));
    }

    // A heading line ("LEUCOGRAMA") takes no value: the service refuses it
    // and writes nothing, whatever the value; nor does a value longer than
    // its column.
    void headingTakesNoValue()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        const data::Session s = session(b.lab.db());
        ResultEntryService service(s);
        auto chosen = service.chooseExam(service.header(b.code), QStringLiteral("HEMO"));
        core::ResultRow &heading = chosen.rows[std::size_t(lineNamed(chosen.rows, "LEUCOGRAMA"))];
        QVERIFY(data::results::isHeading(heading));
        for (const char *value : {"9000", "NORMAL", ""}) {
            QCOMPARE(qvtest::refusalOf([&] { service.store(heading, QString::fromLatin1(value), chosen.catalog); }),
                     data::results::kHeadingTakesNoValue.arg(QStringLiteral("LEUCOGRAMA")));
            QCOMPARE(heading.resultado, QString());
        }
        QVERIFY(b.lab.value("select resultado from result where codigo_int = :v and c_exame = 'HEMO' and texto = "
                            "'LEUCOGRAMA'",
                            {{":v", b.code}})
                    .isNull());
        // the line under it takes its value
        core::ResultRow &line = chosen.rows[std::size_t(lineNamed(chosen.rows, "Leucócitos totais"))];
        QVERIFY(service.store(line, QStringLiteral("9000"), chosen.catalog).isEmpty());
        QCOMPARE(b.stored("Leucócitos totais"), QStringLiteral("9000"));

        // a value longer than the column is refused whole, not cut, by both
        // ways of storing it; one as long as the column is kept
        const QString tooLong(81, u'A');
        const QString refusal = QStringLiteral("O campo \"Resultado de Leucócitos totais\" aceita no máximo 80 "
                                               "caracteres; o texto digitado tem 81. Nada foi gravado.");
        QCOMPARE(qvtest::refusalOf([&] { service.store(line, tooLong, chosen.catalog); }), refusal);
        QCOMPARE(qvtest::refusalOf([&] { service.markAllEntered(b.code, QStringLiteral("HEMO"), &line, tooLong,
                                                                chosen.catalog); }),
                 refusal);
        QCOMPARE(line.resultado, QStringLiteral("9000"));
        QCOMPARE(b.stored("Leucócitos totais"), QStringLiteral("9000"));
        service.store(line, tooLong.left(80), chosen.catalog);
        QCOMPARE(b.stored("Leucócitos totais"), tooLong.left(80));
    }

    // Enter, the arrows and Tab go from line to line over the headings,
    // storing the value typed on the way; nothing lands on the heading.
    void keysSkipHeadings_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("to");
        const QString rdw = QStringLiteral("RDW"), wbc = QStringLiteral("Leucócitos totais");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << rdw << "14" << wbc;
        QTest::newRow("Enter do teclado numérico") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << rdw << "13" << wbc;
        QTest::newRow("seta para baixo") << int(Qt::Key_Down) << 0 << rdw << "15" << wbc;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << rdw << "12,5" << wbc;
        QTest::newRow("seta para cima") << int(Qt::Key_Up) << 0 << wbc << "9000" << rdw;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << wbc << "8000" << rdw;
    }
    void keysSkipHeadings()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, from);
        QFETCH(QString, typed);
        QFETCH(QString, to);
        BloodCountLab &b = *m_lab;
        b.reset();
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultado screen(context, b.code);
        QVERIFY(qvtest::shownActive(screen));
        screen.chooseExam(QStringLiteral("HEMO"));
        const auto line = [&](const QString &texto) { return screenLine(screen, texto); };
        const int heading = line(QStringLiteral("LEUCOGRAMA"));
        QVERIFY(heading >= 0 && line(QStringLiteral("RDW")) == heading - 1);

        QLineEdit *box = screen.valueBox(line(from));
        box->setFocus();
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(screen.valueBox(line(to))->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
        QCOMPARE(b.stored(qPrintable(from)), typed);
        QCOMPARE(b.stored("LEUCOGRAMA"), QString());
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join(u'|')));
        // nor does a click stop on it
        QCOMPARE(screen.valueBox(heading)->focusPolicy(), Qt::NoFocus);
        QVERIFY(screen.valueBox(heading)->isReadOnly());
    }

    // Alt with a letter no button takes types nothing into a result line,
    // made after the exam was chosen (the program guards every box), while
    // a plain letter still types.
    void altLetterTypesNothingInAResult()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        const std::unique_ptr<QObject> guard(ui::keepAltKeysOutEverywhere(QCoreApplication::instance()));
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultado screen(context, b.code);
        QVERIFY(qvtest::shownActive(screen));
        screen.chooseExam(QStringLiteral("HEMO"));
        const int rdw = screenLine(screen, QStringLiteral("RDW"));
        QVERIFY(rdw >= 0);
        QLineEdit *box = screen.valueBox(rdw);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("95"));
        QTest::keyClick(box, Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(box->text(), QStringLiteral("95"));
        QTest::keyClick(box, Qt::Key_Q);
        QCOMPARE(box->text(), QStringLiteral("95Q"));
    }

    // The screen's own message boxes (a reference warning) and the
    // abbreviation picker leave the chosen exam as it is; another screen
    // (the long-text editor) makes it read the exams again.
    void keepsTheExamThroughItsOwnBoxes()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        ShownBoxSink sink;
        ui::TFrmResultado screen(context, b.code);
        QVERIFY(qvtest::shownActive(screen));
        screen.chooseExam(QStringLiteral("HEMO"));
        const int he = screenLine(screen, QStringLiteral("Hemácias"));

        // a value under its reference: the warning box comes and goes
        QLineEdit *box = screen.valueBox(he);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("5,0"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(sink.messages.takeLast(), core::kBelowReference);
        QCOMPARE(sink.shown, 1);
        QVERIFY(qvtest::backOn(screen));
        QCOMPARE(screen.examChooser()->currentText(), QStringLiteral("HEMO"));
        QVERIFY(screen.observations()->isEnabled());
        QVERIFY(screen.valueBox(he + 1)->hasFocus());
        // the actions that need an exam still find it
        screen.pendingButton()->click();
        QVERIFY(sink.messages.isEmpty());
        QCOMPARE(b.lab.of(QStringLiteral("LANCADO"), b.code), QStringLiteral("P"));
        QVERIFY(!screen.allEnteredButton()->isEnabled());

        // closing the abbreviation picker without a choice
        QTimer close;
        close.setInterval(10);
        QStringList closed;
        QObject::connect(&close, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != &screen && !qobject_cast<QMessageBox *>(modal)) {
                closed << modal->metaObject()->className();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        close.start();
        QTest::mouseDClick(screen.valueBox(he), Qt::LeftButton);
        QVERIFY(qvtest::backOn(screen));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(screen.examChooser()->currentText(), QStringLiteral("HEMO"));

        // the long-text editor is another screen: back from it the exams are
        // read again and none is chosen
        screen.longTextButton()->click();
        QVERIFY(qvtest::backOn(screen));
        close.stop();
        QCOMPARE(closed.size(), 2);
        QCOMPARE(screen.examChooser()->currentIndex(), -1);
        QVERIFY(screen.allEnteredButton()->isEnabled());
        QVERIFY(sink.messages.isEmpty());
    }

    // Every button has a key of its own and takes the focus; Tab goes from
    // the exam through its lines (not the headings) to the previous results,
    // the observations and the actions.
    void keyboardReachesEverything()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        for (const char *old : {"OLD4", "OLD5"})
            b.lab.run("insert into result (codigo_int, paciente, c_exame, controle, texto, resultado, unidade, data) "
                      "select :o, paciente, c_exame, controle, texto, '7,0', unidade, "
                      "dateadd(-30 day to current_date) from result where codigo_int = :v and c_exame = 'HEMO' and "
                      "texto = 'Hemácias'",
                      {{":o", QString::fromLatin1(old)}, {":v", b.code}});
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultado screen(context, b.code);
        QVERIFY(qvtest::shownActive(screen));
        QCOMPARE(qvtest::keyProblems(&screen), QString());
        screen.chooseExam(QStringLiteral("HEMO"));
        QStringList lines;
        for (int i = 0; i < screen.lineCount(); ++i)
            if (!data::results::isHeading(screen.row(i)))
                lines << screen.valueBox(i)->objectName();
        QVERIFY(lines.size() < screen.lineCount());
        // the newest of the previous results is shown: "▲" is disabled
        const QStringList after{"Anterior",     "CopiarUltimo", "Observacoes", "TodosLancados", "Pendencia",
                                "LancarFormulas", "LaudosLongos", "Imprimir",    "QToolButton"};
        const QStringList walked = qvtest::tabWalk(screen.examChooser());
        QVERIFY2(walked == lines + after, qPrintable(walked.join(u' ')));
        // from a result line, as the program guards its boxes, Alt and a
        // button's letter press that button
        const std::unique_ptr<QObject> altGuard(ui::keepAltKeysOutEverywhere(QCoreApplication::instance()));
        int first = 0;
        while (data::results::isHeading(screen.row(first)))
            ++first;
        for (QToolButton *button : {screen.printButton(), screen.pendingButton()}) {
            QSignalSpy pressed(button, &QToolButton::clicked);
            screen.valueBox(first)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), QKeySequence::mnemonic(button->text())[0].key(),
                            Qt::AltModifier);
            QTRY_COMPARE(pressed.count(), 1);
        }
        QVERIFY(screen.valueBox(first)->text().isEmpty());
        // the arrows of the previous results answer their keys
        QTest::keyClick(&screen, Qt::Key_F11);
        QTRY_VERIFY(screen.newerButton()->isEnabled());
        QTest::keyClick(&screen, Qt::Key_F12);
        QTRY_VERIFY(!screen.newerButton()->isEnabled());
        b.lab.run("delete from result where codigo_int in ('OLD4', 'OLD5')");
    }

    // The screen: keys store at once, a warning shows, the marks, the
    // formula button, the previous results box and "Imprimir".
    void screenAsTheTechnicianUsesIt()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        b.lab.run("insert into result (codigo_int, paciente, c_exame, controle, texto, resultado, unidade, data) "
                  "select 'OLD2', paciente, c_exame, controle, texto, '7,0', unidade, dateadd(-30 day to current_date) "
                  "from result where codigo_int = :v and c_exame = 'HEMO' and texto = 'Hemácias'",
                  {{":v", b.code}});
        b.lab.run("insert into result (codigo_int, paciente, c_exame, controle, texto, resultado, unidade, data) "
                  "select 'OLD3', paciente, c_exame, controle, texto, '6,5', unidade, dateadd(-60 day to current_date) "
                  "from result where codigo_int = :v and c_exame = 'HEMO' and texto = 'Hemácias'",
                  {{":v", b.code}});
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultado screen(context, b.code);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("RESULTADOS"));

        // actions that need an exam
        screen.allEnteredButton()->click();
        screen.pendingButton()->click();
        QCOMPARE(sink.messages, (QStringList{data::results::kChooseAnExam, data::results::kChooseAnExam}));
        sink.messages.clear();

        screen.chooseExam(QStringLiteral("HEMO"));
        QVERIFY(screen.examDescription()->isVisible());
        QCOMPARE(screen.examDescription()->text(), QStringLiteral("HEMOGRAMA COMPLETO"));
        std::vector<core::ResultRow> rows;
        for (int i = 0; i < screen.lineCount(); ++i)
            rows.push_back(screen.row(i));
        const int he = lineNamed(rows, "Hemácias"), hb = lineNamed(rows, "Hemoglobina"),
                  ht = lineNamed(rows, "Hematócrito"), rdw = lineNamed(rows, "RDW");

        // typing and Enter: stored in capitals, warned, the next line focused
        QLineEdit *box = screen.valueBox(he);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("5,0"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(sink.messages.takeLast(), core::kBelowReference);
        QCOMPARE(b.stored("Hemácias"), QStringLiteral("5,0"));
        QCOMPARE(b.stored("Hemácias", "faixa_ref"), QStringLiteral("I"));
        QVERIFY(screen.valueBox(he + 1)->hasFocus());
        // a shortcut key puts its word and stores it
        QTest::keyClick(screen.valueBox(rdw), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(b.stored("RDW"), QStringLiteral("NEGATIVO"));
        QTest::keyClick(screen.valueBox(rdw), Qt::Key_F6, Qt::AltModifier);
        QCOMPARE(b.stored("RDW"), QStringLiteral("NÃO TESTADO"));
        QVERIFY(sink.messages.isEmpty());

        // the previous results: newest first, the arrows, the trend of the line
        QVERIFY(screen.previousBox()->isVisible());
        // read when the exam was chosen, before 5,0 was typed
        QCOMPARE(screen.previousValue()->text(), QStringLiteral("7,0"));
        QVERIFY(!screen.newerButton()->isEnabled());
        screen.olderButton()->click();
        QCOMPARE(screen.previousValue()->text(), QStringLiteral("6,5"));
        screen.newerButton()->click();
        QCOMPARE(screen.previousValue()->text(), QStringLiteral("7,0"));
        screen.valueBox(he)->setFocus();
        QVERIFY(screen.trend()->pointCount() >= 2); // 7,0, 6,5 and any earlier count of the animal
        QVERIFY(screen.trend()->bandShown());
        screen.copyPreviousButton()->click();
        QVERIFY(screen.observations()->toPlainText().endsWith(QStringLiteral("Último Resultado:\n7,0 milhões/µL - "
                                                                             "Exame realizado no dia: ")
                                                              + QDate::currentDate().addDays(-30).toString(
                                                                  QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(data::text(b.lab.value("select obs from resultdia where codigo_int = :v and c_exame = 'HEMO'",
                                        {{":v", b.code}})),
                 screen.observations()->toPlainText());

        // the formula button computes from the stored lines
        for (auto [line, value] : {std::pair{he, "6"}, {hb, "14"}, {ht, "42"}}) {
            screen.valueBox(line)->setFocus();
            screen.valueBox(line)->setText(QString::fromLatin1(value));
            QTest::keyClick(screen.valueBox(line), Qt::Key_Return);
        }
        screen.formulaButton()->click();
        QCOMPARE(screen.valueBox(lineNamed(rows, "VCM"))->text(), QStringLiteral("70"));
        QCOMPARE(b.stored("VCM"), QStringLiteral("70"));

        // "Pendência" disables "Todos Lançados" until the screen is active again
        screen.pendingButton()->click();
        QCOMPARE(b.lab.of(QStringLiteral("LANCADO"), b.code), QStringLiteral("P"));
        QVERIFY(!screen.allEnteredButton()->isEnabled());
        screen.reactivate();
        QVERIFY(screen.allEnteredButton()->isEnabled());
        QCOMPARE(screen.examChooser()->currentIndex(), -1);
        QVERIFY(!screen.previousBox()->isVisible());
        QCOMPARE(screen.lineCount(), int(rows.size())); // the grid keeps its rows
        screen.chooseExam(QStringLiteral("HEMO"));
        screen.allEnteredButton()->click();
        QCOMPARE(sink.messages.takeLast(), data::results::kAllEntered);
        QCOMPARE(b.lab.of(QStringLiteral("LANCADO"), b.code), QStringLiteral("X"));

        // "Imprimir": refused while blocked; asked, then previewed, when released
        b.lab.run("update paciente set liberado = 'N' where codigo_int = :v", {{":v", b.code}});
        screen.printButton()->click();
        QCOMPARE(sink.messages.takeLast(), data::results::kNotReleased);
        b.lab.run("update paciente set liberado = 'S' where codigo_int = :v", {{":v", b.code}});
        sink.answers = {true};
        QStringList previews;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
                previews << preview->windowTitle();
                preview->accept();
            }
        });
        timer.start();
        screen.printButton()->click();
        timer.stop();
        QCOMPARE(sink.questions.takeLast(), data::results::kPrintThisReport);
        QCOMPARE(previews, QStringList{QStringLiteral("RESULTADOS")});
        QVERIFY(sink.messages.isEmpty());
        // printing one exam leaves the printed mark alone
        QCOMPARE(b.lab.of(QStringLiteral("IMPRESSO"), b.code), QString());

        // a non-whole SMTP port stops the print before the preview
        b.lab.run("update laborato set smtpporta = '25a'");
        sink.answers = {true};
        timer.start();
        screen.printButton()->click();
        timer.stop();
        QCOMPARE(previews.size(), 1);
        QVERIFY(!sink.messages.isEmpty());
        b.lab.run("update laborato set smtpporta = null");
        b.lab.run("delete from result where codigo_int in ('OLD2', 'OLD3')");
    }

    // A double click on the worklist opens result entry for that row, and the
    // row shows the marks it left.
    void openedFromTheWorklist()
    {
        BloodCountLab &b = *m_lab;
        b.reset();
        b.lab.run("update paciente set d_cadastro = :d where codigo_int = :v", {{":d", b.lab.day}, {":v", b.code}});
        ui::AppContext context(b.lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        RecordingSink sink;
        ui::TFrmResultdia worklist(context);
        worklist.show();
        worklist.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&worklist));
        worklist.dateBox()->setDate(b.lab.day);
        worklist.listButton()->click();
        QTableWidget *grid = worklist.grid();
        int at = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == b.code)
                at = r;
        QVERIFY(at >= 0);
        grid->setCurrentCell(at, 0);
        grid->setFocus();
        QString opened;
        int printed = 0;
        // as the program runs: the keyboard rule and the Alt-key guard
        const std::unique_ptr<QObject> rule(ui::keyboardRuleEverywhere(QCoreApplication::instance()));
        const std::unique_ptr<QObject> altGuard(ui::keepAltKeysOutEverywhere(QCoreApplication::instance()));
        QTimer::singleShot(50, [&] {
            if (auto *entry = qobject_cast<ui::TFrmResultado *>(QApplication::activeModalWidget())) {
                opened = entry->windowTitle();
                entry->chooseExam(QStringLiteral("HEMO"));
                // Alt+I from a result line prints this screen's report, not the worklist's
                QSignalSpy print(entry->printButton(), &QToolButton::clicked);
                int first = 0;
                while (data::results::isHeading(entry->row(first)))
                    ++first;
                entry->valueBox(first)->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
                QTRY_COMPARE(print.count(), 1);
                printed = print.count();
                entry->pendingButton()->click();
                entry->accept();
            }
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("RESULTADOS"));
        QCOMPARE(printed, 1);
        QCOMPARE(grid->item(at, 5)->text(), QStringLiteral("P"));
    }
};

QV_TEST(ResultEntryTest)

#include "tst_resultentry.moc"
