#include "ui/registries/registryscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/registries/companyforms.h"
#include "ui/registries/planforms.h"
#include "ui/registries/postforms.h"
#include "ui/registries/speciesforms.h"
#include "ui/registries/veterinarianforms.h"

namespace qv::ui {

namespace {

// Creates the form (its rights and queries checked on the way), shows it
// modally and frees it; a refusal or failure is shown instead.
template <class Form, class... Args> ScreenOpener modal(Args... args)
{
    return [=](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            Form form(args(context)..., parent);
            form.exec();
        });
    };
}

const data::Session &sessionOf(AppContext &context)
{
    return context.session();
}

QSqlDatabase dbOf(AppContext &context)
{
    return context.db();
}

} // namespace

void registerRegistryScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("TFrmTabelas"), modal<TFrmTabelas>(dbOf));
    registry.add(QStringLiteral("TFrmPosto"), modal<TFrmPosto>(dbOf));
    registry.add(QStringLiteral("TFrmConvenioVisual"), modal<TFrmConvenioVisual>(sessionOf));
    registry.add(QStringLiteral("TFrmMedicoVisual"), modal<TFrmMedicoVisual>(sessionOf));
    registry.add(QStringLiteral("TFrmEmpresaVisual"), modal<TFrmEmpresaVisual>(sessionOf));
    registry.add(QStringLiteral("TFrmEspecieVisual"), modal<TFrmEspecieVisual>(sessionOf));
    registry.add(QStringLiteral("TFrmMedico2"),
                 [](QWidget *parent, AppContext &context) { openQuickVeterinarian(parent, context.session()); });
    registry.add(QStringLiteral("TFrmConv2"),
                 [](QWidget *parent, AppContext &context) { openQuickPlan(parent, context.session()); });
}

} // namespace qv::ui
