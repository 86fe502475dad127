#pragma once
// A fresh database with a user holding the stock right ("FATURAMENTO" by
// default) and helpers that write products, suppliers and entries as a test
// states them.
#include "dbfixture.h"

#include "ui/common/appcontext.h"

#include "data/session.h"
#include "data/sql.h"
#include "data/stock/stock.h"

#include <QStringList>
#include <memory>

namespace qvtest {

class StockLab {
public:
    // The user "ANA" holds the rights named, and the context is logged in
    // as ANA.
    explicit StockLab(const QStringList &rights = {"FATURAMENTO"}) : context(t.database())
    {
        run("insert into senhas (usuario, senha) values ('ANA', 'x')");
        for (const QString &r : rights)
            qv::data::execDirect(db(), "update senhas set " + r + " = 'S' where usuario = 'ANA'");
        context.setUser(QStringLiteral("ANA"));
    }

    QSqlDatabase db() const { return t.db(); }
    const qv::data::Session &session() const { return context.session(); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }
    // The laboratory's reports folder: the templates shipped with the system.
    void useShippedReports()
    {
        run("update laborato set relatorios = :v", {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        context.rereadSettings();
    }

    double stockOf(const QVariant &product) const
    {
        return value("select estoque from estoque where cod_produto = :v", {{":v", product}}).toDouble();
    }

    // A product written straight to the table, with the stock given.
    QVariant product(const QString &name, double stock = 0, std::optional<double> minimum = std::nullopt,
                     const QString &category = QStringLiteral("REAGENTES"))
    {
        qv::data::Binds b{{":n", name}, {":c", category}, {":e", stock},
                          {":m", minimum ? QVariant(*minimum) : QVariant(QMetaType(QMetaType::Double))}};
        QSqlQuery q = qv::data::exec(db(),
                                     "insert into estoque (produto, categoria, estoque, estoque_min, unidade) "
                                     "values (:n, :c, :e, :m, 'UN') returning cod_produto",
                                     b);
        q.next();
        return q.value(0);
    }

    QVariant supplier(const QString &name)
    {
        QSqlQuery q = qv::data::exec(db(), "insert into fornecedor (nome) values (:n) returning cod_fornecedor",
                                     {{":n", name}});
        q.next();
        return q.value(0);
    }

    // An entry through the service.
    QVariant receive(const QVariant &product, double quantity, const QString &lot, const QDate &expiry,
                     double price = 1.0, const QDate &date = QDate(2026, 1, 10))
    {
        qv::data::stock::Entry e;
        e.date = date;
        e.product = product;
        e.lot = lot;
        e.expiry = expiry;
        e.quantity = quantity;
        e.unitPrice = price;
        return qv::data::stock::StockService(session()).saveEntry(e);
    }

    TempDatabase t;
    qv::ui::AppContext context;
};

} // namespace qvtest
