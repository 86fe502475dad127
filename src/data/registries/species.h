#pragma once
// Animal species (`especie`) and their breeds (`raca`). A breed names its
// species by name; deleting a species leaves its breeds under that name.
// Every call requires the session's right "EXAMES".
#include "data/listmodel.h"
#include "data/session.h"

#include <QSqlDatabase>
#include <QVariant>

namespace qv::data::registries {

class SpeciesService {
public:
    explicit SpeciesService(const Session &session);

    void checkAccess() const;

    // "Gravar" of the "Nova Espécie" panel: `number` is the species' ID as
    // typed ("Grupo"). An empty number is refused with "Dados incompletos";
    // one that is not a whole number, or that another species holds, with a
    // message saying so. Nothing is written on a refusal.
    void addSpecies(const QString &number, const QString &name) const;
    // Deletes the species only ("delete from especie where id = :vid").
    void removeSpecies(const QVariant &id) const;

    // Appends a breed of the species; neither box is checked. Returns its ID.
    QVariant addBreed(const QString &species, const QString &breed) const;
    void removeBreed(const QVariant &id) const;

    // The species (ID and name), by name; searched by name.
    std::unique_ptr<ListModel> species() const;
    // The breeds of one species, by ID.
    std::unique_ptr<ListModel> breeds(const QString &species) const;

private:
    const Session &m_session;
};

} // namespace qv::data::registries
