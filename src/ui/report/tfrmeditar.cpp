/*
 * Runs the template editor dialog. The constructor fills a tree of template groups from the
 * reports folder and tags each item with its group and entry indexes. Choosing an item shows that
 * entry's texts and loads its template. edit opens the ReportDesigner on the loaded template, or
 * on a blank one when the file is missing, and reloads the file when the designer closes. The
 * members m_path, m_loaded and the enabled state of "Editar" move together. An empty m_path means
 * there is nothing to edit. A set m_path with no m_loaded means the file was not found and can be
 * created.
 */
#include "ui/report/tfrmeditar.h"

#include "data/errors.h"
#include "report/reporterror.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/report/reportdesigner.h"
#include "documents/laboratorysample.h"
#include "documents/templatecatalog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Item data roles. Group rows carry EntryIndex -1, which entryClicked uses to tell them apart from
// documents.
enum Role { GroupIndex = Qt::UserRole, EntryIndex };

// A new template: an A4 page with a header and a footer to start from.
report::Template blankTemplate(const QString &name)
{
    report::Template t;
    t.name = name;
    report::PageTemplate page;
    page.name = QStringLiteral("Página 1");
    auto band = [](report::BandKind kind, double height) {
        report::Band b;
        b.kind = kind;
        b.height = height;
        return b;
    };
    // The header is 20 mm and the footer 10 mm high; the page's size and margins come from
    // PageTemplate's own defaults.
    page.pageHeader = band(report::BandKind::PageHeader, 20);
    page.pageFooter = band(report::BandKind::PageFooter, 10);
    t.pages.push_back(std::move(page));
    return t;
}

} // namespace

TFrmEditar::TFrmEditar(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("EDITOR DE LAUDOS E RELATÓRIOS"));
    setModal(true);
    resize(760, 560);

    auto *layout = new QHBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("documentos"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);

    auto *side = new QVBoxLayout;
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("rotulo"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("descricao"));
    m_description->setReadOnly(true);
    m_description->setFocusPolicy(Qt::NoFocus);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("arquivo"));
    m_file->setWordWrap(true);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_edit = new QPushButton(QStringLiteral("&Editar"), this);
    m_edit->setObjectName(QStringLiteral("editar"));
    m_edit->setEnabled(false);
    m_edit->setDefault(true); // Enter on a document opens it in the designer
    auto *close = new QPushButton(QStringLiteral("&Sair"), this);
    close->setObjectName(QStringLiteral("sair"));
    close->setAutoDefault(false);
    side->addWidget(m_label);
    side->addWidget(m_description, 1);
    side->addWidget(m_file);
    side->addWidget(m_edit);
    side->addStretch();
    side->addWidget(close);
    layout->addLayout(side, 1);
    setTabOrder(m_tree, m_edit);
    setTabOrder(m_edit, close);

    QString folder;
    // If reading the folder fails, `folder` stays empty and the tree is still built from whatever
    // templatesByUse returns for it.
    guarded(this, [&] { folder = m_context.reportsFolder(); });
    m_groups = documents::templatesByUse(folder);
    QTreeWidgetItem *firstDocument = nullptr;
    for (int g = 0; g < int(m_groups.size()); ++g) {
        auto *group = new QTreeWidgetItem(m_tree);
        group->setText(0, m_groups[size_t(g)].name);
        group->setData(0, GroupIndex, g);
        group->setData(0, EntryIndex, -1);
        for (int e = 0; e < int(m_groups[size_t(g)].entries.size()); ++e) {
            const documents::TemplateEntry &entry = m_groups[size_t(g)].entries[size_t(e)];
            auto *item = new QTreeWidgetItem(group);
            item->setText(0, entry.caption);
            item->setToolTip(0, entry.fileName);
            item->setData(0, GroupIndex, g);
            item->setData(0, EntryIndex, e);
            if (!firstDocument)
                firstDocument = item;
        }
    }
    m_tree->expandAll();
    // firstDocument is null when no group has entries. The signals below are connected only after
    // this call, so this selection loads nothing.
    m_tree->setCurrentItem(firstDocument); // highlighted; loaded only when chosen
    m_tree->setFocus();

    // A click, or moving to an entry with the keyboard, shows it.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on a new item has already loaded it through currentItemChanged, so m_shown skips
        // a second load. A click on the initially highlighted item, not yet shown, does load it.
        if (item != m_shown)
            entryClicked(item);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The current item becomes null when the tree loses it; there is nothing to show then.
        if (item)
            entryClicked(item);
    });
    connect(m_edit, &QPushButton::clicked, this, &TFrmEditar::edit);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmEditar::entryClicked(QTreeWidgetItem *item)
{
    // Set first so the click handler's comparison sees this item even if loading fails.
    m_shown = item;
    const documents::TemplateGroup &group = m_groups[size_t(item->data(0, GroupIndex).toInt())];
    const int index = item->data(0, EntryIndex).toInt();
    // A group row has no template, so everything about the last document is cleared and "Editar"
    // is disabled.
    if (index < 0) {
        m_label->setText(group.label);
        m_description->clear();
        m_file->clear();
        m_loaded.reset();
        m_path.clear();
        m_edit->setEnabled(false);
        return;
    }
    const documents::TemplateEntry &e = group.entries[size_t(index)];
    m_label->setText(e.label);
    m_description->setPlainText(e.description);
    // Kept so that a missing template can be created under the entry's caption (see blankTemplate
    // in edit).
    m_documentName = e.caption;
    loadDocument(e.fileName);
}

