// The work maps' rows on a small laboratory: which lines each map takes (the
// special exams only on the worksheets, their caption lines left out, the
// pending lines of a period whether printed or not), the day list, the
// refusals, and the bar-code sheet read back by a scanner program.
#include "../requisitiondocs/docsfixture.h" // QV_NEED_TOOL
#include "mapsfixture.h"
#include "testregistry.h"

#include "data/maps/workmaps.h"
#include "documents/delivery.h"
#include "report/render.h"
#include "ui/maps/mapdocument.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using data::maps::MapKind;
using data::maps::MapRequest;
using data::maps::MapsService;
using qvtest::kMimi;
using qvtest::kRex;
using qvtest::kThor;
using qvtest::MapsLab;

// Lets MapKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(qv::data::maps::MapKind)

namespace {

// Each line as "code/exam", with the worksheet's item text when it has one.
QStringList linesOf(const data::maps::Rows &rows)
{
    // Any of these is -1 when the map's rows lack that column; exam and item are then left out of
    // the line.
    const int code = int(rows.columns.indexOf("CODIGO_INT"));
    const int exam = int(rows.columns.indexOf("C_EXAME"));
    const int item = int(rows.columns.indexOf("TEXTO"));
    QStringList out;
    for (const QVariantList &r : rows.values) {
        // The last digit of the requisition code names it: "01-0000000001" gives "1", so REX's
        // GLICOSE line reads "1/GLI".
        QString s = r[code].toString().right(1);
        if (exam >= 0)
            s += u'/' + r[exam].toString();
        if (item >= 0)
            s += u'/' + r[item].toString();
        out << s;
    }
    return out;
}

} // namespace

class MapsServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachMapTakesItsLines_data()
    {
        QTest::addColumn<MapKind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        // 1 = REX, 2 = MIMI, 3 = THOR; URI is printed on a page of its own
        const QStringList byExam{"1/GLI", "2/GLI", "1/HEM"};
        QTest::newRow("Por Exame") << MapKind::PorExame << QString() << byExam;
        QTest::newRow("Por Seção") << MapKind::PorSecao << QString() << byExam;
        // Here the lines are grouped by requisition instead: all of REX, then MIMI.
        QTest::newRow("Paciente X Dia") << MapKind::PacienteDia << QString() << QStringList{"1/GLI", "1/HEM", "2/GLI"};
        QTest::newRow("Por Paciente") << MapKind::PorPaciente << kRex << QStringList{"1/GLI", "1/HEM", "1/URI"};
        // Only the three input lines of URINÁLISE; the caption line "EXAME FÍSICO" (aparece 0) is
        // left out, while Sedimento, marked 2, stays.
        const QStringList worksheet{"1/URI/Densidade", "1/URI/Proteínas", "1/URI/Sedimento"};
        QTest::newRow("Especial Dia") << MapKind::EspecialDia << QString() << worksheet;
        QTest::newRow("Especial Pac") << MapKind::EspecialPac << kRex << worksheet;
        // Over 04/03 to 05/03; THOR's UREIA, from the earlier day, comes first. Neither CREATININA
        // nor HEMOGRAMA is in the list.
        QTest::newRow("Exames Pendentes") << MapKind::Pendentes << QString() << QStringList{"3/URE", "1/GLI", "1/URI", "2/GLI"};
        // One row per requisition of the day, with no exam column, so only the digit remains.
        QTest::newRow("Cód. Barra") << MapKind::CodBarra << QString() << QStringList{"1", "2"};
    }

    void eachMapTakesItsLines()
    {
        QFETCH(MapKind, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        MapsLab lab;
        const MapsService maps(lab.context.session());
        // Every row sends the same request: date 05/03, the row's code (empty for the day maps)
        // and the period 04/03 to 05/03.
        const data::maps::MapPrint p = maps.print({kind, lab.day, code, lab.day.addDays(-1), lab.day});
        QCOMPARE(linesOf(p.lines), lines);
        QCOMPARE(p.templateFile, data::maps::templateFile(kind));
        // The laboratory set carries the single laborato row.
        QCOMPARE(p.laboratory.count(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<MapKind>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QDate d(2026, 3, 5);
        const QDate none;
        // Every map except Pendentes gets a row without a date, named by its caption, and must be
        // refused with kChooseValidDate.
        for (MapKind k : data::maps::allMaps())
            if (k != MapKind::Pendentes)
                QTest::newRow(qPrintable("sem data: " + data::maps::caption(k))) << k << none << d << d << kRex
                                                                                 << data::maps::kChooseValidDate;
        // Pendentes needs both ends of its period; each missing end is its own case.
        QTest::newRow("pendentes sem data inicial") << MapKind::Pendentes << d << none << d << QString()
                                                    << data::maps::kChooseValidDate;
        QTest::newRow("pendentes sem data final") << MapKind::Pendentes << d << d << none << QString()
                                                  << data::maps::kChooseValidDate;
        // 06/03 has no lines at all.
        QTest::newRow("dia sem exames") << MapKind::PorExame << d.addDays(1) << none << none << QString()
                                        << data::maps::kNoPatients;
        QTest::newRow("dia sem requisições") << MapKind::CodBarra << d.addDays(1) << none << none << QString()
                                             << data::maps::kNoPatients;
        QTest::newRow("requisição sem exame especial") << MapKind::EspecialPac << d << none << none << kMimi
                                                       << data::maps::kNoPatients;
        // 04/03 holds only THOR's BIO exams, none printed on a page of its own.
        QTest::newRow("dia sem exame especial") << MapKind::EspecialDia << d.addDays(-1) << none << none
                                                << QString() << data::maps::kNoPatients;
        // 06/03 to 14/03 holds no pending lines.
        QTest::newRow("período sem pendentes") << MapKind::Pendentes << d << d.addDays(1) << d.addDays(9) << QString()
                                               << data::maps::kNoPatients;
    }

    void refusals()
    {
        QFETCH(MapKind, kind);
        QFETCH(QDate, date);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, code);
        QFETCH(QString, message);
        MapsLab lab;
        const MapsService maps(lab.context.session());
        // Turns the invalid QDate used for "no date" in the data rows into nullopt.
        auto opt = [](const QDate &d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        try {
            maps.print({kind, opt(date), code, opt(from), opt(to)});
            // Reached only when print() returned instead of throwing a Refusal.
            QFAIL("not refused");
        } catch (const data::Refusal &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // "Por Paciente" without exams is printed empty, with the date given.
    void perRequisitionPrintsEmpty()
    {
        MapsLab lab;
        const MapsService maps(lab.context.session());
        // With no requisition code there are no lines, yet print() gives the map instead of
        // refusing.
        const data::maps::MapPrint p = maps.print({MapKind::PorPaciente, lab.day, QString(), {}, {}});
        QCOMPARE(p.lines.count(), 0);
        // The single variable vdata carries the date as dd/MM/yyyy.
        QCOMPARE(p.variables.size(), size_t(1));
        QCOMPARE(p.variables[0].name, QString("vdata"));
        QCOMPARE(p.variables[0].text, QString("05/03/2026"));
        // Renders the map's template from the reports folder, with bindMap handing the lines and
        // variables to the engine.
        const report::Document doc = documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), p.templateFile,
                                                             [&](report::ReportEngine &e) { ui::bindMap(e, p); });
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pageTexts(0).join(u' ').contains("Data: 05/03/2026"));
    }

    void dayListAndExamsOfARequisition()
    {
        MapsLab lab;
        const MapsService maps(lab.context.session());
        // REX and MIMI in that order; THOR's registration on 04/03 keeps him out of this day's
        // list.
        const auto day = maps.day(lab.day);
        QCOMPARE(int(day.size()), 2);
        QCOMPARE(day[0].codigoInt, kRex);
        QCOMPARE(day[0].impresso, QString("S"));
        QCOMPARE(day[0].dCadastro, lab.day);
        QCOMPARE(day[1].nome, QString("MIMI"));
        // No date gives an empty list, not a refusal.
        QVERIFY(maps.day(std::nullopt).empty());
        QStringList exams;
        for (const auto &e : maps.exams(kRex))
            exams << e.cSecao + u' ' + e.cExame + u' ' + e.descricao;
        QCOMPARE(exams, (QStringList{"BIO GLI GLICOSE", "HEM HEM HEMOGRAMA", "URI URI URINÁLISE"}));
        // THOR's two exams are listed, although he was registered the day before the lab's day.
        QVERIFY(maps.exams(kThor).size() == 2);
    }

    void needsTheMapsRight()
    {
        MapsLab lab({"RESULTADO"});
        // Without MAPAS the service refuses at construction, before any call.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, MapsService(lab.context.session()));
    }

    // The bar-code sheet rasterised: a scanner program reads every
    // requisition of the day back.
    void barcodeSheetReadsBack()
    {
        // The test needs both external programs on the path, checked by QV_NEED_TOOL.
        QV_NEED_TOOL("pdftoppm");
        QV_NEED_TOOL("zbarimg");
        MapsLab lab;
        const data::maps::MapPrint p = MapsService(lab.context.session()).print({MapKind::CodBarra, lab.day, {}, {}, {}});
        const report::Document doc = documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), p.templateFile,
                                                             [&](report::ReportEngine &e) { ui::bindMap(e, p); });
        QTemporaryDir dir;
        const QString pdf = dir.filePath("barras.pdf");
        report::writePdf(doc, pdf);
        QProcess raster;
        // 300 dpi grayscale PNG of page 1 only; -singlefile writes barras.png without a page
        // suffix, the name given to zbarimg below.
        raster.start("pdftoppm", {"-r", "300", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                                  dir.filePath("barras")});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        QProcess scan;
        // --raw prints only the decoded data, one per line; -Sdisable turns off every symbology
        // and the next option enables Code 128 alone.
        scan.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode128.enable", dir.filePath("barras.png")});
        QVERIFY(scan.waitForFinished(60000));
        QCOMPARE(scan.exitCode(), 0);
        // Empty lines are dropped and the codes sorted, so the order of the bars on the sheet does
        // not matter.
        QStringList codes = QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        codes.sort();
        QCOMPARE(codes, (QStringList{kRex, kMimi}));
    }
};
QV_TEST(MapsServiceTest)

#include "tst_mapsservice.moc"
