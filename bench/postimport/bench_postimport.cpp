// The central laboratory importing a collection post's requisition file of
// 10,000 requisitions (three exam lines each, their empty result rows made
// from the exams' layouts), measured in the same run against writing the
// same rows by plain prepared inserts in one transaction (goal: ratio <= 2).
// Each side starts from its own scratch embedded database, copied from one
// made for the run.
//   bench_postimport [--requisitions N]
#include "core/exchange/postrequisitions.h"
#include "data/connection.h"
#include "data/exchange/postexchange.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qv;
using core::exchange::PostExamLine;
using core::exchange::PostRequisition;
using core::exchange::RequisitionFile;

namespace {

// Ten exams with 1 to 10 layout lines each.
void writeCatalog(const QSqlDatabase &db)
{
    // The code 'QV' matches the codnet that makeFile gives every requisition, and the post '02'
    // matches the file's post and each requisition's lab. The user BENCH is the one the import's
    // session opens with below.
    data::exec(db, QStringLiteral("update laborato set codnet = 'QV'"));
    data::exec(db, QStringLiteral("insert into senhas (usuario, postos) values ('BENCH', 'S')"));
    data::exec(db, QStringLiteral("insert into posto (co_posto, no_posto) values ('02', 'POSTO')"));
    // Exam En gets n layout lines named LINHA1 to LINHAn, so E01 has one and E10 has ten: 55
    // define rows in all. The line name is also bound as variavel.
    for (int e = 1; e <= 10; ++e) {
        const QString code = QStringLiteral("E%1").arg(e, 2, 10, QLatin1Char('0'));
        data::exec(db, QStringLiteral("insert into exame (c_exame, nome) values (:c, :n)"),
                   {{":c", code}, {":n", QStringLiteral("EXAME %1").arg(e)}});
        for (int l = 1; l <= e; ++l)
            data::exec(db,
                       QStringLiteral("insert into define (c_exame, define, unidade, normal, lim, lsm, aparece, tipo, "
                                      "variavel) values (:c, :d, 'mg/dL', '70 a 99', 70, 99, 1, 'N', :d)"),
                       {{":c", code}, {":d", QStringLiteral("LINHA%1").arg(l)}});
    }
}

// The file's header is fixed, and each of the count requisitions gets three exam lines whose codes
// exist in the catalog.
RequisitionFile makeFile(int count)
{
    RequisitionFile f;
    f.data = QDate(2026, 3, 6);
    f.hora = QTime(14, 0);
    f.posto = QStringLiteral("02");
    for (int i = 1; i <= count; ++i) {
        PostRequisition r;
        r.codnet = QStringLiteral("QV");
        r.lab = QStringLiteral("02");
        // For example, i = 7 gives "02-0000000007", and cpaciente2 keeps its last ten characters,
        // "0000000007".
        r.codigoint = QStringLiteral("02-%1").arg(i, 10, 10, QLatin1Char('0'));
        r.cpaciente = QStringLiteral("QV%1").arg(i, 6, 10, QLatin1Char('0'));
        r.cpaciente2 = r.codigoint.right(10);
        // i % 5 runs from 0 to 4, so registration dates cycle over 1 to 5 March, and each exam
        // line below takes its requisition's date.
        r.dcadastro = QDate(2026, 3, 1).addDays(i % 5);
        r.horario = QStringLiteral("09:30");
        r.nome = QStringLiteral("ANIMAL %1").arg(i);
        r.sexo = QStringLiteral("F");
        r.datanasc = QDate(2020, 1, 1).addDays(i % 900);
        r.nomedico = QStringLiteral("DRA. CONCEICAO");
        r.preco = 63.75;
        r.pago = QStringLiteral("SIM");
        r.endereco = QStringLiteral("RUA DAS FLORES, %1").arg(i);
        r.cidade = QStringLiteral("BELO HORIZONTE");
        r.nousuario = QStringLiteral("ANA");
        for (int k = 0; k < 3; ++k) {
            PostExamLine e;
            e.cpaciente = r.cpaciente;
            e.codigoint = r.codigoint;
            // The offsets 0, 3 and 6 differ mod 10, so a requisition's three exams are distinct.
            // For example, i = 1 gives E02, E05 and E08.
            const int exam = (i + k * 3) % 10 + 1;
            e.cexame = QStringLiteral("E%1").arg(exam, 2, 10, QLatin1Char('0'));
            e.descricao = QStringLiteral("EXAME %1").arg(exam);
            e.valor = 21.25;
            e.us = 1;
            e.data = r.dcadastro;
            r.exames.push_back(e);
        }
        f.requisitions.push_back(std::move(r));
    }
    return f;
}

// The same rows as the import writes, by plain prepared inserts.
void plainInserts(const QSqlDatabase &db, const RequisitionFile &file)
{
    // Layout columns are kept per exam code, as the ten values after c_exame in controle order.
    // These are the same values the import copies into each empty result row.
    QHash<QString, std::vector<QVariantList>> layouts;
    QSqlQuery d = data::exec(db, QStringLiteral("select c_exame, unidade, texto, normal, lim, lsm, aparece, controle, "
                                                "tipo, variavel, formula from define order by c_exame, controle"));
    while (d.next()) {
        QVariantList v;
        for (int i = 1; i < 11; ++i)
            v << d.value(i);
        layouts[d.value(0).toString()].push_back(v);
    }
    // All rows go in under one transaction, committed only after the last insert. Any failed
    // insert stops the run through qFatal.
    data::Transaction t(db);
    {
        // Each statement is prepared once and re-executed per row: p writes paciente, l writes
        // resultdia and r writes result.
        QSqlQuery p(db), l(db), r(db);
        p.prepare(QStringLiteral(
            "insert into paciente (codnet, lab, paciente, d_cadastro, c_paciente, codigo_int, no_usuario, horario, "
            "c_conv, d_conv, nome, sexo, data_nasc, idt, crm, no_medico, senha, idade, fone, fone1, preco, sinal, us, "
            "desconto, acresc, saldo, matricula, titular, t_exame, faturado, endereco, bairro, cidade, uf, cep, "
            "internet, pago, medicamentos, diabetico, psa, sus, labpardini, envpardini, transp) values "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        l.prepare(QStringLiteral("insert into resultdia (paciente, lab, codigo_int, c_exame, descricao, valor, us, data, "
                                 "c_secao, c_conv, c_medico, campo4, longo, tabela, pardini) values "
                                 "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        r.prepare(QStringLiteral("insert into result (codigo_int, paciente, c_exame, extenso, unidade, texto, normal, "
                                 "lim, lsm, aparece, controle, tipo, variavel, formula, data) values "
                                 "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Values are bound by position, so each list must hold exactly as many values as its
        // statement has placeholders: 44, 15 and 15.
        auto run = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                qFatal("insert failed");
        };
        // An empty string is written as NULL rather than as an empty text.
        auto txt = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        for (const PostRequisition &x : file.requisitions) {
            // Dates are written as midnight timestamps, and transp is always "NAO".
            run(p, {txt(x.codnet), txt(x.lab), txt(x.cpaciente), QDateTime(x.dcadastro, QTime(0, 0)), txt(x.cpaciente2),
                    txt(x.codigoint), txt(x.nousuario), txt(x.horario), txt(x.cconv), txt(x.dconv), txt(x.nome),
                    txt(x.sexo), QDateTime(x.datanasc, QTime(0, 0)), txt(x.idt), txt(x.crm), txt(x.nomedico),
                    txt(x.senha), txt(x.idade), txt(x.fone), txt(x.fone1), x.preco, x.sinal, x.us, x.desconto,
                    x.acresc, x.saldo, txt(x.matricula), txt(x.titular), x.texame, txt(x.faturado), txt(x.endereco),
                    txt(x.bairro), txt(x.cidade), txt(x.uf), txt(x.cep), txt(x.internet), txt(x.pago),
                    txt(x.medicamentos), txt(x.diabetico), txt(x.psa), txt(x.sus), txt(x.labpardini),
                    txt(x.envpardini), QStringLiteral("NAO")});
            for (const PostExamLine &e : x.exames) {
                run(l, {txt(e.cpaciente), txt(x.lab), txt(e.codigoint), txt(e.cexame), txt(e.descricao), e.valor,
                        e.us, e.data, txt(e.csecao), txt(e.cconv), txt(e.cmedico), txt(e.campo4), txt(e.longo),
                        txt(e.tabela), txt(e.pardini)});
                // One result row is written per layout line of the exam: four leading values, the
                // ten layout values and the exam date, 15 in all. An exam code with no layout gets
                // an empty list from value(), so it writes no result rows.
                for (const QVariantList &v : layouts.value(e.cexame))
                    run(r, QVariantList{x.codigoint, txt(e.cpaciente), e.cexame, txt(e.descricao)} + v.mid(0, 10)
                               + QVariantList{e.data});
            }
        }
    }
    t.commit();
}

// The table name is concatenated into the SQL, so it is only given literal names here.
qint64 count(const QSqlDatabase &db, const char *table)
{
    return data::scalar(db, QStringLiteral("select count(*) from ") + QLatin1String(table)).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int requisitions = 10000;
    const QStringList args = app.arguments();
    // The bound i + 1 < size means "--requisitions" needs a following value. A non-numeric value
    // converts to 0 and is rejected below.
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--requisitions"))
            requisitions = args[i + 1].toInt();
    if (requisitions <= 0) {
        out << "uso: bench_postimport [--requisitions N]\n";
        // Exit code 64 is the usage-error code.
        return 64;
    }

    // The temporary directory and every database file made in it are removed when dir goes out of
    // scope at exit.
    QTemporaryDir dir;
    data::ConnectionSettings base;
    base.path = dir.filePath(QStringLiteral("base.fdb"));
    data::schema::create(base);
    {
        // The inner scope closes this connection before scratch copies the base file.
        data::Database db(QStringLiteral("bench-postimport-base"));
        db.open(base);
        writeCatalog(db.handle());
    }
    // Each side gets its own copy of the base with the same catalog and user, under a distinct
    // name. QFile::copy does not overwrite an existing file.
    auto scratch = [&](const char *name) {
        data::ConnectionSettings s;
        s.path = dir.filePath(QLatin1String(name));
        QFile::copy(base.path, s.path);
        return s;
    };

    const RequisitionFile file = makeFile(requisitions);
    // bytes is not const because QBuffer takes a pointer to a modifiable QByteArray.
    QByteArray bytes = core::exchange::writeRequisitionFile(file);
    out << "Arquivo do posto: " << requisitions << " requisições, " << bytes.size() / 1024 << " KiB\n";

    data::Database plainDb(QStringLiteral("bench-postimport-plain"));
    plainDb.open(scratch("plain.fdb"));
    QElapsedTimer timer;
    // Only the inserts are timed; opening the database is not included.
    timer.start();
    plainInserts(plainDb.handle(), file);
    const double plainMs = double(timer.nsecsElapsed()) / 1e6;

    data::Database importDb(QStringLiteral("bench-postimport-import"));
    importDb.open(scratch("import.fdb"));
    data::Session session(importDb.handle(), QStringLiteral("BENCH"));
    // The session's rights are read for BENCH before the import uses them.
    session.refreshRights();
    data::exchange::PostExchange exchange(session);
    // Each call opens a fresh read-only buffer over the same bytes, so both imports read the whole
    // file from its start. The timer restarts after the buffer is opened, so only the import
    // itself is timed.
    auto importOnce = [&] {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        timer.restart();
        exchange.importRequisitions(QStringLiteral("02"), buffer);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    const double importMs = importOnce();
    // The second import goes into the same database with the same file. Because the counts below
    // must still equal the plain side, the check passes only if this import adds no rows.
    const double againMs = importOnce();

    // The first table whose row count differs from the plain side ends the run with exit code 1.
    for (const char *table : {"paciente", "resultdia", "result"})
        if (count(plainDb.handle(), table) != count(importDb.handle(), table)) {
            out << "As tabelas diferem em " << table << ".\n";
            return 1;
        }
    out << "Linhas: " << count(importDb.handle(), "paciente") << " requisições, "
        << count(importDb.handle(), "resultdia") << " exames, " << count(importDb.handle(), "result")
        << " resultados\n";
    out << QStringLiteral("Inserções simples numa transação: %1 ms\n").arg(plainMs, 0, 'f', 0);
    // Ratio is import time over plain time. For example, 1800 ms against 1000 ms prints 1.80,
    // within the goal of 2.
    out << QStringLiteral("Importação do arquivo (leitura, conferência, gravação): %1 ms  razão %2 (meta ≤ 2)\n")
               .arg(importMs, 0, 'f', 0)
               .arg(importMs / plainMs, 0, 'f', 2);
    out << QStringLiteral("O mesmo arquivo importado de novo: %1 ms  razão %2\n")
               .arg(againMs, 0, 'f', 0)
               .arg(againMs / plainMs, 0, 'f', 2);
    return 0;
}
