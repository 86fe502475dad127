/*
 * Supplies the data of the bench work maps: the day's requisitions and exam lines for the screen,
 * and for a print, the map's lines, the laboratory rows and the template variables. namesOf ties
 * each kind to its template file and data set names. query builds the SQL and binds for the lines.
 * print checks the dates, runs both queries and assembles a MapPrint. day, exams and print check
 * the right Mapas; query is static and checks nothing.
 */
#include "data/maps/workmaps.h"

#include "data/errors.h"

#include <QSqlRecord>

namespace qv::data::maps {

namespace {

// The ordinary maps leave out the exams printed on a page of their own.
// CAMPO4 is text: it is compared as text, so that a line whose exam has no
// print mode (CAMPO4 null) is still listed and no text is ever converted to
// a number.
const QString kDayLines = QStringLiteral(
    "Select * From resultdia join paciente on paciente.codigo_int = resultdia.codigo_int "
    "where data = :idata and coalesce(campo4, '') <> '1' ");

// The worksheets: the input lines of the special exams (APARECE other than
// 0, which marks a caption), one requisition and one exam after the other,
// in the layout's order.
const QString kSpecialLines = QStringLiteral(
    "Select * from resultdia join paciente on paciente.codigo_int = resultdia.codigo_int "
    "join result on result.codigo_int = resultdia.codigo_int and result.c_exame = resultdia.c_exame "
    "where resultdia.campo4 = '1' and %1 and result.aparece <> 0 "
    "order by paciente.codigo_int, resultdia.descricao, resultdia.c_exame, result.controle");

// The template file and the two data set names of one map, as Latin-1 text that callers wrap in
// QLatin1String.
struct Names {
    const char *templateFile;
    const char *lines;
    const char *lab;
};

Names namesOf(MapKind kind)
{
    switch (kind) {
    // PorExame and PorSecao share their data set names and their SQL; only the template file
    // differs.
    case MapKind::PorExame:
        return {"frPorExames.fr3", "frxPorexame", "frxPorExameLab"};
    case MapKind::PorSecao:
        return {"frPorSecao.fr3", "frxPorexame", "frxPorExameLab"};
    case MapKind::PacienteDia:
        return {"frPacxDia.fr3", "frxExDia", "frxPorExameLab"};
    case MapKind::PorPaciente:
        return {"frPac.fr3", "frxPacExame", "frxPorPacLab"};
    case MapKind::EspecialDia:
        return {"frEspdia.fr3", "frEspdia", "frxPorPacLab"};
    case MapKind::EspecialPac:
        return {"frEspPac.fr3", "frEspPac", "frxLabEspPac"};
    case MapKind::Pendentes:
        return {"frPendente.fr3", "frxPendente", "frxLabPendente"};
    case MapKind::CodBarra:
        return {"frBarra.fr3", "frxBarra", "frxCabBarra"};
    }
    // Reached only for a value outside the enumeration, which gets empty names.
    return {"", "", ""};
}

Rows readRows(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    q.setForwardOnly(true);
    Rows rows;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        rows.columns << rec.fieldName(i).toUpper();
    while (q.next()) {
        QVariantList row;
        row.reserve(rows.columns.size());
        for (int i = 0; i < rows.columns.size(); ++i) {
            const QVariant v = q.value(i); // memo columns come from the driver as bytes
            // Byte-array values become text; every other value passes as the driver gave it.
            row << (v.typeId() == QMetaType::QByteArray ? QVariant(text(v)) : v);
        }
        rows.values.push_back(std::move(row));
    }
    return rows;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

const std::vector<MapKind> &allMaps()
{
    // The screen's order differs from the enumeration's: PorPaciente comes before PacienteDia.
    static const std::vector<MapKind> all{MapKind::PorExame,    MapKind::PorSecao,    MapKind::PorPaciente,
                                          MapKind::PacienteDia, MapKind::EspecialDia, MapKind::EspecialPac,
                                          MapKind::Pendentes,   MapKind::CodBarra};
    return all;
}

QString caption(MapKind kind)
{
    switch (kind) {
    case MapKind::PorExame:
        return QStringLiteral("Por Exame");
    case MapKind::PorSecao:
        return QStringLiteral("Por Seção");
    case MapKind::PacienteDia:
        return QStringLiteral("Paciente X Dia");
    case MapKind::PorPaciente:
        return QStringLiteral("Por Paciente");
    case MapKind::EspecialDia:
        return QStringLiteral("Especial Dia");
    case MapKind::EspecialPac:
        return QStringLiteral("Especial Pac");
    case MapKind::Pendentes:
        return QStringLiteral("Exames Pendentes");
    case MapKind::CodBarra:
        return QStringLiteral("Cód. Barra");
    }
    return {};
}

QString templateFile(MapKind kind) { return QLatin1String(namesOf(kind).templateFile); }

MapsService::MapsService(const Session &session) : m_session(session)
{
    m_session.require(right::Mapas);
}

std::vector<DayRequisition> MapsService::day(const std::optional<QDate> &day) const
{
    m_session.require(right::Mapas);
    std::vector<DayRequisition> out;
    // No date, or an invalid one, gives an empty list without touching the database.
    if (!day || !day->isValid())
        return out;
    // Grouping by every selected column folds identical rows into one, and cod counts how many
    // rows were folded.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select d_cadastro, codigo_int, nome, lancado, impresso,count(codigo_int) as cod "
                                      "from paciente where d_cadastro = :idata "
                                      "group by d_cadastro, codigo_int , nome, lancado, impresso"),
                       {{QStringLiteral(":idata"), *day}});
    while (q.next())
        out.push_back({q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()});
    return out;
}

std::vector<DayExam> MapsService::exams(const QString &codigoInt) const
{
    m_session.require(right::Mapas);
    std::vector<DayExam> out;
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select c_secao, c_exame, descricao from resultdia where codigo_int = :vcod "
                                      "order by descricao"),
                       {{QStringLiteral(":vcod"), codigoInt}});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

