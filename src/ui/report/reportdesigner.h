#pragma once
// The report designer: the template's pages, data sections, groups, bands
// and objects as a tree with a property editor; the page drawn with its
// bands, where objects are dragged into place and sized by their handles
// and kept inside their band; bands, groups and data sections added and
// removed from the tool bar; a list of the data sets and fields the template
// reads, a double click putting a field in the selected band; a live
// preview on the laboratory's data; the template's XML, editable; undo and
// redo of every change; "Gravar" writes the file back.
#include "documents/laboratorysample.h"
#include "report/dataset.h"
#include "report/template.h"
#include "ui/report/templatepath.h"

#include <QDialog>
#include <QPointF>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {

class DesignerCanvas;
class DesignerModel;
class DocumentViewer;
class PropertyPanel;
struct TemplateProperty;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // `path`: the template file "Gravar" writes. `laboratory`: the laboratory's
    // own rows for the preview (empty: sample data only).
    ReportDesigner(report::Template tpl, const QString &path, documents::LaboratorySample laboratory,
                   QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignerModel &model() { return *m_model; }
    DesignerCanvas *canvas() const { return m_canvas; }
    QTreeWidget *tree() const { return m_tree; }
    // Data sets (top level) and their fields, then "Variáveis" and the
    // variables the printing screen gives.
    QTreeWidget *fieldList() const { return m_fields; }
    PropertyPanel *properties() const { return m_properties; }
    DocumentViewer *preview() const { return m_preview; }
    QPlainTextEdit *xmlEditor() const { return m_xml; }
    QTabWidget *tabs() const { return m_tabs; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    const ElementRef &selection() const { return m_selection; }
    // Alinhar, mesmo tamanho, copiar and colar, as the tool bar does them.
    void alignLeft() { arrange(Arrange::Left); }
    void alignTop() { arrange(Arrange::Top); }
    void sameWidth() { arrange(Arrange::SameWidth); }
    void sameHeight() { arrange(Arrange::SameHeight); }
    void select(const ElementRef &ref);

    // "Gravar": writes the template to its file. False (the error shown) when
    // it cannot be written.
    bool save();
    // "Aplicar XML": reads the edited XML as the template. On an error the
    // message names the line, the cursor goes to it and nothing changes.
    bool applyXml();
    // Lays the template out again in the preview tab.
    void refreshPreview();

    // Closing with unsaved changes asks whether to save them first.
    void reject() override;

private:
    QWidget *buildPreviewTab();
    QWidget *buildXmlTab();
    void buildToolBar(QWidget *host);
    void onModelChanged();
    void rebuildTree();
    void showSelection();
    void showXml();
    void insertObject(report::ObjectKind kind);
    void removeObject();
    void rebuildFieldList();
    void insertField(QTreeWidgetItem *item);
    void insertFieldObject(const ElementRef &band, const QString &set, const QString &field, std::optional<QPointF> at);
    void addBand(BandSlot slot);
    void addGroup();
    void addDataSection();
    // Several objects selected (Ctrl+click): lined up by the selected one.
    enum class Arrange { Left, Top, SameWidth, SameHeight };
    void arrange(Arrange how);
    void copyObjects();
    // The expression builder on the selected object's text, bar code data or
    // picture file.
    void buildExpression();
    void pasteObjects();
    QString selectedDataSet(QString *field = nullptr) const;
    bool commitProperty(const TemplateProperty &property, const QVariant &value);
    void moveObject(const ElementRef &ref, const QRectF &rect);
    void moveObjects(const std::vector<std::pair<ElementRef, QRectF>> &moves);
    QString captionOf(const ElementRef &ref) const;

    DesignerModel *m_model = nullptr;
    documents::LaboratorySample m_laboratory;
    ElementRef m_selection;
    std::vector<report::ReportObject> m_clipboard;
    std::vector<ElementRef> m_treeRefs;

    QTreeWidget *m_tree = nullptr;
    QTreeWidget *m_fields = nullptr;
    PropertyPanel *m_properties = nullptr;
    QTabWidget *m_tabs = nullptr;
    DesignerCanvas *m_canvas = nullptr;
    QComboBox *m_pageBox = nullptr;
    DocumentViewer *m_preview = nullptr;
    QLabel *m_previewNote = nullptr;
    QTimer *m_previewTimer = nullptr;
    bool m_previewStale = true;
    QPlainTextEdit *m_xml = nullptr;
    QLabel *m_xmlError = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
};

} // namespace qv::ui
