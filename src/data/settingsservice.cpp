#include "data/settingsservice.h"

#include "data/schema.h"
#include "data/sql.h"

#include <QDir>
#include <QLocale>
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
    return QVariant(QMetaType(QMetaType::QString));
}

// Empty texts are stored as null, as an emptied box leaves its column.
QVariant stored(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return nullText();
    return value;
}

void checkWidth(const QString &column, const QVariant &value, bool secret)
{
    const int width = schema::textWidth("LABORATO", column.toLatin1().constData());
    if (width == 0 || value.isNull() || value.toString().size() <= width)
        return;
    if (secret)
        throw Refusal(QStringLiteral("A senha de %1 é longa demais para ser guardada.").arg(column));
    throw Refusal(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(column).arg(width));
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
        "TITULO1", "TITULO2", "ENDERECO", "TELEFONE", "FRASE", "SITE",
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

QStringList SettingsService::reportFolderChoices()
{
    const QDir base(QDir::home().filePath(QStringLiteral("quorvane")));
    QStringList choices;
    for (const char *set : {"RELMONO/FULL", "RELMONO/SIMPLE", "RELCOLOR/FULL", "RELCOLOR/SIMPLE"})
        choices << base.filePath(QString::fromLatin1(set)) + QLatin1Char('/');
    choices << QString();
    return choices;
}

SettingsService::SettingsService(const Session &session, SecretBox secrets)
    : m_session(session), m_secrets(std::move(secrets))
{
    m_session.require(right::Configuracao);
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
        s.values.insert(rec.fieldName(i).toUpper(), v.typeId() == QMetaType::QByteArray ? QVariant(text(v)) : v);
    }
    for (const QString &column : secretColumns()) {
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
        double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (!ok || v < 0)
            throw Refusal(QStringLiteral("A \"%1\" da etiqueta deve ser um número de milímetros, zero ou maior.")
                              .arg(QLatin1String(caption)));
    }
    const QVariant quantity = edited.values.value(QStringLiteral("ET_QUANT"));
    if (!quantity.isNull() && quantity.toDouble() < 0)
        throw Refusal(QStringLiteral("A quantidade de etiquetas (\"Qte\") não pode ser negativa."));
}

void SettingsService::save(const LabSettings &edited) const
{
    m_session.require(right::Configuracao);
    checkNumbers(edited);
    Record row; // column -> value to store
    for (const QString &column : editedColumns()) {
        if (!edited.values.contains(column))
            continue;
        const bool secret = secretColumns().contains(column);
        QVariant value = edited.values.value(column);
        if (secret)
            value = m_secrets.seal(value.toString());
        value = stored(value);
        checkWidth(column, value, secret);
        row.insert(column, value);
    }
    if (edited.values.value(kLogoFlag).toString() != QLatin1String(kChecked))
        row.insert(kLogo, nullText());
    if (edited.values.value(kSignatureFlag).toString() != QLatin1String(kChecked))
        row.insert(kSignature, nullText());

    // Only the known column names above reach the statement; values are bound.
    QStringList assignments;
    Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString param = QStringLiteral(":v") + it.key().toLower();
        assignments << it.key() + QStringLiteral(" = ") + param;
        binds.emplace_back(param, it.value());
    }
    exec(m_session.db(), QStringLiteral("update laborato set ") + assignments.join(QStringLiteral(", ")), binds);
}

void SettingsService::storePicture(Picture which, const QString &path) const
{
    m_session.require(right::Configuracao);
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
    if (!ok || value < 0 || value > std::numeric_limits<qint32>::max())
        throw Refusal(QStringLiteral("Não posso gravar um registro incompleto!"));
    exec(m_session.db(), QStringLiteral("update codigos set codlab = :vcodlab"), {{":vcodlab", value}});
}

QSqlRecord laboratoryRow(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, QStringLiteral("Select * from laborato"));
    QSqlRecord row = q.record();
    if (q.next())
        row = q.record();
    return row;
}

} // namespace qv::data
