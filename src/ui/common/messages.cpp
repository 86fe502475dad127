/*
 * Sends the program's messages through a replaceable sink, whose default shows modal message boxes
 * with translated titles and buttons. messages() returns the current sink, and setMessageSink
 * swaps it; a null sink brings back the boxes. guarded runs an action and reports a Refusal as a
 * warning or a DbError as an error box, so the caller only learns whether the action finished.
 */
#include "ui/common/messages.h"

#include "data/errors.h"
#include "data/sql.h"
#include "ui/common/translation.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv::ui {

namespace {

class BoxSink final : public MessageSink {
public:
    void show(QWidget *parent, MessageKind kind, const QString &text) override
    {
        QMessageBox box(parent);
        switch (kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(TTraducao::text(StandardText::InformationTitle));
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(TTraducao::text(StandardText::WarningTitle));
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(TTraducao::text(StandardText::ErrorTitle));
            break;
        }
        box.setText(text);
        box.addButton(TTraducao::text(StandardText::Ok), QMessageBox::AcceptRole);
        box.exec();
    }

    bool ask(QWidget *parent, const QString &text) override
    {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(TTraducao::text(StandardText::ConfirmTitle));
        box.setText(text);
        QPushButton *yes = box.addButton(TTraducao::text(StandardText::Yes), QMessageBox::YesRole);
        QPushButton *no = box.addButton(TTraducao::text(StandardText::No), QMessageBox::NoRole);
        // Enter answers yes, and Esc or closing the box counts as no, so ask returns true only
        // when yes was clicked.
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

BoxSink g_boxes;
MessageSink *g_sink = &g_boxes;

} // namespace

MessageSink &messages()
{
    return *g_sink;
}

void setMessageSink(MessageSink *sink)
{
    g_sink = sink ? sink : &g_boxes;
}

QString explainDbError(const QString &driverText)
{
    // A driver text the data layer recognises gives way to its explanation; any other text is
    // shown as the driver gave it.
    return data::knownDbFailure(driverText).value_or(driverText);
}

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const data::Refusal &r) {
        warn(parent, r.text());
    } catch (const data::DbError &e) {
        showError(parent, explainDbError(e.text()));
    }
    return false;
}

} // namespace qv::ui
