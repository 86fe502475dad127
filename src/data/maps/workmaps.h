#pragma once
// The bench work maps of a day ("RELATÓRIO DO DIA"): the requisitions
// registered on a date with their exams, and the rows of each map with the
// template that prints them and the names its data sets go by. Only reads.
// Every call needs the right MAPAS.
//
//   MapsService maps(session);
//   std::vector<DayRequisition> day = maps.day(date);
//   MapPrint p = maps.print({MapKind::PorExame, date}); // Refusal when empty
//
// Exam lines whose CAMPO4 is "1" (the exam prints on a page of its own) are
// left out of the ordinary maps and make the special worksheets; a line is
// pending when its DEP is "P" or its CAMPO1 is "X".
#include "data/session.h"
#include "data/sql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace qv::data::maps {

inline const QString kChooseValidDate = QStringLiteral("Escolha uma data válida!");
inline const QString kNoPatients = QStringLiteral("Não existe(m) paciente(s) para está data!");

enum class MapKind {
    PorExame,    // "Por Exame"
    PorSecao,    // "Por Seção"
    PacienteDia, // "Paciente X Dia"
    PorPaciente, // "Por Paciente"
    EspecialDia, // "Especial Dia"
    EspecialPac, // "Especial Pac"
    Pendentes,   // "Exames Pendentes"
    CodBarra,    // "Cód. Barra"
};

// Every map, in the order of the screen's buttons.
const std::vector<MapKind> &allMaps();
QString caption(MapKind kind);      // the button's caption
QString templateFile(MapKind kind); // "frPorExames.fr3", ...

// One requisition of the day list "PACIENTE DO DIA".
struct DayRequisition {
    QDate dCadastro;
    QString codigoInt, nome, lancado, impresso;
};

// One exam line of the selected requisition.
struct DayExam {
    QString cSecao, cExame, descricao;
};

// What a map is asked for: the date of "Data para o Mapa", the requisition
// selected in the day list ("Por Paciente", "Especial Pac") and, for the
// pending exams, the period of the panel.
struct MapRequest {
    MapKind kind = MapKind::PorExame;
    std::optional<QDate> date;
    QString codigoInt;
    std::optional<QDate> from, to; // Pendentes only
};

// Rows as a query returned them, columns in the query's order (a joined
// query may name a column twice).
struct Rows {
    QStringList columns;
    std::vector<QVariantList> values;
    int count() const { return int(values.size()); }
};

// A report variable: its name and its text (given to the template as a
// quoted text).
struct MapVariable {
    QString name, text;
};

// Everything one print of a map needs.
struct MapPrint {
    QString templateFile;
    QString linesName; // the data set of the map's lines, e.g. "frxPorexame"
    Rows lines;
    QString labName;   // the data set of the laboratory row, e.g. "frxPorExameLab"
    Rows laboratory;
    std::vector<MapVariable> variables;
};

// The query of a map's lines with its parameters, as print() runs it.
struct MapQuery {
    QString sql;
    Binds binds;
};

class MapsService {
public:
    // Throws AccessDenied without the right MAPAS.
    explicit MapsService(const Session &session);

    // The requisitions registered on `day` (none for no date).
    std::vector<DayRequisition> day(const std::optional<QDate> &day) const;
    // The exam lines of one requisition, by description.
    std::vector<DayExam> exams(const QString &codigoInt) const;

    // The checks of the map's button, then its rows and the laboratory row.
    // Refusal(kChooseValidDate) without the date (for the pending exams:
    // without either date of the period); Refusal(kNoPatients) when the map
    // has no line ("Por Paciente" is printed empty instead).
    MapPrint print(const MapRequest &request) const;

    // The query behind a map's lines; the dates must be given.
    static MapQuery query(const MapRequest &request);

private:
    const Session &m_session;
};

} // namespace qv::data::maps
