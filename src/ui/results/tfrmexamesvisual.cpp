/*
 * Lists every exam in a ListScreen with a search box, opens TFrmExames modally for a new or the
 * selected exam, deletes an exam after a question, and prints a plan's price list. The
 * search-column choice switches both the field searched and the sort field. Preço does not open
 * the price grid itself: it sets m_pricesRequested and closes the dialog, so the caller can check
 * pricesRequested. Printing takes two steps. showPrintPanel loads the plans into m_planChoices and
 * the combo box in the same order, and printPriceList uses the combo's index into that vector to
 * build the list for the report preview.
 */
#include "ui/results/tfrmexamesvisual.h"

#include "ui/common/appcontext.h"
#include "ui/common/formboxes.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/report/reportpreview.h"
#include "documents/sqldataset.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/tfrmexames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

std::vector<ListColumn> examColumns()
{
    // Each pair is a field name and its title. The four CH columns are appended after these six.
    std::vector<ListColumn> columns = {{"C_EXAME", "CÓD. EXAME"}, {"NOME", "NOME"},   {"PRAZO", "PRAZO"},
                                       {"SEXO", "SEXO"},          {"C_SECAO", "SEÇÃO"}, {"COD", "CÓDIGO"}};
    // n runs from 1 to 4, so CH1 gets the title Valor US1 and CH4 gets Valor US4.
    for (int n = 1; n <= 4; ++n)
        columns.push_back({QStringLiteral("CH%1").arg(n), QStringLiteral("Valor US%1").arg(n)});
    return columns;
}

} // namespace

