// quorvane-admin formula: tries a result layout's formula with sample values.
#include "command.h"

#include "core/formula/formulacommand.h"

static_assert(qv::core::kFormulaUsageError == qv::admin::kUsageError);

QV_ADMIN_COMMAND("formula", "[--locale NOME] \"FÓRMULA\" [NOME=VALOR ...]",
                 "calcula a fórmula com os valores dados, como o lançamento de resultados a gravaria",
                 qv::core::runFormulaCommand)
