/*
 * Loads and saves the laboratory settings in laborato and the registration counter in codigos;
 * each public entry point first requires the Configuracao right. load() reads every column into
 * LabSettings and opens the secret columns through SecretBox, marking the ones it cannot open.
 * save() checks the edited values with checkIdentity() and checkNumbers(), seals the secret
 * columns, turns empty texts into null and enforces column widths. It then builds one update
 * statement from the known column list. Field captions let refusals name the boxes as the form
 * shows them.
 */
#include "data/settingsservice.h"

#include "core/taxid.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>

#include <limits>

namespace qv::data {

namespace {

const QString kLogoFlag = QStringLiteral("USAR_LOGOMARCA");
const QString kSignatureFlag = QStringLiteral("USAR_ASSINATURA");
const QString kLogo = QStringLiteral("LOGOMARCA");
const QString kSignature = QStringLiteral("ASSINATURA");

QVariant nullText()
{
    // A null QVariant that still carries the string type, unlike a default QVariant, which has
    // none.
    return QVariant(QMetaType(QMetaType::QString));
}

// Empty texts are stored as null, as an emptied box leaves its column.
QVariant stored(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return nullText();
    return value;
}

// The caption of each box of the form, as messages name the field.
QString captionOf(const QString &column)
{
    static const QHash<QString, QString> captions = {
        {"TITULO1", "Nome do Laboratório"}, {"TITULO2", "Nome do Laboratório"}, {"ENDERECO", "Endereço"},
        {"TELEFONE", "Telefones"}, {"LABNET", "Nome na Net"}, {"CODNET", "Código Net"}, {"CNPJ", "CNPJ"},
        {"FRASE", "Frase para Laudos"}, {"SITE", "Site para o laudo"}, {"BACKUP", "Caminho do Backup"},
        {"RELATORIOS", "Caminho do Relatórios"}, {"ORDEM", "Ordem de Impressão"},
        {"IMPRESSORA", "Impressora para Protocolo"}, {"ET_QUANT", "Qte"}, {"ET_LAG", "Largura"},
        {"ET_ALT", "Altura"}, {"ASSUNTOLAUDO", "Texto da mensagem"}, {"EMAILLOGIN", "login do e-mail"},
        {"EMAILSENHA", "Senha do e-mail"}, {"SMTP", "Servidor SMTP"}, {"SMTPPORTA", "Porta SMTP"},
        {"TIMEOUT", "Tempo Timeout"}, {"EMAIL", "E-mail"}, {"ALVARO", "Laboratório Alvaro"},
        {"SENHAALVARO", "Senha do Laboratório Alvaro"}, {"PARDINI", "Hermes Pardini"}, {"DB", "Diag. do Brasil"},
        {"SENHADB", "Senha do Diag. do Brasil"},
    };
    if (const auto it = captions.constFind(column); it != captions.cend())
        return *it;
    // Signer columns get their caption from their number: "RESP2" gives "2ª Assinatura" and "CRF3"
    // gives "3ª Assinatura (registro)". Any other unknown column is named by itself.
    static const QRegularExpression signer(QStringLiteral("^(RESP|CRF)(\\d)$"));
    if (const QRegularExpressionMatch m = signer.match(column); m.hasMatch())
        return QStringLiteral("%1ª %2").arg(m.captured(2), m.captured(1) == QLatin1String("RESP")
                                                               ? QStringLiteral("Assinatura")
                                                               : QStringLiteral("Assinatura (registro)"));
    return column;
}

void checkWidth(const QString &column, const QVariant &value, bool secret)
{
    const int width = schema::textWidth("LABORATO", column.toLatin1().constData());
    // In save() values are measured after stored(), so an emptied box, now null, is never refused
    // for length.
    if (width == 0 || value.isNull() || value.toString().size() <= width)
        return;
    // A secret is checked in its sealed form, which is longer than what was typed, so its message
    // gives no character count the user could compare.
    if (secret)
        throw Refusal(QStringLiteral("A \"%1\" é longa demais para ser guardada.").arg(captionOf(column)));
    throw Refusal(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres.").arg(captionOf(column)).arg(width));
}

} // namespace

QString LabSettings::text(const char *column) const
{
    return data::text(values.value(QString::fromLatin1(column)));
}

const QStringList &SettingsService::editedColumns()
{
    static const QStringList columns = {
        // "Configurações I"
        "TITULO1", "TITULO2", "ENDERECO", "TELEFONE", "LABNET", "CODNET", "CNPJ", "FRASE", "SITE",
        "RESP1", "CRF1", "RESP2", "CRF2", "RESP3", "CRF3", "RESP4", "CRF4", "RESP5", "CRF5",
        "USAR_LOGOMARCA", "USAR_ASSINATURA", "CABECALHO",
        // "Configurações II"
        "BACKUP", "RELATORIOS", "ORDEM", "IMPRESSORA", "ET_QUANT", "ET_LAG", "ET_ALT",
        // "Configurações III"
        "ASSUNTOLAUDO", "EMAILLOGIN", "EMAILSENHA", "SMTP", "SMTPPORTA", "TIMEOUT", "EMAIL",
        "ALVARO", "SENHAALVARO", "PARDINI", "DB", "SENHADB",
    };
    return columns;
}

const QStringList &SettingsService::secretColumns()
{
    static const QStringList columns = {"EMAILSENHA", "SENHAALVARO", "SENHADB"};
    return columns;
}

QStringList SettingsService::reportFolderChoices() const
{
    return m_folders.choices();
}

SettingsService::SettingsService(const Session &session, SecretBox secrets, ReportFolders folders)
    : m_session(session), m_secrets(std::move(secrets)), m_folders(std::move(folders))
{
    m_session.require(right::Configuracao);
}

// With CODNET 10, PACIENTE 14 and CODIGO 8 characters wide, for example, the limit is min(10, 14 −
// 6, 8 − 3) = 5.
int SettingsService::codnetWidth()
{
    // registration numbers are CODNET and six digits, company codes CODNET
    // and at least three: both must fit their columns
    return std::min({schema::textWidth("LABORATO", "CODNET"), schema::textWidth("PACIENTE", "PACIENTE") - 6,
                     schema::textWidth("EMPRESA", "CODIGO") - 3});
}

void SettingsService::checkIdentity(LabSettings &edited, const Record &stored)
{
    // a value left as it was stored is not checked again: an older row must
    // not keep the other settings from being written
    const auto present = [&](const char *column) {
        const QString name = QLatin1String(column);
        return edited.values.contains(name) && edited.text(column) != data::text(stored.value(name));
    };
    for (const char *column : {"LABNET", "CODNET"})
        if (present(column))
            edited.values[QLatin1String(column)] = edited.text(column).trimmed().toUpper();
    // This runs after the upper-casing, so a typed " ab1 " against a stored "AB1" no longer counts
    // as present, and the CODNET checks are skipped.
    if (present("CODNET")) {
        const QString code = edited.text("CODNET");
        // Only ASCII capitals and digits pass. Because the text was just upper-cased, a typed
        // lower-case letter is accepted, but "ç" (now "Ç") or a hyphen is refused.
        for (const QChar c : code)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
                throw Refusal(QStringLiteral("O campo \"Código Net\" aceita apenas letras sem acento e algarismos: "
                                             "ele faz parte dos nomes dos arquivos trocados com o site, os postos "
                                             "e os laboratórios de apoio."));
        if (code.size() > codnetWidth())
            throw Refusal(QStringLiteral("O campo \"Código Net\" aceita no máximo %1 caracteres: o número de "
                                         "registro do animal é o Código Net seguido de seis algarismos.")
                              .arg(codnetWidth()));
    }
    if (present("CNPJ")) {
        const QString typed = edited.text("CNPJ").trimmed();
        // An emptied CNPJ becomes null later through stored(). Otherwise core::formattedCnpj()
        // must accept the text, and its formatted form replaces what was typed.
        if (typed.isEmpty()) {
            edited.values[QStringLiteral("CNPJ")] = QString();
        } else if (const std::optional<QString> cnpj = core::formattedCnpj(typed)) {
            edited.values[QStringLiteral("CNPJ")] = *cnpj;
        } else {
            throw Refusal(QStringLiteral("O campo \"CNPJ\" não é um CNPJ válido: \"%1\" (confira os dígitos "
                                         "verificadores).")
                              .arg(typed));
        }
    }
}

LabSettings SettingsService::load() const
{
    m_session.require(right::Configuracao);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select * from laborato"));
    if (!q.next())
        throw Refusal(QStringLiteral("As configurações do laboratório não foram encontradas no banco de dados."));
    LabSettings s;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        // Byte-array columns are turned into text, so the form and the secret reveal see strings.
        s.values.insert(rec.fieldName(i).toUpper(), v.typeId() == QMetaType::QByteArray ? QVariant(text(v)) : v);
    }
    for (const QString &column : secretColumns()) {
        // Clear-text values come back unchanged. A value sealed with a missing or different key
        // becomes empty and is listed in unreadableSecrets, so the rest of the load still
        // succeeds.
        try {
            s.values[column] = m_secrets.reveal(s.text(column.toLatin1().constData()));
        } catch (const DbError &) {
            s.values[column] = QString();
            s.unreadableSecrets.insert(column);
        }
    }
    return s;
}

void SettingsService::checkNumbers(const LabSettings &edited)
{
    // Result printing and e-mail read these as numbers: text or a negative
    // size would only fail later, far from where it was typed.
    const auto filled = [&](const char *column) { return edited.text(column).trimmed(); };
    const auto whole = [&](const char *column, qint64 low, qint64 high, const QString &message) {
        const QString t = filled(column);
        if (!edited.values.contains(QLatin1String(column)) || t.isEmpty())
            return;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // For SMTPPORTA "587" passes, while "0", "70000" and "587a" are refused, since
        // toLongLong() fails on any non-digit.
        if (!ok || v < low || v > high)
            throw Refusal(message);
    };
    whole("SMTPPORTA", 1, 65535, QStringLiteral("A \"Porta SMTP\" deve ser um número inteiro entre 1 e 65535 (por exemplo 587)."));
    whole("TIMEOUT", 0, 99999, QStringLiteral("O \"Tempo Timeout\" deve ser um número inteiro de segundos (por exemplo 30)."));
    for (const auto &[column, caption] : {std::pair{"ET_LAG", "Largura"}, std::pair{"ET_ALT", "Altura"}}) {
        const QString t = filled(column);
        if (!edited.values.contains(QLatin1String(column)) || t.isEmpty())
            continue;
        bool ok = false;
        // The Brazilian form "12,5" is tried first and the C form "12.5" second, so either decimal
        // mark is accepted; "-1" parses but is refused.
        double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (!ok || v < 0)
            throw Refusal(QStringLiteral("A \"%1\" da etiqueta deve ser um número de milímetros, zero ou maior.")
                              .arg(QLatin1String(caption)));
    }
    const QVariant quantity = edited.values.value(QStringLiteral("ET_QUANT"));
    // ET_QUANT is converted from the QVariant directly, without trimming; a missing or null value
    // passes.
    if (!quantity.isNull() && quantity.toDouble() < 0)
        throw Refusal(QStringLiteral("A quantidade de etiquetas (\"Qte\") não pode ser negativa."));
}

void SettingsService::save(const LabSettings &typed) const
{
    m_session.require(right::Configuracao);
    // A copy is edited so the checks can normalise LABNET, CODNET and CNPJ without changing the
    // caller's settings.
    LabSettings edited = typed;
    Record identity; // as stored now
    QSqlQuery current = exec(m_session.db(), QStringLiteral("select labnet, codnet, cnpj from laborato"));
    // Without a stored row the record stays empty, so every typed identity value counts as changed
    // and is checked.
    if (current.next())
        for (int i = 0; i < 3; ++i)
            identity.insert(current.record().fieldName(i).toUpper(), current.value(i));
    checkIdentity(edited, identity);
    checkNumbers(edited);
    Record row; // column -> value to store
    for (const QString &column : editedColumns()) {
        if (!edited.values.contains(column))
            continue;
        const bool secret = secretColumns().contains(column);
        QVariant value = edited.values.value(column);
        // Secrets are sealed before the null and width handling. An empty secret comes back from
        // seal() empty and is then stored as null.
        if (secret)
            value = m_secrets.seal(value.toString());
        value = stored(value);
        checkWidth(column, value, secret);
        row.insert(column, value);
    }
    // When the logo or signature box is unchecked, the stored picture path is cleared too,
    // although LOGOMARCA and ASSINATURA are not in the edited list.
    if (edited.values.value(kLogoFlag).toString() != QLatin1String(kChecked))
        row.insert(kLogo, nullText());
    if (edited.values.value(kSignatureFlag).toString() != QLatin1String(kChecked))
        row.insert(kSignature, nullText());

    // A folder of the list gets the shipped templates it lacks before it is
    // named as the laboratory's: a print never meets an empty folder.
    const QString reports = edited.text("RELATORIOS");
    if (edited.values.contains(QStringLiteral("RELATORIOS")) && m_folders.isSet(reports))
        ReportFolders::complete(reports, m_folders.shipped());

    // Only the known column names above reach the statement; values are bound.
    QStringList assignments;
    Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // Each column binds as :v plus its lower-case name, so EMAILSENHA binds as :vemailsenha.
        // The update has no where clause, so it applies to every laborato row.
        const QString param = QStringLiteral(":v") + it.key().toLower();
        assignments << it.key() + QStringLiteral(" = ") + param;
        binds.emplace_back(param, it.value());
    }
    exec(m_session.db(), QStringLiteral("update laborato set ") + assignments.join(QStringLiteral(", ")), binds);
}

