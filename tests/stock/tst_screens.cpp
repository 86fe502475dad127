// The stock screen as a person uses it: an entry typed in the panel (a bad
// quantity first, "Gravar" twice), an exit from the first batch to expire
// that takes the product below its minimum, the red mark and the filter;
// the period prints' date check and preview; the screens on the menu.
#include "recordingsink.h"
#include "stockfixture.h"
#include "testregistry.h"

#include "ui/common/datebox.h"
#include "ui/common/screens.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"
#include "ui/stock/stockprints.h"
#include "ui/stock/stockscreens.h"
#include "ui/stock/supplierforms.h"
#include "ui/stock/tfrmestoquevisual.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv;
using namespace qv::ui;
using data::stock::StockListModel;
using qvtest::RecordingSink;
using qvtest::StockLab;

namespace {

void typeInto(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

class StockScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbers are typed as the laboratory types them: decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void entryThenExitThroughThePanels()
    {
        StockLab lab;
        const QVariant tubo = lab.product("TUBO EDTA", 0, 10);
        lab.product("AGULHA 25X7", 100, 10);
        lab.supplier("DISTRIBUIDORA SUL");
        RecordingSink sink;
        TFrmEstoqueVisual form(lab.context);
        QCOMPARE(form.list()->rowCount(), 2);
        QTest::keyClicks(form.searchBox(), "TU");
        QCOMPARE(form.currentKey(), tubo);

        // the entry: a quantity that is not a number is refused first
        form.entryButton()->click();
        EntryPanel *in = form.entryPanel();
        QVERIFY(!in->isHidden());
        QCOMPARE(in->productBox()->currentText(), QString("TUBO EDTA"));
        QVERIFY(!in->newButton()->isEnabled());
        in->supplierBox()->setCurrentIndex(in->supplierBox()->findText("DISTRIBUIDORA SUL"));
        QTest::keyClicks(in->lotBox(), "l24a");
        QCOMPARE(in->lotBox()->text(), QString("L24A"));
        in->expiryBox()->setDate(QDate::currentDate().addDays(20));
        typeInto(in->quantityBox(), "vinte");
        typeInto(in->priceBox(), "0,89");
        in->saveButton()->click();
        QCOMPARE(sink.messages, QStringList{data::stock::message::BadQuantity});
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 0);

        typeInto(in->quantityBox(), "20");
        in->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("Item incluído com sucesso!."));
        QCOMPARE(lab.stockOf(tubo), 20.0);
        QVERIFY(in->newButton()->isEnabled());
        in->saveButton()->click(); // again: saved, not added twice
        QCOMPARE(lab.stockOf(tubo), 20.0);
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 1);
        const int row = form.list()->rowOfKey(tubo);
        QCOMPARE(form.list()->value(row, "ESTOQUE").toDouble(), 20.0);
        QVERIFY(form.list()->expiring(row)); // its batch expires in 20 days
        QVERIFY(!form.list()->belowMinimum(row));

        // the exit: from the first batch to expire, down to 5 (minimum 10)
        form.exitButton()->click();
        ExitPanel *out = form.exitPanel();
        QVERIFY(in->isHidden());
        QCOMPARE(out->productBox()->currentText(), QString("TUBO EDTA"));
        QCOMPARE(out->batchBox()->currentIndex(), 0);
        QCOMPARE(out->expiryBox()->date(), std::optional<QDate>(QDate::currentDate().addDays(20)));
        typeInto(out->quantityBox(), "15");
        out->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("Baixa no estoque executada com sucesso\"."));
        QCOMPARE(lab.stockOf(tubo), 5.0);
        QCOMPARE(lab.value("select lote from saida_est").toString(), QString("L24A"));
        QCOMPARE(lab.value("select usuario from saida_est").toString(), QString("ANA"));
        out->saveButton()->click(); // once written, "Gravar" does nothing more
        QCOMPARE(lab.count("select count(*) from saida_est"), 1);
        QCOMPARE(lab.stockOf(tubo), 5.0);

        // more than is left: refused, nothing written
        const int shown = sink.messages.size();
        out->newButton()->click();
        typeInto(out->quantityBox(), "9");
        out->saveButton()->click();
        QCOMPARE(sink.messages.size(), shown + 1);
        QVERIFY2(sink.messages.last().startsWith("Estoque insuficiente"), qPrintable(sink.messages.last()));
        QCOMPARE(lab.stockOf(tubo), 5.0);

        // below its minimum: marked on the grid, kept by the filter
        const int now = form.list()->rowOfKey(tubo);
        QVERIFY(form.list()->belowMinimum(now));
        QCOMPARE(form.grid()->model()->index(now, 1).data(StockListModel::BelowMinimumRole).toBool(), true);
        form.belowMinimumBox()->setChecked(true);
        QCOMPARE(form.list()->rowCount(), 1);
        QCOMPARE(form.list()->value(0, "PRODUTO").toString(), QString("TUBO EDTA"));
    }

    // The boxes keep what was typed, whole: the service refuses a quantity
    // of 1e308, a lot longer than its column and a state written in full,
    // each naming its box, and nothing is written.
    void valuesPastTheirLimitsAreRefusedByName()
    {
        StockLab lab;
        lab.product("TUBO EDTA", 0, 10);
        RecordingSink sink;
        TFrmEstoqueVisual form(lab.context);
        form.entryButton()->click();
        EntryPanel *in = form.entryPanel();
        in->productBox()->setCurrentIndex(in->productBox()->findText("TUBO EDTA"));
        typeInto(in->quantityBox(), "1e308");
        in->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("O campo \"Quantidade\" aceita no máximo 1.000.000."));
        typeInto(in->quantityBox(), "10");
        typeInto(in->lotBox(), "lote-2026-0001");
        QCOMPARE(in->lotBox()->text(), QString("LOTE-2026-0001"));
        in->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("O campo \"Lote\" aceita no máximo 10 caracteres; o texto digitado "
                                               "tem 14. Nada foi gravado."));
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 0);
        QCOMPARE(lab.value("select estoque from estoque").toDouble(), 0.0);

        const data::stock::StockService service(lab.session());
        TFrmFornecedores suppliers(service);
        suppliers.createNew();
        typeInto(suppliers.box("NOME"), "labsul");
        typeInto(suppliers.box("UF"), "minas gerais");
        QCOMPARE(suppliers.box("UF")->text(), QString("MINAS GERAIS"));
        QVERIFY(!suppliers.save());
        QCOMPARE(sink.messages.last(), QString("O campo \"UF\" precisa da sigla de um estado (por exemplo MG, SP, RJ); "
                                               "\"MINAS GERAIS\" não é uma."));
        typeInto(suppliers.box("UF"), "mg");
        typeInto(suppliers.box("CEP"), "3013-OOO");
        QVERIFY(!suppliers.save());
        QCOMPARE(sink.messages.last(), QString("O campo \"CEP\" precisa de um CEP de 8 dígitos (99999-999)."));
        QCOMPARE(lab.count("select count(*) from fornecedor"), 0);
        typeInto(suppliers.box("CEP"), "30130000");
        QVERIFY(suppliers.save());
        QCOMPARE(lab.value("select uf || ' ' || cep from fornecedor").toString(), QString("MG 30130-000"));
    }

    void periodPrintChecksTheDatesAndPreviews()
    {
        StockLab lab;
        lab.useShippedReports();
        const QVariant p = lab.product("LUVAS M");
        lab.receive(p, 30, "LV1", QDate(2027, 1, 1), 32.5, QDate(2026, 5, 4));
        RecordingSink sink;
        TFrmEstPeriodo form(lab.context, TFrmEstPeriodo::Mode::Entries);
        form.startBox()->setDate(QDate(2026, 5, 1));
        QVERIFY(!form.print());
        QCOMPARE(sink.messages, QStringList{"digite uma data válida!"});

        form.endBox()->setDate(QDate(2026, 5, 31));
        int pages = 0;
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget())) {
                pages = preview->viewer()->pageCount();
                preview->accept();
            }
        });
        form.printButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(pages, 1);
    }

    // The menu offers the stock entries once registered; without the right
    // the stock screen is refused with the standard message.
    void screensAreRegisteredAndGuarded()
    {
        ScreenRegistry registry;
        registerStockScreens(registry);
        for (Screen s : {Screen::TFrmEstoqueVisual, Screen::TFrmEstEntrada, Screen::TFrmEstSaida, Screen::StockReport,
                         Screen::MinimumStockReport})
            QVERIFY2(registry.has(s), qPrintable(screenName(s)));

        StockLab lab({"CADASTRO"});
        RecordingSink sink;
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, TFrmEstoqueVisual(lab.context));
        registry.open(Screen::TFrmEstoqueVisual, nullptr, lab.context);
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
    }
};
QV_TEST(StockScreensTest)

#include "tst_screens.moc"
