// quorvane-admin report: lays a template out over data sets from JSON files
// and writes the PDF, for template authors and scripts.
#include "command.h"

#include "documents/reportcommand.h"

static_assert(qv::documents::kReportUsageError == qv::admin::kUsageError);

QV_ADMIN_COMMAND("report", "MODELO SAIDA.pdf [--data NOME=ARQUIVO.json]... [--var NOME=VALOR]...",
                 "gera o PDF de um modelo de relatório com dados de arquivos JSON, sem abrir janela",
                 qv::documents::runReportCommand)
