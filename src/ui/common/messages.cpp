#include "ui/common/messages.h"

#include "data/errors.h"
#include "ui/common/translation.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv::ui {

namespace {

class BoxSink final : public MessageSink {
public:
    void show(QWidget *parent, MessageKind kind, const QString &text) override
    {
        QMessageBox box(parent);
        switch (kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(TTraducao::text(StandardText::InformationTitle));
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(TTraducao::text(StandardText::WarningTitle));
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(TTraducao::text(StandardText::ErrorTitle));
            break;
        }
        box.setText(text);
        box.addButton(TTraducao::text(StandardText::Ok), QMessageBox::AcceptRole);
        box.exec();
    }

    bool ask(QWidget *parent, const QString &text) override
    {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(TTraducao::text(StandardText::ConfirmTitle));
        box.setText(text);
        QPushButton *yes = box.addButton(TTraducao::text(StandardText::Yes), QMessageBox::YesRole);
        QPushButton *no = box.addButton(TTraducao::text(StandardText::No), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

BoxSink g_boxes;
MessageSink *g_sink = &g_boxes;

} // namespace

MessageSink &messages()
{
    return *g_sink;
}

void setMessageSink(MessageSink *sink)
{
    g_sink = sink ? sink : &g_boxes;
}

QString explainDbError(const QString &driverText)
{
    static const std::pair<const char *, const char *> known[] = {
        {"violation of PRIMARY or UNIQUE KEY constraint",
         "Já existe um registro com este código. Nada foi gravado: digite outro código."},
        {"violation of FOREIGN KEY constraint",
         "Este registro está em uso em outro cadastro. Nada foi gravado nem excluído."},
        {"string right truncation", "Um dos valores digitados é maior do que o campo permite. Nada foi gravado."},
        {"numeric overflow", "Um dos números digitados é grande demais para o campo. Nada foi gravado."},
        {"lock conflict", "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"update conflicts with concurrent update",
         "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"deadlock", "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"validation error for column", "Um campo obrigatório ficou vazio ou com valor inválido. Nada foi gravado."},
    };
    for (const auto &[english, portuguese] : known)
        if (driverText.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(portuguese);
    return driverText;
}

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const data::Refusal &r) {
        warn(parent, r.text());
    } catch (const data::DbError &e) {
        showError(parent, explainDbError(e.text()));
    }
    return false;
}

} // namespace qv::ui
