#pragma once
// TFrmApoioLab, "LABORATÓRIOS DE APOIO": "Criar Novo XML Pardini" and
// "Criar Novo XML DB" make the order batch of that support laboratory (see
// data/exchange/supportbatch.h) into its folder under the data folder, show
// the batch's text in the read-only area and the file's path below it. A
// batch that could not be written shows the error and marks nothing.
#include "data/configfile.h"
#include "data/exchange/supportbatch.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv::ui {

class AppContext;

class TFrmApoioLab : public QDialog {
    Q_OBJECT
public:
    TFrmApoioLab(AppContext &context, data::ConfigFile config, QWidget *parent = nullptr);

    QPushButton *pardiniButton() const { return m_pardini; }
    QPushButton *dbButton() const { return m_db; }
    QPlainTextEdit *text() const { return m_text; }
    QLabel *fileLabel() const { return m_file; }

    // The button's action; true when the batch was written.
    bool makeBatch(data::exchange::SupportLab lab);

private:
    AppContext &m_context;
    data::ConfigFile m_config;
    QPushButton *m_pardini;
    QPushButton *m_db;
    QPlainTextEdit *m_text;
    QLabel *m_file;
};

} // namespace qv::ui
