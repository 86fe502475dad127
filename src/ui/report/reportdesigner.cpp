#include "ui/report/reportdesigner.h"

#include "report/reporterror.h"
#include "ui/common/messages.h"
#include "ui/report/designercanvas.h"
#include "ui/report/designerdata.h"
#include "ui/report/designermodel.h"
#include "ui/report/documentviewer.h"
#include "ui/report/propertypanel.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace qv::ui {

using namespace report;

namespace {

constexpr int kPreviewDelayMs = 400;
enum Tab { DrawingTab, PreviewTab, XmlTab };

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

ReportDesigner::ReportDesigner(Template tpl, const QString &path, std::shared_ptr<const DataSet> laboratory,
                               QWidget *parent)
    : QDialog(parent), m_model(new DesignerModel(std::move(tpl), path, this)), m_laboratory(std::move(laboratory))
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);

    auto *layout = new QVBoxLayout(this);
    auto *toolHost = new QWidget(this);
    layout->addWidget(toolHost);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("estrutura"));
    m_tree->setHeaderLabel(QStringLiteral("Estrutura do modelo"));
    m_properties = new PropertyPanel(left);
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
    split->setSizes({320, 880});
    layout->addWidget(split, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("situacao"));
    layout->addWidget(m_status);

    buildToolBar(toolHost);

    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(kPreviewDelayMs);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);

    connect(m_model, &DesignerModel::changed, this, &ReportDesigner::onModelChanged);
    connect(m_model->undoStack(), &QUndoStack::cleanChanged, this, [this] { onModelChanged(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            select(m_treeRefs[size_t(item->data(0, Qt::UserRole).toInt())]);
    });
    connect(m_canvas, &DesignerCanvas::selected, this, &ReportDesigner::select);
    connect(m_canvas, &DesignerCanvas::geometryEdited, this, &ReportDesigner::moveObject);
    connect(m_pageBox, &QComboBox::activated, this, [this](int page) {
        ElementRef ref;
        ref.page = page;
        select(ref);
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == PreviewTab && m_previewStale)
            refreshPreview();
    });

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
    add(QStringLiteral("excluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir o objeto selecionado"),
        [this] { removeObject(); });
    auto *del = new QShortcut(QKeySequence::Delete, m_canvas, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ReportDesigner::removeObject);
    bar->addSeparator();
    add(QStringLiteral("fechar"), QStringLiteral("Fechar"), QStringLiteral("Fechar o editor"), [this] { reject(); });
}

QWidget *ReportDesigner::buildPreviewTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_previewNote = new QLabel(page);
    m_previewNote->setObjectName(QStringLiteral("notaVisualizacao"));
    m_previewNote->setWordWrap(true);
    layout->addWidget(m_previewNote);
    m_preview = new DocumentViewer(page);
    layout->addWidget(m_preview, 1);
    return page;
}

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
        m_xml->document()->setModified(false);
        showXml();
    });
    return page;
}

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
    setWindowTitle(QStringLiteral("Editor de relatório - %1%2")
                       .arg(QFileInfo(m_model->path()).fileName(), m_model->isModified() ? QStringLiteral(" *") : QString()));
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->clear();
        for (int p = 0; p < int(t.pages.size()); ++p)
            m_pageBox->addItem(QStringLiteral("Página %1: %2").arg(p + 1).arg(t.pages[size_t(p)].name));
        m_pageBox->setVisible(t.pages.size() > 1);
    }
    rebuildTree();
    const int page = m_selection.page >= 0 ? m_selection.page : std::max(0, m_canvas->page());
    m_canvas->showTemplate(t, std::min(page, int(t.pages.size()) - 1));
    showSelection();
    showXml();
    m_previewStale = true;
    if (m_tabs->currentIndex() == PreviewTab)
        m_previewTimer->start();
}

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
        item->setData(0, Qt::UserRole, int(m_treeRefs.size()));
        m_treeRefs.push_back(e.ref);
        parents.push_back(item);
    }
    m_tree->expandAll();
}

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
        m_pageBox->setCurrentIndex(m_canvas->page());
    }
    m_canvas->select(m_selection);
    m_properties->showProperties(m_model->current(), m_selection, captionOf(m_selection));
}

