#include "data/configfile.h"

#include "core/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qv::data {

QString ConfigFile::defaultPath()
{
    return defaultPathFor(QCoreApplication::applicationDirPath());
}

QString ConfigFile::defaultPathFor(const QString &exeDir)
{
    const QString forced = qEnvironmentVariable("QUORVANE_CONFIG");
    if (!forced.isEmpty())
        return forced;
    // An installed program's folder (/usr/bin) is writable by root, and a
    // file written there would be every user's and outlive the package.
    const QFileInfo dir(exeDir);
    if (!exeDir.isEmpty() && core::installedShareFolder(exeDir).isEmpty() && dir.isDir() && dir.isWritable())
        return QDir(exeDir).filePath(QStringLiteral("quorvane.ini"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("quorvane/quorvane.ini"));
}

ConfigFile::ConfigFile(QString path) : m_path(std::move(path)) {}

QString ConfigFile::value(const QString &key) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(QStringLiteral("config/") + key).toString();
}

ConnectionSettings ConfigFile::connection() const
{
    QSettings ini(m_path, QSettings::IniFormat);
    ConnectionSettings s;
    s.host = ini.value(QStringLiteral("config/computador"), QStringLiteral("localhost")).toString();
    s.path = ini.value(QStringLiteral("config/banco")).toString();
    // A relative path to a file opened here (no server) is read from where
    // the configuration file is, not from wherever the program was started.
    // A name without a folder may be an alias of Firebird's and is kept.
    if (s.embedded() && s.path.contains(QLatin1Char('/')) && QDir::isRelativePath(s.path))
        s.path = QDir::cleanPath(QDir(QFileInfo(m_path).absolutePath()).absoluteFilePath(s.path));
    s.user = ini.value(QStringLiteral("config/usuario")).toString();
    s.password = ini.value(QStringLiteral("config/senha")).toString();
    return s;
}

void ConfigFile::write(const ConnectionSettings &settings) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Created owner-only before the password goes in.
    {
        QFile f(m_path);
        if (!f.exists() && !f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2").arg(m_path, f.errorString()));
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings ini(m_path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("config"));
    ini.setValue(QStringLiteral("computador"), settings.host);
    ini.setValue(QStringLiteral("banco"), settings.path);
    ini.setValue(QStringLiteral("usuario"), settings.user);
    ini.setValue(QStringLiteral("senha"), settings.password);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(m_path));
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace qv::data
