// bench_registries [exams veterinarians]
//
// Builds a temporary embedded database with 5,000 exams and 2,000 requesting
// veterinarians (by default), then measures, offscreen:
//   - opening the list of exams and of veterinarians (ListScreen over a
//     ListModel: the first page read, grid shown),
//   - opening the exam picker and the exam list screen (TFrmExamesVisual),
//   - one prefix search that lands near the end of each list.
// The baselines, measured in the same run, are plain QSqlQuery reads of what
// the list reads: a page of its columns in its order, from the top to open
// it, from the prefix for a search. Each figure is the median of several
// runs; the goals are under 100 ms to open and under 20 ms to search.
#include "median.h"

#include "data/connection.h"
#include "data/listmodel.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/common/listscreen.h"
#include "ui/common/picker.h"
#include "ui/results/tfrmexamesvisual.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qv;

namespace {

// Runs per figure, printed in the report header.
constexpr int kRuns = 7;

// Milliseconds of `work`, the median of kRuns runs after one warm-up run.
double timed(const std::function<void()> &work)
{
    // The warm-up run's time is discarded; only the following kRuns runs enter the median.
    work();
    return qvbench::medianMs(kRuns, work);
}

// Names like "GLICOSE 00017": eight kinds, numbered.
QString examName(int i)
{
    // The kind cycles with i % 8 and the number is zero-padded to five digits. For example, i = 17
    // gives "GLICOSE 00017".
    static const char *kinds[] = {"HEMOGRAMA", "GLICOSE", "UREIA", "CREATININA", "COLESTEROL", "TGO", "TGP", "FOSFATASE"};
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(kinds[i % 8])).arg(i, 5, 10, QLatin1Char('0'));
}

void fill(const QSqlDatabase &db, int exams, int veterinarians)
{
    // Every row is written in one transaction, committed at the end.
    data::Transaction tx(db);
    QSqlQuery e(db);
    e.prepare(QStringLiteral("insert into exame (c_exame, nome, c_secao, prazo, sexo, cod, tab1, ch1, tab2, ch2, material, "
                             "volume, jejum) values (:c, :n, :s, :p, 'A', :cod, 'AMB92', :ch1, 'CBHPM', :ch2, 'SANGUE', "
                             "'2 ML', :j)"));
    for (int i = 0; i < exams; ++i) {
        // The code is i in base 36 padded to four digits and uppercased. For example, i = 100
        // gives "2s", which becomes "E002S".
        e.bindValue(QStringLiteral(":c"), QStringLiteral("E%1").arg(i, 4, 36, QLatin1Char('0')).toUpper());
        e.bindValue(QStringLiteral(":n"), examName(i));
        // Sections cycle S0 to S11 and prazo cycles 1 to 5.
        e.bindValue(QStringLiteral(":s"), QStringLiteral("S%1").arg(i % 12));
        e.bindValue(QStringLiteral(":p"), 1 + i % 5);
        e.bindValue(QStringLiteral(":cod"), QString::number(40300000 + i));
        e.bindValue(QStringLiteral(":ch1"), 10.0 + i % 90);
        e.bindValue(QStringLiteral(":ch2"), 5.5 + i % 40);
        e.bindValue(QStringLiteral(":j"), QStringLiteral("Jejum de 8 horas."));
        // A failed insert throws DbError, which main catches to exit with code 1 before any
        // commit.
        if (!e.exec())
            throw data::DbError(QStringLiteral("exame"));
    }
    QSqlQuery m(db);
    m.prepare(QStringLiteral("insert into medico (c_medi, nome, cidade, estado, no_fone, email) values (:c, :n, "
                             "'CAMPINAS', 'SP', '(19)99999-0000', 'vet@example.com')"));
    for (int i = 0; i < veterinarians; ++i) {
        // Zero-padding makes the names sort in numeric order, so the last name is that of
        // veterinarian count − 1.
        m.bindValue(QStringLiteral(":c"), QStringLiteral("CRMV%1").arg(i, 5, 10, QLatin1Char('0')));
        m.bindValue(QStringLiteral(":n"), QStringLiteral("DR(A) VETERINARIO %1").arg(i, 5, 10, QLatin1Char('0')));
        if (!m.exec())
            throw data::DbError(QStringLiteral("medico"));
    }
    // BENCH is the user that the context below is set to.
    data::execDirect(db, QStringLiteral("insert into senhas (usuario, senha, cadastro, exames) values ('BENCH', 'x', 'S', 'S')"));
    tx.commit();
}

