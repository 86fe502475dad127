#pragma once
// TFrmAbrev: the fixed phrases of one exam, picked for result entry's
// current value. The panel shows the exam code; the grid lists the phrases
// ("DESCRIÇÃO") by phrase. Double click or Enter picks the phrase and
// closes; the exit image ("Sair") closes without a pick.
#include "data/results/abbreviations.h"
#include "ui/common/picker.h"

#include <optional>

namespace qv::ui {

class TFrmAbrev : public Picker {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "RESULTADO", DbError.
    TFrmAbrev(const data::Session &session, const QString &exam, QWidget *parent = nullptr);

    // The phrase picked, once the picker closed with one.
    const std::optional<data::results::Abbreviation> &picked() const { return m_picked; }

private:
    std::optional<data::results::Abbreviation> m_picked;
};

} // namespace qv::ui
