/*
 * Implements the long-text and abbreviation entry points. Both run their dialog inside guarded, so
 * a Refusal or database error thrown inside becomes a message and the call ends without a result.
 */
#include "ui/results/longtextscreens.h"

#include "data/results/longtexts.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/results/tfrmabrev.h"
#include "ui/results/tfrmlongos.h"

namespace qv::ui {

void openLongText(QWidget *parent, AppContext &context, const QString &codigoInt, const QString &exam)
{
    if (exam.isEmpty())
        return;
    guarded(parent, [&] {
        const std::optional<data::results::LongTextLine> line =
            data::results::LongTextService(context.session()).line(codigoInt, exam);
        // Thrown as a Refusal so that guarded shows the message and no editor opens.
        if (!line)
            throw data::Refusal(QStringLiteral("O exame %1 não está na requisição %2.").arg(exam, codigoInt));
        TFrmLongos editor(context, *line, parent);
        editor.exec();
    });
}

std::optional<QString> chooseAbbreviation(QWidget *parent, AppContext &context, const QString &exam)
{
    std::optional<QString> phrase;
    guarded(parent, [&] {
        TFrmAbrev picker(context.session(), exam, parent);
        picker.exec();
        // phrase stays empty when the picker closes without a pick or when guarded caught a
        // failure.
        if (picker.picked())
            phrase = picker.picked()->description;
    });
    return phrase;
}

} // namespace qv::ui
