/*
 * Reads the mail settings when the options carry a mail, then builds the document from the reports
 * folder through the caller's binder. Report, mail-settings, database and out-of-memory errors
 * each end in the error box and a false result before any dialog opens. Only a fully made document
 * reaches the modal preview.
 */
#include "ui/report/reportpreview.h"

#include "data/errors.h"
#include "report/reporterror.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/report/previewdialog.h"

#include <new>

namespace qv::ui {

bool previewReport(QWidget *parent, AppContext &context, const QString &fileName, const ReportBinder &bind,
                   const PreviewOptions &options)
{
    std::optional<documents::MailSettings> mail;
    report::Document document;
    try {
        // the e-mail settings are checked before the template is even read
        if (options.mail)
            mail = documents::readMailSettings(context.settings());
        document = documents::makeDocument(context.reportsFolder(), fileName, bind);
    } catch (const report::ReportError &e) {
        showError(parent, e.text());
        return false;
    } catch (const documents::MailSettingsError &e) {
        showError(parent, e.text());
        return false;
    } catch (const data::DbError &e) {
        showError(parent, e.text());
        return false;
    } catch (const std::bad_alloc &) {
        showError(parent, QStringLiteral("Memória insuficiente para preparar o relatório \"%1\".").arg(fileName));
        return false;
    }
    // The document and mail settings move into the dialog. True is returned once the preview
    // closes, whatever was done in it.
    PreviewDialog dialog(std::move(document), options, std::move(mail), parent);
    dialog.exec();
    return true;
}

} // namespace qv::ui
