#pragma once
// The logged-in user and its rights row of `senhas`.
//
// A right is granted only by the text "S" in its column; "N", null, a lower
// case "s" or anything else denies, and so does a missing row. Services test
// rights through require(), so a denied action fails even when a screen
// forgot to hide its button.
#include "data/connection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace qv::data {

// The right columns of `senhas`, in the users form's order.
namespace right {
inline constexpr const char *Cadastro = "CADASTRO";
inline constexpr const char *Orcamento = "ORCAMENTO";
inline constexpr const char *Resultado = "RESULTADO";
inline constexpr const char *Exames = "EXAMES";
inline constexpr const char *Profissionais = "PROFISSIONAIS";
inline constexpr const char *Convenio = "CONVENIO";
inline constexpr const char *Caixa = "CAIXA";
inline constexpr const char *Mapas = "MAPAS";
inline constexpr const char *Faturamento = "FATURAMENTO";
inline constexpr const char *Configuracao = "CONFIGURACAO";
inline constexpr const char *Postos = "POSTOS";
inline constexpr const char *Internet = "INTERNET";
inline constexpr const char *Senhas = "SENHAS";
inline constexpr const char *Logs = "LOGS";
inline constexpr const char *ExcluirCaixa = "EXCLUIR_CAIXA";
inline constexpr const char *LibResultado = "LIB_RESULTADO";
} // namespace right

// Raised by a service when the current user lacks the right for an action.
class AccessDenied : public Refusal {
public:
    explicit AccessDenied(const QString &message = QStringLiteral("Usuário sem acesso a esta função!"))
        : Refusal(message) {}
};

class Session {
public:
    Session(QSqlDatabase db, QString user);

    QSqlDatabase db() const { return m_db; }
    const QString &user() const { return m_user; }

    // Re-reads the rights row ("Select * from senhas where usuario = :vusuario").
    void refreshRights();
    bool has(const char *rightColumn) const;
    // Throws AccessDenied unless has(rightColumn); `message` replaces the
    // standard text where an action has its own.
    void require(const char *rightColumn, const QString &message = QString()) const;

private:
    QSqlDatabase m_db;
    QString m_user;
    bool m_found = false;
    QHash<QString, QString> m_rights;
};

} // namespace qv::data