MapQuery MapsService::query(const MapRequest &r)
{
    // An absent date binds a null QDate. print never gets here without the dates a kind needs, but
    // a direct caller must supply them.
    const QDate date = r.date.value_or(QDate());
    // EspecialDia and CodBarra name their parameter :vdata and the other day maps :idata, so these
    // two Binds differ only in the name.
    const Binds onDay{{QStringLiteral(":idata"), date}};
    const Binds onDayV{{QStringLiteral(":vdata"), date}};
    const Binds ofRequisition{{QStringLiteral(":vcod"), r.codigoInt}};
    switch (r.kind) {
    case MapKind::PorExame:
    case MapKind::PorSecao:
        return {kDayLines + QStringLiteral("order by c_secao, descricao, resultdia.codigo_int"), onDay};
    case MapKind::PacienteDia:
        return {kDayLines + QStringLiteral("order by paciente.codigo_int, c_secao, descricao, resultdia.codigo_int"),
                onDay};
    case MapKind::PorPaciente:
        return {QStringLiteral("Select * from paciente join resultdia on resultdia.codigo_int = paciente.codigo_int "
                               "where paciente.codigo_int = :vcod order by resultdia.c_secao, resultdia.descricao"),
                ofRequisition};
    case MapKind::EspecialDia:
        // The %1 slot holds the one filter that tells the two special maps apart: the lines of a
        // day, or those of one requisition.
        return {kSpecialLines.arg(QStringLiteral("resultdia.data = :vdata")), onDayV};
    case MapKind::EspecialPac:
        return {kSpecialLines.arg(QStringLiteral("paciente.codigo_int = :vcod")), ofRequisition};
    case MapKind::Pendentes:
        // Both ends of the period are inclusive, and the rows are ordered by day, then
        // requisition, then description.
        return {QStringLiteral("Select * from resultdia join paciente on resultdia.codigo_int = paciente.codigo_int "
                               "where data >= :idata and data <= :fdata and (dep = 'P' or campo1 = 'X') "
                               "order by data, paciente.codigo_int, descricao"),
                {{QStringLiteral(":idata"), r.from.value_or(QDate())}, {QStringLiteral(":fdata"), r.to.value_or(QDate())}}};
    case MapKind::CodBarra:
        return {QStringLiteral("Select * From paciente where d_cadastro = :vdata order by codigo_int"), onDayV};
    }
    return {};
}

MapPrint MapsService::print(const MapRequest &r) const
{
    m_session.require(right::Mapas);
    const auto valid = [](const std::optional<QDate> &d) { return d && d->isValid(); };
    // Pendentes needs both ends of its period. Every other kind needs the date, PorPaciente
    // included: its lines are chosen by requisition, but its template still gets the date as
    // vdata.
    if (r.kind == MapKind::Pendentes ? !(valid(r.from) && valid(r.to)) : !valid(r.date))
        throw Refusal(kChooseValidDate);

    const Names names = namesOf(r.kind);
    const MapQuery q = query(r);
    MapPrint p;
    p.templateFile = QLatin1String(names.templateFile);
    p.linesName = QLatin1String(names.lines);
    p.labName = QLatin1String(names.lab);
    p.lines = readRows(m_session.db(), q.sql, q.binds);
    // PorPaciente may print with no lines. Any other empty map is refused before the laboratory
    // rows are read.
    if (p.lines.count() == 0 && r.kind != MapKind::PorPaciente)
        throw Refusal(kNoPatients);
    // Every row of laborato goes to the lab data set, with no filter.
    p.laboratory = readRows(m_session.db(), QStringLiteral("Select * from laborato"), {});
    if (r.kind == MapKind::PorPaciente)
        p.variables.push_back({QStringLiteral("vdata"), dateText(*r.date)});
    if (r.kind == MapKind::Pendentes)
        p.variables = {{QStringLiteral("idata"), dateText(*r.from)}, {QStringLiteral("fdata"), dateText(*r.to)}};
    return p;
}

} // namespace qv::data::maps