TFrmExamesVisual::TFrmExamesVisual(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_exams(context.session()), m_priceList(context.session())
{
    setWindowTitle(QStringLiteral("CADASTRO DE EXAMES"));
    auto *newButton = toolButton(this, QStringLiteral("Novo "));
    auto *editButton = toolButton(this, QStringLiteral("Editar"));
    auto *deleteButton = toolButton(this, QStringLiteral("Excluir"));
    auto *pricesButton = toolButton(this, QStringLiteral("Preço"));
    auto *printButton = toolButton(this, QStringLiteral("Imprimir"), QStringLiteral("Imprimir tabela de preços"));
    auto *exit = toolButton(this, QStringLiteral("X"), QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {newButton, editButton, deleteButton, pricesButton, printButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(exit);

    const std::vector<ListColumn> columns = examColumns();
    // The lambda calls m_exams.list() at each reload, using this for the service.
    m_list = new ListScreen([this] { return m_exams.list(); }, columns, this, QStringLiteral("NOME"));
    m_choice = new SearchColumnChoice(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Localizar"), this));
    searchRow->addWidget(m_choice);
    searchRow->addStretch();

    // The panel "Imprimir lista de exames".
    m_printPanel = new QFrame(this);
    m_printPanel->setFrameShape(QFrame::StyledPanel);
    m_plans = new QComboBox(m_printPanel);
    auto *panelPrint = new QToolButton(m_printPanel);
    panelPrint->setText(QStringLiteral("Imprimir"));
    auto *panelClose = toolButton(m_printPanel, QStringLiteral("X"), QStringLiteral("Fechar"));
    auto *panelTop = new QHBoxLayout;
    panelTop->addWidget(new QLabel(QStringLiteral("Imprimir lista de exames"), m_printPanel), 1);
    panelTop->addWidget(panelClose);
    auto *panelBox = new QVBoxLayout(m_printPanel);
    panelBox->addLayout(panelTop);
    panelBox->addWidget(new QLabel(QStringLiteral("Convênio para impressão"), m_printPanel));
    panelBox->addWidget(m_plans);
    panelBox->addWidget(panelPrint);
    // the panel's close at its top right comes first, as it reads
    tabChain({panelClose, m_plans, panelPrint});
    // Stays hidden until showPrintPanel has filled the plans. panelClose hides it directly.
    m_printPanel->hide();

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(searchRow);
    box->addWidget(m_list, 1);
    box->addWidget(m_printPanel);
    resize(900, 600);

    // The search follows the ticked box, not only the name.
    connect(m_choice, &SearchColumnChoice::changed, this, [this](const QString &field) {
        // The search text is cleared before the field changes, so old text is not searched in the
        // new column.
        m_list->searchBox()->clear();
        guarded(this, [&] {
            m_list->setSearchField(field);
            // Both calls share one guarded call, so if setSearchField throws, sortBy is skipped.
            m_list->sortBy(field, true);
        });
    });
    connect(m_list, &ListScreen::openRequested, this, &TFrmExamesVisual::editExam);
    connect(newButton, &QToolButton::clicked, this, &TFrmExamesVisual::newExam);
    connect(editButton, &QToolButton::clicked, this, &TFrmExamesVisual::editExam);
    connect(deleteButton, &QToolButton::clicked, this, &TFrmExamesVisual::deleteExam);
    connect(pricesButton, &QToolButton::clicked, this, &TFrmExamesVisual::openPrices);
    connect(printButton, &QToolButton::clicked, this, &TFrmExamesVisual::showPrintPanel);
    connect(panelPrint, &QToolButton::clicked, this, &TFrmExamesVisual::printPriceList);
    connect(panelClose, &QToolButton::clicked, m_printPanel, &QWidget::hide);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    // Tab goes from the last bar button through the two search-column boxes and the search box,
    // then to the grid.
    tabChain({printButton, m_choice->codeBox(), m_choice->nameBox(), m_list->searchBox(), m_list->grid()});

    // This first read is not guarded, so a failure leaves the constructor by exception.
    m_list->reload();
    // The four CH columns share one delegate with 2 as its argument. The dialog is its parent and
    // owns it, because setting a delegate on a view does not transfer ownership.
    auto *units = new NumberDelegate(2, this);
    for (int n = 1; n <= 4; ++n)
        m_list->grid()->setItemDelegateForColumn(m_list->model()->column(QStringLiteral("CH%1").arg(n)), units);
}

void TFrmExamesVisual::refresh()
{
    m_list->searchBox()->clear();
    guarded(this, [&] { m_list->reload(); });
}

void TFrmExamesVisual::openEditor(const QString &code, bool startNew)
{
    // Construction, start and exec run in one guarded call, so an exception from the constructor
    // or from start skips exec. The list is re-read afterwards either way.
    guarded(this, [&] {
        TFrmExames editor(m_context, this);
        editor.start(code, startNew);
        editor.exec();
    });
    refresh();
}

void TFrmExamesVisual::newExam()
{
    // An empty code with startNew true starts the editor on a new exam.
    openEditor(QString(), true);
}

void TFrmExamesVisual::editExam()
{
    const QVariant key = m_list->currentKey();
    // Nothing happens when no row is current.
    if (key.isValid())
        openEditor(key.toString(), false);
}

void TFrmExamesVisual::deleteExam()
{
    const QVariant key = m_list->currentKey();
    if (!key.isValid())
        return;
    // The name in the question comes from the NOME value of the current grid row.
    const QString name = m_list->value(m_list->grid()->currentIndex().row(), QStringLiteral("NOME")).toString();
    if (!confirm(this, data::catalog::ExamService::deleteQuestion(name)))
        return;
    // refresh runs whether or not remove succeeded.
    guarded(this, [&] { m_exams.remove(key.toString()); });
    refresh();
}

void TFrmExamesVisual::openPrices()
{
    // The flag is set before accept, so it is already true when the caller's exec returns.
    m_pricesRequested = true;
    accept();
}

void TFrmExamesVisual::showPrintPanel()
{
    guarded(this, [&] {
        // The vector and the combo are refilled together in the same order, so combo index i names
        // m_planChoices[i]. If plans() fails, both keep their old contents and the panel is not
        // shown.
        m_planChoices = m_priceList.plans();
        m_plans->clear();
        for (const data::catalog::PlanChoice &p : m_planChoices)
            m_plans->addItem(p.name);
        m_printPanel->show();
    });
}

void TFrmExamesVisual::printPriceList()
{
    const int at = m_plans->currentIndex();
    // The index must fall inside m_planChoices. An empty combo gives -1, which is refused here
    // along with anything past the vector's end.
    if (at < 0 || at >= int(m_planChoices.size())) {
        warn(this, QStringLiteral("Não há convênio para imprimir a lista de exames."));
        return;
    }
    data::catalog::PriceList list;
    std::shared_ptr<report::MemoryDataSet> rows;
    if (!guarded(this, [&] {
            // The list is built for the chosen plan's code, and its rows are then moved into a
            // MemoryDataSet with the list's columns. A failure at any step returns before the
            // preview.
            list = m_priceList.build(m_planChoices[size_t(at)].code);
            rows = std::make_shared<report::MemoryDataSet>(list.columns);
            // The rows are moved out of list; after this loop only list.planName is read.
            for (QVariantList &row : list.rows)
                rows->addRow(std::move(row));
        }))
        return;
    // The setup lambda binds the rows as dataset protocolo and sets vconv to the quoted plan name
    // for frListaExames.fr3.
    previewReport(
        this, m_context, QStringLiteral("frListaExames.fr3"),
        [&](report::ReportEngine &engine) {
            engine.setDataSet(QStringLiteral("protocolo"), rows);
            engine.setVariableExpression(QStringLiteral("vconv"), report::ReportEngine::quoted(list.planName));
        },
        {QStringLiteral("Relação de Exames e Preços"), std::nullopt, true, true});
}

} // namespace qv::ui
