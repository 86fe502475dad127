/*
 * Provides a modal dialog for editing a report template held by a DesignerModel. It shows a
 * structure tree, a field list, a property panel, a drawing canvas, a preview tab and an XML tab.
 * Every change goes through m_model->edit or m_model->replace with an undo label. The model's
 * changed signal and the undo stack's cleanChanged both call onModelChanged, which checks the
 * selection, rebuilds the tree, field list, canvas, properties and XML text, and marks the preview
 * stale. The tree, canvas and page box all report choices through select, which keeps m_selection
 * and shows it everywhere. The preview is built only when it can be seen: after a short delay
 * while its tab is open, or at once when the tab is opened while stale.
 */
#include "ui/report/reportdesigner.h"

#include "documents/templatecatalog.h"

#include "report/reporterror.h"
#include "ui/common/messages.h"
#include "ui/report/designercanvas.h"
#include "ui/report/designerdata.h"
#include "ui/report/designermodel.h"
#include "ui/report/documentviewer.h"
#include "ui/report/expressionbuilder.h"
#include "ui/report/propertypanel.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

#include <algorithm>

namespace qv::ui {

using namespace report;

namespace {

// The field list: a field (or variable) is dragged out of it as its data set
// and name, to be dropped on a band of the drawing.
class FieldList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only the field MIME type is offered, so a drag from this list carries just the set and field
    // payload plus plain text.
    QStringList mimeTypes() const override { return {QLatin1String(DesignerCanvas::kFieldMime)}; }

    // Only a single child item yields data. Set headers and the variables header have no parent,
    // so they return nullptr and no drag data is produced.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.size() != 1 || !items.front()->parent())
            return nullptr;
        // Field items and set headers store the set name in UserRole. Variable items store none,
        // so their set is empty here.
        const QString set = items.front()->data(0, Qt::UserRole).toString();
        const QString field = items.front()->text(0);
        auto *data = new QMimeData;
        // The payload is "set\nfield" in UTF-8. The canvas gets both parts back by splitting on
        // the newline.
        data->setData(QLatin1String(DesignerCanvas::kFieldMime), (set + u'\n' + field).toUtf8());
        // Widgets that accept plain text get the ready expression instead of the raw payload.
        data->setText(fieldExpression(set, field));
        return data;
    }

public:
    // For example, set "Amostra" and field "Lote" give "[Amostra.Lote]", while a variable "Total"
    // with an empty set gives "[Total]".
    static QString fieldExpression(const QString &set, const QString &field)
    {
        return set.isEmpty() ? u'[' + field + u']' : QStringLiteral("[%1.%2]").arg(set, field);
    }
};

// Each model change restarts the single-shot preview timer, so a burst of edits made while the
// preview is visible causes one rebuild this many milliseconds after the last of them.
constexpr int kPreviewDelayMs = 400;
// The values must follow the order of the addTab calls in the constructor, because they are
// compared with tab indexes.
enum Tab { DrawingTab, PreviewTab, XmlTab };

// Builds a default object of the given kind. Its name is made unique within t from the kind's
// prefix, and its size is set in millimetres. Position is left at the object's defaults. A line
// gets only a width, and a barcode's data is a quoted literal expression.
ReportObject newObject(ObjectKind kind, const Template &t)
{
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        o.name = unusedObjectName(t, QStringLiteral("Texto"));
        o.text = QStringLiteral("Texto");
        o.width = 40;
        o.height = 5;
        break;
    case ObjectKind::Picture:
        o.name = unusedObjectName(t, QStringLiteral("Imagem"));
        o.width = 20;
        o.height = 20;
        break;
    case ObjectKind::Barcode:
        o.name = unusedObjectName(t, QStringLiteral("Barras"));
        o.data = QStringLiteral("'123456'");
        o.width = 40;
        o.height = 10;
        break;
    case ObjectKind::Line:
        o.name = unusedObjectName(t, QStringLiteral("Linha"));
        o.width = 50;
        break;
    case ObjectKind::Rectangle:
        o.name = unusedObjectName(t, QStringLiteral("Retangulo"));
        o.width = 40;
        o.height = 10;
        break;
    }
    return o;
}

} // namespace