// A baseline: the rows of `sql`, every column read, with a plain query.
void readAll(const QSqlDatabase &db, const QString &sql, const QString &from = QString())
{
    QSqlQuery q(db);
    // Forward-only, so rows are read once in order, as a list page is read.
    q.setForwardOnly(true);
    q.prepare(sql);
    // A null from means no parameter. An empty string would still be bound.
    if (!from.isNull())
        q.bindValue(0, from);
    q.exec();
    const int columns = q.record().count();
    // Every column is read and its non-null values are counted. The test on sink uses the count so
    // the reads have an observable effect.
    qint64 sink = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
    if (sink < 0)
        std::puts("");
}

void show(QWidget &w)
{
    // Pending events are processed so the work queued by showing falls inside the timed span.
    w.show();
    QApplication::processEvents();
}

struct Line {
    const char *what;
    double ms;
    // Goals and baselines are in milliseconds, and the printed ratio is ms over baseline.
    double goal;
    double baseline;
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is the platform only when none is set, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A non-numeric argument converts to 0 rows.
    const int exams = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int veterinarians = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;

    try {
        QTemporaryDir dir;
        data::ConnectionSettings settings;
        settings.path = dir.filePath(QStringLiteral("bench.fdb"));
        data::schema::create(settings);
        data::Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        fill(db, exams, veterinarians);
        ui::AppContext context(database);
        context.setUser(QStringLiteral("BENCH"));

        QStringList names;
        for (int i = 0; i < exams; ++i)
            names << examName(i);
        // Sorting finds the exam name that comes last by name. With 5000 exams this is "UREIA
        // 04994", the highest i with i % 8 = 2.
        names.sort();
        const QString lastExam = names.last(); // the search lands on the last row by name
        const QString lastVet = QStringLiteral("DR(A) VETERINARIO %1").arg(veterinarians - 1, 5, 10, QLatin1Char('0'));

        // a page as the list reads it (one row more tells whether more follow)
        const int page = data::ListModel::kPageSize + 1;
        const QString examPage = QStringLiteral("select first %1 c_exame, nome, c_secao from exame").arg(page);
        const QString vetPage = QStringLiteral("select first %1 c_medi, nome from medico").arg(page);
        // Each baseline reads one page, in the list's order by name, from the top.
        const double examBase = timed([&] { readAll(db, examPage + QStringLiteral(" order by nome")); });
        const double vetBase = timed([&] { readAll(db, vetPage + QStringLiteral(" order by nome")); });
        const QString fromPrefix = QStringLiteral(" where nome >= ? order by nome");
        // Each run does two searches, one from "A" (top of the list) and one from the last name
        // (end of the list). Halving gives the time of one search.
        const double examSearchBase = timed([&] {
            readAll(db, examPage + fromPrefix, QStringLiteral("A"));
            readAll(db, examPage + fromPrefix, lastExam);
        }) / 2;
        const double vetSearchBase = timed([&] {
            readAll(db, vetPage + fromPrefix, QStringLiteral("A"));
            readAll(db, vetPage + fromPrefix, lastVet);
        }) / 2;

        const std::vector<ui::ListColumn> examColumns = {{"C_EXAME", "CÓDIGO"}, {"NOME", "NOME"}, {"C_SECAO", "SEÇÃO"}};
        const std::vector<ui::ListColumn> vetColumns = {{"C_MEDI", "CÓDIGO"}, {"NOME", "NOME"}};
        // Each call makes a new model over the given table, key, columns and order, so every open
        // below starts from a fresh model.
        const ui::ListSource examSource = [&] {
            return std::make_unique<data::ListModel>(db, data::ListSpec{"EXAME", "C_EXAME", {"C_EXAME", "NOME", "C_SECAO"}, "NOME", {"NOME"}});
        };
        const ui::ListSource vetSource = [&] {
            return std::make_unique<data::ListModel>(db, data::ListSpec{"MEDICO", "C_MEDI", {"C_MEDI", "NOME"}, "NOME", {"NOME"}});
        };

        // Each run builds, loads, shows and destroys its own screen, so every run is a full open.
        const double examOpen = timed([&] {
            ui::ListScreen list(examSource, examColumns);
            list.reload();
            show(list);
        });
        const double vetOpen = timed([&] {
            ui::ListScreen list(vetSource, vetColumns);
            list.reload();
            show(list);
        });
        // The picker and the exam list screen read exames, so they are set against the exame page
        // baseline.
        const double pickerOpen = timed([&] {
            ui::Picker picker(ui::pickers::exams(context.session(), ui::pickers::ExamCaller::GroupEditor), {});
            show(picker);
        });
        const double screenOpen = timed([&] {
            ui::TFrmExamesVisual screen(context);
            show(screen);
        });

        // The list is opened before timing, so only the searches are measured.
        ui::ListScreen examList(examSource, examColumns);
        examList.reload();
        show(examList);
        const double examSearch = timed([&] {
            examList.searchPrefix(QStringLiteral("A"));
            examList.searchPrefix(lastExam);
        }) / 2;
        ui::ListScreen vetList(vetSource, vetColumns);
        vetList.reload();
        show(vetList);
        const double vetSearch = timed([&] {
            vetList.searchPrefix(QStringLiteral("A"));
            vetList.searchPrefix(lastVet);
        }) / 2;
        ui::TFrmExamesVisual screen(context);
        show(screen);
        QLineEdit *box = screen.list()->searchBox();
        // On this screen the search is driven only by setting the text of its search box.
        const double screenSearch = timed([&] {
            box->setText(QStringLiteral("A"));
            box->setText(lastExam);
        }) / 2;

        std::printf("bench_registries: %d exams, %d veterinarians, median of %d runs\n", exams, veterinarians, kRuns);
        std::printf("baseline: plain query of a page of the list's columns: exame %.1f ms, medico %.1f ms; from a prefix "
                    "%.1f ms, %.1f ms\n\n",
                    examBase, vetBase, examSearchBase, vetSearchBase);
        std::printf("%-44s %9s %9s %7s  %s\n", "measured", "ms", "ratio", "goal", "");
        const Line lines[] = {
            {"open list \"Select * from exame\"", examOpen, 100, examBase},
            {"open list \"Select * from medico\"", vetOpen, 100, vetBase},
            {"open exam picker", pickerOpen, 100, examBase},
            {"open exam list screen (TFrmExamesVisual)", screenOpen, 100, examBase},
            {"prefix search, exam list", examSearch, 20, examSearchBase},
            {"prefix search, veterinarian list", vetSearch, 20, vetSearchBase},
            {"prefix search, exam list screen", screenSearch, 20, examSearchBase},
        };
        bool allMet = true;
        for (const Line &l : lines) {
            // A figure meets its goal only if strictly below it. For example, 40 ms against a
            // baseline of 8 ms prints 5.00x.
            const bool met = l.ms < l.goal;
            allMet = allMet && met;
            std::printf("%-44s %9.2f %8.2fx %5.0fms  %s\n", l.what, l.ms, l.ms / l.baseline, l.goal, met ? "ok" : "SLOW");
        }
        std::printf("\nratio: measured time / plain query of the same page\n%s\n",
                    allMet ? "all goals met" : "some goals missed");
        // The exit code is 0 even when a goal is missed; only the printed line says so.
        return 0;
    } catch (const data::DbError &e) {
        // A DbError, such as a failed insert in fill, reaches here and ends the run with exit code
        // 1.
        std::fprintf(stderr, "bench_registries: %s\n", qPrintable(e.text()));
        return 1;
    }
}
