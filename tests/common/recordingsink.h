#pragma once
// A message sink for screen tests: records every message and answers each
// Yes/No question from a queue (No when the queue is empty).
#include "ui/common/messages.h"

#include <QList>
#include <QStringList>

namespace qvtest {

class RecordingSink : public qv::ui::MessageSink {
public:
    RecordingSink() { qv::ui::setMessageSink(this); }
    ~RecordingSink() override { qv::ui::setMessageSink(nullptr); }

    void show(QWidget *, qv::ui::MessageKind kind, const QString &text) override
    {
        kinds << kind;
        messages << text;
    }
    bool ask(QWidget *, const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList messages;
    QList<qv::ui::MessageKind> kinds;
    QStringList questions;
    QList<bool> answers;
};

} // namespace qvtest