ReportDesigner::ReportDesigner(Template tpl, const QString &path, documents::LaboratorySample laboratory,
                               QWidget *parent)
    : QDialog(parent), m_model(new DesignerModel(std::move(tpl), path, this)), m_laboratory(std::move(laboratory))
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // fits a 1366 x 768 screen with its task bar
    resize(1200, 680);

    // Reserves the top row for the toolbar. The toolbar itself is built later, once the canvas and
    // the model exist.
    auto *layout = new QVBoxLayout(this);
    auto *toolHost = new QWidget(this);
    layout->addWidget(toolHost);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("estrutura"));
    m_tree->setHeaderLabel(QStringLiteral("Estrutura do modelo"));
    // The field list is the second child of the vertical splitter, which is why stretch factor
    // index 1 below gives it the spare height.
    m_fields = new FieldList(left);
    m_fields->setObjectName(QStringLiteral("campos"));
    m_fields->setHeaderLabel(QStringLiteral("Campos (arraste ou duplo clique insere)"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    m_fields->setDefaultDropAction(Qt::CopyAction);
    // A double click inserts the field as a text object into the selected band, the same way a
    // drop on the canvas does.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { insertField(item); });
    m_properties = new PropertyPanel(left);
    // The panel relies on the returned bool. On false it puts the old value back into its editor.
    m_properties->setCommit([this](const TemplateProperty &p, const QVariant &v) { return commitProperty(p, v); });
    left->setStretchFactor(1, 1);

    m_tabs = new QTabWidget(split);
    auto *drawing = new QWidget(m_tabs);
    auto *drawingLayout = new QVBoxLayout(drawing);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    m_pageBox = new QComboBox(drawing);
    m_pageBox->setObjectName(QStringLiteral("paginaModelo"));
    drawingLayout->addWidget(m_pageBox);
    m_canvas = new DesignerCanvas(drawing);
    drawingLayout->addWidget(m_canvas, 1);
    m_tabs->addTab(drawing, QStringLiteral("Desenho"));
    m_tabs->addTab(buildPreviewTab(), QStringLiteral("Visualização"));
    m_tabs->addTab(buildXmlTab(), QStringLiteral("XML"));
    split->addWidget(m_tabs);
    split->setStretchFactor(1, 1);
    // These are the starting widths of the left column and the tabs. The tabs take any later
    // growth because of the stretch factor above.
    split->setSizes({320, 880});
    layout->addWidget(split, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("situacao"));
    layout->addWidget(m_status);

    // This must run after m_canvas exists, because the Delete shortcut is attached to the canvas.
    buildToolBar(toolHost);

    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewDelayMs);
    // Firing the timer builds the preview; refreshPreview also stops the timer and clears the
    // stale flag.
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);

    connect(m_model, &DesignerModel::changed, this, &ReportDesigner::onModelChanged);
    // cleanChanged carries a bool, so a lambda is used. It refreshes the title's modified star
    // after a save, or after undoing back to the saved state.
    connect(m_model->undoStack(), &QUndoStack::cleanChanged, this, [this] { onModelChanged(); });
    // UserRole on each tree item is an index into m_treeRefs, set by rebuildTree. Rebuilds and
    // programmatic selection block the tree's signals, so only user clicks reach this.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            select(m_treeRefs[size_t(item->data(0, Qt::UserRole).toInt())]);
    });
    connect(m_canvas, &DesignerCanvas::selected, this, &ReportDesigner::select);
    connect(m_canvas, &DesignerCanvas::geometryEdited, this, &ReportDesigner::moveObject);
    connect(m_canvas, &DesignerCanvas::objectsMoved, this, &ReportDesigner::moveObjects);
    connect(m_canvas, &DesignerCanvas::fieldDropped, this,
            [this](const ElementRef &band, const QPointF &at, const QString &set, const QString &field) {
                insertFieldObject(band, set, field, at);
            });
    // activated fires only on a user's choice, not on the setCurrentIndex in showSelection, so
    // there is no loop. The chosen page is selected as a ref with only its page set.
    connect(m_pageBox, &QComboBox::activated, this, [this](int page) {
        ElementRef ref;
        ref.page = page;
        select(ref);
    });
    // Opening the preview tab rebuilds at once only when something changed since the last build.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == PreviewTab && m_previewStale)
            refreshPreview();
    });

    // The dialog starts with the whole report selected; onModelChanged then fills every view for
    // the first time.
    ElementRef report;
    report.report = true;
    m_selection = report;
    onModelChanged();
}

