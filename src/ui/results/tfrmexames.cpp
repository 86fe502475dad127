/*
 * Builds the exam editor on top of RecordEditor. The constructor lays out the boxes and registers
 * each one in m_bindings under its EXAME column. The RecordEditor overrides then move whole
 * records between those bindings and ExamService: showRecord fills the boxes, writeRecord collects
 * and saves them, and deleteRecord removes the record. The toolbar's delete and cancel are rewired
 * so that deleting closes the dialog and cancel rejects it. The two extra buttons open the result
 * layout and long-template editors for the exam, and recordShown enables them only while no new
 * record is being inserted.
 */
#include "ui/results/tfrmexames.h"

#include "data/schema.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/tfrmlaudos.h"
#include "ui/results/tfrmlaudoslongos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Every text width here is read from the schema for table EXAME.
int width(const char *column)
{
    return data::schema::textWidth("EXAME", column);
}

QLineEdit *limited(QLineEdit *box, const char *column)
{
    // The length limit comes from the column width, so typing stops at what the column holds.
    box->setMaxLength(width(column));
    return box;
}

// A drop-down that offers a list but keeps a stored value missing from it.
QComboBox *listBox(QWidget *parent, const char *column)
{
    auto *box = new QComboBox(parent);
    // Being editable with NoInsert lets a stored value that is missing from the list stay as edit
    // text, without Enter adding it as a new item.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(width(column));
    return box;
}

void offer(QComboBox *box, const QStringList &items)
{
    // clear() also wipes the edit text, so the current text is saved and put back. The blank first
    // item lets the user choose no value.
    const QString keep = box->currentText();
    box->clear();
    box->addItem(QString());
    box->addItems(items);
    box->setEditText(keep);
}

} // namespace

