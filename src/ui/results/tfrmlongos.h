#pragma once
// TFrmLongos, "L A U D O S": the long text of one exam of one requisition,
// opened from result entry's "Laudos Longos". It shows the exam ("EXAME")
// and the requisition code ("CÓDIGO PAC") over the text.
//
//   "Gabarito"        with text shown: enables "Imprimir Laudo" and
//                     "Gravar" only; with none: copies the exam's template
//                     into the line, stores it and disables "Imprimir
//                     Laudo" until "Gravar" (the template is edited and
//                     saved before it is printed)
//   "Gravar"          stores the text; enables "Imprimir Laudo" and "Gravar"
//   "Imprimir Laudo"  asks "Imprimir somente este Laudo ?"; on Yes stores
//                     the text and previews "frlongo.fr3" ("frlongo_ass.fr3"
//                     for signed reports), with the e-mail of the
//                     requisition's results; a released requisition is not
//                     required. A mail port or time-out that is not a whole
//                     number stops it before anything is stored.
//
// The laboratory row is read again each time the window comes to the front.
// Closing drops what was typed and not stored.
#include "data/results/longtexts.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv::ui {

class AppContext;

class TFrmLongos : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "RESULTADO".
    TFrmLongos(AppContext &context, data::results::LongTextLine line, QWidget *parent = nullptr);

    QLineEdit *examBox() const { return m_exam; }
    QLineEdit *codeBox() const { return m_code; }
    QPlainTextEdit *textBox() const { return m_text; }
    QPushButton *templateButton() const { return m_template; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *printButton() const { return m_print; }
    QToolButton *exitButton() const { return m_exit; }

    void applyTemplate(); // "Gabarito"
    void save();          // "Gravar"
    void print();         // "Imprimir Laudo"

protected:
    void changeEvent(QEvent *event) override;

private:
    AppContext &m_context;
    data::results::LongTextService m_service;
    data::results::LongTextLine m_line;
    QLineEdit *m_exam;
    QLineEdit *m_code;
    QPlainTextEdit *m_text;
    QPushButton *m_template;
    QPushButton *m_save;
    QPushButton *m_print;
    QToolButton *m_exit;
};

} // namespace qv::ui
