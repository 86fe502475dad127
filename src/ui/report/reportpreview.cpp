#include "ui/report/reportpreview.h"

#include "data/errors.h"
#include "report/reporterror.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/report/mailsettings.h"
#include "ui/report/previewdialog.h"

namespace qv::ui {

bool previewReport(QWidget *parent, AppContext &context, const QString &fileName, const ReportBinder &bind,
                   const PreviewOptions &options)
{
    std::optional<MailSettings> mail;
    report::Document document;
    try {
        // the e-mail settings are checked before the template is even read
        if (options.mail)
            mail = readMailSettings(context.settings());
        report::ReportEngine engine(report::Template::loadFromFolder(context.reportsFolder(), fileName));
        if (bind)
            bind(engine);
        document = engine.layout();
    } catch (const report::ReportError &e) {
        showError(parent, e.text());
        return false;
    } catch (const MailSettingsError &e) {
        showError(parent, e.text());
        return false;
    } catch (const data::DbError &e) {
        showError(parent, e.text());
        return false;
    }
    if (document.pageCount() == 0) {
        showError(parent, QStringLiteral("O relatório \"%1\" não gerou nenhuma página.").arg(fileName));
        return false;
    }
    PreviewDialog dialog(std::move(document), options, std::move(mail), parent);
    dialog.exec();
    return true;
}

} // namespace qv::ui
