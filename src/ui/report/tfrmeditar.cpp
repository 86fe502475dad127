#include "ui/report/tfrmeditar.h"

#include "data/errors.h"
#include "report/reporterror.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/report/reportdesigner.h"
#include "documents/laboratorysample.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

struct DocumentEntry {
    const char *entry;
    const char *file; // nullptr for a group
    const char *label;
    const char *description;
};

// The documents the screen offers, group by group, as the laboratory knows
// them. Some entries share a template, and a few templates of the printing
// screens are not listed.
constexpr DocumentEntry kDocuments[] = {
    {"Laudos", nullptr, "Imprimir Laudos", nullptr},
    {"Todos os laudos por paciente", "frlaudos.fr3", "Nome do arquivo: Imprimir laudo", "Imprimir laudos de um paciente."},
    {"Todos os pacientes do dia", "frtodos.fr3", "Nome do arquivo: Imprimir todos",
     "Imprimir todos os pacientes de um dia."},
    {"Laudo por exames selecionados", "Frlaudos3.fr3", "Nome do arquivo: Imprimir Selecionados",
     "Imprimir laudos selecionados de um paciente."},
    {"Laudo exame único 1", "Frlaudo1.fr3", "Nome do arquivo: Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por paciente."},
    {"Laudo exame único 2", "Frlaudo1ex.fr3", "Nome do arquivo: Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por exame."},
    {"Todos os laudos por paciente - Com Assinatura", "frlaudos_ass.fr3", "Nome do arquivo: Imprimir laudo",
     "Imprimir laudos de um paciente com assinatura."},
    {"Todos os pacientes do dia - Com Assinatura", "frtodos_ass.fr3", "Nome do arquivo: Imprimir todos",
     "Imprimir todos os pacientes de um dia com assinatura."},
    {"Laudo por exames selecionados - Com Assinatura", "Frlaudos3_ass.fr3", "Nome do arquivo: Imprimir Selecionados",
     "Imprimir laudos selecionados de um paciente com assinatura."},
    {"Laudo exame único 1 - Com Assinatura", "Frlaudo1_ass.fr3", "Nome do arquivo: Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por paciente com assinatura."},
    {"Laudo exame único 2 - Com Assinatura", "Frlaudo1ex_ass.fr3", "Nome do arquivo: Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por exame com assinatura."},
    {"Faturamento e Estatísticas", nullptr, "Faturamento e Estatísticas", nullptr},
    {"Faturamento por Convênio", "FrFatconvenios.fr3", "Nome do arquivo: Fat. por Convênios",
     "Imprimir faturamento por Convênios"},
    {"Faturamento Geral", "Frfatura_geral.fr3", "Nome do arquivo: Fat. Geral", "Imprimir faturamento Geral"},
    {"Estatística por Posto", "Frlaudo1ex_ass.fr3", "Nome do arquivo: Estat. por Posto",
     "Imprimir estatística por Posto."},
    {"Estatística por Convênio", "FrEstatConv.fr3", "Nome do arquivo: Estat. por Convênio",
     "Imprimir estatísticas por Convênios."},
    {"Estatística por Exames", "FrPorExames.fr3", "Nome do arquivo: Estat. por Exames",
     "Imprimir estatísticas por Exames."},
    {"Estatística por Paciente x Dia", "FrPacxDia.fr3", "Nome do arquivo: Estat. Pac. x Dia",
     "Imprimir estatísticas Paciente x Dia."},
    {"Listagem de Exames", "FrListaExames.fr3", "Nome do arquivo: Listagem por Exames", "Imprimir listagem por Exames."},
    {"Controle de Logs", "Frlogs.fr3", "Nome do arquivo: Controle de Logs", "Imprimir Controle de Logs."},
    {"Mapa de Trabalho - 1", "Frpac.fr3", "Nome do arquivo: Mapa - Por Paciente",
     "Imprimir mapa de produção por paciente."},
    {"Mapa de Trabalho - 2", "FrEspDia.fr3", "Nome do arquivo: Mapa - Especial por dia",
     "Imprimir mapa de produção - Especial por dia."},
    {"Mapa de Trabalho - 3", "FrPorExames.fr3", "Nome do arquivo: Mapa - Por Exames",
     "Imprimir mapa de produção - Por exames."},
    {"Mapa de Trabalho - 4", "FrPorSecao.fr3", "Nome do arquivo: Mapa - Por Seção",
     "Imprimir mapa de produção - Por seção."},
    {"Mapa de Trabalho - 5", "FrPacxDia.fr3", "Nome do arquivo: Mapa - Por PxD",
     "Imprimir mapa de produção paciente x Dia."},
    {"Orçamento", nullptr, "Orçamento", nullptr},
    {"Orçamento", "FrOrcam.fr3", "Nome do arquivo: Imprimir Orçamento", "Imprimir orçamento do paciente."},
    {"Protocolo", nullptr, "Protocolo", nullptr},
    {"Protocolo", "FrProtocolo.fr3", "Nome do arquivo: Imprimir Protocolo", "Imprimir o protocolo do paciente."},
    {"Etiqueta", "FrEtiquetas.fr3", "Nome do arquivo: Imprimir Etiqueta", "Imprimir a etiqueta para tubo."},
    {"Caixa", nullptr, "Caixa", nullptr},
    {"Caixa Resumido", "FrCaixa_res.fr3", "Nome do arquivo: Caixa Resumido", "Imprimir o caixa resumido."},
    {"Caixa Detalhado", "FrCaixa.fr3", "Nome do arquivo: Caixa Detalhado", "Imprimir o caixa detalhado."},
};