ReportDesigner::~ReportDesigner()
{
    // the history is cleared while the widgets go away: nothing to show then
    disconnect(m_model->undoStack(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
}

void ReportDesigner::buildToolBar(QWidget *host)
{
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(host);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    // Each action's triggered signal uses the action itself as context, so the connection ends
    // with the action. The slots capture this and call the dialog's methods.
    auto add = [bar](const QString &name, const QString &text, const QString &tip, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(tip);
        QObject::connect(a, &QAction::triggered, a, slot);
        return a;
    };
    QAction *save = add(QStringLiteral("gravar"), QStringLiteral("Gravar"), QStringLiteral("Gravar o modelo no arquivo"),
                        [this] { this->save(); });
    save->setShortcut(QKeySequence::Save);
    bar->addSeparator();
    // Undo and redo actions come from the stack, so their enabled state and text follow the labels
    // given to each edit or replace.
    m_undo = m_model->undoStack()->createUndoAction(this, QStringLiteral("Desfazer"));
    m_undo->setObjectName(QStringLiteral("desfazer"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = m_model->undoStack()->createRedoAction(this, QStringLiteral("Refazer"));
    m_redo->setObjectName(QStringLiteral("refazer"));
    m_redo->setShortcut(QKeySequence::Redo);
    bar->addAction(m_undo);
    bar->addAction(m_redo);
    bar->addSeparator();
    struct Insertable {
        ObjectKind kind;
        const char *name;
        const char *caption;
    };
    // Each insert button captures its own kind; insertObject decides the target band from the
    // current selection.
    const Insertable kinds[] = {{ObjectKind::Text, "inserirTexto", "Texto"},
                                {ObjectKind::Picture, "inserirImagem", "Imagem"},
                                {ObjectKind::Barcode, "inserirBarras", "Código de barras"},
                                {ObjectKind::Line, "inserirLinha", "Linha"},
                                {ObjectKind::Rectangle, "inserirRetangulo", "Retângulo"}};
    for (const Insertable &k : kinds) {
        const QString caption = QString::fromUtf8(k.caption);
        add(QLatin1String(k.name), QStringLiteral("+ ") + caption,
            QStringLiteral("Inserir um objeto \"%1\" na banda selecionada").arg(caption),
            [this, kind = k.kind] { insertObject(kind); });
    }
    bar->addSeparator();
    // Section and group bands in this menu apply to the currently selected data section or group;
    // addBand checks for them.
    auto *bands = new QMenu(host);
    struct BandChoice {
        BandSlot slot;
        const char *name;
        const char *caption;
    };
    const BandChoice choices[] = {{BandSlot::PageHeader, "bandaCabecalhoPagina", "Cabeçalho de página"},
                                  {BandSlot::ReportTitle, "bandaTitulo", "Título do relatório"},
                                  {BandSlot::ColumnHeader, "bandaCabecalhoColunas", "Cabeçalho de colunas"},
                                  {BandSlot::Summary, "bandaResumo", "Resumo"},
                                  {BandSlot::PageFooter, "bandaRodapePagina", "Rodapé de página"},
                                  {BandSlot::DataHeader, "bandaCabecalhoDados", "Cabeçalho dos dados selecionados"},
                                  {BandSlot::DataFooter, "bandaRodapeDados", "Rodapé dos dados selecionados"},
                                  {BandSlot::GroupHeader, "bandaCabecalhoGrupo", "Cabeçalho do grupo selecionado"},
                                  {BandSlot::GroupFooter, "bandaRodapeGrupo", "Rodapé do grupo selecionado"}};
    for (const BandChoice &c : choices) {
        QAction *a = bands->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QLatin1String(c.name));
        connect(a, &QAction::triggered, this, [this, slot = c.slot] { addBand(slot); });
    }
    // The band action's own slot is empty. Picking from its menu does the work, and InstantPopup
    // below makes a click open the menu at once.
    QAction *bandMenu = add(QStringLiteral("inserirBanda"), QStringLiteral("+ Banda"),
                            QStringLiteral("Inserir uma banda na página ou nos dados selecionados"), [] {});
    bandMenu->setMenu(bands);
    // When the widget is not a QToolButton the cast gives null and the popup mode stays at the
    // default.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bandMenu)))
        button->setPopupMode(QToolButton::InstantPopup);
    add(QStringLiteral("inserirGrupo"), QStringLiteral("+ Grupo"),
        QStringLiteral("Agrupar os dados selecionados pelo campo escolhido na lista de campos"), [this] { addGroup(); });
    add(QStringLiteral("inserirDados"), QStringLiteral("+ Dados"),
        QStringLiteral("Inserir uma seção de dados para o conjunto escolhido na lista de campos"),
        [this] { addDataSection(); });
    add(QStringLiteral("construirExpressao"), QStringLiteral("Expressão…"),
        QStringLiteral("Montar o texto, os dados do código de barras ou o arquivo da imagem selecionada"),
        [this] { buildExpression(); });
    bar->addSeparator();
    add(QStringLiteral("alinharEsquerda"), QStringLiteral("Alinhar à esquerda"),
        QStringLiteral("Alinhar os objetos selecionados (Ctrl+clique) pela esquerda do objeto escolhido"),
        [this] { arrange(Arrange::Left); });
    add(QStringLiteral("alinharTopo"), QStringLiteral("Alinhar pelo topo"),
        QStringLiteral("Alinhar os objetos selecionados pelo topo do objeto escolhido"), [this] { arrange(Arrange::Top); });
    add(QStringLiteral("mesmaLargura"), QStringLiteral("Mesma largura"),
        QStringLiteral("Dar aos objetos selecionados a largura do objeto escolhido"),
        [this] { arrange(Arrange::SameWidth); });
    add(QStringLiteral("mesmaAltura"), QStringLiteral("Mesma altura"),
        QStringLiteral("Dar aos objetos selecionados a altura do objeto escolhido"),
        [this] { arrange(Arrange::SameHeight); });
    QAction *copy = add(QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("Copiar os objetos selecionados"),
                        [this] { copyObjects(); });
    copy->setShortcut(QKeySequence::Copy);
    QAction *paste = add(QStringLiteral("colar"), QStringLiteral("Colar"),
                         QStringLiteral("Colar os objetos copiados na banda selecionada"), [this] { pasteObjects(); });
    paste->setShortcut(QKeySequence::Paste);
    bar->addSeparator();
    add(QStringLiteral("excluir"), QStringLiteral("Excluir"),
        QStringLiteral("Excluir o objeto, a banda, o grupo ou a seção de dados selecionada"), [this] { removeObject(); });
    // WidgetShortcut limits Delete to the canvas having focus. Delete typed in the XML editor or a
    // property editor therefore does not remove the selection.
    auto *del = new QShortcut(QKeySequence::Delete, m_canvas, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ReportDesigner::removeObject);
    bar->addSeparator();
    // Closing goes through reject, so unsaved changes are offered for saving first.
    add(QStringLiteral("fechar"), QStringLiteral("Fechar"), QStringLiteral("Fechar o editor"), [this] { reject(); });
}

QWidget *ReportDesigner::buildPreviewTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // Shows either the preview's note or, in red, why the report could not be built.
    m_previewNote = new QLabel(page);
    m_previewNote->setObjectName(QStringLiteral("notaVisualizacao"));
    m_previewNote->setWordWrap(true);
    layout->addWidget(m_previewNote);
    m_preview = new DocumentViewer(page);
    layout->addWidget(m_preview, 1);
    return page;
}

// The XML tab holds free text. Apply parses it into a new template, and Discard drops the edit and
// shows the model's XML again.
QWidget *ReportDesigner::buildXmlTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_xml = new QPlainTextEdit(page);
    m_xml->setObjectName(QStringLiteral("xml"));
    m_xml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_xml, 1);
    m_xmlError = new QLabel(page);
    m_xmlError->setObjectName(QStringLiteral("erroXml"));
    m_xmlError->setWordWrap(true);
    m_xmlError->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    layout->addWidget(m_xmlError);
    auto *buttons = new QHBoxLayout;
    auto *apply = new QPushButton(QStringLiteral("Aplicar XML"), page);
    apply->setObjectName(QStringLiteral("aplicarXml"));
    auto *restore = new QPushButton(QStringLiteral("Descartar edição"), page);
    restore->setObjectName(QStringLiteral("descartarXml"));
    buttons->addWidget(apply);
    buttons->addWidget(restore);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &ReportDesigner::applyXml);
    connect(restore, &QPushButton::clicked, this, [this] {
        // The modified flag is cleared first, because showXml keeps any text still marked as
        // modified.
        m_xml->document()->setModified(false);
        showXml();
    });
    return page;
}

