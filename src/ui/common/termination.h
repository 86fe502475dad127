#pragma once
// Ends the application cleanly when the system asks it to end (SIGTERM, as
// at shutdown or from "kill"; SIGINT and SIGHUP likewise): every window is
// closed, the modal ones included, and the event loop ends, so that the
// database connection closes after the screens that use it.
//
// A signal handler may do almost nothing safely: it only writes the
// signal's number into a pipe, which the event loop watches. Installed
// after the database connection was opened, these handlers take the place
// of the database client's own, which would close the connection under the
// open windows.
#include <QObject>

class QSocketNotifier;

namespace qv::ui {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    // Gives the signals back to the handlers they had before.
    ~TerminationWatcher() override;

    // True once a signal asked the application to end.
    bool requested() const { return m_signal != 0; }

Q_SIGNALS:
    // Emitted on the event loop when a signal arrived, after the windows
    // were closed and the loop told to end.
    void terminationRequested(int signal);

private:
    void onReadable();
    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};

} // namespace qv::ui
