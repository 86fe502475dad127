#include "ui/common/picker.h"

#include "data/sql.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace pickers {

namespace {

const QString kExamLabel = QStringLiteral("Nome do Exame");
const QString kExamHint = QStringLiteral("Selecione o Exame desejado usando o mouse e tecle ENTER");

} // namespace

PickerConfig exams(ExamCaller caller)
{
    PickerConfig s;
    s.table = QStringLiteral("exame");
    s.order = QStringLiteral("c_exame");
    s.searchField = QStringLiteral("NOME");
    s.keyField = QStringLiteral("C_EXAME");
    s.searchLabel = kExamLabel;
    s.hint = kExamHint;
    s.columns = {{QStringLiteral("C_EXAME"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")},
                 {QStringLiteral("C_SECAO"), QStringLiteral("SEÇÃO")}};
    if (caller == ExamCaller::Budget) {
        s.title = QStringLiteral("TABELA DE  EXAMES");
        return s;
    }
    s.title = QStringLiteral("T A B E L A  D E   E X A M E S");
    s.columns.push_back({QStringLiteral("VOLUME"), QStringLiteral("VOLUME")});
    s.columns.push_back({QStringLiteral("JEJUM"), QStringLiteral("JEJUM")});
    s.columns.push_back({QStringLiteral("MATERIAL"), QStringLiteral("MATERIAL")});
    s.multiSelect = true;
    return s;
}

PickerConfig veterinarians()
{
    PickerConfig s;
    s.title = QStringLiteral("S O L I C I T A N T E S");
    s.table = QStringLiteral("medico");
    s.order = QStringLiteral("nome");
    s.columns = {{QStringLiteral("C_MEDI"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")}};
    s.searchField = QStringLiteral("NOME");
    s.keyField = QStringLiteral("C_MEDI");
    s.searchLabel = QStringLiteral("Nome");
    s.hint = QStringLiteral("Selecione o Médico desejado e tecle \"ENTER\"");
    return s;
}

PickerConfig plans()
{
    PickerConfig s;
    s.title = QStringLiteral("C O N V Ê N I O S");
    s.table = QStringLiteral("convenio");
    s.order = QStringLiteral("nome");
    s.columns = {{QStringLiteral("C_CONV"), QStringLiteral("CÓDIGO")},
                 {QStringLiteral("NOME"), QStringLiteral("NOME")}};
    s.searchField = QStringLiteral("NOME");
    s.keyField = QStringLiteral("C_CONV");
    s.searchLabel = QStringLiteral("Convênio");
    s.hint = QStringLiteral("Selecione o Convênio desejado e tecle \"ENTER\"");
    return s;
}

} // namespace pickers

Picker::Picker(QSqlDatabase db, PickerConfig config, PickTarget target, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_target(std::move(target))
{
    setWindowTitle(m_config.title);
    const TitleBar titleBar = makeTitleBar(this, m_config.title);
    QHBoxLayout *bar = titleBar.layout;
    QToolButton *exit = titleBar.exit;

    m_list = new ListScreen(std::move(db), QStringLiteral("Select * from ") + m_config.table, m_config.columns,
                            m_config.searchField, m_config.keyField, this);
    m_list->grid()->horizontalHeader()->setStretchLastSection(true);
    if (m_config.multiSelect)
        m_list->grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(new QLabel(m_config.searchLabel, this));
    box->addWidget(m_list, 1);
    box->addWidget(new QLabel(m_config.hint, this));
    resize(640, 480);

    connect(exit, &QToolButton::clicked, this, &Picker::leave);
    connect(m_list, &ListScreen::openRequested, this, [this] { pickCurrent(); });

    m_list->reload(m_config.order);
    m_list->searchBox()->clear();
    m_list->searchBox()->setFocus();
}

std::optional<data::Record> Picker::choose(QSqlDatabase db, const PickerConfig &config, QWidget *parent)
{
    std::optional<data::Record> picked;
    guarded(parent, [&] {
        Picker picker(std::move(db), config, {[&](const data::Record &row) { picked = row; }, {}}, parent);
        picker.exec();
    });
    return picked;
}

std::optional<data::Record> currentRecord(const ListScreen &list)
{
    const auto *model = qobject_cast<const QSqlQueryModel *>(list.grid()->model());
    const QModelIndex current = list.grid()->currentIndex();
    if (!model || !current.isValid())
        return std::nullopt;
    const QSqlRecord rec = model->record(current.row());
    data::Record row;
    for (int i = 0; i < rec.count(); ++i) {
        QVariant v = rec.value(i);
        if (v.typeId() == QMetaType::QByteArray)
            v = data::text(v);
        row.insert(rec.fieldName(i).toUpper(), v);
    }
    return row;
}

bool Picker::pickCurrent()
{
    const std::optional<data::Record> row = currentRecord(*m_list);
    if (!row)
        return false;
    m_picked = true;
    m_list->searchBox()->clear();
    if (m_target.picked)
        m_target.picked(*row);
    accept();
    return true;
}

void Picker::leave()
{
    reject();
}

void Picker::done(int result)
{
    if (!m_finished) {
        m_finished = true;
        if (!m_picked && m_target.left)
            m_target.left();
    }
    QDialog::done(result);
}

} // namespace qv::ui
