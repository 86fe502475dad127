/*
 * A dialog for the paper, orientation and four margins, starting from a given layout. layout()
 * builds a millimetre QPageLayout from the controls. accept closes the dialog only when the
 * margins leave at least kMinPrintableMm of paper each way; otherwise it shows a message and stays
 * open. A starting paper that matches none of the listed sizes becomes an extra entry tagged -1,
 * and m_startSize keeps it so that layout() can return that paper.
 */
#include "ui/report/pagesetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

struct Paper {
    QPageSize::PageSizeId id;
    const char *caption;
};

// Each combo entry stores the Qt page size id as an int, which layout() turns back into a
// QPageSize.
constexpr Paper kPapers[] = {{QPageSize::A4, "A4 (210 x 297 mm)"},
                             {QPageSize::A5, "A5 (148 x 210 mm)"},
                             {QPageSize::Letter, "Carta (216 x 279 mm)"},
                             {QPageSize::Legal, "Ofício (216 x 356 mm)"}};

} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout &start, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configurar página"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("papel"));
    for (const Paper &p : kPapers)
        m_paper->addItem(QString::fromUtf8(p.caption), int(p.id));
    // a paper of the report's own size that is none of the above is kept
    const QPageSize startSize = start.pageSize();
    // Matching is by page size id, so a paper given only by its dimensions matches none of the
    // entries and gets the extra entry.
    int index = m_paper->findData(int(startSize.id()));
    if (index < 0) {
        const QSizeF mm = startSize.size(QPageSize::Millimeter);
        // Dimensions are rounded to whole millimetres in the caption, for example "Do relatório
        // (100 x 150 mm)".
        m_paper->addItem(QStringLiteral("Do relatório (%1 x %2 mm)").arg(mm.width(), 0, 'f', 0).arg(mm.height(), 0, 'f', 0),
                         -1);
        index = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(index);
    form->addRow(QStringLiteral("Papel:"), m_paper);

    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientacao"));
    m_orientation->addItem(QStringLiteral("Retrato"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("Paisagem"), int(QPageLayout::Landscape));
    // Any orientation other than landscape selects the portrait entry.
    m_orientation->setCurrentIndex(start.orientation() == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("Orientação:"), m_orientation);

    const QMarginsF margins = start.margins(QPageLayout::Millimeter);
    // The order is left, top, right, bottom. It fills m_margins 0 to 3 and matches the QMarginsF
    // argument order in layout() and the index pairs used in accept.
    const double values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    const char *names[4] = {"margemEsquerda", "margemSuperior", "margemDireita", "margemInferior"};
    const char *captions[4] = {"Margem esquerda:", "Margem superior:", "Margem direita:", "Margem inferior:"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        m_margins[i]->setObjectName(QLatin1String(names[i]));
        // Margins are limited to 0 to 100 mm, so a larger starting margin is shown clamped to 100.
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setSuffix(QStringLiteral(" mm"));
        m_margins[i]->setValue(values[i]);
        form->addRow(QString::fromUtf8(captions[i]), m_margins[i]);
    }

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problema"));
    m_problem->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Read by layout() when the extra entry (data -1) is chosen.
    m_startSize = startSize;
}

QPageLayout PageSetupDialog::layout() const
{
    const int id = m_paper->currentData().toInt();
    // Data -1 selects the starting paper, and any other value is a standard size id.
    const QPageSize size = id < 0 ? m_startSize : QPageSize(QPageSize::PageSizeId(id));
    return QPageLayout(size, QPageLayout::Orientation(m_orientation->currentData().toInt()),
                       QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                                 m_margins[3]->value()),
                       QPageLayout::Millimeter);
}

void PageSetupDialog::accept()
{
    const QPageLayout chosen = layout();
    // fullRect already follows the chosen orientation, so width and height are the sides of the
    // paper as it will be printed.
    const QSizeF paper = chosen.fullRect(QPageLayout::Millimeter).size();
    const double width = paper.width() - m_margins[0]->value() - m_margins[2]->value();
    const double height = paper.height() - m_margins[1]->value() - m_margins[3]->value();
    // For A4 portrait (210 mm wide) with margins of 100 left and 95 right, 15 mm remain, which is
    // under 20, so the dialog stays open.
    if (width < kMinPrintableMm || height < kMinPrintableMm) {
        m_problem->setText(QStringLiteral("As margens não deixam espaço para imprimir neste papel."));
        m_problem->show();
        return;
    }
    QDialog::accept();
}

} // namespace qv::ui