TFrmExames::TFrmExames(AppContext &context, QWidget *parent)
    : RecordEditor(QStringLiteral("CADASTRO DE EXAMES"), RecordToolbar::Gender::Masculine, parent), m_context(context),
      m_service(context.session())
{
    // The toolbar of this editor: "Novo", "Gravar", "Cancelar", "Excluir
    // Exames", "Configurar Laudo", "Gabarito Laudo Longo".
    RecordToolbar *bar = toolbar();
    bar->previousButton()->hide();
    bar->nextButton()->hide();
    bar->deleteButton()->setText(QStringLiteral("&Excluir Exames"));
    bar->deleteButton()->setToolTip(QStringLiteral("Excluir Exames"));
    m_layoutButton = toolButton(bar, QStringLiteral("Configurar &Laudo"), QStringLiteral("Configurar Laudo"));
    m_longButton = toolButton(bar, QStringLiteral("Ga&barito Laudo Longo"), QStringLiteral("Gabarito Laudo Longo"));
    // The cast relies on the toolbar's layout being a QHBoxLayout. Inserting at count() - 1 puts
    // each new button before the layout's last item.
    auto *row = static_cast<QHBoxLayout *>(bar->layout());
    row->insertWidget(row->count() - 1, m_layoutButton);
    row->insertWidget(row->count() - 1, m_longButton);
    // The inherited delete and cancel handlers are disconnected first; otherwise one click would
    // run both the old and the new handler.
    disconnect(bar, &RecordToolbar::deleteClicked, this, &RecordEditor::remove);
    disconnect(bar, &RecordToolbar::cancelClicked, this, &RecordEditor::cancel);
    connect(bar, &RecordToolbar::deleteClicked, this, &TFrmExames::deleteAndClose);
    connect(bar, &RecordToolbar::cancelClicked, this, &QDialog::reject);
    connect(m_layoutButton, &QToolButton::clicked, this, &TFrmExames::openLayout);
    connect(m_longButton, &QToolButton::clicked, this, &TFrmExames::openLongTemplate);

    QWidget *page = body();
    m_code = new CaseBox(CaseBox::Case::Upper, page);
    limited(m_code, "C_EXAME");
    m_name = new CaseBox(CaseBox::Case::Upper, page);
    limited(m_name, "NOME");
    m_section = listBox(page, "C_SECAO");
    m_sex = new QComboBox(page);
    m_sex->setEditable(true);
    // Sex takes one character: blank, A, F or M.
    m_sex->lineEdit()->setMaxLength(1);
    m_sex->addItems({QString(), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("M")});
    m_sex->setToolTip(QStringLiteral("A - Para Ambos os sexos\nF - Femenino\nM - Masculino"));
    auto *term = new QLineEdit(page);
    auto *perPage = new QLineEdit(page);
    auto *amb = limited(new QLineEdit(page), "COD");
    auto *cbhpm = limited(new QLineEdit(page), "COD1");
    auto *siasus = limited(new QLineEdit(page), "COD2");
    auto *own = limited(new QLineEdit(page), "COD3");
    m_material = listBox(page, "MATERIAL");
    auto *volume = limited(new QLineEdit(page), "VOLUME");
    auto *fasting = new QPlainTextEdit(page);
    fasting->setTabChangesFocus(true);

    auto *top = new QGridLayout;
    int r = 0;
    top->addWidget(new QLabel(QStringLiteral("Código do Exame"), page), r, 0);
    top->addWidget(m_code, r, 1);
    top->addWidget(new QLabel(QStringLiteral("Descrição"), page), r, 2);
    top->addWidget(m_name, r, 3, 1, 3);
    ++r;
    top->addWidget(new QLabel(QStringLiteral("Seção"), page), r, 0);
    top->addWidget(m_section, r, 1);
    top->addWidget(new QLabel(QStringLiteral("Sexo"), page), r, 2);
    top->addWidget(m_sex, r, 3);
    auto *termRow = new QHBoxLayout;
    termRow->addWidget(term);
    termRow->addWidget(new QLabel(QStringLiteral("dia(s)"), page));
    top->addWidget(new QLabel(QStringLiteral("Prazo de Entrega"), page), r, 4);
    top->addLayout(termRow, r, 5);
    ++r;
    top->addWidget(new QLabel(QStringLiteral("Imprimir por página"), page), r, 0);
    top->addWidget(perPage, r, 1);
    top->addWidget(new QLabel(QStringLiteral("Cód. AMB"), page), r, 2);
    top->addWidget(amb, r, 3);
    top->addWidget(new QLabel(QStringLiteral("Cód. CBHPM"), page), r, 4);
    top->addWidget(cbhpm, r, 5);
    ++r;
    top->addWidget(new QLabel(QStringLiteral("Cód. SIASUS"), page), r, 0);
    top->addWidget(siasus, r, 1);
    top->addWidget(new QLabel(QStringLiteral("Cód. Próprio"), page), r, 2);
    top->addWidget(own, r, 3);

    // Fifteen price slots in three columns of five.
    auto *prices = new QGroupBox(page);
    auto *priceGrid = new QGridLayout(prices);
    for (int slot = 1; slot <= 15; ++slot) {
        const int column = ((slot - 1) / 5) * 4, line = (slot - 1) % 5;
        // Every slot's table box takes its length limit from TAB1.
        QComboBox *table = listBox(prices, "TAB1");
        auto *units = new QLineEdit(prices);
        units->setMinimumWidth(70);
        units->setAlignment(Qt::AlignRight);
        // Slots count from 1 and the arrays from 0.
        m_tables[size_t(slot - 1)] = table;
        m_units[size_t(slot - 1)] = units;
        priceGrid->addWidget(new QLabel(QStringLiteral("Tabela"), prices), line, column);
        priceGrid->addWidget(table, line, column + 1);
        priceGrid->addWidget(new QLabel(QStringLiteral("Valor US"), prices), line, column + 2);
        priceGrid->addWidget(units, line, column + 3);
    }

    auto *sample = new QGridLayout;
    sample->addWidget(new QLabel(QStringLiteral("Material"), page), 0, 0);
    sample->addWidget(m_material, 0, 1);
    sample->addWidget(new QLabel(QStringLiteral("Volume"), page), 1, 0);
    sample->addWidget(volume, 1, 1);
    sample->addWidget(new QLabel(QStringLiteral("Orientações"), page), 2, 0, Qt::AlignTop);
    sample->addWidget(fasting, 2, 1);

    // The support laboratories the exam is sent to, with the exam's code
    // and material there, as the batches read them.
    auto *support = new QGroupBox(QStringLiteral("Laboratórios de apoio"), page);
    auto *supportGrid = new QGridLayout(support);
    struct SupportRow {
        const char *flag, *code, *material;
        QString name, mnemonicName;
    };
    const SupportRow supportRows[] = {{"PARDINI", "CODPARDINI", "MATPARDINI", QStringLiteral("Pardini"),
                                       QStringLiteral("Enviar ao Pa&rdini")},
                                      {"DB", "CODDB", "MATDB", QStringLiteral("DB"), QStringLiteral("Enviar ao &DB")}};
    int line = 0;
    for (const SupportRow &lab : supportRows) {
        auto *flag = new QCheckBox(lab.mnemonicName, support);
        auto *code = new CaseBox(CaseBox::Case::Upper, support);
        auto *material = new CaseBox(CaseBox::Case::Upper, support);
        // Each widget is named after the column it is bound to.
        flag->setObjectName(QLatin1String(lab.flag));
        code->setObjectName(QLatin1String(lab.code));
        material->setObjectName(QLatin1String(lab.material));
        supportGrid->addWidget(flag, line, 0);
        supportGrid->addWidget(new QLabel(QStringLiteral("Código ") + lab.name, support), line, 1);
        supportGrid->addWidget(code, line, 2);
        supportGrid->addWidget(new QLabel(QStringLiteral("Material ") + lab.name, support), line, 3);
        supportGrid->addWidget(material, line, 4);
        // a text longer than its column is refused naming the box, not cut
        m_bindings.flag(QLatin1String(lab.flag), flag, QStringLiteral("SIM"), QStringLiteral("NAO"));
        m_bindings.text(QLatin1String(lab.code), code);
        m_bindings.text(QLatin1String(lab.material), material);
        // m_support keeps the order of supportRows, Pardini first and then DB, as supportBoxes()
        // exposes it.
        m_support.push_back({flag, code, material});
        ++line;
    }

    // Tab reads the page as it stands: the prices row by row, then the
    // sample below them, then the support laboratories.
    QWidget *previous = own;
    const auto next = [&previous](QWidget *w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (int line = 0; line < 5; ++line)
        for (int column = 0; column < 3; ++column) {
            next(m_tables[size_t(column * 5 + line)]);
            next(m_units[size_t(column * 5 + line)]);
        }
    for (QWidget *w : std::initializer_list<QWidget *>{m_material, volume, fasting})
        next(w);
    for (const SupportBoxes &lab : m_support)
        for (QWidget *w : std::initializer_list<QWidget *>{lab.flag, lab.code, lab.material})
            next(w);

    auto *box = new QVBoxLayout(page);
    box->addLayout(top);
    box->addWidget(prices);
    box->addLayout(sample);
    box->addWidget(support);

    // Each binding ties a box to the column whose name it is given; the record that showRecord
    // fills and writeRecord collects goes through these bindings only.
    m_bindings.text(QStringLiteral("C_EXAME"), m_code);
    m_bindings.text(QStringLiteral("NOME"), m_name);
    m_bindings.choice(QStringLiteral("C_SECAO"), m_section);
    m_bindings.choice(QStringLiteral("SEXO"), m_sex);
    // The integer and number bindings receive the box's label text as well as the column.
    m_bindings.integer(QStringLiteral("PRAZO"), term, QStringLiteral("Prazo de Entrega"));
    m_bindings.number(QStringLiteral("IMPRESSAO"), perPage, QStringLiteral("Imprimir por página"), 0);
    m_bindings.text(QStringLiteral("COD"), amb);
    m_bindings.text(QStringLiteral("COD1"), cbhpm);
    m_bindings.text(QStringLiteral("COD2"), siasus);
    m_bindings.text(QStringLiteral("COD3"), own);
    // Slot n is bound to columns TABn and CHn, for n from 1 to 15, matching the indexes used
    // above.
    for (int slot = 1; slot <= 15; ++slot) {
        m_bindings.choice(QStringLiteral("TAB%1").arg(slot), m_tables[size_t(slot - 1)]);
        m_bindings.number(QStringLiteral("CH%1").arg(slot), m_units[size_t(slot - 1)],
                          QStringLiteral("Valor US %1").arg(slot));
    }
    m_bindings.choice(QStringLiteral("MATERIAL"), m_material);
    m_bindings.text(QStringLiteral("VOLUME"), volume);
    m_bindings.memo(QStringLiteral("JEJUM"), fasting);

    resize(860, 600);
    // The lists are filled only after every box exists. offer() keeps whatever the boxes already
    // show.
    guarded(this, [&] { fillLists(); });
}

void TFrmExames::fillLists()
{
    offer(m_section, m_service.sections());
    // The price tables are fetched once and offered to all fifteen slots.
    const QStringList tables = m_service.priceTables();
    for (QComboBox *table : m_tables)
        offer(table, tables);
    offer(m_material, m_service.materials());
}

QVariantList TFrmExames::loadKeys()
{
    return m_service.codes();
}

void TFrmExames::showRecord(const QVariant &key)
{
    // An invalid key means a new exam: the boxes are emptied and the cursor goes to the code.
    if (!key.isValid()) {
        m_bindings.clear();
        m_code->setFocus();
        return;
    }
    const std::optional<data::Record> row = m_service.read(key.toString());
    // If no row is found for the key, the boxes show an empty record instead of keeping the
    // previous exam's values.
    m_bindings.fill(row.value_or(data::Record{}));
}

QVariant TFrmExames::writeRecord(const QVariant &key)
{
    // The service's return value is handed back to RecordEditor as the write's result.
    return m_service.save(key.toString(), m_bindings.collect());
}

void TFrmExames::deleteRecord(const QVariant &key)
{
    m_service.remove(key.toString());
}

QString TFrmExames::deleteQuestion() const
{
    return data::catalog::ExamService::deleteQuestion(m_name->text());
}

void TFrmExames::recordShown()
{
    // Both buttons work on an exam that is already stored, so they stay disabled while a new one
    // is being inserted.
    const bool editing = !toolbar()->inserting();
    m_layoutButton->setEnabled(editing);
    m_longButton->setEnabled(editing);
}

void TFrmExames::deleteAndClose()
{
    // The question is asked only for a stored exam. accept() runs in every case, so the dialog
    // closes on No and on a new record too.
    if (!isNew() && currentKey().isValid() && confirm(this, deleteQuestion()))
        guarded(this, [&] { deleteRecord(currentKey()); });
    accept();
}

void TFrmExames::openLayout()
{
    // The layout editor uses the code as typed, trimmed, and does nothing when it is blank. The
    // long template below uses the current key instead.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return;
    guarded(this, [&] {
        // Both editors are modal and live on the stack, so each one is destroyed once exec
        // returns.
        TFrmlaudos layout(m_context, code, this);
        layout.exec();
    });
}

void TFrmExames::openLongTemplate()
{
    if (!currentKey().isValid())
        return;
    guarded(this, [&] {
        TFrmLaudosLongos editor(m_context.session(), currentKey().toString(), this);
        editor.exec();
    });
}

} // namespace qv::ui
