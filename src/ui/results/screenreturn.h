#pragma once
// Whether a screen that becomes active again comes back from another screen
// or only from its own message boxes.
//
// The worklist and result entry refresh themselves when they become active
// again, because another screen (result entry, a preview, the long-text
// editor) may have changed what they show. Their own message boxes (a
// reference warning, the print question) and the small choosers they open
// for a value change nothing of it: coming back from those, the screen
// carries on where it was, with its exam chosen and its panel open.
//
//   ScreenReturn m_return{this};
//   void changeEvent(QEvent *e) {
//       if (activated && m_return.fromAnotherScreen()) refresh();
//   }
//   m_return.asOwn([&] { phrase = chooseAbbreviation(...); });
#include <QObject>

#include <functional>

class QWidget;
class QWindow;

namespace qv::ui {

class ScreenReturn : public QObject {
    Q_OBJECT
public:
    explicit ScreenReturn(QWidget *screen);

    // Called when the screen becomes active: true, once, when a window other
    // than the screen, its message boxes, its pop-ups and the choosers run
    // through asOwn() was active since the last call.
    bool fromAnotherScreen();

    // Runs `open`, counting the windows it shows as the screen's own.
    void asOwn(const std::function<void()> &open);

private:
    void windowActivated(QWindow *window);

    QWidget *m_screen;
    bool m_other = false;
    int m_own = 0;
};

} // namespace qv::ui
