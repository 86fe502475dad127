// What a person walking the demonstration laboratory reads: every column
// title whole, empty lists too, a name on one line; a re-sorted list keeps
// its row in view; a form inside a form shows all its boxes.
#include "dbfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/demo/demo.h"
#include "data/intake/promissory.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/common/listscreen.h"
#include "ui/common/picker.h"
#include "ui/intake/tfrmcadastrovisual.h"
#include "ui/intake/tfrmlistaclientes.h"
#include "ui/intake/tfrmlistapromi.h"
#include "ui/registries/planforms.h"
#include "ui/stock/tfrmestoquevisual.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace qv;

namespace {

// The titles of the visible columns narrower than their title.
QStringList cutTitles(const QTableView *grid)
{
    // Compares each visible section's width with its title's width plus the style's header margin
    // on both sides, and returns the titles that do not fit; an empty list means every title shows
    // whole.
    QStringList cut;
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        // Hidden sections are skipped, since they draw nothing.
        if (!header->isSectionHidden(c) && header->sectionSize(c) < metrics.horizontalAdvance(title) + margins)
            cut << title;
    }
    return cut;
}

// The values of the column titled `title` wider than the column: read cut or
// wrapped.
QStringList cutValues(const QTableView *grid, const QString &title)
{
    // Looks only at visible columns whose title equals `title` exactly, and collects each value
    // whose text width plus 8 pixels exceeds the column: in a 100 px column a 95 px name counts as
    // cut.
    QStringList cut;
    const QAbstractItemModel *model = grid->model();
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || model->headerData(c, Qt::Horizontal).toString() != title)
            continue;
        // rowCount covers only the rows the model has fetched so far.
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString value = model->index(r, c).data().toString();
            if (metrics.horizontalAdvance(value) + 8 > grid->columnWidth(c))
                cut << value;
        }
    }
    return cut;
}

} // namespace

class WalkGridsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlesShowWholeAndNamesOnOneLine_data()
    {
        QTest::addColumn<QString>("screen");
        // The stock row gives no title, because the stock list is empty and only its titles are
        // checked.
        QTest::addColumn<QString>("names"); // the title of the names shown whole
        QTest::newRow("promissory notes") << "promissory" << "NOME";
        QTest::newRow("client picker") << "clients" << "NOME";
        QTest::newRow("exam lookup") << "exams" << "NOME";
        QTest::newRow("empty stock") << "stock" << "";
    }
    void titlesShowWholeAndNamesOnOneLine()
    {
        QFETCH(QString, screen);
        QFETCH(QString, names);
        qvtest::TempDatabase db;
        data::demo::DemoOptions options;
        // Twelve requisitions over one month, plus one promissory note saved for the first
        // patient, so the promissory list has a row to show.
        options.requisitions = 12;
        options.months = 1;
        data::demo::writeDemo(db.db(), options);
        ui::AppContext context(db.database());
        context.setUser(QStringLiteral("ADMIN"));
        qvtest::RecordingSink sink;
        const QString code = data::scalar(db.db(), "select first 1 codigo_int from paciente").toString();
        data::PromissoryService(context.session()).save(code, {"99,90", "10/01/2027", "", "Cidade - UF", ""});

        // The unique_ptr owns the screen, and `grid` points into it; the picker's grid sits inside
        // its list.
        std::unique_ptr<QWidget> window;
        QTableView *grid = nullptr;
        if (screen == "promissory") {
            auto *w = new ui::intake::TFrmListaPromi(context);
            window.reset(w);
            grid = w->grid();
        } else if (screen == "clients") {
            auto *w = new ui::intake::TFrmListaClientes(context);
            window.reset(w);
            grid = w->grid();
        } else if (screen == "exams") {
            auto *w = new ui::Picker(ui::pickers::exams(context.session(), ui::pickers::ExamCaller::Requisition),
                                     {[](const data::Record &) {}, {}});
            window.reset(w);
            grid = w->list()->grid();
        } else {
            auto *w = new ui::TFrmEstoqueVisual(context);
            window.reset(w);
            grid = w->grid();
        }
        window->show();
        // Events are processed after the window is exposed so layout posted on showing is applied
        // before any width is read.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        QCOMPARE(cutTitles(grid), QStringList());
        QVERIFY(!grid->wordWrap());
        if (!names.isEmpty())
            QCOMPARE(cutValues(grid, names).join("|"), QString());
        // No message may appear while any of these screens opens.
        QCOMPARE(sink.messages, QStringList());
    }

    // A title click re-sorts the requisition browser; the row selected
    // stays selected and in view.
    void sortKeepsTheSelectedRowInView()
    {
        qvtest::TempDatabase db;
        // ANA has only the registration right, enough to open the requisition browser.
        data::exec(db.db(), "insert into senhas (usuario, cadastro) values ('ANA', 'S')");
        // more requisitions than one page of the list, codes in the opposite
        // order of the names
        QSqlDatabase conn = db.db();
        conn.transaction();
        // The 450 rows go in under one transaction. Codes are padded to ten digits, e.g. i = 7
        // gives 001-0000000007, and names run from ANIMAL 999 down to ANIMAL 550, opposite to the
        // codes.
        for (int i = 0; i < 450; ++i)
            data::exec(conn, "insert into paciente (codigo_int, lab, paciente, nome) values (:c, '001', :p, :n)",
                       {{":c", QString("001-%1").arg(i, 10, 10, QChar('0'))},
                        {":p", QString("AB%1").arg(i, 6, 10, QChar('0'))},
                        {":n", QString("ANIMAL %1").arg(999 - i)}});
        conn.commit();
        ui::AppContext context(db.database());
        context.setUser(QStringLiteral("ANA"));
        qvtest::RecordingSink sink;
        ui::intake::TFrmCadastroVisual browser(context);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        ui::ListScreen *list = browser.list();
        QTableView *grid = list->grid();
        const QAbstractItemModel *model = grid->model();
        // The model loads rows in pages; all are fetched so the row count exceeds 400 and the
        // chosen row lies far down.
        while (grid->model()->canFetchMore({}))
            grid->model()->fetchMore({});
        QVERIFY(model->rowCount() > 400);
        // Finds the code column by its title "CÓDIGO", or -1 when it is missing.
        const int codeColumn = [&] {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == "CÓDIGO")
                    return c;
            return -1;
        }();
        QVERIFY(codeColumn >= 0);
        // a row near the end, clicked
        grid->scrollToBottom();
        // The fifth row from the end is selected after scrolling down, and its code is remembered
        // to find it after sorting.
        grid->setCurrentIndex(model->index(model->rowCount() - 5, codeColumn));
        const QString code = grid->currentIndex().siblingAtColumn(codeColumn).data().toString();
        // Two clicks on the same title sort one way, then the other; after each the same code must
        // stay current and its rectangle must overlap the viewport.
        for (int click = 0; click < 2; ++click) {
            list->sortByColumn(codeColumn);
            QCoreApplication::processEvents();
            const QModelIndex current = grid->currentIndex();
            QCOMPARE(current.siblingAtColumn(codeColumn).data().toString(), code);
            QVERIFY2(grid->viewport()->rect().intersects(grid->visualRect(current)),
                     qPrintable(QString("row %1 after click %2").arg(current.row()).arg(click)));
        }
        QCOMPARE(sink.messages, QStringList());
    }

    // The plan editor's contacts show every box; the plan editor scrolls
    // when the screen is short, not the contacts in a box of their own.
    void planContactsShowWhole()
    {
        qvtest::TempDatabase db;
        ui::AppContext context(db.database());
        // ANA has only the plan right, enough to open the plan editor in register mode.
        data::exec(db.db(), "insert into senhas (usuario, convenio) values ('ANA', 'S')");
        context.setUser(QStringLiteral("ANA"));
        qvtest::RecordingSink sink;
        ui::TFrmConv plan(context.session(), ui::TFrmConv::Mode::Register);
        plan.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plan));
        QCoreApplication::processEvents();
        const QScrollArea *contacts = plan.contacts()->bodyScroll();
        // The contacts viewport is at least as tall as its content's preferred height and shows no
        // vertical scroll bar, so any scrolling happens in the plan editor, not in the contacts
        // box.
        QVERIFY(contacts->viewport()->height() >= contacts->widget()->sizeHint().height());
        QVERIFY(!contacts->verticalScrollBar()->isVisible());
        QCOMPARE(sink.messages, QStringList());
    }
};
QV_TEST(WalkGridsTest)

#include "tst_walkgrids.moc"