enum Role { EntryIndex = Qt::UserRole };

const DocumentEntry &entryOf(const QTreeWidgetItem *item)
{
    return kDocuments[item->data(0, EntryIndex).toInt()];
}

// A new template: an A4 page with a header and a footer to start from.
report::Template blankTemplate(const QString &name)
{
    report::Template t;
    t.name = name;
    report::PageTemplate page;
    page.name = QStringLiteral("Página 1");
    auto band = [](report::BandKind kind, double height) {
        report::Band b;
        b.kind = kind;
        b.height = height;
        return b;
    };
    page.pageHeader = band(report::BandKind::PageHeader, 20);
    page.pageFooter = band(report::BandKind::PageFooter, 10);
    t.pages.push_back(std::move(page));
    return t;
}

} // namespace

TFrmEditar::TFrmEditar(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("EDITOR DE LAUDOS E RELATÓRIOS"));
    setModal(true);
    resize(720, 520);

    auto *layout = new QHBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("documentos"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);

    auto *side = new QVBoxLayout;
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("rotulo"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("descricao"));
    m_description->setReadOnly(true);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("arquivo"));
    m_file->setWordWrap(true);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_edit = new QPushButton(QStringLiteral("Editar"), this);
    m_edit->setObjectName(QStringLiteral("editar"));
    m_edit->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Sair"), this);
    close->setObjectName(QStringLiteral("sair"));
    side->addWidget(m_label);
    side->addWidget(m_description, 1);
    side->addWidget(m_file);
    side->addWidget(m_edit);
    side->addStretch();
    side->addWidget(close);
    layout->addLayout(side, 1);

    QTreeWidgetItem *group = nullptr;
    QTreeWidgetItem *firstDocument = nullptr;
    for (int i = 0; i < int(std::size(kDocuments)); ++i) {
        const DocumentEntry &e = kDocuments[i];
        QTreeWidgetItem *item = e.file ? new QTreeWidgetItem(group) : new QTreeWidgetItem(m_tree);
        item->setText(0, QString::fromUtf8(e.entry));
        item->setData(0, EntryIndex, i);
        if (!e.file)
            group = item;
        else if (!firstDocument)
            firstDocument = item;
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(firstDocument); // highlighted; loaded only when clicked

    connect(m_tree, &QTreeWidget::itemClicked, this, &TFrmEditar::entryClicked);
    connect(m_edit, &QPushButton::clicked, this, &TFrmEditar::edit);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmEditar::entryClicked(QTreeWidgetItem *item)
{
    const DocumentEntry &e = entryOf(item);
    m_label->setText(QString::fromUtf8(e.label));
    if (!e.file) {
        m_description->clear();
        return;
    }
    m_description->setPlainText(QString::fromUtf8(e.description));
    m_documentName = QString::fromUtf8(e.entry);
    loadDocument(QString::fromUtf8(e.file));
}

void TFrmEditar::loadDocument(const QString &fileName)
{
    m_loaded.reset();
    m_path.clear();
    m_edit->setEnabled(false);
    QString folder;
    if (!guarded(this, [&] { folder = m_context.reportsFolder(); }))
        return;
    const QString found = report::findTemplate(folder, fileName);
    if (found.isEmpty()) {
        m_path = folder + fileName;
        m_file->setText(QStringLiteral("Modelo não encontrado: %1").arg(m_path));
        m_edit->setEnabled(true); // "Editar" offers to create it
        return;
    }
    try {
        m_loaded = report::Template::load(found);
        m_path = found;
        m_file->setText(QStringLiteral("Arquivo: %1").arg(found));
        m_edit->setEnabled(true);
    } catch (const report::ReportError &e) {
        m_file->setText(e.text());
        showError(this, e.text());
    }
}

void TFrmEditar::edit()
{
    if (m_path.isEmpty())
        return;
    if (!m_loaded) {
        if (!confirm(this, QStringLiteral("O modelo \"%1\" não existe. Deseja criar um modelo novo?").arg(m_path)))
            return;
    }
    documents::LaboratorySample laboratory;
    try {
        laboratory = documents::readLaboratorySample(m_context.db());
    } catch (const data::DbError &) {
        // the preview then shows sample data in place of the laboratory's
    }
    ReportDesigner designer(m_loaded ? *m_loaded : blankTemplate(m_documentName), m_path, laboratory, this);
    designer.exec();
    // the screen keeps what the file now holds
    try {
        if (QFileInfo::exists(m_path)) {
            m_loaded = report::Template::load(m_path);
            m_file->setText(QStringLiteral("Arquivo: %1").arg(m_path));
        }
    } catch (const report::ReportError &e) {
        m_file->setText(e.text());
    }
}

} // namespace qv::ui
