#pragma once
// Made-up animals and owners for demonstration and benchmark data.
#include <QDate>
#include <QRandomGenerator>
#include <QString>

namespace qv::data::demo {

struct Owner {
    QString responsavel, idt;
    QString endereco, bairro, cidade, uf, cep;
    QString fone, fone1, email;
};

Owner randomOwner(QRandomGenerator &rng);
// An animal's name fitting its species ("CANINA", "EQUINA" ...).
QString randomAnimalName(QRandomGenerator &rng, const QString &species);
// A birth date fitting the species, before day.
QDate randomBirth(QRandomGenerator &rng, const QString &species, const QDate &day);
// "M" or "F".
QString randomSex(QRandomGenerator &rng);

} // namespace qv::data::demo
