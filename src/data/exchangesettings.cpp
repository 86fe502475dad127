/*
 * Reads and writes this workstation's exchange settings in its INI configuration file: the data
 * folder, the exchange sub-folders under it, and the web service and collection post accounts.
 * Reads open the file directly through QSettings and fall back to defaults for missing keys. Every
 * write goes through writeConfig, which creates the file, limits it to its owner, applies the
 * change, syncs and checks the status. Passwords are sealed with SecretBox before they are written
 * and revealed when read. Folder and file-name helpers throw Refusal instead of returning a path
 * that is unusable or outside its folder.
 */
#include "data/exchangesettings.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace qv::data {

namespace {

// Any value other than WebService reads the "postos" group, so the collection post account lives
// there.
QString group(ExchangeServer which)
{
    return which == ExchangeServer::WebService ? QStringLiteral("internet") : QStringLiteral("postos");
}

// Writes `apply` into the configuration file, created owner-only before any
// secret goes in and kept so afterwards.
template <typename Apply>
void writeConfig(const ConfigFile &config, Apply apply)
{
    const QString path = config.path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // A missing file is created empty here, so its permissions can be narrowed before
        // QSettings writes anything into it. An existing file is not truncated, so the other keys
        // it holds are kept.
        QFile f(path);
        if (!f.exists() && !f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                              .arg(path, f.errorString()));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings ini(path, QSettings::IniFormat);
    apply(ini);
    ini.sync();
    // sync() alone reports nothing, so a failed write is only detected through status(), and it
    // becomes a DbError for the caller.
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(path));
    // Applied again after the sync, so the file QSettings leaves on disk is owner-only however it
    // was written.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString dataFolder(const ConfigFile &config)
{
    QSettings ini(config.path(), QSettings::IniFormat);
    const QString folder = ini.value(QStringLiteral("pastas/dados")).toString();
    // A missing key and an empty value both give the default folder.
    if (folder.isEmpty())
        return QDir::home().filePath(QStringLiteral("quorvane"));
    // a relative folder is read from where the file is, not from wherever
    // the program happened to be started
    return QDir::cleanPath(QDir(QFileInfo(config.path()).absolutePath()).absoluteFilePath(folder));
}

void setDataFolder(const ConfigFile &config, const QString &folder)
{
    writeConfig(config, [&](QSettings &ini) { ini.setValue(QStringLiteral("pastas/dados"), folder); });
}

QString exchangeFolder(const ConfigFile &config, ExchangeFolder which)
{
    // Indexed by the ExchangeFolder value, so this order must follow the enum's order: Pardini,
    // Db, Xml, Postos.
    static const char *const names[] = {"pardini", "db", "xml", "postos"};
    const QString folder = QDir(dataFolder(config)).filePath(QString::fromLatin1(names[int(which)]));
    if (!QDir().mkpath(folder))
        throw Refusal(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    return folder;
}

QString fileInFolder(const QString &folder, const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // Whitespace-only names count as empty. For example, "../x" is refused for its '/', and so is
    // any name holding a tab or another control character below 32.
    bool bad = name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
    for (const QChar c : name)
        bad = bad || forbidden.contains(c) || c.unicode() < 32;
    if (bad)
        throw Refusal(QStringLiteral("Nome de arquivo inválido: \"%1\".").arg(name));
    return QDir(folder).filePath(name);
}

ServerAccount serverAccount(const ConfigFile &config, const SecretBox &secrets, ExchangeServer which)
{
    QSettings ini(config.path(), QSettings::IniFormat);
    ini.beginGroup(group(which));
    ServerAccount a;
    a.host = ini.value(QStringLiteral("host")).toString().trimmed();
    bool ok = false;
    const int port = ini.value(QStringLiteral("porta")).toInt(&ok);
    // A missing, non-numeric or out-of-range port falls back to 21. For example, "abc", 0 and
    // 70000 all read as 21.
    a.port = ok && port > 0 && port < 65536 ? port : 21;
    a.user = ini.value(QStringLiteral("usuario")).toString();
    a.password = secrets.reveal(ini.value(QStringLiteral("senha")).toString());
    a.web = ini.value(QStringLiteral("web")).toString().trimmed();
    return a;
}

void saveServerAccount(const ConfigFile &config, const SecretBox &secrets, ExchangeServer which,
                       const ServerAccount &account)
{
    // The password is sealed before writeConfig is called, so if sealing throws, the file has not
    // been touched.
    const QString sealed = secrets.seal(account.password);
    writeConfig(config, [&](QSettings &ini) {
        ini.beginGroup(group(which));
        ini.setValue(QStringLiteral("host"), account.host);
        ini.setValue(QStringLiteral("porta"), account.port);
        ini.setValue(QStringLiteral("usuario"), account.user);
        ini.setValue(QStringLiteral("senha"), sealed);
        ini.setValue(QStringLiteral("web"), account.web);
        ini.endGroup();
    });
}

} // namespace qv::data
