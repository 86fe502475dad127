#pragma once
// The collection schedule (`agenda`): appointments of animals for sample
// collection, each with the animal's identification and contact data, the
// planned date and a free text of the exams to collect. An appointment
// copies a registered animal's data once and is not linked back.
//
// The schedule is open to every user: no right is required.
//
// An appointment is written only by save(): copying a registered animal
// fills an unsaved appointment, so a screen closed without saving leaves no
// row behind. Every save checks the row first and writes nothing when it is
// refused:
//  - "Paciente" and "Sexo" are required ("Cadastro incompleto ou inválido!");
//  - the date of the appointment is required, and may not lie before today,
//    except that an appointment whose date has passed may be saved again
//    with the date it already has;
//  - a filled "UF" must be one of the 27 states, a filled "CEP" must hold
//    eight digits (kept as 99-999-999), and no text may be longer than its
//    column; each refusal names the box.
#include "data/listmodel.h"
#include "data/session.h"
#include "data/sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv::data {

class ClientPickerModel;

struct Appointment {
    QVariant rid; // the row's key; invalid until written
    QString paciente; // "RGLAB", the registered animal's code (read only)
    QString nome, sexo;
    QDate dataNasc; // invalid for none
    QString idade;  // computed from dataNasc when saved
    QDate dataAgenda; // invalid for none (refused)
    QString fone, fone1, fone2;
    QString endereco, bairro, cidade, uf, cep, email;
    QString responsavel;
    QString especie, raca;
    QString exames;
    QString noUsuario; // the user who saved it last
};

// The print's query over a period, with its parameters.
struct ScheduleReportQuery {
    QString sql;
    Binds binds;
};

namespace schedule {
inline const QString kIncomplete = QStringLiteral("Cadastro incompleto ou inválido!");
inline const QString kNoDate = QStringLiteral("Preenchimento da data agendada é obrigatório!");
inline const QString kPastDate =
    QStringLiteral("Não é possível agendar para uma data já passada: escolha hoje ou uma data futura.");
inline const QString kBadDate = QStringLiteral("Data agendada inválida: digite a data como dd/mm/aaaa.");
inline const QString kBadBirth = QStringLiteral("Data de nascimento inválida!");
inline const QString kNoPeriod = QStringLiteral("digite uma data válida!");
inline const QString kGone = QStringLiteral("Este agendamento não existe mais: a lista foi atualizada.");
} // namespace schedule

class ScheduleService {
public:
    explicit ScheduleService(const Session &session);

    // The appointments by date (then as written), with PACIENTE, NOME,
    // ESPECIE, RACA, DATA_AGENDA, FONE, DATA_NASC, SEXO and EXAMES; searched
    // by the beginning of NOME.
    std::unique_ptr<ListModel> appointments() const;
    // The registered animals, one row per animal, searched by name or RGLAB.
    std::unique_ptr<ClientPickerModel> patients() const;
    QStringList species() const;                      // especie.ESPECIE, in order
    QStringList breeds(const QString &species) const; // raca.RACA of a species, in order

    // A new, unsaved appointment with the name, species, breed, owner, sex,
    // birth date, e-mail, telephones, address and code of the animal's
    // latest requisition, and its age today. Refusal when the animal has no
    // requisition.
    Appointment fromPatient(const QString &paciente, const QDate &today = QDate::currentDate()) const;

    std::optional<Appointment> read(const QVariant &rid) const;
    // Checks and writes the appointment (a new row when `rid` is invalid,
    // else that row); NO_USUARIO becomes the logged-in user and IDADE the age
    // today. Fills rid and noUsuario. Refusal, nothing written, as above or
    // when the row is gone.
    void save(Appointment &a, const QDate &today = QDate::currentDate()) const;
    // Deletes the appointment and logs "Exclusão de agenda." with its name,
    // in one transaction. Refusal when it is gone.
    void remove(const QVariant &rid) const;

    // "Select * from agenda where data_agenda >= :idata and data_agenda <=
    // :fdata order by data_agenda, nome", the whole last day included.
    // Refusal "digite uma data válida!" when a date is missing.
    static ScheduleReportQuery report(const std::optional<QDate> &from, const std::optional<QDate> &to);

private:
    const Session &m_session;
};

} // namespace qv::data
