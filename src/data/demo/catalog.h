#pragma once
// The demonstration laboratory's settings and registries: the laborato and
// codigos rows, collection posts, price tables and plans, the exam catalog
// with result layouts, groups, sections, materials, priorities,
// veterinarians, client companies, species and breeds, and three users.
#include <QSqlDatabase>
#include <QString>

namespace qv::data::demo {

// True when the database has no exam in its catalog.
bool catalogIsEmpty(const QSqlDatabase &db);

// Writes everything above in one transaction. reportsDir becomes the
// laboratory's reports folder (stored with a trailing "/"). Throws DbError.
void writeCatalog(const QSqlDatabase &db, const QString &reportsDir);

// The demonstration users: name, password (typed in capitals at the login)
// and the rights they hold.
struct DemoUser {
    const char *name;
    const char *password;
    const char *description;
};
inline constexpr DemoUser kDemoUsers[] = {
    {"ADMIN", "ADMIN", "todos os direitos"},
    {"RECEPCAO", "RECEPCAO", "requisições, orçamentos, caixa, convênios e veterinários"},
    {"BANCADA", "BANCADA", "resultados, exames e mapas de trabalho"},
};

} // namespace qv::data::demo
