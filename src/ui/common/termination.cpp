/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly shutdown. The constructor installs onSignal for
 * the three signals, and onSignal only writes the signal number into one end of a socket pair. A
 * QSocketNotifier on the other end calls onReadable on the event loop, which rejects visible
 * dialogs, closes all windows, ends the loop and emits terminationRequested. The destructor
 * restores the handlers saved in g_previous and closes both ends.
 */
#include "ui/common/termination.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::ui {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends: [0] written by the handler, [1] read by the loop.
int g_pipe[2] = {-1, -1};
// Holds the handlers that were in place before the constructor ran, one per kSignals entry, at the
// same index.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

extern "C" void onSignal(int signal)
{
    // errno is saved and restored because the handler may interrupt code that is about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent) : QObject(parent)
{
    // On failure nothing is installed and m_notifier stays null, which is what the destructor
    // checks.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::onReadable);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationWatcher::onReadable()
{
    unsigned char byte = 0;
    if (::read(g_pipe[1], &byte, 1) != 1)
        return;
    // Only the first signal closes the windows; a later one just records its number.
    const bool first = m_signal == 0;
    m_signal = byte;
    if (!first)
        return;
    // Modal windows first (each ends its own loop), then the others; the
    // main loop ends after them.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
    QApplication::closeAllWindows();
    // every loop ends, the modal ones running now included
    QCoreApplication::exit(0);
    Q_EMIT terminationRequested(m_signal);
}

} // namespace qv::ui
