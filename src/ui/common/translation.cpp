#include "ui/common/translation.h"

#include <QCoreApplication>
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
    return {};
}

void TTraducao::ChangeValues()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace qv::ui