// If an undo or XML edit removed the selected element, the selection falls back to its band, and
// if that is gone too, to the whole report. For example, undoing the insert of a selected object
// leaves its band selected.
void ReportDesigner::onModelChanged()
{
    const Template &t = m_model->current();
    if (!exists(t, m_selection)) {
        ElementRef fallback = m_selection.bandRef();
        if (!exists(t, fallback)) {
            fallback = ElementRef();
            fallback.report = true;
        }
        m_selection = fallback;
    }
    // The title shows the file name, followed by " *" while the model differs from its saved
    // state.
    setWindowTitle(QStringLiteral("Editor de relatório - %1%2")
                       .arg(QFileInfo(m_model->path()).fileName(), m_model->isModified() ? QStringLiteral(" *") : QString()));
    {
        // Signals are blocked while the list is refilled so activated cannot fire. With a single
        // page the box is hidden.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->clear();
        for (int p = 0; p < int(t.pages.size()); ++p)
            m_pageBox->addItem(QStringLiteral("Página %1: %2").arg(p + 1).arg(t.pages[size_t(p)].name));
        m_pageBox->setVisible(t.pages.size() > 1);
    }
    rebuildTree();
    rebuildFieldList();
    // The shown page is the selection's page, or for a page-less selection such as the report, the
    // canvas's current page (at least 0). It is then capped at the last page, so after an undo
    // removes page 3 of 3 while it is shown, page index 1 is drawn.
    const int page = m_selection.page >= 0 ? m_selection.page : std::max(0, m_canvas->page());
    m_canvas->showTemplate(t, std::min(page, int(t.pages.size()) - 1));
    showSelection();
    showXml();
    // The preview is only rebuilt now, after the delay, when its tab is open; otherwise the stale
    // flag waits for the tab switch.
    m_previewStale = true;
    if (m_tabs->currentIndex() == PreviewTab)
        m_previewTimer->start();
}

// outline lists entries depth first, each with its depth. parents keeps the last item of each
// depth: resizing to the entry's depth drops deeper items, so back() is the parent. For depths
// 0,1,2,1, the fourth entry's parent is the first.
void ReportDesigner::rebuildTree()
{
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    m_treeRefs.clear();
    std::vector<QTreeWidgetItem *> parents;
    for (const OutlineEntry &e : outline(m_model->current())) {
        parents.resize(size_t(e.depth));
        auto *item = e.depth == 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.caption);
        // UserRole stores the entry's index in m_treeRefs; the tree signal handler and
        // showSelection look refs up through it.
        item->setData(0, Qt::UserRole, int(m_treeRefs.size()));
        m_treeRefs.push_back(e.ref);
        parents.push_back(item);
    }
    m_tree->expandAll();
}

// Refs that no longer exist in the template are ignored. A ref on another page switches the canvas
// to that page before the selection is shown.
void ReportDesigner::select(const ElementRef &ref)
{
    if (!exists(m_model->current(), ref))
        return;
    m_selection = ref;
    if (ref.page >= 0 && ref.page != m_canvas->page())
        m_canvas->showTemplate(m_model->current(), ref.page);
    showSelection();
}

void ReportDesigner::showSelection()
{
    {
        // Blocking the tree keeps setCurrentItem from calling select again. The selection's index
        // in m_treeRefs is found first, and then the item carrying that index.
        const QSignalBlocker block(m_tree);
        for (size_t i = 0; i < m_treeRefs.size(); ++i) {
            if (m_treeRefs[i] == m_selection) {
                QTreeWidgetItemIterator it(m_tree);
                for (; *it; ++it)
                    if ((*it)->data(0, Qt::UserRole).toInt() == int(i))
                        m_tree->setCurrentItem(*it);
                break;
            }
        }
    }
    {
        const QSignalBlocker block(m_pageBox);
        // The page box follows whatever page the canvas now shows, with its signals blocked.
        m_pageBox->setCurrentIndex(m_canvas->page());
    }
    m_canvas->select(m_selection);
    // The property panel gets the same caption the tree shows for this element, or an empty one if
    // none matches.
    m_properties->showProperties(m_model->current(), m_selection, captionOf(m_selection));
}

QString ReportDesigner::captionOf(const ElementRef &ref) const
{
    // This is a linear search over a freshly built outline, so it costs one outline per call.
    for (const OutlineEntry &e : outline(m_model->current()))
        if (e.ref == ref)
            return e.caption;
    return {};
}

void ReportDesigner::showXml()
{
    if (m_xml->document()->isModified())
        return; // edits not applied yet stay
    // The text is regenerated from the current model, and any error mark and message left from a
    // failed apply are cleared.
    m_xml->setPlainText(QString::fromUtf8(m_model->current().toXml()));
    m_xml->document()->setModified(false);
    m_xml->setExtraSelections({});
    m_xmlError->clear();
}

