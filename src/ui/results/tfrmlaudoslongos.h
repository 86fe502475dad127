#pragma once
// The long-report template editor ("CADASTRO DE LAUDO LONGO"): the exam's
// code and name and the template text (`exame.LONGO`) that long-text results
// start from.
#include "data/catalog/exams.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace qv::ui {

class TFrmLaudosLongos : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the exam
    // cannot be read.
    TFrmLaudosLongos(const data::Session &session, QString exam, QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return m_text; }

    // "Gravar o laudo longo": stores the text and says so.
    void save();
    // "Cancelar": the stored text again.
    void discard();

private:
    data::catalog::ExamService m_service;
    QString m_exam;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QPlainTextEdit *m_text;
};

} // namespace qv::ui
