#pragma once
// Patient registration: the requisition header (paciente) as the registration
// form shows and writes it, the numbers it takes, the repeat of an earlier
// requisition, its deletion, and the lists the browser, the client picker and
// the client list read.
//
// Every call requires the session's "CADASTRO" right (AccessDenied).
//
// Numbers: the patient number (codigos.CODLAB) is taken when a new client's
// form opens and the post's sequence number (posto.CO_PACIENT) when the post
// is left; each is committed at once, so an abandoned registration leaves its
// numbers unused, and two workstations never get the same one.
#include "data/intake/requisitionentry.h"
#include "data/listmodel.h"
#include "data/session.h"
#include "data/sql.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qv::data {

// The paciente columns of the registration form, and those a returning
// client or a repeat carries over without a box of their own.
struct Registration {
    // numbers
    QString codigoInt;  // CODIGO_INT, "Nosso Código"
    QString lab;        // LAB, "Posto"
    QString cPaciente;  // C_PACIENTE, "Nr"
    QString paciente;   // PACIENTE, "RGLAB"
    QString senha;      // SENHA, the web password
    QString labnet, codnet;
    // the visit
    QDate dCadastro;    // D_CADASTRO, "Data Entrada"
    QString horario;    // HORARIO, "Hs"
    QDate dEntrega;     // D_ENTREGA
    QString prioridade;
    // the animal
    QString nome, sexo;
    QDate dataNasc;
    QString idade;
    QString especie, raca;
    QString medicamentos;
    // the owner
    QString responsavel;
    QString fone, fone1, fone2;
    QString endereco, bairro, cidade, uf, cep, email;
    QString titular, matricula, nrCarteira, idt;
    // who asks and who pays
    QString crm, noMedico;
    QString cConv, dConv;
    QString empresa, empresaCod;
    // filled by the save
    QString faturado, noUsuario;
    double entrega = 0;
    QString pago; // read only: the browser's "PAGO"
};


// A clinic of the "Clínica" list.
struct Clinic {
    QString codigo;
    QString nome;
};

// How a save writes the row.
struct SaveMode {
    bool insert = true;        // a new row (new or returning client); else an update
    bool resetDelivery = true; // ENTREGA back to 0 (every mode but editing)
};

// The client picker's list: one row per distinct (NOME, DATA_NASC,
// PACIENTE, ESPECIE, RACA), by name; the animals of one name in the order of
// their first visit. Requisitions without a name are listed first.
//
// A grouped query of the table would read every requisition before showing a
// row. Instead the requisitions are read a page at a time in (NOME,
// CODIGO_INT) order, from that index, each page starting after the last row
// read (keyset paging), and grouped as they come: a requisition of an animal
// already listed adds nothing; the next one's first visit adds its row. A
// search starts reading at the first requisition of the name it finds, so it
// costs a page, whatever the size of the table.
class ClientPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;
    // Columns, in this order.
    static inline const QStringList kColumns{"PACIENTE", "DATA_NASC", "NOME", "ESPECIE", "RACA"};

    ClientPickerModel(QSqlDatabase db, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    bool canFetchEarlier() const { return m_hasEarlier; }
    // Reads the names before the first row (about a page of requisitions,
    // whole names); returns the rows added above the others.
    int fetchEarlier();

    // Re-reads from the top. Throws DbError.
    void reload();
    // The first row whose NOME (byName) or PACIENTE begins with the prefix,
    // re-reading the list from its name when it was not read yet; -1 when
    // none (nothing changes) or the prefix is empty. Throws DbError.
    int locate(const QString &prefix, bool byName);

    QVariant value(int row, const QString &column) const;
    QString paciente(int row) const { return value(row, QStringLiteral("PACIENTE")).toString(); }

private:
    using Row = std::vector<QVariant>;
    // Groups requisition rows (nome, codigo_int, then the columns) read in
    // (nome, codigo_int) order into `out`, keeping the reader's state.
    struct Grouper {
        std::optional<QString> lastName;
        QSet<QString> seen; // the animals of lastName already listed
        std::pair<QString, QString> anchor; // the last requisition read
        bool read = false;
        int rows = 0; // requisitions read
        int add(QSqlQuery &q, std::vector<Row> &out);
    };
    void append(std::vector<Row> rows);
    void readForward();
    void readUpTo(const QString &name, const QString &visit);
    bool exists(const QString &where, const Binds &binds) const;
    void restartAt(const std::optional<QString> &name);

    QSqlDatabase m_db;
    std::vector<Row> m_rows;
    Grouper m_forward;
    bool m_hasMore = false;
    bool m_hasEarlier = false;
    QHash<int, QVariant> m_titles;
};