void SettingsService::storePicture(Picture which, const QString &path) const
{
    m_session.require(right::Configuracao);
    // The path is checked against the picture column's width, and an empty path is stored as null.
    const QString column = which == Picture::Logo ? kLogo : kSignature;
    checkWidth(column, path, false);
    exec(m_session.db(), QStringLiteral("update laborato set %1 = :vcaminho").arg(column),
         {{":vcaminho", stored(path)}});
}

qint64 SettingsService::registrationCounter() const
{
    m_session.require(right::Configuracao);
    return scalar(m_session.db(), QStringLiteral("select codlab from codigos")).toLongLong();
}

void SettingsService::storeRegistrationCounter(const QString &typed) const
{
    m_session.require(right::Configuracao);
    bool ok = false;
    const qint64 value = typed.trimmed().toLongLong(&ok);
    // Accepts 0 to 2147483647, the qint32 range, after trimming; "12a", "-5" and an empty text are
    // all refused with the same message.
    if (!ok || value < 0 || value > std::numeric_limits<qint32>::max())
        throw Refusal(QStringLiteral("Não posso gravar um registro incompleto!"));
    exec(m_session.db(), QStringLiteral("update codigos set codlab = :vcodlab"), {{":vcodlab", value}});
}

QSqlRecord laboratoryRow(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, QStringLiteral("Select * from laborato"));
    // The record is taken before next(), so with no row the caller still gets the field names,
    // each with an empty value.
    QSqlRecord row = q.record();
    if (q.next())
        row = q.record();
    return row;
}

} // namespace qv::data
