/*
 * Builds the exit screen: a maximised, frameless, translucent dialog with a fixed-size panel on it
 * that holds a read-only message and two buttons. The close button accepts and the back arrow
 * rejects, and the caller acts on that result. No layout places the panel on the dialog, so
 * centrePanel puts it in the middle by hand whenever the dialog is shown or resized.
 */
#include "ui/shell/tfrmfim.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmFim::TFrmFim(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // An opacity of 240/255, about 0.94, so the window behind shows faintly through.
    setWindowOpacity(240.0 / 255.0);
    setWindowState(Qt::WindowMaximized);

    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    // The fixed size gives centrePanel a known width and height to subtract.
    m_panel->setFixedSize(520, 230);
    auto *smile = new QLabel(QStringLiteral(":)"), m_panel);
    QFont big = smile->font();
    big.setPointSize(36);
    big.setBold(true);
    smile->setFont(big);
    auto *heading = new QLabel(QStringLiteral("Seu procedimento"), m_panel);
    m_text = new QPlainTextEdit(m_panel);
    m_text->setReadOnly(true);
    m_close = new QToolButton(m_panel);
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_close->setIconSize(QSize(40, 40));
    m_return = new QToolButton(m_panel);
    m_return->setToolTip(QStringLiteral("Cancelar e retornar"));
    m_return->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_return->setIconSize(QSize(40, 40));

    auto *top = new QHBoxLayout;
    top->addWidget(smile);
    top->addWidget(heading, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_return);
    buttons->addWidget(m_close);
    auto *box = new QVBoxLayout(m_panel);
    box->addLayout(top);
    box->addWidget(m_text);
    box->addLayout(buttons);

    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_return, &QToolButton::clicked, this, &QDialog::reject);
}

void TFrmFim::setMessage(const QString &text)
{
    m_text->setPlainText(text);
}

QString TFrmFim::message() const
{
    return m_text->toPlainText();
}

void TFrmFim::centrePanel()
{
    // Half the spare room on each axis. On 1366×768 the panel goes to x = (1366 − 520) / 2 = 423
    // and y = (768 − 230) / 2 = 269; on a dialog smaller than the panel the offsets become
    // negative.
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

void TFrmFim::showEvent(QShowEvent *event)
{
    // The base handling runs first, then the panel is placed against the dialog's size at that
    // moment.
    QDialog::showEvent(event);
    centrePanel();
}

void TFrmFim::resizeEvent(QResizeEvent *event)
{
    // A later change of size, such as the maximising taking effect, arrives here, so the panel
    // stays centred.
    QDialog::resizeEvent(event);
    centrePanel();
}

} // namespace qv::ui
