#pragma once
// Text boxes that turn typed letters to capitals (names and codes) or to
// lower case (e-mail and web addresses), as the user types or pastes.
#include <QLineEdit>

namespace qv::ui {

class CaseBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Case { Upper, Lower };
    explicit CaseBox(Case mode = Case::Upper, QWidget *parent = nullptr);
    Case mode() const { return m_mode; }

private:
    void convert(const QString &typed);
    Case m_mode;
};

} // namespace qv::ui
