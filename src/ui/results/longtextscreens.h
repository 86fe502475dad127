#pragma once
// What result entry opens for the exam chosen in its "Exames" drop-down:
// the long-text editor ("Laudos Longos") and the abbreviation picker (a
// double click on a value box, or its pop-up "Abreviatura").
//
// Both are modal and need the right "RESULTADO"; a refused right or a
// database failure is shown to the user and nothing else happens.
#include <QString>

#include <optional>

class QWidget;

namespace qv::ui {

class AppContext;

// "Laudos Longos": opens TFrmLongos on the requisition's line of `exam`
// and returns when it closes; the long text is stored by the editor itself
// ("Gabarito", "Gravar", "Imprimir Laudo"). Does nothing when `exam` is
// empty (no exam chosen). When the requisition has no line of that exam,
// says so and opens nothing.
void openLongText(QWidget *parent, AppContext &context, const QString &codigoInt, const QString &exam);

// The abbreviation picker (TFrmAbrev) for `exam`: the phrase picked
// (abrev.DESCRICAO, at most 35 characters), or nothing when the picker was
// closed without a pick. The caller puts the phrase into its current
// result row's value (RESULTADO) and stores that row the way a typed value
// is stored, so its reference check runs; this call writes nothing.
std::optional<QString> chooseAbbreviation(QWidget *parent, AppContext &context, const QString &exam);

} // namespace qv::ui
