// The report designer: dragging and sizing objects with undo, properties,
// the raw XML, saving, and the live preview's data.
#include "recordingsink.h"
#include "reportfixture.h"
#include "testregistry.h"

#include "report/reporterror.h"
#include "ui/report/designercanvas.h"
#include "ui/report/designerdata.h"
#include "ui/report/designermodel.h"
#include "ui/report/documentviewer.h"
#include "ui/report/expressionbuilder.h"
#include "ui/report/propertypanel.h"
#include "ui/report/reportdesigner.h"
#include "ui/report/templateproperties.h"
#include "documents/laboratorysample.h"
#include "data/errors.h"
#include "data/sql.h"

#include <QAction>
#include <QTimer>
#include <QDialogButtonBox>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QDropEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

using namespace qv::ui;
namespace documents = qv::documents;
using qv::report::Template;

namespace {

// Walks the template's outline and returns the first entry whose object carries `objectName`; a
// default ElementRef comes back when nothing matches, and callers read its kind() as None to tell
// that an object is gone.
ElementRef refOf(const Template &t, const QString &objectName)
{
    // Outline entries that name a band or section rather than an object give a null from objectAt
    // and are skipped by the `o &&` check.
    for (const OutlineEntry &e : outline(t))
        if (const qv::report::ReportObject *o = objectAt(t, e.ref); o && o->name == objectName)
            return e.ref;
    return {};
}

// Drags with the mouse on the canvas from `grab` by `by` (scene millimetres).
void dragOnCanvas(DesignerCanvas *canvas, const QPointF &grab, const QPointF &by)
{
    // Both points are in scene millimetres and are mapped to whole viewport pixels, so the canvas
    // receives pixel positions that it must turn back into millimetres.
    const QPoint from = canvas->mapFromScene(grab);
    const QPoint to = canvas->mapFromScene(grab + by);
    QWidget *viewport = canvas->viewport();
    // The drag runs with no keyboard modifiers, so the canvas treats it as a plain drag and not as
    // a Ctrl or Shift gesture.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The pointer first moves 2 px away from the press point and then jumps to the target, so the
    // canvas gets motion events before the release.
    QTest::mouseMove(viewport, from + QPoint(2, 2));
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

} // namespace

// Each test builds its own designer from a file in dir_. The temporary directory lives as long as
// the test object, so files written by earlier tests can still be there.
class DesignerTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A designer on a copy of the sample template.
    std::unique_ptr<ReportDesigner> designer(const QString &name = QStringLiteral("laudo.fr3"))
    {
        // copySample deletes any earlier copy with this name and makes the new file
        // owner-writable, so every designer starts from the unedited sample and "Gravar" can write
        // over it.
        const QString path = qvtest::copySample(dir_.path(), name);
        // A default LaboratorySample holds no database rows, so the preview shows sample data for
        // every data set.
        auto d = std::make_unique<ReportDesigner>(Template::load(path), path, documents::LaboratorySample());
        d->show();
        // Mouse and key events need a window that is on screen. Returning null lets the caller's
        // QVERIFY(d) fail the test instead of the test crashing on a null pointer.
        if (!QTest::qWaitForWindowExposed(d.get()))
            return nullptr;
        return d;
    }

    // A designer on a template written from `xml`.
    std::unique_ptr<ReportDesigner> designerOn(const QString &name, const QByteArray &xml)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        // A short write counts as failure, so the template is never loaded from a partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            return nullptr;
        // The file is closed before Template::load reads the same path, so every byte is on disk
        // by then.
        file.close();
        auto d = std::make_unique<ReportDesigner>(Template::load(path), path, documents::LaboratorySample());
        d->show();
        if (!QTest::qWaitForWindowExposed(d.get()))
            return nullptr;
        return d;
    }

