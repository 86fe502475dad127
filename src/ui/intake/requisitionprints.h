#pragma once
// The requisition's documents, previewed from the reports folder: the
// protocol, the tube labels and the promissory note's panel.
#include <QFrame>
#include <QString>

#include <optional>

class QFormLayout;
class QLineEdit;
class QToolButton;

namespace qv::ui {
class AppContext;
class DateBox;
}

namespace qv::ui::intake {

// What the requisition screen remembers between the protocols it prints.
struct ProtocolState {
    QString lastDiscount; // vdesconto of the previous protocol (plan-billed requisitions print it again)
};

// Previews the protocol of the requisition ("frprotocolo.fr3", or
// "frprotocolo2.fr3" for the printer kind "Gráfica normal").
void printProtocol(QWidget *parent, AppContext &context, const QString &codigoInt, ProtocolState &state);
// Previews the requisition's tube labels ("fretiquetas.fr3").
void printLabels(QWidget *parent, AppContext &context, const QString &codigoInt);

// The boxes of a promissory note under their captions, as the requisition
// screen's panel and the list of notes show them.
QFormLayout *promissoryNoteForm(QWidget *number, QWidget *due, QWidget *value, QWidget *cpf, QWidget *city,
                                QWidget *address);

// The panel "Nota Promissória" of the requisition screen: shown by start(),
// hidden by its exit image.
//
// It shows the next note's number when it opens; "Gravar" writes the note
// (data::PromissoryService) and shows the number it took, which is the next
// one when another workstation saved a note meanwhile; then it asks
// "Deseja imprimir a Nota Promissória?". A saved note is not written again:
// "Gravar" waits for the next start(). "Imprimir" previews the note saved
// on the panel ("frpromo.fr3"). The exit image drops what was typed and
// hides the panel.
class PromissoryPanel : public QFrame {
    Q_OBJECT
public:
    PromissoryPanel(AppContext &context, QWidget *parent = nullptr);
    // Shows the panel for the requisition with a new note.
    void start(const QString &codigoInt);

    // The boxes and buttons, for the requisition screen's tab order and tests.
    QLineEdit *numberBox() const { return m_number; }
    DateBox *dueBox() const { return m_due; }
    QLineEdit *valueBox() const { return m_value; }
    QLineEdit *cpfBox() const { return m_cpf; }
    QLineEdit *cityBox() const { return m_city; }
    QLineEdit *addressBox() const { return m_address; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *exitButton() const { return m_exit; }
    // The number of the note saved since start(), if any.
    std::optional<qint64> savedNote() const { return m_saved; }

private:
    void save();
    void print();
    void preview();
    void leave();
    void clearBoxes();

    AppContext &m_context;
    QString m_codigoInt;
    std::optional<qint64> m_saved;
    QLineEdit *m_number;
    DateBox *m_due;
    QLineEdit *m_value;
    QLineEdit *m_cpf;
    QLineEdit *m_city;
    QLineEdit *m_address;
    QToolButton *m_save;
    QToolButton *m_print;
    QToolButton *m_exit;
};

} // namespace qv::ui::intake
