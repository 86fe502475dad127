/*
 * Builds the collection-posts editor from a three-row field table, with the full toolbar and a
 * fixed delete question. The form starts on its first record.
 */
#include "ui/registries/postforms.h"

#include "data/registries/posts.h"

namespace qv::ui {

TFrmPosto::TFrmPosto(QSqlDatabase db, QWidget *parent)
    : RegistryEditor(QStringLiteral("P O S T O S"),
                     std::make_unique<data::registries::PostService>(std::move(db)),
                     {
                         {"CO_POSTO", QStringLiteral("Código")},
                         {"NO_POSTO", QStringLiteral("Descrição")},
                         // the last requisition number issued: a whole number
                         {"CO_PACIENT", QStringLiteral("Numeração"), FieldKind::Number, {}, {}, {}, 0, /*decimals*/ 0},
                     },
                     EditorMode{}, parent)
{
    // The question ignores the record, so it is the same for every post.
    setDeleteQuestion(
        [](const data::Record &) { return QStringLiteral("Você tem certeza que deseja Excluir este POSTO?"); });
    start();
}

} // namespace qv::ui
