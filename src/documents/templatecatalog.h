#pragma once
// What the screen that prints a shipped template gives it: the data sets by
// the names stored templates use, with the columns each holds, and the
// report variables the screen sets. The designer lists them so that a field
// can be put on the page before the template uses it.
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::documents {

struct ProvidedDataSet {
    QString name;
    QStringList fields;
};

struct ProvidedData {
    std::vector<ProvidedDataSet> dataSets;
    QStringList variables;
};

// By the template's file name, without regard to case; a signature variant
// ("frlaudos_ass.fr3") has the data of its template. Empty for a template no
// screen prints yet.
ProvidedData providedData(const QString &templateFileName);

// A template as the report editor offers it.
struct TemplateEntry {
    QString fileName;    // as found in the folder, else as the system names it
    QString caption;     // the entry of the list
    QString label;       // "Nome do arquivo: ..."
    QString description; // one line
    bool present = false; // the folder holds it
};

struct TemplateGroup {
    QString name;
    QString label;
    std::vector<TemplateEntry> entries;
};

// The groups by use, in the order the editor shows them: "Laudos",
// "Documentos da Requisição", "Mapas de Trabalho", "Faturamento e
// Estatísticas", "Estoque", "Agenda" and "Outros".
QStringList templateGroupNames();

// Every template (".fr3", any case) of the reports folder and every template
// the system prints, grouped by use; a template no screen prints goes under
// "Outros". A template the folder lacks is listed as not present, so that it
// can be made there. Groups left without entries are left out. The folder
// ends with "/" as the settings hold it; one without it holds nothing.
std::vector<TemplateGroup> templatesByUse(const QString &folder);

} // namespace qv::documents
