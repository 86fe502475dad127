#pragma once
// The report engine: lays a template out over the data sets and variables
// the calling screen hands to it, giving a Document of pages to preview,
// print or write to PDF (see render.h). No widgets, no database.
//
//   Template t = Template::loadFromFolder(laborato.RELATORIOS, "frlaudos.fr3");
//   ReportEngine engine(t);
//   engine.setDataSet("frxDBDataset2", exams);          // shared_ptr<DataSet>
//   engine.setVariableExpression("vexames", ReportEngine::quoted(text));
//   Document doc = engine.layout();                      // throws ReportError
//   writePdf(doc, path);
//
// Layout rules: the page header, the report title (first page only) and the
// column header open every page, then the headers marked repeatOnEveryPage of
// the data and groups still open; the page footer keeps its place at the foot
// of every page and nothing is printed over it. A band that does not fit the
// rest of the page is split when it can break, otherwise it moves to the next
// page; a block kept together (group, data section, row with its details)
// moves as a whole when it fits one page; a header never stays alone at the
// foot of a page. Page# and TotalPages# in texts show the final numbers.
// sum()/count() run over the rows of their data section (or the section
// named) and start again with each group, section run or page template that
// holds the band where they appear.
#include "report/dataset.h"
#include "report/document.h"
#include "report/template.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVariant>

#include <memory>

namespace qv::report {

namespace detail {
struct EngineSettings;
}

class ReportEngine {
public:
    explicit ReportEngine(Template tpl);
    ~ReportEngine();
    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    const Template &reportTemplate() const;

    // Binds a data set under the name the template uses (case does not
    // matter); a null pointer removes the binding.
    void setDataSet(const QString &name, std::shared_ptr<const DataSet> data);
    // A variable with a plain value.
    void setVariable(const QString &name, const QVariant &value);
    // A variable given as an expression, as the printing screens pass texts:
    // quoted, e.g. "'Ana d''Ávila'". Throws ReportError on a syntax error.
    void setVariableExpression(const QString &name, const QString &expression);
    // 'text' with embedded quotes doubled, for setVariableExpression.
    static QString quoted(const QString &text);

    // Numbers and dates are shown by this locale (default: Brazilian Portuguese).
    void setLocale(const QLocale &locale);
    // The moment shown by Date and Time (default: when layout() starts).
    void setPrintTime(const QDateTime &when);

    // Lays the report out. Throws ReportError (file, line and name) for an
    // unknown data set, field or variable, a bad expression or a value an
    // expression cannot use; nothing is produced then.
    Document layout() const;

private:
    std::unique_ptr<detail::EngineSettings> d;
};

} // namespace qv::report
