// TFrmEditar, "EDITOR DE LAUDOS E RELATÓRIOS": every template of the folder
// and every one the system prints, grouped by use; what a click loads, and
// "Editar" on an existing or a missing template.
#include "recordingsink.h"
#include "reportfixture.h"
#include "testregistry.h"

#include "data/reportfolders.h"
#include "documents/templatecatalog.h"
#include "ui/common/screens.h"
#include "ui/report/designermodel.h"
#include "ui/report/reportdesigner.h"
#include "ui/report/reportscreens.h"
#include "ui/report/tfrmeditar.h"
#include "ui/shell/menuentries.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qv::ui;

// Tests the TFrmEditar screen against a LabFixture whose reports folder each test fills as needed.
// The screen's tree has one top-level item per template group and one child per document. The find
// and click helpers drive it the way a user does, by a real mouse click on an item's rectangle, so
// tests that click first show the form and wait until it is exposed. Before each action that opens
// a modal, a zero-delay timer is queued; it runs inside that modal's event loop, inspects the
// designer, and closes it so the action returns. Questions the screen asks go to a RecordingSink,
// which supplies prepared answers and records what was asked or shown.
class TFrmEditarTest : public QObject {
    Q_OBJECT

    static QTreeWidgetItem *find(QTreeWidget *tree, const QString &text, int occurrence = 0)
    {
        // Exact, recursive matching finds group and document texts alike. occurrence picks among
        // several items with the same text and gives null when there are fewer matches, for
        // example 1 with a single match.
        const QList<QTreeWidgetItem *> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return occurrence < items.size() ? items[occurrence] : nullptr;
    }

    static void click(QTreeWidget *tree, QTreeWidgetItem *item)
    {
        // A failed check here ends only this helper, and the caller goes on to fail at its next
        // check.
        QVERIFY(item);
        // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on
        // the item.
        tree->scrollToItem(item);
        // Item views receive mouse input on their viewport, not on the tree widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

private Q_SLOTS:
    void registeredWithoutRight()
    {
        ScreenRegistry registry;
        registerReportScreens(registry);
        QVERIFY(registry.has(QStringLiteral("TFrmEditar")));
        const auto &entries = menuEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [](const MenuEntry &e) { return e.screen == u"TFrmEditar"; });
        QVERIFY(entry != entries.end());
        QCOMPARE(entry->caption, QStringLiteral("Editor de Laudos"));
        // The menu entry must carry no right.
        QVERIFY(entry->right == nullptr);
    }

