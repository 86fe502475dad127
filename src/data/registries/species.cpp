/*
 * Edits the especie and raca tables under the Exames right. Each method except the constructor
 * either calls checkAccess before its query or hands the right to openList. Species are inserted
 * with the typed number as their ID after checks. Breeds are inserted unchecked and get their ID
 * from the insert's returning clause.
 */
#include "data/registries/species.h"

#include "data/sql.h"

namespace qv::data::registries {

SpeciesService::SpeciesService(const Session &session) : m_session(session) {}

void SpeciesService::checkAccess() const
{
    m_session.require(right::Exames);
}

void SpeciesService::addSpecies(const QString &number, const QString &name) const
{
    checkAccess();
    // The number is trimmed before both the blank check and the conversion, so " 7 " is stored as
    // ID 7.
    if (number.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Dados incompletos"));
    bool ok = false;
    const int id = number.trimmed().toInt(&ok);
    if (!ok)
        throw Refusal(QStringLiteral("\"%1\" não é um número inteiro: o campo \"Grupo\" precisa do número da espécie.")
                          .arg(number.trimmed()));
    const QSqlDatabase db = m_session.db();
    // A count above zero for that ID refuses with the number, before any insert is attempted.
    if (scalar(db, QStringLiteral("select count(*) from especie where id = :vid"), {{":vid", id}}).toInt() > 0)
        throw Refusal(QStringLiteral("Já existe uma espécie com o número %1.").arg(id));
    exec(db, QStringLiteral("insert into especie (id, especie) values (:vid, :vesp)"),
         {{":vid", id}, {":vesp", name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name)}});
}

void SpeciesService::removeSpecies(const QVariant &id) const
{
    checkAccess();
    // Only the species row goes; breeds naming it are left untouched.
    exec(m_session.db(), QStringLiteral("delete from especie where id = :vid"), {{":vid", id}});
}

QVariant SpeciesService::addBreed(const QString &species, const QString &breed) const
{
    checkAccess();
    return scalar(m_session.db(),
                  QStringLiteral("insert into raca (especie, raca) values (:vesp, :vraca) returning id"),
                  {{":vesp", species}, {":vraca", breed}});
}

void SpeciesService::removeBreed(const QVariant &id) const
{
    checkAccess();
    exec(m_session.db(), QStringLiteral("delete from raca where id = :vid"), {{":vid", id}});
}

std::unique_ptr<ListModel> SpeciesService::species() const
{
    return openList(m_session, right::Exames, {"ESPECIE", "ID", {"ID", "ESPECIE"}, "ESPECIE", {"ESPECIE"}});
}

std::unique_ptr<ListModel> SpeciesService::breeds(const QString &species) const
{
    ListSpec spec{"RACA", "ID", {"ID", "ESPECIE", "RACA"}, "RACA", {"ID"}};
    // Breeds are filtered by ESPECIE equal to the species' name, since a breed names its species
    // by name, not by ID.
    spec.equal = {{QStringLiteral("ESPECIE"), species}};
    return openList(m_session, right::Exames, std::move(spec));
}

} // namespace qv::data::registries
