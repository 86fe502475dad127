/*
 * Registers the eight billing and statistics menu screens, pairing each with the figure mode that
 * the shared BillingForm shows. Opening any of them builds a modal form on the stack and runs it
 * inside guarded, so a throw from the constructor, such as AccessDenied without the right, is
 * handled there and does not escape the menu.
 */
#include "ui/billing/billingscreens.h"

#include "ui/billing/billingform.h"
#include "ui/common/messages.h"
#include "ui/common/screens.h"

namespace qv::ui {

void registerBillingScreens(ScreenRegistry &registry)
{
    using F = BillingForm::Figure;
    // The lambda captures figure by value because the initializer list is a temporary that is gone
    // once registration ends, long before a screen is opened.
    for (const auto &[screen, figure] : {std::pair{Screen::TMainForm, F::PerPlan},
                                         std::pair{Screen::TFrmDataConv1, F::General},
                                         std::pair{Screen::TMainForm1, F::PerPost},
                                         std::pair{Screen::TFrmDataConv2, F::PlanStatistics},
                                         std::pair{Screen::TFrmEstExame, F::Exams},
                                         std::pair{Screen::TFrmEstExameConv, F::ExamsPerPlan},
                                         std::pair{Screen::TFrmEstExameMed, F::ExamsPerVet},
                                         std::pair{Screen::TFrmEstPac, F::RequisitionsPerDay}})
        registry.add(screen, [figure](QWidget *parent, AppContext &context) {
            guarded(parent, [&] {
                // The form lives only while exec runs, so each opening of the screen starts from
                // empty boxes.
                BillingForm form(context, figure, parent);
                form.exec();
            });
        });
}

} // namespace qv::ui
