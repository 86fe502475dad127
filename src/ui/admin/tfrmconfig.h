#pragma once
// "CONFIGURAÇÕES": the laboratory settings row on three pages, the logo and
// signature pictures (stored at once when chosen), the registration counter
// (TFrmRglab) and, once that screen is part of the build, the collection
// posts (TFrmPosto).
#include "data/settingsservice.h"
#include "ui/common/bindings.h"

#include <QDialog>
#include <QImage>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv::ui {

class AppContext;

class TFrmconfig : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied when the session lacks the right "CONFIGURACAO",
    // Refusal when the settings row is missing.
    explicit TFrmconfig(AppContext &context, QWidget *parent = nullptr, data::SecretBox secrets = data::SecretBox());

    QTabWidget *pages() const { return m_pages; }
    // The box of a column (QLineEdit, QPlainTextEdit, QComboBox or
    // QCheckBox), or nullptr.
    QWidget *box(const QString &column) const;
    QLabel *logoPreview() const { return m_logoPreview; }
    QLabel *signaturePreview() const { return m_signaturePreview; }
    // "Configurar Postos": nullptr while the collection posts screen is not
    // part of the build.
    QPushButton *postsButton() const { return m_posts; }
    QPushButton *rglabButton() const { return m_rglab; }
    QPushButton *saveButton() const { return m_save; }

    // "Gravar" (the same on every page): true when the row was written.
    bool save();
    // "Logomarca" / "Assinatura" after the picture dialog: shows the picture
    // and stores its path at once. False when the file is not a picture
    // (its error was shown; nothing stored).
    bool setPicture(data::Picture which, const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildFirstPage();
    QWidget *buildSecondPage();
    QWidget *buildThirdPage();
    enum class Letters { AsTyped, Lower, Upper };
    QLineEdit *text(const char *column, QWidget *parent, Letters letters = Letters::AsTyped);
    QLineEdit *secret(const char *column, QWidget *parent);
    void load();
    // The picture in a file, or nothing after the reader's error was shown.
    std::optional<QImage> readPicture(const QString &path);
    void showPicture(QLabel *preview, const QString &path);
    void choosePicture(data::Picture which);

    AppContext &m_context;
    data::SettingsService m_service;
    Bindings m_bindings;
    std::map<QString, QWidget *> m_boxes;
    std::map<QString, QLineEdit *> m_secrets;
    QSet<QString> m_secretsTyped;
    QTabWidget *m_pages;
    QCheckBox *m_useLogo = nullptr;
    QCheckBox *m_useSignature = nullptr;
    QLabel *m_logoPreview = nullptr;
    QLabel *m_signaturePreview = nullptr;
    QPushButton *m_posts = nullptr;
    QPushButton *m_rglab = nullptr;
    QPushButton *m_save = nullptr;
    // the focusable boxes and buttons in reading order, for Tab
    std::vector<QWidget *> m_chain;
};

} // namespace qv::ui
