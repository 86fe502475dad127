#pragma once
// The demonstration laboratory's exam catalog, as data: each exam with its
// price, its section and material, how often a busy veterinary laboratory
// orders it, and its result layout. The same description fills the tables
// (exame, define, observ) and gives the values typed into results.
#include <QString>

#include <optional>
#include <vector>

namespace qv::data::demo {

// One result layout line (define row).
struct DemoLine {
    QString texto;        // caption (at most 20 characters)
    QString unidade;
    std::optional<double> lim, lsm;
    int decimals = 0;     // of the values typed
    QString variavel;     // name in formulas
    QString formula;      // a computed line (TIPO "C") when not empty
    QString define;       // default result
    std::vector<QString> choices; // a text result: the values seen (the first most often)
    bool caption = false; // a heading (APARECE 0)
};

// Reference text of a line with limits: "5,5 a 8,5".
QString referenceText(const DemoLine &line);

struct DemoExam {
    QString code;       // C_EXAME, at most 5 characters
    QString name;       // NOME, at most 35 characters
    QString section;    // C_SECAO
    QString material;
    int prazo = 1;      // delivery term in days
    double price = 0;   // private price in reais
    int weight = 1;     // how often it is ordered, relative to the others
    std::vector<DemoLine> lines;
    bool cbhpm = true;  // priced in the insurers' CBHPM table
    QString support;    // "PARDINI" or "DB": done by that support laboratory
    QString observation;        // standing remark (observ)
    QString longTemplate;       // long-report template (exame.LONGO)
    std::vector<QString> longResults; // finished long texts (resultdia.LONGO)
    QString jejum;
    bool ownPage = false;       // IMPRESSAO 1
};

const std::vector<DemoExam> &demoExams();
// An exam of the demonstration catalog, or nullptr.
const DemoExam *findDemoExam(const QString &code);

struct DemoSection {
    QString code;
    QString name;
};
const std::vector<DemoSection> &demoSections();

struct DemoGroup {
    QString name;
    QString description;
    std::vector<QString> exams;
};
const std::vector<DemoGroup> &demoGroups();

} // namespace qv::data::demo