bool ReportDesigner::applyXml()
{
    try {
        // The whole text is parsed into a new template. On any ReportError the model stays
        // unchanged and the text stays as typed.
        Template t = Template::fromXml(m_xml->toPlainText().toUtf8(), m_model->path());
        // The flag is cleared before replace so that showXml, whether reached through the change
        // signal or called next, puts the model's own XML in place of the typed text.
        m_xml->document()->setModified(false);
        m_model->replace(QStringLiteral("Editar o XML"), std::move(t));
        showXml();
        return true;
    } catch (const ReportError &e) {
        m_xmlError->setText(e.text());
        if (e.line() > 0) {
            const QTextBlock block = m_xml->document()->findBlockByNumber(e.line() - 1);
            QTextCursor cursor(block);
            m_xml->setTextCursor(cursor);
            QTextEdit::ExtraSelection mark;
            mark.cursor = cursor;
            mark.format.setBackground(QColor(0xff, 0xd6, 0xd6));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            m_xml->setExtraSelections({mark});
            m_xml->centerCursor();
        }
        showError(this, e.text());
        return false;
    }
}

void ReportDesigner::refreshPreview()
{
    // Stopping the timer keeps a pending timeout from building the same preview a second time.
    m_previewTimer->stop();
    m_previewStale = false;
    // The preview is built from the current template and the laboratory data given to the
    // constructor.
    DesignPreview p = designPreview(m_model->current(), m_laboratory);
    m_previewNote->setText(p.error.isEmpty() ? p.note : QStringLiteral("Não foi possível montar o relatório: ") + p.error);
    m_previewNote->setStyleSheet(p.error.isEmpty() ? QString() : QStringLiteral("QLabel { color: #b00000; }"));
    m_preview->setDocument(std::move(p.document));
}

bool ReportDesigner::commitProperty(const TemplateProperty &property, const QVariant &value)
{
    QString error;
    // The property's own setter runs inside the model edit, giving one undo step labelled
    // "Alterar" plus the property label. A refusal comes back through error.
    const bool ok = m_model->edit(QStringLiteral("Alterar %1").arg(property.label),
                                  [&](Template &t) { property.set(t, value); }, &error);
    if (!ok)
        showError(this, error);
    return ok;
}

void ReportDesigner::moveObject(const ElementRef &ref, const QRectF &rect)
{
    // A single geometry edit from the canvas takes the same path as a group move.
    moveObjects({{ref, rect}});
}

void ReportDesigner::moveObjects(const std::vector<std::pair<ElementRef, QRectF>> &moves)
{
    if (moves.empty())
        return;
    QString label;
    // Several moves are labelled with their count, for example "Mover 3 objetos". One move is
    // labelled "Redimensionar" plus the name when the size changed, otherwise "Mover" plus the
    // name.
    if (moves.size() > 1) {
        label = QStringLiteral("Mover %1 objetos").arg(moves.size());
    } else {
        const ReportObject *o = objectAt(m_model->current(), moves.front().first);
        // If the single object is gone nothing is edited, so no empty undo step is recorded.
        if (!o)
            return;
        const QRectF &rect = moves.front().second;
        label = (rect.width() != o->width || rect.height() != o->height ? QStringLiteral("Redimensionar %1")
                                                                          : QStringLiteral("Mover %1"))
                    .arg(o->name);
    }
    QString error;
    const bool ok = m_model->edit(
        label,
        [&](Template &t) {
            for (const auto &[ref, rect] : moves) {
                // kept inside its band: a taller object makes the band taller
                ReportObject *target = objectAt(t, ref);
                Band *band = bandAt(t, ref);
                // Refs that do not resolve in the edited template are skipped, so the others still
                // move.
                if (!target || !band)
                    continue;
                // The width is capped at the page width, and x and y are kept at zero or more.
                target->width = std::min(rect.width(), t.pages[size_t(ref.page)].width);
                target->height = rect.height();
                target->x = std::max(0.0, rect.x());
                target->y = std::max(0.0, rect.y());
                // The band grows to the object's bottom, so an object at y 8 with height 5 makes a
                // 10 mm band 13 mm. A line with negative height does not grow the band.
                if (target->kind != ObjectKind::Line || target->height >= 0)
                    band->height = std::max(band->height, target->y + target->height);
            }
        },
        &error);
    if (!ok) {
        showError(this, error);
        onModelChanged(); // puts the objects back where they were
    }
}

void ReportDesigner::insertObject(ObjectKind kind)
{
    // The selection is reduced to its band. A selected data section means its row band.
    ElementRef band = m_selection.bandRef();
    if (m_selection.kind() == ElementRef::Kind::Section) {
        band.band = BandSlot::Row;
    }
    if (!bandAt(m_model->current(), band)) {
        inform(this, QStringLiteral("Selecione uma banda para inserir o objeto."));
        return;
    }
    ElementRef added = band;
    // The new object is appended last, so its index is the new size minus one. select ignores the
    // ref if the edit did not take place.
    m_model->edit(QStringLiteral("Inserir objeto"), [&](Template &t) {
        Band *b = bandAt(t, band);
        b->objects.push_back(newObject(kind, t));
        added.object = int(b->objects.size()) - 1;
    });
    select(added);
}

