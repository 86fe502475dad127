#pragma once
// Every message box and Yes/No question of the program goes through here, so
// the texts are the laboratory's own (Portuguese titles and buttons) and tests
// can read each message and answer each question.
#include <QString>
#include <functional>

class QWidget;

namespace qv::ui {

enum class MessageKind { Information, Warning, Error };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(QWidget *parent, MessageKind kind, const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(QWidget *parent, const QString &text) = 0;
};

// The sink in use: message boxes, unless a test installed its own.
MessageSink &messages();
// Installs a sink (nullptr restores the message boxes). Not owned.
void setMessageSink(MessageSink *sink);

inline void inform(QWidget *parent, const QString &text) { messages().show(parent, MessageKind::Information, text); }
inline void warn(QWidget *parent, const QString &text) { messages().show(parent, MessageKind::Warning, text); }
inline void showError(QWidget *parent, const QString &text) { messages().show(parent, MessageKind::Error, text); }
inline bool confirm(QWidget *parent, const QString &text) { return messages().ask(parent, text); }

// A database failure in the laboratory's words where the program can tell
// what happened (a code already used, a record in use elsewhere, a value too
// long, a row another workstation is changing); the driver's text otherwise.
QString explainDbError(const QString &driverText);

// Runs a service call: a refusal (data::Refusal) is shown as a warning, a
// database or system failure (data::DbError) in the error box, explained by
// explainDbError(). True when the call finished without either.
bool guarded(QWidget *parent, const std::function<void()> &action);

} // namespace qv::ui
