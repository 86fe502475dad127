// Template files: the sample in the reports folder, saving and reading back,
// the case-insensitive lookup, and the messages for bad templates.
#include "fixture.h"
#include "sampledata.h"
#include "testregistry.h"

#include "report/reporterror.h"

#include <QImage>

#include <algorithm>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::report;

// Tests for template files. They share one temporary folder and a logo written into it by
// initTestCase, which QTest runs before any other slot. Each layout test starts from the sample
// template and feeds the four data sets from qvtest::sampleData by the same names.
class TemplateTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the 40 x 40 PNG written by initTestCase. It stays empty until that runs, and it is
    // passed to sampleData as the picture the sample prints.
    QString m_logo;

    // The upper-case name differs in case from the file on disk, so every test built on sample()
    // also goes through the case-insensitive lookup. The folder ends in "/", which loadFromFolder
    // requires: missingTemplateNamesFileAndFolder shows that a folder without it fails.
    Template sample() { return Template::loadFromFolder(QStringLiteral(QV_REPORTS_DIR "/"), QStringLiteral("AMOSTRA.FR3")); }

private Q_SLOTS:
    // Runs once before all tests. It checks the temporary folder first, because filePath on an
    // invalid QTemporaryDir gives no usable location.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_logo = m_dir.filePath(QStringLiteral("logo.png"));
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        // The PNG format follows from the ".png" suffix, and a failed save stops the whole test
        // case here.
        QVERIFY(logo.save(m_logo));
    }

    // The sample lays out a small day: every requisition with its patient
    // block and two bar codes, its exams with their result lines, the results
    // out of range in red, a requisition with no exams, the totals per plan and
    // of the day, the logo and the page numbers.
    void sampleReport()
    {
        // Five requisitions, which the "Total de requisições: 5" check and the loop over codes 0
        // to 4 below both rely on.
        const qvtest::SampleData data = qvtest::sampleData(5, 3, 4, m_logo, 2);
        ReportEngine engine(sample());
        engine.setDataSet(QStringLiteral("labo"), data.labo);
        engine.setDataSet(QStringLiteral("req"), data.req);
        engine.setDataSet(QStringLiteral("exames"), data.exames);
        engine.setDataSet(QStringLiteral("resultados"), data.resultados);
        // The value is an expression, so the title goes in through ReportEngine::quoted as a
        // string literal. The template shows it upper-cased with the date, once, as checked below.
        engine.setVariableExpression(QStringLiteral("vtitulo"), ReportEngine::quoted(QStringLiteral("Laudos de março")));
        // A fixed print time makes the "Impresso em" line the same on every run and on every page.
        engine.setPrintTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
        const Document doc = engine.layout();
        // The sample must lay out without a single warning. Any warning means a template or data
        // mismatch, even if the pages look right.
        QVERIFY(doc.warnings.isEmpty());
        QVERIFY(doc.pageCount() >= 2);
        QCOMPARE(doc.title, QStringLiteral("Laudos do dia"));

        QStringList all;
        int images = 0, bars = 0, red = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.pageTexts(p);
            // Pages are counted from 0 here but printed from 1. For example, the second page of
            // three must read "Página 2 de 3".
            QVERIFY(texts.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.pageCount())));
            QVERIFY(texts.contains(QStringLiteral("Impresso em: 05/03/2024 14:30:05")));
            QVERIFY(texts.contains(QStringLiteral("Laboratório Veterinário Modelo")));
            all << texts;
            for (const DisplayItem &item : doc.pages[size_t(p)].items) {
                images += item.kind == DisplayItem::Kind::Image;
                bars += item.kind == DisplayItem::Kind::Bars;
                // A text counts as red only when its colour is exactly 0xcc0000. This total must
                // equal data.outOfRange, so each result out of range gives one red text and
                // nothing else uses that colour.
                red += item.kind == DisplayItem::Kind::Text && item.color == QColor(0xcc, 0, 0).rgba();
            }
        }
        // Exactly one Image item per page, the logo in each page header. A second picture on any
        // page would break this count.
        QCOMPARE(images, doc.pageCount());
        QCOMPARE(all.count(QStringLiteral("LAUDOS DE MARÇO - 05/03/2024")), 1);
        QCOMPARE(red, data.outOfRange);
        for (int i = 0; i < 5; ++i)
            QVERIFY(all.contains(QStringLiteral("Código: %1").arg(qvtest::requisitionCode(i))));
        // Two bar codes per requisition. Five requisitions give at least 10, and the count must
        // stay even because both codes of a block print together.
        QVERIFY(bars >= 10);
        QCOMPARE(bars % 2, 0);
        // Exactly one requisition has no exams. Its message must appear once, even when pages
        // break around it.
        QCOMPARE(all.count(QStringLiteral("Nenhum exame nesta requisição.")), 1);
        QVERIFY(all.contains(QStringLiteral("1. HEMOGRAMA COMPLETO")));
        QVERIFY(all.contains(QStringLiteral("R$ 31,50")));
        QVERIFY(all.contains(QStringLiteral("Total de requisições: 5")));
        // Five requisitions with 3 exams each, less the one with none, give 12 exams.
        QVERIFY(all.contains(QStringLiteral("Total de exames: 12")));
        QVERIFY(all.contains(QStringLiteral("Resultados fora da referência: %1").arg(data.outOfRange)));
        // plans of 5 requisitions: 0-1 PARTICULAR, 2-3 PET SAUDE (one without exams), 4 VIDA ANIMAL
        QVERIFY(all.contains(QStringLiteral("Requisições do convênio: 2 - Exames: 6 - Total R$ 171,00")));
        // PARTICULAR has 2 requisitions with 3 exams each, so 6 exams. PET SAUDE has 2
        // requisitions with 3 exams, because one is empty. VIDA ANIMAL has 1 requisition with 3
        // exams. Each exam costs R$ 28,50, so 6 exams cost 171,00 and 3 exams cost 85,50.
        QVERIFY(all.contains(QStringLiteral("Requisições do convênio: 2 - Exames: 3 - Total R$ 85,50")));
        QVERIFY(all.contains(QStringLiteral("Requisições do convênio: 1 - Exames: 3 - Total R$ 85,50")));
    }

    // Three data sizes make the page breaks fall after different bands. This lets the header check
    // meet more than one break position.
    void sampleLeavesNoHeaderAloneAtTheFootOfAPage_data()
    {
        QTest::addColumn<int>("requisitions");
        QTest::addColumn<int>("exams");
        QTest::addColumn<int>("lines");
        QTest::newRow("6x4x6") << 6 << 4 << 6;
        QTest::newRow("9x3x7") << 9 << 3 << 7;
        QTest::newRow("20x8x10") << 20 << 8 << 10;
    }

    // The last band with content on each page is never a header, and a
    // requisition's block is printed once on a page (repeated on the next
    // pages only when the requisition goes on there).
    void sampleLeavesNoHeaderAloneAtTheFootOfAPage()
    {
        QFETCH(int, requisitions);
        QFETCH(int, exams);
        QFETCH(int, lines);
        const qvtest::SampleData data = qvtest::sampleData(requisitions, exams, lines, m_logo);
        ReportEngine engine(sample());
        engine.setDataSet(QStringLiteral("labo"), data.labo);
        engine.setDataSet(QStringLiteral("req"), data.req);
        engine.setDataSet(QStringLiteral("exames"), data.exames);
        engine.setDataSet(QStringLiteral("resultados"), data.resultados);
        const Document doc = engine.layout();
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto &bands = doc.pages[size_t(p)].bands;
            // Scans the page's bands from the bottom up and skips the page footer and any band of
            // zero height. The first match is the last band that prints something.
            auto last = std::find_if(bands.rbegin(), bands.rend(), [](const BandRecord &b) {
                return b.kind != BandKind::PageFooter && b.rect.height() > 0;
            });
            // Every page must have at least one band with content besides its footer.
            QVERIFY(last != bands.rend());
            // A group or data header may not end a page, because its rows would start on the next
            // page. The message names the page, counted from 1.
            QVERIFY2(last->kind != BandKind::GroupHeader && last->kind != BandKind::DataHeader,
                     qPrintable(QStringLiteral("página %1").arg(p + 1)));
            const QStringList texts = doc.pageTexts(p);
            // Within one page each "Código" line appears once. A block repeated on a later page is
            // counted only on that page.
            for (const QString &t : texts)
                if (t.startsWith(QStringLiteral("Código: ")))
                    QCOMPARE(texts.count(t), 1);
        }
    }

    void savedTemplateReadsBackTheSame()
    {
        // Round trip: the saved XML is parsed again. The copy must be equal by value, and it must
        // produce the same bytes when saved again.
        const Template t = sample();
        const QByteArray xml = t.toXml();
        const Template back = Template::fromXml(xml, QStringLiteral("copia.fr3"));
        QVERIFY(back == t);
        QCOMPARE(back.toXml(), xml);

        Template edited = back;
        // The indexes assume the sample has a page with a data band, a group and a footer holding
        // an object. If the template loses any of these, this test fails.
        edited.pages[0].data[0].groups[0].keepTogether = true;
        edited.pages[0].pageFooter->objects[0].color = QColor(10, 20, 30);
        // Equality must notice both the group flag and an object's colour, or the save and load
        // check below would prove nothing.
        QVERIFY(!(edited == t));
        const QString path = m_dir.filePath(QStringLiteral("editado.fr3"));
        edited.save(path);
        // The same edits survive a real file on disk and are read back through load, not only
        // fromXml.
        QVERIFY(Template::load(path) == edited);
    }

    // Comments of the template's authors survive a save from the designer,
    // each before the element it stood before.
    void savingKeepsComments()
    {
        // Comments sit before the root, inside page, band and data elements, after the last child
        // of a band, and after </page>. Each must keep its place.
        const QByteArray xml = "<!-- cabeçalho do arquivo -->\n<report version=\"1\">\n"
                               "<!-- variável do título -->\n<variable name=\"v\" value=\"'a'\"/>\n"
                               "<page>\n<!-- só na primeira página -->\n<reportTitle height=\"10\">\n"
                               "<!-- o nome do laboratório -->\n<text text=\"x\"/>\n<!-- fim do título -->\n"
                               "</reportTitle>\n<data dataSet=\"d\">\n<!-- linha de exame -->\n<row height=\"5\"/>\n"
                               "</data>\n</page>\n<!-- fim -->\n</report>\n";
        const Template t = Template::fromXml(xml, QStringLiteral("c.fr3"));
        const QByteArray saved = t.toXml();
        for (const char *comment : {"cabeçalho do arquivo", "variável do título", "só na primeira página",
                                    "o nome do laboratório", "fim do título", "linha de exame", "fim"})
            QVERIFY2(saved.contains("<!-- " + QByteArray(comment) + " -->"), comment);
        // Position checks: a comment before an element stays before it. One after the last child
        // stays inside the band, and one after </page> stays after it.
        QVERIFY(saved.indexOf("cabeçalho do arquivo") < saved.indexOf("<report"));
        QVERIFY(saved.indexOf("o nome do laboratório") < saved.indexOf("<text"));
        QVERIFY(saved.indexOf("fim do título") > saved.indexOf("<text"));
        QVERIFY(saved.indexOf("fim do título") < saved.indexOf("</reportTitle>"));
        QVERIFY(saved.indexOf("linha de exame") < saved.indexOf("<row"));
        QVERIFY(saved.indexOf("<!-- fim -->") > saved.indexOf("</page>"));
        // and once more: saving what was read back changes nothing
        QCOMPARE(Template::fromXml(saved, QStringLiteral("c.fr3")).toXml(), saved);
    }

    void lookupIgnoresCaseOfTheFileName()
    {
        // A folder of its own, so the only file that can match is the one written here.
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QFile file(folder + QStringLiteral("FrLaudos.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sample().toXml());
        file.close();
        // The lookup returns the name as it is on disk, behind the folder as given, whatever the
        // case of the name asked for.
        QCOMPARE(findTemplate(folder, QStringLiteral("frlaudos.fr3")), folder + QStringLiteral("FrLaudos.fr3"));
        QCOMPARE(findTemplate(folder, QStringLiteral("FRLAUDOS.FR3")), folder + QStringLiteral("FrLaudos.fr3"));
        // Only whole names match. "frlaudos_ass.fr3" finds nothing, and it gives an empty string
        // rather than an exception.
        QCOMPARE(findTemplate(folder, QStringLiteral("frlaudos_ass.fr3")), QString());
        // a folder without its final separator runs into the file name
        QCOMPARE(findTemplate(dir.path(), QStringLiteral("frlaudos.fr3")), QString());
        // The template's name comes from the file's contents, not from its file name.
        QCOMPARE(Template::loadFromFolder(folder, QStringLiteral("frlaudos.fr3")).name, QStringLiteral("Laudos do dia"));
    }

    // A template the reports folder lacks names the file and the folder, and
    // the usual reason when there is one.
    void missingTemplateNamesFileAndFolder_data()
    {
        // %1 is replaced by the temporary folder's path. Each row builds a different folder state
        // from it.
        QTest::addColumn<QString>("folder"); // %1: an existing empty folder
        QTest::addColumn<QString>("message");
        QTest::newRow("not in the folder")
            << "%1/" << "O modelo de relatório \"frlaudos.fr3\" não está na pasta de relatórios \"%1/\".";
        QTest::newRow("folder missing") << "%1/RELMONO/FULL/"
                                        << "O modelo de relatório \"frlaudos.fr3\" não foi encontrado: a pasta de "
                                           "relatórios \"%1/RELMONO/FULL/\" não existe.";
        QTest::newRow("no final separator") << "%1"
                                            << "O modelo de relatório \"frlaudos.fr3\" não foi encontrado: a pasta de "
                                               "relatórios \"%1\" precisa terminar com \"/\" nas Configurações.";
        // An empty folder setting gets its own message rather than a search of the current folder.
        QTest::newRow("no folder") << "" << "O modelo de relatório \"frlaudos.fr3\" não foi encontrado: a pasta de "
                                            "relatórios não está definida nas Configurações.";
    }
    void missingTemplateNamesFileAndFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QTemporaryDir dir;
        try {
            // Each row must throw, and the full text must be the row's message with the real
            // folder path put in.
            Template::loadFromFolder(folder.arg(dir.path()), QStringLiteral("frlaudos.fr3"));
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.text(), message.arg(dir.path()));
        }
        // load with a path that does not exist also throws a ReportError rather than returning an
        // empty template.
        QVERIFY_THROWS_EXCEPTION(ReportError, Template::load(dir.filePath(QStringLiteral("nada.fr3"))));
    }

    void badTemplates_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("<report version=\"1\">\n<page>\n");
        QTest::newRow("xml error") << head + QStringLiteral("<pageHeader height=\"5\">\n</page>\n</report>") << 4
                                   << QStringLiteral("XML inválido");
        QTest::newRow("empty file") << QString() << 1 << QStringLiteral("o arquivo está vazio");
        QTest::newRow("other root") << QStringLiteral("<relatorio/>") << 1 << QStringLiteral("<report>");
        QTest::newRow("no version") << QStringLiteral("<report>\n</report>") << 1 << QStringLiteral("\"version\"");
        QTest::newRow("newer version") << QStringLiteral("<report version=\"2\"/>") << 1 << QStringLiteral("versão 2");
        QTest::newRow("unknown element") << head + QStringLiteral("<banda height=\"5\"/>\n</page></report>") << 3
                                         << QStringLiteral("elemento desconhecido <banda>");
        QTest::newRow("unknown attribute")
            << head + QStringLiteral("<pageHeader height=\"5\">\n<text x=\"0\" cor=\"#ffffff\"/>\n</pageHeader></page></report>")
            << 4 << QStringLiteral("atributo desconhecido \"cor\" em <text>");
        // repeatOnEveryPage is unknown on pageHeader. Attributes are checked for each element, not
        // against one list for all.
        QTest::newRow("option out of place") << head + QStringLiteral("<pageHeader height=\"5\" repeatOnEveryPage=\"true\"/>")
                                             << 3 << QStringLiteral("atributo desconhecido \"repeatOnEveryPage\"");
        QTest::newRow("bad number") << head + QStringLiteral("<summary height=\"abc\"/></page></report>") << 3
                                    << QStringLiteral("valor inválido \"abc\" no atributo \"height\"");
        QTest::newRow("bad colour")
            << head + QStringLiteral("<summary height=\"5\">\n<line color=\"verde\"/></summary></page></report>") << 4
            << QStringLiteral("\"color\"");
        QTest::newRow("bad flag") << head + QStringLiteral("<summary height=\"5\" canGrow=\"sim\"/></page></report>") << 3
                                  << QStringLiteral("\"canGrow\"");
        QTest::newRow("bad choice")
            << head + QStringLiteral("<summary height=\"5\">\n<barcode type=\"qr\" data=\"1\"/></summary></page></report>")
            << 4 << QStringLiteral("code39, code128, code128b");
        QTest::newRow("bad expression") << head + QStringLiteral("<summary height=\"5\" visible=\"a = = b\"/></page></report>")
                                        << 3 << QStringLiteral("expressão inválida no atributo \"visible\"");
        QTest::newRow("unknown function")
            << head + QStringLiteral("<summary height=\"5\">\n\n<text text=\"[soma(1)]\"/></summary></page></report>") << 5
            << QStringLiteral("função desconhecida \"soma\"");
        QTest::newRow("detail without keys")
            << head + QStringLiteral("<data dataSet=\"a\">\n<data dataSet=\"b\"/>\n</data></page></report>") << 4
            << QStringLiteral("precisa de \"masterKey\"");
        QTest::newRow("keys that do not pair")
            << head + QStringLiteral("<data dataSet=\"b\" masterKey=\"a.X; a.Y\" detailKey=\"b.X\"/></page></report>") << 3
            << QStringLiteral("mesmo número de chaves");
        QTest::newRow("loose text")
            << head + QStringLiteral("<summary height=\"5\">\n<text x=\"0\">Nome</text></summary></page></report>") << 4
            << QStringLiteral("os valores vão em atributos");
        QTest::newRow("repeated band") << head + QStringLiteral("<summary height=\"5\"/>\n<summary height=\"5\"/>") << 4
                                       << QStringLiteral("<summary> repetido");
        // absurd sizes end in a message naming the limit
        QTest::newRow("infinite height") << head + QStringLiteral("<summary height=\"inf\"/></page></report>") << 3
                                         << QStringLiteral("valor inválido \"inf\" no atributo \"height\"");
        QTest::newRow("nan width")
            << head + QStringLiteral("<summary height=\"5\">\n<text width=\"nan\"/></summary></page></report>") << 4
            << QStringLiteral("valor inválido \"nan\" no atributo \"width\"");
        // A negative length falls outside the 0 to 5000 mm range and gets the same message as a
        // huge one.
        QTest::newRow("negative height")
            << head + QStringLiteral("<summary height=\"5\">\n<text height=\"-3\"/></summary></page></report>") << 4
            << QStringLiteral("um comprimento de 0 a 5000 mm");
        QTest::newRow("huge band") << head + QStringLiteral("<summary height=\"1e9\"/></page></report>") << 3
                                   << QStringLiteral("um comprimento de 0 a 5000 mm");
        QTest::newRow("huge font")
            << head + QStringLiteral("<summary height=\"5\">\n<text size=\"100000\"/></summary></page></report>") << 4
            << QStringLiteral("no máximo 400 pontos");
        // Margins of 60 + 50 = 110 mm exceed the 100 mm page width.
        QTest::newRow("margins wider than the page")
            << QStringLiteral("<report version=\"1\">\n<page width=\"100\" marginLeft=\"60\" marginRight=\"50\"/></report>")
            << 2 << QStringLiteral("não deixam espaço na largura da página (100 mm)");
        // In landscape the height is 210 mm, and margins of 150 + 100 = 250 mm exceed it.
        QTest::newRow("margins taller than a landscape page")
            << QStringLiteral("<report version=\"1\">\n<page orientation=\"landscape\" marginTop=\"150\" "
                              "marginBottom=\"100\"/></report>")
            << 2 << QStringLiteral("na altura da página (210 mm)");
        QString deep = head;
        for (int i = 0; i < 20; ++i)
            deep += QStringLiteral("<data dataSet=\"d%1\" masterKey=\"a.X\" detailKey=\"b.X\">\n").arg(i);
        QTest::newRow("data nested too deep") << deep << 19 << QStringLiteral("o limite é de 16 níveis");
    }

    void badTemplates()
    {
        QFETCH(QString, xml);
        QFETCH(int, line);
        QFETCH(QString, message);
        try {
            // An empty QString converts to empty bytes, which gives the "o arquivo está vazio"
            // case.
            Template::fromXml(xml.toUtf8(), QStringLiteral("ruim.fr3"));
            QFAIL("no error");
        } catch (const ReportError &e) {
            // The file reported is the name handed to fromXml, since no file on disk is involved.
            QCOMPARE(e.file(), QStringLiteral("ruim.fr3"));
            QCOMPARE(e.line(), line);
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
            // The full text is "name, linha N: " followed by the message, which the checks above
            // match in part.
            QVERIFY(e.text().startsWith(QStringLiteral("ruim.fr3, linha %1: ").arg(line)));
        }
    }
};

QV_TEST(TemplateTest)
#include "tst_template.moc"
