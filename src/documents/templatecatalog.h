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

} // namespace qv::documents
