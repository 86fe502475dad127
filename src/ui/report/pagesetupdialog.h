#pragma once
// "Configurar página" of the print preview: the paper, its orientation and
// the margins a result print is printed with. Works with or without a
// printer installed (printing to a PDF file too).
#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace qv::ui {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout &start, QWidget *parent = nullptr);

    // The layout chosen (millimetres).
    QPageLayout layout() const;

    // At least this much of the paper stays inside the margins each way.
    static constexpr double kMinPrintableMm = 20;

    void accept() override;

private:
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QLabel *m_problem = nullptr;
    QPageSize m_startSize;
};

} // namespace qv::ui
