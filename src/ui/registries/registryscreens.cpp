/*
 * Registers an opener for each registry screen id. Most openers come from modal<Form>, which turns
 * each extractor into a constructor argument taken from the AppContext. Each opening builds a
 * fresh form, shows it modally and frees it. The two quick registrations call their own open
 * functions instead.
 */
#include "ui/registries/registryscreens.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"
#include "ui/registries/catalogregistryforms.h"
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
    // The extractors are captured by value. For example, modal<TFrmCatalogoVisual>(sessionOf,
    // catalog(Sections)) builds TFrmCatalogoVisual(context.session(), CatalogRegistry::Sections,
    // parent).
    return [=](QWidget *parent, AppContext &context) {
        guarded(parent, [&] {
            // The parent is always passed as the last constructor argument. A refusal thrown by
            // the constructor is shown by guarded, and then no form opens.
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
    registry.add(Screen::TFrmTabelas, modal<TFrmTabelas>(dbOf));
    registry.add(Screen::TFrmPosto, modal<TFrmPosto>(dbOf));
    registry.add(Screen::TFrmConvenioVisual, modal<TFrmConvenioVisual>(sessionOf));
    registry.add(Screen::TFrmMedicoVisual, modal<TFrmMedicoVisual>(sessionOf));
    registry.add(Screen::TFrmEmpresaVisual, modal<TFrmEmpresaVisual>(sessionOf));
    registry.add(Screen::TFrmEspecieVisual, modal<TFrmEspecieVisual>(sessionOf));
    // Makes an extractor that ignores the context and always returns the same catalog kind.
    const auto catalog = [](CatalogRegistry kind) { return [kind](AppContext &) { return kind; }; };
    registry.add(Screen::TFrmSecaoVisual, modal<TFrmCatalogoVisual>(sessionOf, catalog(CatalogRegistry::Sections)));
    registry.add(Screen::TFrmMaterialVisual, modal<TFrmCatalogoVisual>(sessionOf, catalog(CatalogRegistry::Materials)));
    registry.add(Screen::TFrmPrioridadeVisual,
                 modal<TFrmCatalogoVisual>(sessionOf, catalog(CatalogRegistry::Priorities)));
    registry.add(Screen::TFrmAbrevVisual,
                 modal<TFrmCatalogoVisual>(sessionOf, catalog(CatalogRegistry::Abbreviations)));
    // openQuickVeterinarian and openQuickPlan take the session directly and build their own
    // editor.
    registry.add(Screen::TFrmMedico2,
                 [](QWidget *parent, AppContext &context) { openQuickVeterinarian(parent, context.session()); });
    registry.add(Screen::TFrmConv2,
                 [](QWidget *parent, AppContext &context) { openQuickPlan(parent, context.session()); });
}

} // namespace qv::ui