private Q_SLOTS:
    // Dragging the body moves the object, dragging the bottom-right handle
    // sizes it, both on the half-millimetre grid; undo puts it back and redo
    // does it again.
    void dragAndUndo_data()
    {
        QTest::addColumn<bool>("byHandle");
        QTest::addColumn<QPointF>("dragMm");
        // The QRectF is used only as four deltas. In "resize", the handle drag of (-20, 2.5) makes
        // the width 20 smaller and the height 2.5 larger, and x and y stay put.
        QTest::addColumn<QRectF>("change"); // expected dx, dy, dwidth, dheight
        QTest::newRow("move") << false << QPointF(12, 4) << QRectF(12, 4, 0, 0);
        QTest::newRow("resize") << true << QPointF(-20, 2.5) << QRectF(0, 0, -20, 2.5);
    }

    void dragAndUndo()
    {
        QFETCH(bool, byHandle);
        QFETCH(QPointF, dragMm);
        QFETCH(QRectF, change);
        auto d = designer();
        QVERIFY(d);
        // The template is held by value, so the undo below can be checked by comparing the whole
        // template with ==.
        const Template original = d->model().current();
        const ElementRef ref = refOf(original, QStringLiteral("Idade"));
        const qv::report::ReportObject before = *objectAt(original, ref);
        d->select(ref);
        DesignerCanvas *canvas = d->canvas();
        const QRectF area = canvas->sceneRectOf(ref);
        // The margins keep both the grab point and a point up to 30 mm away inside the viewport; a
        // point outside it would map to pixels the viewport never receives.
        canvas->ensureVisible(area.adjusted(-30, -10, 30, 10));
        // A handle drag grabs the exact bottom-right corner of the object. A move grabs 1 mm above
        // the centre.
        const QPointF grab = byHandle ? area.bottomRight() : area.center() + QPointF(0, -1);
        dragOnCanvas(canvas, grab, dragMm);
        // The model can change after the events have been processed, so the check polls until the
        // template differs.
        QTRY_VERIFY(d->model().current() != original);

        const qv::report::ReportObject *after = objectAt(d->model().current(), ref);
        QVERIFY(after);
        // The move case expects Idade's x + 12 and y + 4 with its size kept. These are whole
        // values, so they already sit on the half-millimetre grid.
        QCOMPARE(after->x, before.x + change.x());
        QCOMPARE(after->y, before.y + change.y());
        QCOMPARE(after->width, before.width + change.width());
        QCOMPARE(after->height, before.height + change.height());
        // The object that was dragged stays selected after the edit.
        QCOMPARE(d->selection(), ref);

        d->undoAction()->trigger();
        QVERIFY(d->model().current() == original);
        // Undo restores the template and also puts the object back at exactly its old place on the
        // canvas.
        QCOMPARE(canvas->sceneRectOf(ref), area);
        d->redoAction()->trigger();
        QCOMPARE(objectAt(d->model().current(), ref)->x, after->x);
        // After redo the model again differs from the saved file, so it reports itself as
        // modified.
        QVERIFY(d->model().isModified());
    }

    // Objects chosen together move together when one of them is dragged:
    // one change, undone at once; an object not chosen stays.
    void dragSeveralTogether()
    {
        // A and B will be chosen and C will not. The row is 8 mm tall and its lowest object, A,
        // ends at 5.
        auto owner = designerOn(QStringLiteral("juntos.fr3"),
                                "<report version=\"1\"><page><data dataSet=\"d\"><row height=\"8\">"
                                "<text name=\"A\" x=\"5\" y=\"0\" width=\"30\" height=\"5\" text=\"a\"/>"
                                "<text name=\"B\" x=\"60\" y=\"2\" width=\"20\" height=\"3\" text=\"b\"/>"
                                "<text name=\"C\" x=\"100\" y=\"2\" width=\"20\" height=\"3\" text=\"c\"/>"
                                "</row></data></page></report>");
        QVERIFY(owner);
        ReportDesigner &d = *owner;
        const Template original = d.model().current();
        const ElementRef a = refOf(original, QStringLiteral("A"));
        const ElementRef b = refOf(original, QStringLiteral("B"));
        const ElementRef c = refOf(original, QStringLiteral("C"));
        auto object = [&d](const ElementRef &ref) { return *objectAt(d.model().current(), ref); };
        // A is selected first and B is added, so the drag on B carries both objects.
        d.select(a);
        d.canvas()->addToSelection(b);

        DesignerCanvas *canvas = d.canvas();
        const QRectF area = canvas->sceneRectOf(b);
        canvas->ensureVisible(area.adjusted(-60, -10, 30, 20));
        // Dragging by (10, 6) is expected to move A from (5, 0) to (15, 6) and B from (60, 2) to
        // (70, 8). Both objects then end at 11 mm (6 + 5 and 8 + 3), which is the row height
        // checked below.
        dragOnCanvas(canvas, area.center(), QPointF(10, 6));
        QTRY_VERIFY(d.model().current() != original);

        QCOMPARE(object(a).x, 15.0);
        QCOMPARE(object(a).y, 6.0);
        QCOMPARE(object(b).x, 70.0);
        QCOMPARE(object(b).y, 8.0);
        QCOMPARE(object(c).x, 100.0); // not chosen: stays
        QCOMPARE(object(c).y, 2.0);
        // kept inside the band: it grows to hold the lowest
        QCOMPARE(d.model().current().pages[0].data[0].row.height, 11.0);
        // The moves of both objects and the band's growth form one undo command, so a single undo
        // restores all of them.
        QCOMPARE(d.model().undoStack()->count(), 1);
        d.undoAction()->trigger();
        QVERIFY(d.model().current() == original);
    }

    // A property typed in the panel changes the template; a value the
    // template cannot take is refused with the reason and changes nothing.
    void propertiesAreChecked()
    {
        auto d = designer();
        QVERIFY(d);
        const ElementRef ref = refOf(d->model().current(), QStringLiteral("Idade"));
        d->select(ref);
        // qobject_cast gives null if the "Texto" editor is not a line edit, and the QVERIFY then
        // stops the test.
        auto *text = qobject_cast<QLineEdit *>(d->properties()->editor(QStringLiteral("Texto")));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("Idade: [req.IDADE]"));
        text->setFocus();
        // selectAll makes the typed keys replace the whole old text instead of inserting into it.
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Idade do animal: [req.IDADE]"));
        // Return commits the edit; the template is compared right after it.
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(objectAt(d->model().current(), ref)->text, QStringLiteral("Idade do animal: [req.IDADE]"));
        QCOMPARE(d->model().undoStack()->count(), 1);

        // The checks below read what sink recorded from the designer: message kinds and texts.
        qvtest::RecordingSink sink;
        text->selectAll();
        // The closing bracket is missing, so the expression does not parse.
        QTest::keyClicks(text, QStringLiteral("Idade: [req.IDADE"));
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(sink.kinds, QList<MessageKind>{MessageKind::Error});
        QVERIFY2(sink.messages.front().contains(QStringLiteral("expressão inválida")), qPrintable(sink.messages.front()));
        // After the refusal both the template and the editor still hold the last accepted text.
        QCOMPARE(objectAt(d->model().current(), ref)->text, QStringLiteral("Idade do animal: [req.IDADE]"));
        QCOMPARE(text->text(), QStringLiteral("Idade do animal: [req.IDADE]"));
        // The refused value added no undo command: the count is still the 1 from the accepted
        // edit.
        QCOMPARE(d->model().undoStack()->count(), 1);
    }

    // "Gravar" writes a file that reads back as the template edited, with
    // inserted and removed objects.
    void savedFileLoadsBackEqual()
    {
        auto d = designer(QStringLiteral("gravar.fr3"));
        QVERIFY(d);
        const Template original = d->model().current();
        d->select(refOf(original, QStringLiteral("Frase")));
        // Inserting while an object is selected leaves the new object selected, so the selection's
        // kind is Object.
        d->findChild<QAction *>(QStringLiteral("inserirBarras"))->trigger();
        QCOMPARE(d->selection().kind(), ElementRef::Kind::Object);
        d->select(refOf(d->model().current(), QStringLiteral("LinhaRodape")));
        d->findChild<QAction *>(QStringLiteral("excluir"))->trigger();
        QVERIFY(refOf(d->model().current(), QStringLiteral("LinhaRodape")).kind() == ElementRef::Kind::None);
        // The inserted object is given the name "Barras1", which the lookup here relies on.
        QVERIFY(refOf(d->model().current(), QStringLiteral("Barras1")).kind() == ElementRef::Kind::Object);

        d->findChild<QAction *>(QStringLiteral("gravar"))->trigger();
        // Saving clears the modified flag.
        QVERIFY(!d->model().isModified());
        // The file is read back from the model's own path, so what was written is compared with
        // what is being edited.
        const Template saved = Template::load(d->model().path());
        QVERIFY(saved == d->model().current());
        QVERIFY(!(saved == original));

        // closing after saving asks nothing; with changes it asks first
        qvtest::RecordingSink sink;
        // Undoing one step after the save makes the model modified again, so closing must ask
        // first.
        d->findChild<QAction *>(QStringLiteral("desfazer"))->trigger();
        // This answer is given to the question asked on close; false leaves the file as it was
        // saved.
        sink.answers << false;
        d->reject();
        QCOMPARE(sink.questions.size(), 1);
        // The file on disk still equals the template saved before the undo.
        QVERIFY(Template::load(d->model().path()) == saved);
    }

    // Applying the XML reads it as the template; an error names its line and
    // puts the cursor there, and nothing changes.
    void rawXml_data()
    {
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("with");
        QTest::addColumn<int>("errorLine"); // 0: valid
        QTest::newRow("valid") << QStringLiteral("name=\"Laudos do dia\"") << QStringLiteral("name=\"Laudos da semana\"")
                               << 0;
        // A rejected edit is marked -1. The test finds the expected line itself from where
        // `replace` first occurs, not from this column.
        QTest::newRow("unknown attribute") << QStringLiteral("<reportTitle height") << QStringLiteral("<reportTitle altura")
                                           << -1;
        QTest::newRow("broken XML") << QStringLiteral("</columnHeader>") << QStringLiteral("</colunas>") << -1;
    }

    void rawXml()
    {
        QFETCH(QString, replace);
        QFETCH(QString, with);
        QFETCH(int, errorLine);
        auto d = designer();
        QVERIFY(d);
        const Template original = d->model().current();
        // Tab 2 holds the XML editor.
        d->tabs()->setCurrentIndex(2);
        QPlainTextEdit *xml = d->xmlEditor();
        QString text = xml->toPlainText();
        QVERIFY(text.contains(replace));
        const int line = int(text.left(text.indexOf(replace)).count(u'\n')) + 1;
        // QString::replace changes every occurrence, while the line number above points to the
        // first one.
        text.replace(replace, with);
        xml->setPlainText(text);
        // The document is marked as edited, as typing would mark it, because setPlainText leaves
        // the document unmodified.
        xml->document()->setModified(true);

        qvtest::RecordingSink sink;
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("aplicarXml")), Qt::LeftButton);
        if (errorLine == 0) {
            QVERIFY(sink.messages.isEmpty());
            // The valid case renames the template from "Laudos do dia" to "Laudos da semana".
            QCOMPARE(d->model().current().name, QStringLiteral("Laudos da semana"));
            d->undoAction()->trigger();
            QVERIFY(d->model().current() == original);
            // After undo the editor shows the restored template, so the old attribute text is
            // back.
            QVERIFY(xml->toPlainText().contains(replace)); // the XML follows the template
            return;
        }
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages.front().contains(QStringLiteral("linha %1").arg(line)), qPrintable(sink.messages.front()));
        // blockNumber counts from 0, so 1 is added to compare it with the 1-based line named in
        // the message.
        QCOMPARE(xml->textCursor().blockNumber() + 1, line);
        QVERIFY(d->model().current() == original);
        // A refused apply adds no undo command.
        QCOMPARE(d->model().undoStack()->count(), 0);
        QVERIFY(xml->toPlainText().contains(with)); // the edit stays for the person to mend
    }

    // The live preview shows the laboratory's own row where the template's
    // fields are its columns, and sample rows elsewhere, saying which.
    void previewOnLaboratoryData()
    {
        // LabFixture gives a fresh database whose laboratory row points at a temporary reports
        // folder.
        qvtest::LabFixture lab;
        // Each setLab updates the laboratory row and makes the context reread its settings, so
        // later reads see the new title.
        lab.setLab("TITULO1", QStringLiteral("LABORATÓRIO DE TESTE"));
        lab.setLab("CABECALHO", QStringLiteral("X"));
        const QString path = qvtest::copySample(dir_.path(), QStringLiteral("labdata.fr3"));
        const Template t = Template::load(path);

        const TemplateNeeds needs = templateNeeds(t);
        QCOMPARE(needs.fields.keys(), (QStringList{"exames", "labo", "req", "resultados"}));
        QVERIFY(needs.fields.value(QStringLiteral("labo")).contains(QStringLiteral("TITULO1")));
        QVERIFY(needs.fields.value(QStringLiteral("resultados")).contains(QStringLiteral("LSM")));

        // no requisition yet: the laboratory row, samples for the rest, and the note says why
        {
            // This read happens before any patient is inserted, so there is no requisition to
            // pick.
            const documents::LaboratorySample none = documents::readLaboratorySample(lab.db.db());
            QVERIFY(!none.hasRequisition());
            const DesignPreview p = designPreview(t, none);
            QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
            QVERIFY(p.document.pageTexts(0).join(u'\n').contains(QStringLiteral("LABORATÓRIO DE TESTE")));
            QVERIFY(p.note.contains(QStringLiteral("não tem requisição")));
            // The note lists the data sets that fell back to samples. "labo" is missing from the
            // list because the laboratory row came from the database.
            QVERIFY(p.note.contains(QStringLiteral("exames, req, resultados")));
        }

        // the latest requisition (by date of entry, then code) with its exams and results
        const auto exec = [&](const char *sql) {
            // A failing statement writes the database's reason to the log and then rethrows, so
            // the test stops with the cause visible.
            try {
                qv::data::exec(lab.db.db(), QString::fromUtf8(sql));
            } catch (const qv::data::DbError &e) {
                qWarning() << e.text();
                throw;
            }
        };
        // REX has the lower code but was entered later than TOTO, so picking REX shows that the
        // date of entry decides before the code.
        exec("insert into paciente (codigo_int, nome, d_cadastro) values ('01-0000000009', 'TOTO', '2026-01-01 08:00')");
        exec("insert into paciente (codigo_int, nome, d_cadastro) values ('01-0000000002', 'REX', '2026-03-01 08:00')");
        // Each patient gets one exam and one result line. Only REX's rows may reach the preview,
        // which the counts of 1 below confirm.
        exec("insert into resultdia (codigo_int, c_exame, descricao) values ('01-0000000002', 'HEM', 'HEMOGRAMA')");
        exec("insert into resultdia (codigo_int, c_exame, descricao) values ('01-0000000009', 'GLI', 'GLICOSE')");
        exec("insert into result (codigo_int, c_exame, texto, resultado, controle) "
             "values ('01-0000000002', 'HEM', 'Hemácias', '7,25', 1)");
        exec("insert into result (codigo_int, c_exame, texto, resultado, controle) "
             "values ('01-0000000009', 'GLI', 'Glicose', '99', 1)");
        documents::LaboratorySample sample;
        try {
            // A database error while reading becomes a test failure that carries its message,
            // instead of an exception escaping the test.
            sample = documents::readLaboratorySample(lab.db.db());
        } catch (const qv::data::DbError &e) {
            QFAIL(qPrintable(e.what()));
        }
        QCOMPARE(sample.requisitionCode, QStringLiteral("01-0000000002"));
        QCOMPARE(sample.exams->rowCount(), 1);
        QCOMPARE(sample.results->rowCount(), 1);

        auto d = std::make_unique<ReportDesigner>(t, path, sample);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // Tab 1 is the live preview, whose note label names the requisition used.
        d->tabs()->setCurrentIndex(1);
        auto *note = d->findChild<QLabel *>(QStringLiteral("notaVisualizacao"));
        QVERIFY(note);
        QVERIFY2(note->text().contains(QStringLiteral("01-0000000002")), qPrintable(note->text()));
        QVERIFY(!note->text().contains(QStringLiteral("não tem requisição")));
        const DesignPreview p = designPreview(t, sample);
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        const QString text = p.document.pageTexts(0).join(u'\n');
        for (const char *shown : {"LABORATÓRIO DE TESTE", "REX", "HEMOGRAMA", "Hemácias", "7,25"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        // TOTO's name and exam must not appear, which shows that the other requisition's rows were
        // left out.
        QVERIFY(!text.contains(QStringLiteral("TOTO")));
        QVERIFY(!text.contains(QStringLiteral("GLICOSE")));
        // fields the table lacks print empty, and the note names them
        QVERIFY2(p.note.contains(QStringLiteral("exames.PRECO")), qPrintable(p.note));

        // without the database every data set is a sample
        const DesignPreview samples = designPreview(t, documents::LaboratorySample());
        // Without database rows the laboratory set also falls back to a sample, so "labo" is now
        // named in the note.
        QVERIFY(samples.error.isEmpty());
        QVERIFY(samples.note.contains(QStringLiteral("labo")));
    }

    // A template that computes with its fields cannot take names as values:
    // the preview falls back to empty values; a variable of the printing
    // screen is given a sample too.
    void previewFallsBackToEmptyValues()
    {
        // `caixa.VALOR * 2` needs a number, so a sample value that is a name cannot be used.
        // `vdata` is a variable of the printing screen and belongs to no data set.
        const Template t = Template::fromXml(
            "<report version=\"1\"><page><data dataSet=\"caixa\"><row height=\"5\">"
            "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\" text=\"[caixa.VALOR * 2] [vdata]\"/>"
            "</row></data></page></report>",
            QStringLiteral("caixa.fr3"));
        const DesignPreview p = designPreview(t, documents::LaboratorySample());
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.document.pageCount(), 1);
        // The note says that empty values were used and names the variable that was given a
        // sample.
        QVERIFY(p.note.contains(QStringLiteral("vazios")));
        QVERIFY(p.note.contains(QStringLiteral("vdata")));

        // The designer is never shown, yet switching to the preview tab still lays the template
        // out, with one page.
        auto d = std::make_unique<ReportDesigner>(t, dir_.filePath(QStringLiteral("caixa.fr3")), documents::LaboratorySample());
        d->tabs()->setCurrentIndex(1);
        QCOMPARE(d->preview()->pageCount(), 1);
    }

    // Without the XML tab: a band from the tool bar, a group by a field
    // chosen in the field list, a field put in a band by a double click; an
    // object dragged below its band makes the band taller; the group goes
    // away with "Excluir". The saved file holds it all.
    void structureWithoutXml()
    {
        auto owner = designerOn(QStringLiteral("estrutura.fr3"),
                                "<report version=\"1\">\n<page>\n<data dataSet=\"d\">\n<row height=\"5\">\n"
                                "<text name=\"A\" width=\"40\" height=\"5\" text=\"[d.A]\"/>\n"
                                "<text name=\"B\" x=\"50\" width=\"40\" height=\"5\" text=\"[d.B]\"/>\n"
                                "</row>\n</data>\n</page>\n</report>\n");
        QVERIFY(owner);
        ReportDesigner &d = *owner;
        const QString path = d.model().path();
        // The window, frame included, must fit within 1366 by 728 pixels.
        QVERIFY(d.width() <= 1366 && d.frameGeometry().height() <= 728);
        qvtest::RecordingSink sink;

        auto action = [&d](const char *name) { return d.findChild<QAction *>(QLatin1String(name)); };
        // Returns the first item with that exact text anywhere in the field list tree, or null
        // when there is none.
        auto fieldItem = [&d](const QString &name) -> QTreeWidgetItem * {
            const auto found = d.fieldList()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            return found.isEmpty() ? nullptr : found.first();
        };
        // page 0, section 0 is the template's only data section, the one that holds the row.
        ElementRef section;
        section.page = 0;
        section.sections = {0};

        // a summary band
        QVERIFY(action("bandaResumo"));
        action("bandaResumo")->trigger();
        QVERIFY(d.model().current().pages[0].summary.has_value());

        // a group by the field B of the data section
        d.select(section);
        QVERIFY(fieldItem(QStringLiteral("B")));
        // The group takes its condition from the field that is current in the list, so B gives
        // "d.B".
        d.fieldList()->setCurrentItem(fieldItem(QStringLiteral("B")));
        action("inserirGrupo")->trigger();
        const auto &groups = d.model().current().pages[0].data[0].groups;
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].condition, QStringLiteral("d.B"));
        QVERIFY(groups[0].header.has_value());

        // the field A in the summary, by a double click in the field list
        ElementRef summary;
        // The summary band is selected so that the double-clicked field is placed in it.
        summary.page = 0;
        summary.band = BandSlot::Summary;
        d.select(summary);
        QTreeWidgetItem *a = fieldItem(QStringLiteral("A"));
        // The item is scrolled into view first, because visualItemRect gives an empty rect for an
        // item that is not shown.
        d.fieldList()->scrollToItem(a);
        const QRect rect = d.fieldList()->visualItemRect(a);
        QVERIFY(!rect.isEmpty());
        // The single click makes A current before the double click inserts it.
        QTest::mouseClick(d.fieldList()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(d.fieldList()->viewport(), Qt::LeftButton, {}, rect.center());
        const auto &objects = d.model().current().pages[0].summary->objects;
        QCOMPARE(objects.size(), size_t(1));
        QCOMPARE(objects[0].text, QStringLiteral("[d.A]"));

        // an object dragged below its band stays in it: the band grows
        const ElementRef b = refOf(d.model().current(), QStringLiteral("B"));
        // The signal is emitted as the canvas does after a drag. B moves to y 12 with height 5, so
        // its bottom at 17 becomes the new row height.
        Q_EMIT d.canvas()->geometryEdited(b, QRectF(50, 12, 40, 5));
        QCOMPARE(d.model().current().pages[0].data[0].row.height, 17.0);

        // "Excluir" on the group
        ElementRef group = section;
        // group 0 of section 0 is the group inserted above; with no band or object set, the ref
        // names the group itself.
        group.group = 0;
        d.select(group);
        action("excluir")->trigger();
        QVERIFY(d.model().current().pages[0].data[0].groups.empty());
        d.undoAction()->trigger();
        // Undo brings the whole group back, header included.
        QCOMPARE(d.model().current().pages[0].data[0].groups.size(), size_t(1));

        QCOMPARE(d.tabs()->currentIndex(), 0); // the XML tab was never used
        QVERIFY(sink.messages.isEmpty());
        // save() returns true only when the file was written, and the file is then read back from
        // the same path.
        QVERIFY(d.save());
        const Template saved = Template::load(path);
        QVERIFY(saved.pages[0].summary.has_value());
        QCOMPARE(saved.pages[0].data[0].groups.at(0).condition, QStringLiteral("d.B"));
        QCOMPARE(saved.pages[0].summary->objects.at(0).text, QStringLiteral("[d.A]"));
    }

    // A field dragged from the field list and dropped on a band becomes a
    // text object with its expression where it was dropped, kept inside the
    // band; dropped off every band it is refused.
    // The field list offers what the printing screen gives a shipped
    // template (its signature variant too), before the template uses any of
    // it: the data sets by their stored names, their columns, the variables.
    void fieldListOffersWhatTheScreenProvides()
    {
        // The file name is what makes the list offer the screen's data sets. The template itself
        // uses only "extra".
        auto owner = designerOn(QStringLiteral("FRLAUDOS_ass.fr3"),
                                "<report version=\"1\">\n<page>\n<data dataSet=\"extra\">\n<row height=\"5\">\n"
                                "<text name=\"A\" width=\"40\" height=\"5\" text=\"[extra.X]\"/>\n"
                                "</row>\n</data>\n</page>\n</report>\n");
        QVERIFY(owner);
        QTreeWidget *list = owner->fieldList();
        QStringList sets;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            sets << list->topLevelItem(i)->text(0);
        // The data sets the screen provides come first, in this order, and the template's own set
        // comes last.
        QCOMPARE(sets, QStringList({"frxDBDataset2", "frxDBDataset1", "extra"}));
        auto fields = [list](int set) {
            QStringList out;
            for (int i = 0; i < list->topLevelItem(set)->childCount(); ++i)
                out << list->topLevelItem(set)->child(i)->text(0);
            return out;
        };
        // These columns are offered even though the template uses none of them.
        for (const char *f : {"RESULTADO", "LIM", "LSM", "NOME", "CODIGO_INT", "C_EXAME"})
            QVERIFY2(fields(0).contains(QLatin1String(f)), f);
        QVERIFY(fields(1).contains(QStringLiteral("TITULO1")));
        // For "extra" the list has only X, the one column the template's expression names.
        QCOMPARE(fields(2), QStringList{QStringLiteral("X")});

        auto card = designerOn(QStringLiteral("cartaoabo.fr3"),
                               "<report version=\"1\">\n<page>\n<data dataSet=\"frxDBDataset8\">\n<row height=\"5\">\n"
                               "<text name=\"A\" width=\"40\" height=\"5\" text=\"[frxDBDataset8.NOME]\"/>\n"
                               "</row>\n</data>\n</page>\n</report>\n");
        QVERIFY(card);
        const auto vars = card->fieldList()->findItems(QStringLiteral("vexames"), Qt::MatchExactly | Qt::MatchRecursive);
        // The variable appears exactly once anywhere in the tree.
        QCOMPARE(vars.size(), 1);
    }

    // A field dragged from the list onto a band becomes a text object at the drop point. Dropped
    // outside every band, it is refused.
    void fieldDroppedOnABand()
    {
        auto owner = designerOn(QStringLiteral("soltar.fr3"),
                                "<report version=\"1\">\n<page>\n<data dataSet=\"d\">\n<row height=\"5\">\n"
                                "<text name=\"A\" width=\"40\" height=\"5\" text=\"[d.A]\"/>\n"
                                "<text name=\"B\" x=\"50\" width=\"40\" height=\"5\" text=\"[d.B]\"/>\n"
                                "</row>\n</data>\n<summary height=\"10\"/>\n</page>\n</report>\n");
        QVERIFY(owner);
        ReportDesigner &d = *owner;
        QVERIFY(d.model().current().pages[0].summary.has_value());
        const auto found = d.fieldList()->findItems(QStringLiteral("B"), Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        d.fieldList()->setCurrentItem(found.first());
        // The caller owns the object that mimeData returns, so unique_ptr deletes it. The same
        // data is reused for each drop below.
        std::unique_ptr<QMimeData> mime(d.fieldList()->model()->mimeData({d.fieldList()->currentIndex()}));
        // The canvas accepts only this format, and the text carries the field's expression.
        QVERIFY(mime && mime->hasFormat(QLatin1String(DesignerCanvas::kFieldMime)));
        QCOMPARE(mime->text(), QStringLiteral("[d.B]"));

        ElementRef summary;
        summary.page = 0;
        summary.band = BandSlot::Summary;
        DesignerCanvas *canvas = d.canvas();
        // drops at a point given in millimetres of the scene; true when taken
        auto drop = [&](const QPointF &scenePoint) {
            // The 5 px margins keep the drop point inside the viewport, so the mapped pixel
            // reaches the canvas.
            canvas->ensureVisible(QRectF(scenePoint, QSizeF(1, 1)), 5, 5);
            const QPoint at = canvas->mapFromScene(scenePoint);
            QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
            QApplication::sendEvent(canvas->viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
            QApplication::sendEvent(canvas->viewport(), &move);
            // A refused move ends the drop there, the way a real drag would.
            if (!move.isAccepted())
                return false;
            // a drag proposing to move (Shift) still copies: the field stays in the list
            QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(canvas->viewport(), &dropped);
            // A drop counts as taken only if it was accepted as a copy, so the field stays in the
            // list.
            return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
        };
        // Each call reads the current template again, since every drop replaces the template the
        // model holds.
        const auto &objects = [&d]() -> const std::vector<qv::report::ReportObject> & {
            return d.model().current().pages[0].summary->objects;
        };

        // The band's rect is in scene millimetres, and each drop point is placed relative to it.
        const QRectF band = canvas->sceneRectOf(summary);
        QVERIFY(!band.isEmpty());
        QVERIFY(drop(band.topLeft() + QPointF(30, 4)));
        QTRY_COMPARE(objects().size(), size_t(1));
        QCOMPARE(objects()[0].text, QStringLiteral("[d.B]"));
        // The drop at 30 mm across and 4 mm down may land up to 0.5 mm off after snapping to the
        // grid.
        QVERIFY2(qAbs(objects()[0].x - 30) <= 0.5 && qAbs(objects()[0].y - 4) <= 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(objects()[0].x).arg(objects()[0].y)));
        ElementRef added = summary;
        added.object = 0;
        // The new object, index 0 of the summary, becomes the selection.
        QVERIFY(d.selection() == added);

        // near the right edge: kept inside the band's width
        QVERIFY(drop(band.topRight() + QPointF(-1, 2)));
        QTRY_COMPARE(objects().size(), size_t(2));
        // Dropped 1 mm from the right edge, the object is shifted left so that its right side
        // stays within the band's width.
        QVERIFY(objects()[1].x + objects()[1].width <= band.width() + 0.01);

        // off every band: refused, nothing added
        QVERIFY(!drop(band.bottomLeft() + QPointF(10, 1.5)));
        // A short wait lets any queued change land before checking that nothing was added.
        QTest::qWait(20);
        QCOMPARE(objects().size(), size_t(2));

        d.undoAction()->trigger();
        // Undo removes only the second drop.
        QCOMPARE(objects().size(), size_t(1));
    }

    // How a text fits, whether a cell stretches, a footer at the foot of the
    // page and page numbers per group are chosen in the property panel.
    void fittingChosenInTheProperties()
    {
        Template t = Template::fromXml("<report version=\"1\"><page><data dataSet=\"d\">"
                                       "<group condition=\"d.A\"><footer height=\"5\"/></group>"
                                       "<row height=\"5\"><text text=\"[d.A]\"/></row></data></page></report>",
                                       QStringLiteral("p.fr3"));
        // Finds the property by its label, sets it and returns what it then reads back. A label
        // that is not found gives an invalid QVariant, so the QCOMPARE fails.
        auto set = [&t](const ElementRef &ref, const QString &label, const QVariant &value) {
            for (const TemplateProperty &p : templateProperties(t, ref))
                if (p.label == label) {
                    p.set(t, value);
                    return p.get(t);
                }
            return QVariant();
        };
        ElementRef text;
        text.page = 0;
        text.sections = {0};
        text.band = BandSlot::Row;
        text.object = 0;
        // In "Texto que não cabe", 2 stores TextFit::Shrink and 0 stores no fit at all, which
        // leaves the optional empty.
        QCOMPARE(set(text, QStringLiteral("Texto que não cabe"), 2), QVariant(2));
        QCOMPARE(t.pages[0].data[0].row.objects[0].fit, std::optional(qv::report::TextFit::Shrink));
        QCOMPARE(set(text, QStringLiteral("Texto que não cabe"), 0), QVariant(0));
        QVERIFY(!t.pages[0].data[0].row.objects[0].fit);
        set(text, QStringLiteral("Esticar até a altura da linha"), 2);
        // Choice 2 of "Esticar até a altura da linha" stores an explicit false, which differs from
        // leaving the field unset.
        QCOMPARE(t.pages[0].data[0].row.objects[0].stretch, std::optional(false));
        ElementRef group = text;
        group.band = BandSlot::None;
        // An object of -1 and no band make this ref name the group itself, which carries the
        // page-numbering property.
        group.object = -1;
        group.group = 0;
        set(group, QStringLiteral("Numerar as páginas de cada grupo"), true);
        QVERIFY(t.pages[0].data[0].groups[0].restartPageNumbers);
        ElementRef footer = group;
        // The same group with the GroupFooter band names its footer.
        footer.band = BandSlot::GroupFooter;
        set(footer, QStringLiteral("Imprimir no pé da página"), true);
        QVERIFY(t.pages[0].data[0].groups[0].footer->printAtBottom);
        // and the choices survive a save
        const Template back = Template::fromXml(t.toXml(), QStringLiteral("p.fr3"));
        QVERIFY(back.pages[0].data[0].groups[0].footer->printAtBottom);
        QCOMPARE(back.pages[0].data[0].row.objects[0].stretch, std::optional(false));
    }

    // Objects chosen with Ctrl+click line up by the last one clicked and
    // take its size; copies are pasted into the selected band with names of
    // their own.
    void arrangeAndCopyPaste()
    {
        // A is at (5, 0) with size 40 × 5; B is at (60, 2) with size 20 × 3.
        auto owner = designerOn(QStringLiteral("alinhar.fr3"),
                                "<report version=\"1\"><page><data dataSet=\"d\"><row height=\"8\">"
                                "<text name=\"A\" x=\"5\" y=\"0\" width=\"40\" height=\"5\" text=\"a\"/>"
                                "<text name=\"B\" x=\"60\" y=\"2\" width=\"20\" height=\"3\" text=\"b\"/>"
                                "</row></data></page></report>");
        QVERIFY(owner);
        ReportDesigner &d = *owner;
        qvtest::RecordingSink sink;
        const ElementRef a = refOf(d.model().current(), QStringLiteral("A"));
        const ElementRef b = refOf(d.model().current(), QStringLiteral("B"));
        auto object = [&d](const ElementRef &ref) { return *objectAt(d.model().current(), ref); };
        // Every action ends by changing the selection, so A and B are chosen again before each
        // one.
        auto pick = [&] {
            d.select(a);
            d.canvas()->addToSelection(b);
        };
        pick();
        d.findChild<QAction *>(QStringLiteral("alinharTopo"))->trigger();
        // B takes A's values in turn: top 0, then width 40, then left 5. Each action is one undo
        // command.
        QCOMPARE(object(b).y, 0.0);
        pick();
        d.findChild<QAction *>(QStringLiteral("mesmaLargura"))->trigger();
        QCOMPARE(object(b).width, 40.0);
        pick();
        d.findChild<QAction *>(QStringLiteral("alinharEsquerda"))->trigger();
        QCOMPARE(object(b).x, 5.0);
        QCOMPARE(d.model().undoStack()->count(), 3);

        pick();
        d.findChild<QAction *>(QStringLiteral("copiar"))->trigger();
        // bandRef gives the row band that holds A, and pasting into it adds the copies there.
        ElementRef row = a.bandRef();
        d.select(row);
        d.findChild<QAction *>(QStringLiteral("colar"))->trigger();
        const auto &objects = d.model().current().pages[0].data[0].row.objects;
        QCOMPARE(objects.size(), size_t(4));
        QStringList names;
        for (const auto &o : objects)
            names << o.name;
        names.removeDuplicates();
        // After duplicates are removed four names remain, so no copy shares a name with another
        // object.
        QCOMPARE(names.size(), 4);
        // Both originals now sit at x 5, so the first copy at x 7 lies 2 mm to their right.
        QCOMPARE(objects[2].x, 7.0);
        // The row is at least as tall as the bottom of the copy.
        QVERIFY(d.model().current().pages[0].data[0].row.height >= objects[2].y + objects[2].height);
        QVERIFY(sink.messages.isEmpty());
    }

    // The expression builder: a field goes in at the cursor between
    // brackets, a text that does not read cannot be accepted, "OK" sets it.
    void expressionBuilder()
    {
        auto owner = designerOn(QStringLiteral("expressao.fr3"),
                                "<report version=\"1\"><page><data dataSet=\"d\"><row height=\"5\">"
                                "<text name=\"A\" width=\"40\" height=\"5\" text=\"[d.A]\"/>"
                                "<text name=\"B\" x=\"50\" width=\"40\" height=\"5\" text=\"[d.B]\"/>"
                                "</row></data></page></report>");
        QVERIFY(owner);
        ReportDesigner &d = *owner;
        d.select(refOf(d.model().current(), QStringLiteral("A")));
        bool seen = false;
        // The action opens the builder as a modal dialog and blocks. A zero-delay timer runs
        // inside the dialog's event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, &d, [&] {
            auto *builder = qobject_cast<ExpressionBuilder *>(QApplication::activeModalWidget());
            // If no builder is shown, seen stays false and the check after the trigger fails.
            if (!builder)
                return;
            seen = true;
            auto *ok = builder->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            builder->editor()->setPlainText(QStringLiteral("Nome: [d.A"));
            // An unclosed bracket must both disable OK and give a reason.
            const bool refused = !ok->isEnabled() && !builder->problem().isEmpty();
            builder->editor()->setPlainText(QStringLiteral("Nome: "));
            // Moving the cursor to the end makes the inserted field follow "Nome: ".
            builder->editor()->moveCursor(QTextCursor::End);
            const auto found = builder->parts()->findItems(QStringLiteral("B"), Qt::MatchExactly | Qt::MatchRecursive);
            if (refused && !found.isEmpty())
                Q_EMIT builder->parts()->itemDoubleClicked(found.first(), 0);
            // Accepting is what writes the expression to the selected object; rejecting leaves A
            // unchanged, and the comparison below then fails.
            if (ok->isEnabled())
                builder->accept();
            else
                builder->reject();
        });
        d.findChild<QAction *>(QStringLiteral("construirExpressao"))->trigger();
        QVERIFY(seen);
        // The text was "[d.A]" before, so this value can only come from the builder.
        QCOMPARE(objectAt(d.model().current(), refOf(d.model().current(), QStringLiteral("A")))->text,
                 QStringLiteral("Nome: [d.B]"));
    }
};

QV_TEST(DesignerTest)
#include "tst_designer.moc"
