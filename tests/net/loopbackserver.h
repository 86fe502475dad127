#pragma once
// A helper server of tests/net (smtp_server.py, ftp_server.py,
// http_server.py) run on 127.0.0.1 for one test class: started on a free
// port, stopped when the object goes away. The scripts also end by themselves
// after a few minutes, should a test run be killed.
#include <QProcess>
#include <QString>
#include <QStringList>

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Runs the script with its arguments and waits for the port it prints.
    // On failure error() tells why.
    bool start(const QString &script, const QStringList &arguments);
    void stop();

    quint16 port() const { return port_; }
    QString error() const { return error_; }

private:
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};

// A port on 127.0.0.1 where nothing listens.
quint16 unusedPort();