// The data row cannot be removed on its own, only with its section. Only objects, bands, groups
// and sections can be removed.
void ReportDesigner::removeObject()
{
    const ElementRef target = m_selection;
    const ElementRef::Kind kind = target.kind();
    if (kind == ElementRef::Kind::Band && target.band == BandSlot::Row) {
        inform(this, QStringLiteral("A linha dos dados não pode ser excluída: exclua a seção de dados."));
        return;
    }
    if (kind != ElementRef::Kind::Object && kind != ElementRef::Kind::Band && kind != ElementRef::Kind::Group
        && kind != ElementRef::Kind::Section) {
        inform(this, QStringLiteral("Selecione um objeto, uma banda, um grupo ou uma seção de dados para excluir."));
        return;
    }
    // The parent ref becomes the selection before the edit, so the rebuild that follows the edit
    // finds an existing element. An object gives its band, a band its page, section or group, a
    // group its section, and a section its enclosing section or page.
    ElementRef parent = target;
    if (kind == ElementRef::Kind::Object)
        parent.object = -1;
    else if (kind == ElementRef::Kind::Band)
        parent.band = BandSlot::None;
    else if (kind == ElementRef::Kind::Group)
        parent.group = -1;
    else
        parent.sections.pop_back();
    m_selection = parent;
    m_model->edit(QStringLiteral("Excluir"), [&](Template &t) {
        switch (kind) {
        case ElementRef::Kind::Object: {
            Band *b = bandAt(t, target);
            b->objects.erase(b->objects.begin() + target.object);
            break;
        }
        case ElementRef::Kind::Band:
            *bandSlotAt(t, target) = std::nullopt;
            break;
        case ElementRef::Kind::Group: {
            DataSection *s = sectionAt(t, target);
            s->groups.erase(s->groups.begin() + target.group);
            break;
        }
        default: {
            // A top-level section is erased from the page's data list, a nested one from its
            // parent section's details, in each case at the last index of the section path.
            std::vector<DataSection> &list = parent.sections.empty() ? pageAt(t, target)->data : sectionAt(t, parent)->details;
            list.erase(list.begin() + target.sections.back());
            break;
        }
        }
    });
}

void ReportDesigner::arrange(Arrange how)
{
    // The canvas's multi-selection gives the objects to change. The reference is the object
    // selected in m_selection, which the message calls the last one clicked.
    const std::vector<ElementRef> refs = m_canvas->selectedObjects();
    const ReportObject *model = objectAt(m_model->current(), m_selection);
    if (refs.size() < 2 || !model) {
        inform(this, QStringLiteral("Selecione dois ou mais objetos (Ctrl+clique); o último clicado é o modelo."));
        return;
    }
    // A copy is taken because the pointer points into the template that the edit below replaces.
    const ReportObject reference = *model;
    m_model->edit(QStringLiteral("Alinhar objetos"), [&](Template &t) {
        for (const ElementRef &ref : refs) {
            ReportObject *o = objectAt(t, ref);
            switch (how) {
            case Arrange::Left:
                o->x = reference.x;
                break;
            case Arrange::Top:
                o->y = reference.y;
                break;
            case Arrange::SameWidth:
                o->width = reference.width;
                break;
            case Arrange::SameHeight:
                o->height = reference.height;
                break;
            }
            Band *band = bandAt(t, ref);
            // Each band grows to hold its changed object, with a negative height counted as zero.
            band->height = std::max(band->height, o->y + std::max(0.0, o->height));
        }
    });
    // The rebuild after the edit selects only m_selection on the canvas, so the other objects are
    // added back and the same group can be arranged again.
    m_canvas->select(m_selection);
    for (const ElementRef &ref : refs)
        m_canvas->addToSelection(ref);
}

void ReportDesigner::buildExpression()
{
    const ReportObject *o = objectAt(m_model->current(), m_selection);
    const bool text = o && o->kind == ObjectKind::Text;
    if (!o || !(text || o->kind == ObjectKind::Barcode || o->kind == ObjectKind::Picture)) {
        inform(this, QStringLiteral("Selecione um texto, um código de barras ou uma imagem."));
        return;
    }
    // The text being edited depends on the kind: the text for a text object, the data for a
    // barcode, and the file for a picture.
    const QString current = text ? o->text : o->kind == ObjectKind::Barcode ? o->data : o->file;
    ExpressionBuilder builder(templateNeeds(m_model->current()), current, text, this);
    // Cancelling, or accepting without a change, records no undo step.
    if (builder.exec() != QDialog::Accepted || builder.text() == current)
        return;
    // The ref and the new value are copied before the edit, which runs on the model's template
    // rather than on o.
    const ElementRef ref = m_selection;
    const QString value = builder.text();
    QString error;
    if (!m_model->edit(QStringLiteral("Alterar expressão"),
                       [&](Template &t) {
                           ReportObject *target = objectAt(t, ref);
                           (target->kind == ObjectKind::Text      ? target->text
                            : target->kind == ObjectKind::Barcode ? target->data
                                                                  : target->file) = value;
                       },
                       &error))
        showError(this, error);
}

void ReportDesigner::copyObjects()
{
    // The canvas's multi-selection is copied, or else the single selected object.
    std::vector<ElementRef> refs = m_canvas->selectedObjects();
    if (refs.empty() && m_selection.kind() == ElementRef::Kind::Object)
        refs.push_back(m_selection);
    if (refs.empty()) {
        inform(this, QStringLiteral("Selecione os objetos para copiar."));
        return;
    }
    // m_clipboard holds copies of the objects rather than refs, so later edits or removals do not
    // change what is pasted. It is private to this dialog.
    m_clipboard.clear();
    for (const ElementRef &ref : refs)
        m_clipboard.push_back(*objectAt(m_model->current(), ref));
}

