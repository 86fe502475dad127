#pragma once
#include <QWidget>

namespace qv::ui {

// The splash window shown while the main window is built and the database
// opened: borderless, centred, the product name letter-spaced with "2.0" and
// "Sistema para Laboratório Veterinário" over a picture.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qv::ui