QString ReportDesigner::captionOf(const ElementRef &ref) const
{
    for (const OutlineEntry &e : outline(m_model->current()))
        if (e.ref == ref)
            return e.caption;
    return {};
}

void ReportDesigner::showXml()
{
    if (m_xml->document()->isModified())
        return; // edits not applied yet stay
    m_xml->setPlainText(QString::fromUtf8(m_model->current().toXml()));
    m_xml->document()->setModified(false);
    m_xml->setExtraSelections({});
    m_xmlError->clear();
}

bool ReportDesigner::applyXml()
{
    try {
        Template t = Template::fromXml(m_xml->toPlainText().toUtf8(), m_model->path());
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
    m_previewTimer->stop();
    m_previewStale = false;
    DesignPreview p = designPreview(m_model->current(), m_laboratory);
    m_previewNote->setText(p.error.isEmpty() ? p.note : QStringLiteral("Não foi possível montar o relatório: ") + p.error);
    m_previewNote->setStyleSheet(p.error.isEmpty() ? QString() : QStringLiteral("QLabel { color: #b00000; }"));
    m_preview->setDocument(std::move(p.document));
}

bool ReportDesigner::commitProperty(const TemplateProperty &property, const QVariant &value)
{
    QString error;
    const bool ok = m_model->edit(QStringLiteral("Alterar %1").arg(property.label),
                                  [&](Template &t) { property.set(t, value); }, &error);
    if (!ok)
        showError(this, error);
    return ok;
}

void ReportDesigner::moveObject(const ElementRef &ref, const QRectF &rect)
{
    const ReportObject *o = objectAt(m_model->current(), ref);
    if (!o)
        return;
    const bool resized = rect.width() != o->width || rect.height() != o->height;
    QString error;
    const bool ok = m_model->edit(resized ? QStringLiteral("Redimensionar %1").arg(o->name)
                                          : QStringLiteral("Mover %1").arg(o->name),
                                  [&](Template &t) {
                                      ReportObject *target = objectAt(t, ref);
                                      target->x = rect.x();
                                      target->y = rect.y();
                                      target->width = rect.width();
                                      target->height = rect.height();
                                  },
                                  &error);
    if (!ok) {
        showError(this, error);
        onModelChanged(); // puts the object back where it was
    }
}

void ReportDesigner::insertObject(ObjectKind kind)
{
    ElementRef band = m_selection.bandRef();
    if (m_selection.kind() == ElementRef::Kind::Section) {
        band.band = BandSlot::Row;
    }
    if (!bandAt(m_model->current(), band)) {
        inform(this, QStringLiteral("Selecione uma banda para inserir o objeto."));
        return;
    }
    ElementRef added = band;
    m_model->edit(QStringLiteral("Inserir objeto"), [&](Template &t) {
        Band *b = bandAt(t, band);
        b->objects.push_back(newObject(kind, t));
        added.object = int(b->objects.size()) - 1;
    });
    select(added);
}

void ReportDesigner::removeObject()
{
    if (m_selection.kind() != ElementRef::Kind::Object) {
        inform(this, QStringLiteral("Selecione um objeto para excluir."));
        return;
    }
    const ElementRef target = m_selection;
    m_selection = target.bandRef();
    m_model->edit(QStringLiteral("Excluir objeto"), [&](Template &t) {
        Band *b = bandAt(t, target);
        b->objects.erase(b->objects.begin() + target.object);
    });
}

bool ReportDesigner::save()
{
    try {
        m_model->save();
        m_status->setText(QStringLiteral("Modelo gravado em %1").arg(m_model->path()));
        return true;
    } catch (const ReportError &e) {
        showError(this, e.text());
        return false;
    }
}

void ReportDesigner::reject()
{
    if (m_model->isModified()) {
        if (confirm(this, QStringLiteral("O modelo foi alterado. Deseja gravar as alterações?")) && !save())
            return;
    }
    QDialog::reject();
}

} // namespace qv::ui