void TFrmEditar::loadDocument(const QString &fileName)
{
    // Cleared up front, so any early return below leaves nothing loaded and "Editar" disabled.
    m_loaded.reset();
    m_path.clear();
    m_edit->setEnabled(false);
    QString folder;
    if (!guarded(this, [&] { folder = m_context.reportsFolder(); }))
        return;
    const QString found = report::findTemplate(folder, fileName);
    if (found.isEmpty()) {
        // The folder and the file name are joined as they stand, with no separator added.
        m_path = folder + fileName;
        m_file->setText(QStringLiteral("Modelo não encontrado: %1").arg(m_path));
        m_edit->setEnabled(true); // "Editar" offers to create it
        return;
    }
    try {
        m_loaded = report::Template::load(found);
        m_path = found;
        m_file->setText(QStringLiteral("Arquivo: %1").arg(found));
        m_edit->setEnabled(true);
    } catch (const report::ReportError &e) {
        // On a read error, m_path stays empty, so "Editar" remains disabled and edit does nothing.
        m_file->setText(e.text());
        showError(this, e.text());
    }
}

void TFrmEditar::edit()
{
    if (m_path.isEmpty())
        return;
    if (!m_loaded) {
        if (!confirm(this, QStringLiteral("O modelo \"%1\" não existe. Deseja criar um modelo novo?").arg(m_path)))
            return;
    }
    documents::LaboratorySample laboratory;
    try {
        // A database failure is ignored and the default LaboratorySample is used.
        laboratory = documents::readLaboratorySample(m_context.db());
    } catch (const data::DbError &) {
        // the preview then shows sample data in place of the laboratory's
    }
    ReportDesigner designer(m_loaded ? *m_loaded : blankTemplate(m_documentName), m_path, laboratory, this);
    designer.exec();
    // the screen keeps what the file now holds
    try {
        // The file is reloaded only if it exists afterwards; a new template the designer never
        // saved leaves m_loaded empty. A reload error leaves the previous m_loaded in place and
        // shows the error text.
        if (QFileInfo::exists(m_path)) {
            m_loaded = report::Template::load(m_path);
            m_file->setText(QStringLiteral("Arquivo: %1").arg(m_path));
        }
    } catch (const report::ReportError &e) {
        m_file->setText(e.text());
    }
}

} // namespace qv::ui
