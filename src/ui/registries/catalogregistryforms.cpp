/*
 * Serves four catalog registries from one description. shapeOf gives each registry its titles,
 * list columns, editor fields and delete question, and serviceOf gives the matching row service.
 * TFrmCatalogo is a RegistryEditor on that service that checks access when built. For
 * abbreviations only, it adds an exam-name label and a picker on the code box. TFrmCatalogoVisual
 * configures a RegistryList whose callbacks create a fresh service to list and remove records, and
 * open a new TFrmCatalogo to edit or add one.
 */
#include "ui/registries/catalogregistryforms.h"

#include "data/registries/catalogregistries.h"
#include "ui/common/messages.h"
#include "ui/common/picker.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qv::ui {

using namespace data::registries;

namespace {

// Trimmed, so padded column values show without trailing spaces in the questions and in the code
// box.
QString field(const data::Record &row, const char *column)
{
    return row.value(QLatin1String(column)).toString().trimmed();
}

// What each registry shows: titles, the list's columns, the editor's boxes
// and the question "Excluir" asks.
struct Shape {
    QString listTitle;
    QString editorTitle;
    QString searchLabel;
    QString newCaption;
    std::vector<ListColumn> columns;
    // Left empty for Materials and Priorities, whose lists have a single column.
    QString stretchField;
    std::vector<FieldDef> fields;
    // Built from the record about to be deleted, so the question names that record.
    std::function<QString(const data::Record &)> question;
};

Shape shapeOf(CatalogRegistry registry)
{
    // Each question is this prefix plus an article, the kind and the record's key; a section with
    // C_SECAO "01" gives "...Excluir a seção 01?".
    const QString ask = QStringLiteral("Você tem certeza que deseja Excluir ");
    switch (registry) {
    case CatalogRegistry::Sections:
        return {QStringLiteral("S E Ç Õ E S"),
                QStringLiteral("SEÇÃO"),
                QStringLiteral("Seção"),
                QStringLiteral("&Nova Seção"),
                {{QStringLiteral("C_SECAO"), QStringLiteral("CÓD.")}, {QStringLiteral("DESCRICAO"), QStringLiteral("SEÇÃO")}},
                QStringLiteral("DESCRICAO"),
                {{"C_SECAO", QStringLiteral("Código")}, {"DESCRICAO", QStringLiteral("Descrição")}},
                [ask](const data::Record &r) { return ask + QStringLiteral("a seção ") + field(r, "C_SECAO") + u'?'; }};
    case CatalogRegistry::Materials:
        return {QStringLiteral("M A T E R I A I S"),
                QStringLiteral("MATERIAL"),
                QStringLiteral("Material"),
                QStringLiteral("&Novo Material"),
                {{QStringLiteral("MATERIAL"), QStringLiteral("MATERIAL")}},
                {},
                {{"MATERIAL", QStringLiteral("Material")}},
                [ask](const data::Record &r) { return ask + QStringLiteral("o material ") + field(r, "MATERIAL") + u'?'; }};
    case CatalogRegistry::Priorities:
        return {QStringLiteral("P R I O R I D A D E S"),
                QStringLiteral("PRIORIDADE"),
                QStringLiteral("Prioridade"),
                QStringLiteral("&Nova Prioridade"),
                {{QStringLiteral("ITEM"), QStringLiteral("PRIORIDADE")}},
                {},
                {{"ITEM", QStringLiteral("Prioridade")}},
                [ask](const data::Record &r) { return ask + QStringLiteral("a prioridade ") + field(r, "ITEM") + u'?'; }};
    case CatalogRegistry::Abbreviations:
        // Abbreviations breaks out so the shape after the switch serves it and any other value.
        // Every path then ends in a return.
        break;
    }
    return {QStringLiteral("A B R E V I A T U R A S"),
            QStringLiteral("ABREVIATURA"),
            QStringLiteral("Exame"),
            QStringLiteral("&Nova Abreviatura"),
            {{QStringLiteral("C_EXAME"), QStringLiteral("EXAME")},
             {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO")},
             {QStringLiteral("C_ABREV"), QStringLiteral("ABREV.")}},
            QStringLiteral("DESCRICAO"),
            {{"C_EXAME", QStringLiteral("Exame"), FieldKind::Upper, {}, {}, QStringLiteral("...")},
             {"C_ABREV", QStringLiteral("Abreviatura")},
             {"DESCRICAO", QStringLiteral("Descrição")}},
            [ask](const data::Record &r) {
                return ask + QStringLiteral("a abreviatura ") + field(r, "C_ABREV") + QStringLiteral(" do exame ")
                       + field(r, "C_EXAME") + u'?';
            }};
}

std::unique_ptr<CatalogRowService> serviceOf(const data::Session &session, CatalogRegistry registry)
{
    switch (registry) {
    case CatalogRegistry::Sections:
        return std::make_unique<SectionService>(session);
    case CatalogRegistry::Materials:
        return std::make_unique<MaterialService>(session);
    case CatalogRegistry::Priorities:
        return std::make_unique<PriorityService>(session);
    case CatalogRegistry::Abbreviations:
        // Same fallback as in shapeOf: abbreviations and any value outside the listed cases get
        // the abbreviation service.
        break;
    }
    return std::make_unique<AbbreviationRegistryService>(session);
}

} // namespace

// shapeOf is called twice in the initializer and once more in the body, and each call builds the
// whole shape again.
TFrmCatalogo::TFrmCatalogo(const data::Session &session, CatalogRegistry registry, QWidget *parent)
    : RegistryEditor(shapeOf(registry).editorTitle, serviceOf(session, registry), shapeOf(registry).fields,
                     listRecordMode(), parent),
      m_session(session)
{
    // Access is checked only after the base editor exists, so a missing right throws out of the
    // constructor before any record is shown.
    static_cast<CatalogRowService &>(service()).checkAccess();
    setDeleteQuestion(shapeOf(registry).question);
    // A record deleted leaves nothing to show: the editor closes. One the
    // service refused stays open.
    connect(this, &RegistryEditor::changed, this, [this] {
        // Only an existing record with a valid key is read back. A new record never closes the
        // editor here.
        if (!isNew() && currentKey().isValid() && !service().read(currentKey()))
            accept();
    });
    resize(560, sizeHint().height()); // a phrase or a material reads whole
    // For the other registries m_examName stays null, so showExamName returns at once for them.
    if (registry != CatalogRegistry::Abbreviations)
        return;
    m_examName = new QLabel(body());
    // The label has no caption and goes in as form row 1, so it sits under the first row.
    form()->insertRow(1, QString(), m_examName);
    QToolButton *pick = buttonOf("C_EXAME");
    pick->setShortcut(QKeySequence(Qt::Key_F2));
    pick->setToolTip(QStringLiteral("Escolher o exame (F2)"));
    connect(pick, &QToolButton::clicked, this, &TFrmCatalogo::pickExam);
    connect(lineBox("C_EXAME"), &QLineEdit::editingFinished, this, &TFrmCatalogo::showExamName);
}

void TFrmCatalogo::pickExam()
{
    // Uses the group editor's exam list. A cancelled pick returns nothing and leaves the boxes
    // untouched.
    const std::optional<data::Record> row =
        Picker::choose(pickers::exams(m_session, pickers::ExamCaller::GroupEditor), this);
    if (!row)
        return;
    lineBox("C_EXAME")->setText(field(*row, "C_EXAME"));
    showExamName();
    // After a pick, the cursor moves on to the abbreviation box.
    lineBox("C_ABREV")->setFocus();
}

// Called by the base editor when a record is displayed, so the label follows the loaded exam code.
void TFrmCatalogo::recordShown()
{
    showExamName();
}

void TFrmCatalogo::showExamName()
{
    if (!m_examName)
        return;
    guarded(this, [&] {
        const QString code = lineBox("C_EXAME")->text().trimmed();
        const auto &abbreviations = static_cast<const AbbreviationRegistryService &>(service());
        // An empty code clears the label without a lookup. A code with a name shows that name. A
        // code whose lookup gives an empty name shows "(exame não cadastrado)".
        const QString name = code.isEmpty() ? QString() : abbreviations.examName(code);
        m_examName->setText(code.isEmpty() || !name.isEmpty() ? name
                                                              : QStringLiteral("(exame não cadastrado)"));
    });
}

TFrmCatalogoVisual::TFrmCatalogoVisual(const data::Session &session, CatalogRegistry registry, QWidget *parent)
    : RegistryList(
        [&session, registry] {
            const Shape shape = shapeOf(registry);
            RegistryListConfig c{
                shape.listTitle,
                [&session, registry] { return serviceOf(session, registry)->list(); },
                shape.columns,
                shape.searchLabel,
                shape.newCaption,
                shape.question,
                [&session, registry](RegistryList &list, const QVariant &key) {
                    TFrmCatalogo editor(session, registry, &list);
                    editor.start(key);
                    list.runEditor(editor);
                },
                [&session, registry](RegistryList &list) {
                    TFrmCatalogo editor(session, registry, &list);
                    // The true flag starts the editor on a new, empty record rather than on a key.
                    editor.start(QVariant(), true);
                    list.runEditor(editor);
                },
                [&session, registry](const QVariant &key) { serviceOf(session, registry)->remove(key); },
            };
            c.stretchField = shape.stretchField;
            return c;
        }(),
        parent)
{
    // A throwaway service checks access once the base list is built; a missing right throws out of
    // the constructor.
    serviceOf(session, registry)->checkAccess();
}

} // namespace qv::ui