// The copies go into the selected band, 2 mm to the right and below, with
// names of their own; the band grows to hold them.
void ReportDesigner::pasteObjects()
{
    ElementRef band = m_selection.bandRef();
    // A selected data section pastes into its row band, as an insert does.
    if (band.kind() == ElementRef::Kind::Section)
        band.band = BandSlot::Row;
    if (m_clipboard.empty() || !bandAt(m_model->current(), band)) {
        inform(this, QStringLiteral("Copie objetos e selecione a banda onde colá-los."));
        return;
    }
    ElementRef last = band;
    m_model->edit(QStringLiteral("Colar objetos"), [&](Template &t) {
        for (ReportObject o : m_clipboard) {
            Band *b = bandAt(t, band);
            // Trailing digits are stripped before a new unique name is chosen: "Texto12" starts
            // again from "Texto", and an all-digit name from "Objeto". Earlier pasted objects are
            // already in t, so copies never take each other's names.
            QString prefix = o.name;
            while (!prefix.isEmpty() && prefix.back().isDigit())
                prefix.chop(1);
            o.name = unusedObjectName(t, prefix.isEmpty() ? QStringLiteral("Objeto") : prefix);
            o.x += 2;
            o.y += 2;
            b->height = std::max(b->height, o.y + std::max(0.0, o.height));
            b->objects.push_back(std::move(o));
            // Only the last pasted object ends up selected.
            last.object = int(b->objects.size()) - 1;
        }
    });
    select(last);
}

// The data set (and field) chosen in the field list; empty when none.
QString ReportDesigner::selectedDataSet(QString *field) const
{
    // Variable items and the variables header have no set name in UserRole, so they count as
    // nothing chosen.
    QTreeWidgetItem *item = m_fields->currentItem();
    if (!item || item->data(0, Qt::UserRole).toString().isEmpty())
        return {};
    // When a set header is chosen, the field is returned empty.
    if (field)
        *field = item->parent() ? item->text(0) : QString();
    return item->data(0, Qt::UserRole).toString();
}

void ReportDesigner::rebuildFieldList()
{
    // What the screen that prints this template gives it comes first, then
    // whatever else the template already reads.
    const TemplateNeeds needs = templateNeeds(m_model->current());
    // The data the file's screen provides comes first, in its own order. Fields the template reads
    // but the screen does not list are appended without duplicates. Sets only the template reads
    // come after all provided sets.
    const documents::ProvidedData provided = documents::providedData(m_model->path());
    std::vector<std::pair<QString, QStringList>> sets;
    for (const documents::ProvidedDataSet &p : provided.dataSets) {
        QStringList fields = p.fields;
        for (const QString &f : needs.fields.value(p.name))
            if (!fields.contains(f))
                fields << f;
        sets.emplace_back(p.name, fields);
    }
    for (auto it = needs.fields.cbegin(); it != needs.fields.cend(); ++it)
        if (std::none_of(sets.begin(), sets.end(), [&](const auto &s) { return s.first == it.key(); }))
            sets.emplace_back(it.key(), it.value());
    // Variables merge the same way: provided ones first, then those the template asks of its
    // caller.
    QStringList variables = provided.variables;
    for (const QString &v : needs.callerVariables)
        if (!variables.contains(v))
            variables << v;

    QString keptSet, keptField;
    // The current choice is remembered before clearing and restored by matching set and field
    // names, with signals blocked throughout.
    keptSet = selectedDataSet(&keptField);
    const QSignalBlocker block(m_fields);
    m_fields->clear();
    for (const auto &[name, fields] : sets) {
        auto *set = new QTreeWidgetItem(m_fields, {name});
        set->setData(0, Qt::UserRole, name);
        for (const QString &f : fields) {
            auto *field = new QTreeWidgetItem(set, {f});
            field->setData(0, Qt::UserRole, name);
            if (name == keptSet && f == keptField)
                m_fields->setCurrentItem(field);
        }
        // A chosen set header is restored when no field was chosen within it.
        if (name == keptSet && keptField.isEmpty())
            m_fields->setCurrentItem(set);
    }
    if (!variables.isEmpty()) {
        // The variables header and its children carry no UserRole set name, so their expressions
        // use only the variable's name.
        auto *vars = new QTreeWidgetItem(m_fields, {QStringLiteral("Variáveis")});
        for (const QString &v : variables)
            new QTreeWidgetItem(vars, {v});
    }
    m_fields->expandAll();
}

// A text object showing the field (or variable) in the selected band, or in
// the row of the selected data section.
void ReportDesigner::insertField(QTreeWidgetItem *item)
{
    // Headers have no parent and are ignored, so only fields and variables insert an object.
    if (!item || !item->parent())
        return;
    ElementRef band = m_selection.bandRef();
    if (band.kind() == ElementRef::Kind::Section)
        band.band = BandSlot::Row;
    if (!bandAt(m_model->current(), band)) {
        inform(this, QStringLiteral("Selecione uma banda para inserir o campo."));
        return;
    }
    // Without a drop point the object keeps newObject's default position.
    insertFieldObject(band, item->data(0, Qt::UserRole).toString(), item->text(0), std::nullopt);
}

// The text object of a field in `band`: at `at` (millimetres within the
// band) when dropped there, kept inside the band's width, the band growing
// to hold it; at the band's left top otherwise.
void ReportDesigner::insertFieldObject(const ElementRef &band, const QString &set, const QString &field,
                                       std::optional<QPointF> at)
{
    if (!bandAt(m_model->current(), band))
        return;
    // The band width comes from the canvas's drawing of the band, in the same units as the drop
    // point.
    const double bandWidth = m_canvas->sceneRectOf(band).width();
    ElementRef added = band;
    m_model->edit(QStringLiteral("Inserir campo"), [&](Template &t) {
        Band *b = bandAt(t, band);
        ReportObject o = newObject(ObjectKind::Text, t);
        // The object is named after the field when there is one, or "Campo" otherwise, made unique
        // in t.
        o.name = unusedObjectName(t, field.isEmpty() ? QStringLiteral("Campo") : field);
        o.text = FieldList::fieldExpression(set, field);
        // The height is 5 unless the band is shorter, but never below 3: a 4 mm band gives 4, a 2
        // mm band gives 3, and a 10 mm band gives 5.
        o.height = std::min(5.0, std::max(3.0, b->height));
        if (at) {
            // x is kept so the object fits the band: a 190 mm band, a 40 mm object and a drop at
            // 170 give 150. A band narrower than the object gives 0.
            o.x = std::clamp(at->x(), 0.0, std::max(0.0, bandWidth - o.width));
            o.y = std::max(0.0, at->y());
        }
        // The band grows to hold the object's bottom edge.
        b->height = std::max(b->height, o.y + o.height);
        b->objects.push_back(std::move(o));
        added.object = int(b->objects.size()) - 1;
    });
    select(added);
}

