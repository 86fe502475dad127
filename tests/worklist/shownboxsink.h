#pragma once
// A recording sink that also shows each message and question in a real
// modal box over the screen and closes it once it has taken the focus, so
// the screen loses and regains activation as it does on the desktop.
// `shown` counts the boxes that were active.
#include "recordingsink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

namespace qvtest {

class ShownBoxSink : public RecordingSink {
public:
    void show(QWidget *parent, qv::ui::MessageKind kind, const QString &text) override
    {
        RecordingSink::show(parent, kind, text);
        showBox(parent, text);
    }
    bool ask(QWidget *parent, const QString &text) override
    {
        const bool yes = RecordingSink::ask(parent, text);
        showBox(parent, text);
        return yes;
    }

    int shown = 0;

private:
    void showBox(QWidget *parent, const QString &text)
    {
        QMessageBox box(parent);
        box.setText(text);
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            const bool active = QApplication::activeWindow() == &box;
            // a box that never takes the focus is closed too; the test then
            // finds `shown` short
            if (active || waited.elapsed() > 5000) {
                shown += active ? 1 : 0;
                box.accept();
            }
        });
        poll.start();
        box.exec();
    }
};

} // namespace qvtest
