#pragma once
// Where the exchange files live and which servers they travel to, as this
// workstation keeps them in its configuration file (ConfigFile::path()):
//
//   [pastas]   dados    the laboratory's data folder (default ~/quorvane;
//                       a relative one is taken from the configuration
//                       file's folder); the exchange files go to its
//                       sub-folders "pardini", "db", "xml" and "postos"
//   [internet] the results web service's FTP server and import pages
//   [postos]   the collection-post server (FTP upload, HTTP download)
//              host, porta, usuario, senha, web
//
// The passwords are sealed with the workstation's key (SecretBox), and the
// file is kept readable by its owner only. Nothing is built in: a server
// that is not set up reads as an empty host, and the callers refuse with a
// message saying so.
#include "data/configfile.h"
#include "data/secrets.h"

#include <QString>

namespace qv::data {

enum class ExchangeFolder { Pardini, Db, Xml, Postos };

// The data folder, as set (absolute, relative ones resolved against the
// configuration file's folder) or the default.
QString dataFolder(const ConfigFile &config);
void setDataFolder(const ConfigFile &config, const QString &folder);

// The sub-folder of the data folder, created when missing. Throws Refusal
// when it cannot be created.
QString exchangeFolder(const ConfigFile &config, ExchangeFolder which);

// `name` inside `folder`. A name built from settings or from a file
// received (a laboratory code, a post code) is refused (Refusal) when it is
// empty, names a folder ("..", "."), or holds a path separator or a
// character that is not allowed in a file name, so it can never leave
// its folder.
QString fileInFolder(const QString &folder, const QString &name);

enum class ExchangeServer { WebService, CollectionPost };

struct ServerAccount {
    QString host;     // FTP host name or address; empty when not set up
    int port = 21;
    QString user;
    QString password; // clear in memory, sealed in the file
    QString web;      // HTTP address of the server's pages / downloads ("http://host/path")
};

// Throws DbError when a sealed password cannot be opened with this
// workstation's key.
ServerAccount serverAccount(const ConfigFile &config, const SecretBox &secrets, ExchangeServer which);
// Throws DbError when the file cannot be written.
void saveServerAccount(const ConfigFile &config, const SecretBox &secrets, ExchangeServer which,
                       const ServerAccount &account);

} // namespace qv::data
