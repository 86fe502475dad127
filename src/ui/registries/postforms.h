#pragma once
// The collection posts (TFrmPosto), opened by the laboratory settings'
// "Configurar Postos".
#include "ui/registries/registryeditor.h"

#include <QSqlDatabase>

namespace qv::ui {

// "P O S T O S": one post at a time, with the full record toolbar.
class TFrmPosto : public RegistryEditor {
    Q_OBJECT
public:
    explicit TFrmPosto(QSqlDatabase db, QWidget *parent = nullptr);
};

} // namespace qv::ui
