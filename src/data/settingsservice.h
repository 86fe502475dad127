#pragma once
// The laboratory settings (the one row of `laborato`) as the settings form
// edits them, and the registration counter `codigos.CODLAB`. Every call
// requires the current user's right "CONFIGURACAO".
//
// The form works on the existing row only and never inserts one. Paths
// (logo, signature, backup file, reports folder) are kept exactly as typed:
// the file system tells capitals from small letters. The e-mail and
// support-laboratory passwords are stored sealed (see secrets.h).
#include "data/recordstore.h"
#include "data/reportfolders.h"
#include "data/secrets.h"
#include "data/session.h"

#include <QSet>
#include <QSqlRecord>
#include <QStringList>

namespace qv::data {

// Values of the check boxes "Usar Logomarca", "Usar Assinatura" and "Usar
// Cabeçalho".
inline constexpr const char *kChecked = "X";
inline constexpr const char *kUnchecked = ".";

enum class Picture { Logo, Signature };

struct LabSettings {
    // Column (upper case) -> value, for every column the form shows; null
    // for an empty column. Secrets are revealed here.
    Record values;
    // Secret columns whose stored value this workstation cannot read (sealed
    // with another workstation's key); they are kept unless a new value is
    // given.
    QSet<QString> unreadableSecrets;

    QString text(const char *column) const;
};

// The settings row as every screen reads it (reports folder, logo, texts of
// the prints): open to every user, as the main window holds it for all.
// Empty when the row is missing. Throws DbError.
QSqlRecord laboratoryRow(const QSqlDatabase &db);

class SettingsService {
public:
    // The columns the form edits, and those of them that are secrets.
    static const QStringList &editedColumns();
    static const QStringList &secretColumns();
    // The choices of the reports folder list: those of the four template
    // sets under the data folder that hold the shipped templates or can be
    // given them (see reportfolders.h), and an empty line.
    QStringList reportFolderChoices() const;
    // The most characters "Código Net" may have: what keeps the animals'
    // registration numbers and the company codes made from it within their
    // columns.
    static int codnetWidth();

    explicit SettingsService(const Session &session, SecretBox secrets = SecretBox(),
                             ReportFolders folders = ReportFolders::standard());

    // "Select * from laborato". Throws Refusal when the row is missing.
    LabSettings load() const;
    // "Gravar": writes the edited columns present in `edited` (a secret
    // column only when present: a new password; absent keeps the stored
    // one). Unless "Usar Logomarca" is checked ("X") in `edited` the logo
    // path is emptied, and likewise the signature. Throws Refusal (nothing
    // written) when a value does not fit its column (the message names the
    // box), or checkIdentity() or checkNumbers() refuses. A reports folder
    // that is one of the template sets first gets the shipped templates it
    // lacks (Refusal, the row not written, when it cannot).
    void save(const LabSettings &edited) const;
    // "Nome na Net" and "Código Net" are kept in capitals, the code in
    // letters and digits within codnetWidth(); "CNPJ", typed with or
    // without its punctuation, must have the right check digits and is
    // written "12.345.678/0001-95" (empty stays allowed). A value equal to
    // the one `stored` (column -> value) is left as it is. Normalises
    // `edited`; throws Refusal naming the box.
    static void checkIdentity(LabSettings &edited, const Record &stored);
    // "Porta SMTP" and "Tempo Timeout" must be whole numbers, the label's
    // "Largura", "Altura" and "Qte" numbers not below zero; empty is allowed.
    // Throws Refusal naming the box.
    static void checkNumbers(const LabSettings &edited);
    // A picture chosen with "Logomarca" or "Assinatura": its full path is
    // stored at once.
    void storePicture(Picture which, const QString &path) const;

    // TFrmRglab: the last registration number issued.
    qint64 registrationCounter() const;
    // Stores the counter as typed; empty or not a number: Refusal with
    // "Não posso gravar um registro incompleto!".
    void storeRegistrationCounter(const QString &typed) const;

private:
    const Session &m_session;
    SecretBox m_secrets;
    ReportFolders m_folders;
};

} // namespace qv::data