// The patient's latest requisition (latest entry date, then time, then
// code), or nothing when the patient has none. Checks no right: the
// collection schedule, open to every user, copies an animal from it.
std::optional<Registration> latestRegistration(const QSqlDatabase &db, const QString &paciente);

class RegistrationService {
public:
    explicit RegistrationService(const Session &session);

    void checkAccess() const;
    const Session &session() const { return m_session; }

    // ---- lists --------------------------------------------------------
    // The requisition browser: LAB, PACIENTE, CODIGO_INT, NOME, ESPECIE,
    // RACA, RESPONSAVEL, D_CADASTRO, PAGO, D_ENTREGA (and C_PACIENTE,
    // D_CONV), keyed by CODIGO_INT, by name, searched by name.
    std::unique_ptr<ListModel> requisitions() const;
    // The client list: one row per requisition, NOME and DATA_NASC (and
    // PACIENTE, D_CADASTRO), keyed by CODIGO_INT, by name, searched by name.
    std::unique_ptr<ListModel> clients() const;
    std::unique_ptr<ClientPickerModel> clientPicker() const;

    // The drop-downs of the form.
    QStringList posts() const;                        // posto.CO_POSTO, in order
    QStringList species() const;                      // especie.ESPECIE, in order
    QStringList breeds(const QString &species) const; // raca.RACA of a species, in order
    QStringList priorities() const;                   // prior.ITEM
    std::vector<Clinic> clinics() const;              // empresa, in code order

    // ---- reading ------------------------------------------------------
    // The name of the veterinarian (medico.C_MEDI) or of the plan
    // (convenio.C_CONV) a code typed in the form stands for; nothing when
    // none has that code.
    std::optional<QString> veterinarianName(const QString &code) const;
    std::optional<QString> planName(const QString &code) const;
    // The requisition, or nothing when it is gone.
    std::optional<Registration> read(const QString &codigoInt) const;
    std::vector<RequisitionExam> exams(const QString &codigoInt) const;
    // The browser's memo: "Exames solicitados para o paciente (NOME) " then
    // " - " + each exam's description, then ".".
    QString examSummary(const QString &codigoInt) const;

    // ---- starting a registration ---------------------------------------
    // A new client: a new web password, LABNET and CODNET of the laboratory,
    // PACIENTE = CODNET + the next patient number (six digits, taken and
    // committed now), entry date and time now.
    Registration startNewClient() const;
    // A returning client: the animal and owner of the patient's latest
    // requisition (latest entry date, then time, then code), entry date and
    // time now, no post and no number yet. Refusal when the patient has no
    // requisition.
    Registration startReturningClient(const QString &paciente) const;
    // Leaving "Posto" on a new row: the post's next sequence number, taken
    // and committed now, into C_PACIENTE and CODIGO_INT. An empty post does
    // nothing (false). Refusal for an unknown post, or a counter that is not
    // a whole number of at most ten digits or whose next code is used.
    bool number(Registration &r) const;

    // ---- writing ------------------------------------------------------
    // Saves the form's row: post, patient code, name, sex ("M"/"F"), plan
    // code and entry date are required ("Cadastro incompleto ou
    // inválido!"); the plan must exist (its FATURA into FATURADO, its name
    // into D_CONV); a veterinarian's code must be a registered one (its name
    // into NO_MEDICO), unless the row keeps the name it was saved with; NO_USUARIO is the user, EMPRESA_COD the chosen clinic's
    // code (empty without one). A new row without a code yet is numbered in
    // the same transaction. Refusal, nothing written, otherwise.
    void save(Registration &r, SaveMode mode) const;
    // Repeats a requisition in one transaction: a new number at its post, a
    // new row with the patient's latest details (species, breed and owner
    // too), its price and units, and copies of its exam
    // lines and result rows dated today, without results. Returns the new
    // code.
    QString repeat(const QString &codigoInt) const;
    // Deletes a requisition in one transaction: its first cash-book entry,
    // its exam lines, result rows and texts, and its row, with the log row
    // "Exclusão de paciente.". Refusal when it is gone.
    void remove(const QString &codigoInt) const;

private:
    std::optional<Registration> latestOf(const QString &paciente) const;
    void takeNumber(Registration &r) const;

    const Session &m_session;
};

} // namespace qv::data
