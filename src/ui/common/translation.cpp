/*
 * Sets up the program's Portuguese (Brazil) texts. text maps each StandardText to a fixed string.
 * useApplicationDates rewrites the locale environment so that dates follow pt_BR. ChangeValues
 * sets the default locale and installs Qt's qtbase translation together with MissingQtTexts for
 * the file icon names.
 */
#include "ui/common/translation.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qv::ui {

QString TTraducao::text(StandardText which)
{
    switch (which) {
    case StandardText::WarningTitle: return QStringLiteral("Atenção");
    case StandardText::ErrorTitle: return QStringLiteral("Erro");
    case StandardText::InformationTitle: return QStringLiteral("Informação");
    case StandardText::ConfirmTitle: return QStringLiteral("Confirmar");
    case StandardText::Yes: return QStringLiteral("&Sim");
    case StandardText::No: return QStringLiteral("&Não");
    case StandardText::Ok: return QStringLiteral("OK");
    case StandardText::Cancel: return QStringLiteral("Cancelar");
    case StandardText::Help: return QStringLiteral("&Ajuda");
    case StandardText::HelpTitle: return QStringLiteral("Ajuda");
    case StandardText::Abort: return QStringLiteral("&Abortar");
    case StandardText::Retry: return QStringLiteral("&Repetir");
    case StandardText::Ignore: return QStringLiteral("&Ignorar");
    case StandardText::All: return QStringLiteral("&Tudo");
    case StandardText::NoToAll: return QStringLiteral("N&ao para Tudo");
    case StandardText::YesToAll: return QStringLiteral("Sim para &Tudo");
    case StandardText::Close: return QStringLiteral("&Fechar");
    }
    // Reached only for a value outside the enum, and gives an empty string.
    return {};
}

namespace {

// Texts of Qt's file dialogs that its Portuguese translation lacks.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is ever loaded into this translator, so it reports itself as non-empty.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Any other context gets an empty string, which Qt treats as untranslated and passes on to
        // the other translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> texts{
            {"Folder", QStringLiteral("Pasta")},    {"File", QStringLiteral("Arquivo")},
            {"%1 File", QStringLiteral("Arquivo %1")}, {"Drive", QStringLiteral("Unidade")},
            {"Shortcut", QStringLiteral("Atalho")}, {"Alias", QStringLiteral("Atalho")},
        };
        return texts.value(QByteArray(sourceText));
    }
};

} // namespace

void TTraducao::useApplicationDates()
{
    // LC_ALL would override LC_TIME: hand its value to the other categories.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        // Example: LC_ALL=en_US.UTF-8 with LC_NUMERIC unset gives LC_NUMERIC=en_US.UTF-8, while a
        // category that is already set keeps its own value.
        for (const char *category : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
            if (qEnvironmentVariableIsEmpty(category))
                qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "pt_BR.UTF-8");
}

void TTraducao::ChangeValues()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Parented to the application object, so the application object must already exist; the
    // translator is deleted at once when the load fails.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Qt asks the most recently installed translator first, so these few texts are looked up
    // before qtbase's.
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
}

} // namespace qv::ui
