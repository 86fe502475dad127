// The requisition browser's search as the receptionist types it: each
// keystroke of a name typed into the open screen (offscreen), until the row
// is selected and the grid repainted, against the service's own search of
// the same prefix, measured in the same run (goal: each keystroke <= 50 ms).
//   bench_browser --database COPY   (a copy of "quorvane-admin generate")
#include "benchdatabase.h"
#include "median.h"

#include "data/intake/registration.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/common/listscreen.h"
#include "ui/intake/tfrmcadastrovisual.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace qv;
using qvbench::medianMs;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const QString file = qvbench::databaseArgument(app.arguments());
    if (file.isEmpty()) {
        out << "uso: bench_browser --database ARQUIVO (uma cópia do banco de dez anos)\n";
        return 1;
    }
    qvbench::BenchDatabase bench(QStringLiteral("bench-browser"), file, "CADASTRO");
    const QSqlDatabase db = bench.db();
    ui::AppContext context(bench.database());
    context.setUser(QStringLiteral("BENCH"));
    out << "Requisições no banco: " << data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong()
        << "\n\n";

    ui::intake::TFrmCadastroVisual screen(context);
    screen.resize(1366, 700);
    screen.show();
    QApplication::processEvents();
    QLineEdit *box = screen.list()->searchBox();
    QTableView *grid = screen.list()->grid();

    // Names typed letter by letter, as at the counter; every keystroke timed
    // until the screen is painted again.
    const QStringList names = {"MEL", "BOB", "THOR", "LUNA", "ZEUS", "FRED", "NINA", "PIPOCA", "REX"};
    std::vector<double> keystrokes, searching, painting;
    int selected = 0;
    for (int round = 0; round < 3; ++round)
        for (const QString &name : names) {
            box->clear();
            QApplication::processEvents();
            for (qsizetype n = 1; n <= name.size(); ++n) {
                QElapsedTimer t;
                t.start();
                box->setText(name.left(n)); // the search, the row selected and its exams shown
                const double searched = double(t.nsecsElapsed()) / 1e6;
                screen.repaint();
                QApplication::processEvents();
                keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
                searching.push_back(searched);
                painting.push_back(keystrokes.back() - searched);
            }
            selected += grid->currentIndex().isValid();
        }
    const auto medianOf = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // the slowest keystroke, in its parts
    const size_t slowest = size_t(std::max_element(keystrokes.begin(), keystrokes.end()) - keystrokes.begin());
    const double slowSearch = searching[slowest], slowPaint = painting[slowest];
    const double searchPart = medianOf(searching);
    const double paintPart = medianOf(painting);
    std::sort(keystrokes.begin(), keystrokes.end());
    const double median = keystrokes[keystrokes.size() / 2];
    const double worst = keystrokes.back();
    const double p90 = keystrokes[keystrokes.size() * 9 / 10];

    // The service's search of the same prefixes.
    auto list = data::RegistrationService(bench.session()).requisitions();
    QStringList prefixes;
    for (const QString &name : names)
        for (qsizetype n = 1; n <= name.size(); ++n)
            prefixes << name.left(n);
    int p = 0;
    const double service = medianMs(int(prefixes.size()) * 3, [&] { list->locate(prefixes[p++ % prefixes.size()]); });

    out << "keystroke in the browser's search, screen repainted: median " << QString::number(median, 'f', 2)
        << " ms, 90% " << QString::number(p90, 'f', 2) << " ms, worst " << QString::number(worst, 'f', 2)
        << " ms (goal <= 50 ms)\n";
    out << "  of which: search, row selected and its exams shown " << QString::number(searchPart, 'f', 2)
        << " ms; the screen painted " << QString::number(paintPart, 'f', 2) << " ms (medians); the slowest "
        << QString::number(slowSearch, 'f', 2) << " + " << QString::number(slowPaint, 'f', 2) << " ms\n";
    out << "the service's search of the same prefixes: " << QString::number(service, 'f', 2) << " ms; ratio "
        << QString::number(median / service, 'f', 2) << '\n';
    out << "  names found and selected: " << selected << " of " << names.size() * 3 << '\n';
    return 0;
}
