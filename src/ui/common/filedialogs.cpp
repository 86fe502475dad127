/*
 * Builds Qt's own file dialog with Portuguese labels, both for opening an existing file and for
 * choosing a file to save. withFilterSuffix reads the endings from a filter's "*.ext" patterns.
 * chooseFileToSave uses them twice: as the dialog's default suffix while it runs, and on the path
 * it returns.
 */
#include "ui/common/filedialogs.h"

#include "ui/common/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv::ui {

void portugueseFileDialog(QFileDialog &dialog)
{
    // Custom label texts only show in Qt's own dialog, so the native one is turned off before they
    // are set.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Arquivos do tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    portugueseFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString withFilterSuffix(const QString &path, const QString &filter)
{
    // Example: for filter "Planilhas (*.xlsx *.xls)", "dados" becomes "dados.xlsx" and "dados.XLS"
    // is kept, since the match ignores case; a filter with no "*.ext" leaves the path unchanged.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QString first;
    for (auto it = pattern.globalMatch(filter); it.hasNext();) {
        const QString suffix = it.next().captured(1);
        if (path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
            return path;
        if (first.isEmpty())
            first = suffix;
    }
    return first.isEmpty() ? path : path + u'.' + first;
}

QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested, const QString &filters)
{
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    portugueseFileDialog(dialog);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    const QFileInfo offered(suggested);
    if (offered.isDir()) {
        dialog.setDirectory(suggested);
    } else {
        dialog.setDirectory(offered.absolutePath());
        dialog.selectFile(offered.fileName());
    }
    // a name typed with no ending gets the chosen filter's before the
    // dialog checks whether it exists
    auto followFilter = [&dialog](const QString &filter) {
        // On an empty path the result is ".xlsx", and mid(1) drops the dot to give "xlsx"; a
        // filter without an ending clears the default suffix.
        dialog.setDefaultSuffix(withFilterSuffix(QString(), filter).mid(1));
    };
    followFilter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    // The dialog checked for an existing file under the name as typed, so a path extended here is
    // confirmed again; declining returns empty, as a cancel does.
    const QString path = withFilterSuffix(chosen, dialog.selectedNameFilter());
    if (path != chosen && QFileInfo::exists(path)
        && !confirm(parent, QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(path))))
        return {};
    return path;
}

} // namespace qv::ui