void ReportDesigner::addBand(BandSlot slot)
{
    ElementRef ref;
    // The page is the selection's page, or the canvas's page when the selection has none, and
    // never below 0.
    ref.page = std::max(0, m_selection.page >= 0 ? m_selection.page : m_canvas->page());
    const bool ofSection = slot == BandSlot::DataHeader || slot == BandSlot::DataFooter;
    const bool ofGroup = slot == BandSlot::GroupHeader || slot == BandSlot::GroupFooter;
    if (ofSection || ofGroup) {
        ref.sections = m_selection.sections;
        ref.group = ofGroup ? m_selection.group : -1;
        // Section bands need a selected data section, and group bands also need a selected group.
        // The selection's path is reused for the new band.
        if (ref.sections.empty() || (ofGroup && ref.group < 0)) {
            inform(this, ofGroup ? QStringLiteral("Selecione um grupo para inserir a banda.")
                                 : QStringLiteral("Selecione uma seção de dados para inserir a banda."));
            return;
        }
    }
    ref.band = slot;
    // An existing band is not replaced. It is selected instead, after the message.
    if (bandAt(m_model->current(), ref)) {
        inform(this, QStringLiteral("Essa banda já existe."));
        select(ref);
        return;
    }
    ElementRef parent = ref;
    parent.band = BandSlot::None;
    // A section or group that has vanished leaves nothing to add to.
    if ((ofSection || ofGroup) && !exists(m_model->current(), parent))
        return;
    m_model->edit(QStringLiteral("Inserir banda"), [&](Template &t) {
        Band b;
        b.kind = bandKindOf(slot);
        // A new band has the kind matching its slot and a height of 6.
        b.height = 6;
        *bandSlotAt(t, ref) = std::move(b);
    });
    select(ref);
}

void ReportDesigner::addGroup()
{
    QString field;
    const QString set = selectedDataSet(&field);
    // Both a data section in the selection and a field chosen in the field list are needed.
    if (m_selection.sections.empty() || field.isEmpty()) {
        inform(this, QStringLiteral("Selecione a seção de dados e, na lista de campos, o campo que forma os grupos."));
        return;
    }
    ElementRef added;
    added.page = m_selection.page;
    added.sections = m_selection.sections;
    m_model->edit(QStringLiteral("Inserir grupo"), [&](Template &t) {
        DataSection *s = sectionAt(t, added);
        Group g;
        // For set "Amostra" and field "Lote", the group is named "GrupoLote", its condition is
        // "Amostra.Lote", and its header shows "[Amostra.Lote]" in bold.
        g.name = QStringLiteral("Grupo%1").arg(field);
        g.condition = QStringLiteral("%1.%2").arg(set, field);
        Band header;
        header.kind = BandKind::GroupHeader;
        header.height = 6;
        ReportObject o = newObject(ObjectKind::Text, t);
        o.name = unusedObjectName(t, field);
        o.text = QStringLiteral("[%1]").arg(g.condition);
        o.font.bold = true;
        header.objects.push_back(std::move(o));
        g.header = std::move(header);
        s->groups.push_back(std::move(g));
        // The new group is appended last and then selected.
        added.group = int(s->groups.size()) - 1;
    });
    select(added);
}

void ReportDesigner::addDataSection()
{
    // Only the data set matters here. A chosen field just names its set.
    const QString set = selectedDataSet();
    if (set.isEmpty()) {
        inform(this, QStringLiteral("Escolha na lista de campos o conjunto de dados da nova seção."));
        return;
    }
    ElementRef added;
    // The section goes at the end of the data list of the selection's page, or of the canvas's
    // page.
    added.page = std::max(0, m_selection.page >= 0 ? m_selection.page : m_canvas->page());
    m_model->edit(QStringLiteral("Inserir dados"), [&](Template &t) {
        PageTemplate *page = pageAt(t, added);
        DataSection d;
        d.name = set;
        d.dataSet = set;
        d.row.kind = BandKind::Row;
        // The section starts with a row band of height 5 and no objects, named after its data set.
        d.row.height = 5;
        page->data.push_back(std::move(d));
        added.sections = {int(page->data.size()) - 1};
    });
    select(added);
}

bool ReportDesigner::save()
{
    try {
        // A failing save throws ReportError. The message is shown and false is returned, so reject
        // keeps the dialog open.
        m_model->save();
        m_status->setText(QStringLiteral("Modelo gravado em %1").arg(m_model->path()));
        return true;
    } catch (const ReportError &e) {
        showError(this, e.text());
        return false;
    }
}

// Closing with changes asks whether to save. If the answer is yes and the save fails, the dialog
// stays open; if the answer is no, the changes are dropped.
void ReportDesigner::reject()
{
    if (m_model->isModified()) {
        if (confirm(this, QStringLiteral("O modelo foi alterado. Deseja gravar as alterações?")) && !save())
            return;
    }
    QDialog::reject();
}

} // namespace qv::ui