    void documentTree()
    {
        qvtest::LabFixture lab;
        TFrmEditar form(lab.context);
        QCOMPARE(form.windowTitle(), QStringLiteral("EDITOR DE LAUDOS E RELATÓRIOS"));
        QTreeWidget *tree = form.tree();
        QStringList groups;
        int documents = 0;
        // Counts documents as the children of the top-level group items.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            groups << tree->topLevelItem(i)->text(0);
            documents += tree->topLevelItem(i)->childCount();
        }
        // an empty folder: every template the system prints, none under "Outros"
        QCOMPARE(groups, (QStringList{QStringLiteral("Laudos"), QStringLiteral("Documentos da Requisição"),
                                      QStringLiteral("Mapas de Trabalho"), QStringLiteral("Faturamento e Estatísticas"),
                                      QStringLiteral("Estoque"), QStringLiteral("Agenda")}));
        QCOMPARE(documents, 44);
        // the first document highlighted, nothing loaded yet
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Todos os laudos por paciente"));
        QVERIFY(!form.loaded());
        QVERIFY(!form.editButton()->isEnabled());
    }

    // A click shows the entry's label and description and loads its template,
    // found without regard to case; a group shows its label only; a missing
    // template names the path looked for.
    void clickingEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("file"); // in the status; %1: the reports folder
        QTest::addColumn<bool>("loaded");
        // The sample is copied as "FRLAUDOS.FR3", and the status shows that name as it is on disk.
        QTest::newRow("document") << QStringLiteral("Todos os laudos por paciente") << 0
                                  << QStringLiteral("Nome do arquivo: Imprimir laudo")
                                  << QStringLiteral("Imprimir laudos de um paciente.")
                                  << QStringLiteral("Arquivo: %1/FRLAUDOS.FR3") << true;
        QTest::newRow("not printed by any screen") << QStringLiteral("Laudo exame único 2 - Com Assinatura") << 0
                                                   << QStringLiteral("Nome do arquivo: Imprimir um exame")
                                                   << QStringLiteral("Imprimir apenas um exame do paciente, via "
                                                                     "resultados por exame com assinatura.")
                                                   << QStringLiteral("Arquivo: %1/frlaudo1ex_ass.fr3") << true;
        // A group has no description and no status, so the empty file column makes the test skip
        // the status and button checks.
        QTest::newRow("group") << QStringLiteral("Faturamento e Estatísticas") << 0
                               << QStringLiteral("Faturamento e Estatísticas") << QString() << QString() << false;
        // Orçamento's file is never copied, so nothing loads. The status still names the path
        // looked for, and "Editar" stays enabled so the template can be created.
        QTest::newRow("missing") << QStringLiteral("Orçamento") << 0
                                 << QStringLiteral("Nome do arquivo: Imprimir Orçamento")
                                 << QStringLiteral("Imprimir orçamento do paciente.")
                                 << QStringLiteral("Modelo não encontrado: %1/frOrcam.fr3") << false;
        // A folder file unknown to the catalog is offered under its own file name, with a generic
        // description.
        QTest::newRow("unknown to the system") << QStringLiteral("Meu Modelo.FR3") << 0
                                               << QStringLiteral("Nome do arquivo: Meu Modelo.FR3")
                                               << QStringLiteral("Modelo da pasta de relatórios que nenhuma tela do "
                                                                 "sistema imprime.")
                                               << QStringLiteral("Arquivo: %1/Meu Modelo.FR3") << true;
    }

    void clickingEntries()
    {
        QFETCH(QString, entry);
        QFETCH(int, occurrence);
        QFETCH(QString, label);
        QFETCH(QString, description);
        QFETCH(QString, file);
        QFETCH(bool, loaded);
        qvtest::LabFixture lab;
        // The samples are copied before the form is created, and the tree then lists them.
        qvtest::copySample(lab.reports.path(), QStringLiteral("FRLAUDOS.FR3"));
        qvtest::copySample(lab.reports.path(), QStringLiteral("frlaudo1ex_ass.fr3"));
        qvtest::copySample(lab.reports.path(), QStringLiteral("Meu Modelo.FR3"));
        TFrmEditar form(lab.context);
        form.show();
        // Waiting for exposure lays out the tree, so the item rectangles used by the click are
        // valid.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        click(form.tree(), find(form.tree(), entry, occurrence));
        QCOMPARE(form.label()->text(), label);
        QCOMPARE(form.description()->toPlainText(), description);
        QCOMPARE(form.loaded().has_value(), loaded);
        if (!file.isEmpty()) {
            // %1 is filled with the fixture's reports folder, which has no trailing slash here.
            QCOMPARE(form.fileStatus()->text(), file.arg(lab.reports.path()));
            QVERIFY(form.editButton()->isEnabled());
        }
    }

    // A laboratory's folder filled from the shipped set, with a template of
    // its own: each file is one entry, under the group of its use, and only
    // the sample and the laboratory's own go under "Outros"; the arrow keys
    // show an entry and Enter opens it in the designer.
    void everyTemplateOfTheFolderIsOffered()
    {
        qvtest::LabFixture lab;
        const QString folder = lab.reports.path() + u'/';
        qv::data::ReportFolders::complete(folder, QStringLiteral(QV_REPORTS_DIR "/"));
        qvtest::copySample(folder, QStringLiteral("laudo_gato.fr3"));
        const QStringList files = qv::data::ReportFolders::templatesIn(folder);
        // The filled folder must hold 44 templates, counting the laboratory's own.
        QCOMPARE(files.size(), 44);

        TFrmEditar form(lab.context);
        QTreeWidget *tree = form.tree();
        // "Outros" is expected as the last group.
        QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("Outros"));
        QStringList offered, others;
        int missing = 0;
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem *group = tree->topLevelItem(g);
            QVERIFY(qv::documents::templateGroupNames().contains(group->text(0)));
            for (int i = 0; i < group->childCount(); ++i) {
                // Each document item holds its file name in its tooltip.
                const QString file = group->child(i)->toolTip(0);
                if (!files.contains(file))
                    ++missing; // printed by no screen and not shipped ("Laudo exame único 2")
                else
                    offered << file;
                if (group->text(0) == QStringLiteral("Outros"))
                    others << file;
            }
        }
        // Sorted without regard to case, so the comparison holds only if templatesIn lists files
        // in that same order.
        offered.sort(Qt::CaseInsensitive);
        QCOMPARE(offered, files);
        // Two catalog entries point at files that are not in the folder.
        QCOMPARE(missing, 2);
        QCOMPARE(others, (QStringList{QStringLiteral("amostra.fr3"), QStringLiteral("laudo_gato.fr3")}));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window must be active for the tree to hold focus, and the key clicks below rely on
        // that focus.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), tree);
        // Down moves from the first document to the next one. Moving there loads it without a
        // click.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Todos os pacientes do dia"));
        // folder already ends with '/', hence no separator after %1.
        QCOMPARE(form.fileStatus()->text(), QStringLiteral("Arquivo: %1frtodos.fr3").arg(folder));
        QVERIFY(form.loaded());
        QString designerPath;
        // Queued before Return so that it fires inside the designer's modal loop. It records the
        // path, and reject closes the designer so keyClick returns. If no designer opens,
        // designerPath stays empty.
        QTimer::singleShot(0, [&] {
            if (auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget())) {
                designerPath = designer->model().path();
                designer->reject();
            }
        });
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(designerPath, folder + QStringLiteral("frtodos.fr3"));
    }

    // "Editar" on a missing template offers to create it; the designer's
    // "Gravar" writes it where it was looked for, and the screen loads it.
    void editCreatesAMissingTemplate()
    {
        qvtest::LabFixture lab;
        TFrmEditar form(lab.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // With an empty folder, this template is missing. loadedPath still gives the path where it
        // was looked for.
        click(form.tree(), find(form.tree(), QStringLiteral("Caixa Detalhado")));
        const QString path = lab.reports.filePath(QStringLiteral("frCaixa.fr3"));
        QCOMPARE(form.loadedPath(), path);

        qvtest::RecordingSink sink;
        // The single prepared answer accepts the offer to create the template.
        sink.answers << true;
        QString designerPath;
        QTimer::singleShot(0, [&] {
            if (auto *designer = qobject_cast<ReportDesigner *>(QApplication::activeModalWidget())) {
                designerPath = designer->model().path();
                // save writes the file before reject closes the designer.
                designer->save();
                designer->reject();
            }
        });
        QTest::mouseClick(form.editButton(), Qt::LeftButton);
        // Exactly one question, and it must name the path to be created.
        QCOMPARE(sink.questions.size(), 1);
        QVERIFY(sink.questions.front().contains(path));
        QCOMPARE(designerPath, path);
        QVERIFY(QFile::exists(path));
        QVERIFY(form.loaded());
        QCOMPARE(form.loaded()->name, QStringLiteral("Caixa Detalhado"));
        // No message may be shown along the way.
        QCOMPARE(sink.messages, QStringList());
    }
};

QV_TEST(TFrmEditarTest)
#include "tst_tfrmeditar.moc"
