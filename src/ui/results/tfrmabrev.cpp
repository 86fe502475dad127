/*
 * Sets up the shared Picker to list one exam's fixed phrases from AbbreviationService and stores
 * the phrase of the row picked in m_picked.
 */
#include "ui/results/tfrmabrev.h"

#include <QLineEdit>
#include <QTableView>

namespace qv::ui {

namespace {

PickerConfig abbreviations(const data::Session &session, const QString &exam)
{
    PickerConfig c;
    c.title = exam;
    // The source captures the session by reference and the exam by copy, so the session must
    // outlive the picker.
    c.source = [&session, exam] { return data::results::AbbreviationService(session).list(exam); };
    c.columns = {{QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO")}};
    c.hint = QStringLiteral("Selecione o tópico desejado usando o mouse e tecle \"ENTER\"");
    return c;
}

} // namespace

TFrmAbrev::TFrmAbrev(const data::Session &session, const QString &exam, QWidget *parent)
    : Picker(abbreviations(session, exam),
             {[this](const data::Record &row) { m_picked = data::results::abbreviationOf(row); }, {}}, parent)
{
    // the phrases are few: chosen in the grid itself, with no search box
    list()->searchBox()->hide();
    // The grid starts with the focus, so Enter picks the highlighted phrase at once.
    list()->grid()->setFocus();
    resize(460, 420);
}

} // namespace qv::ui
