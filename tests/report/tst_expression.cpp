// The expression language, through the engine: each case is printed by a
// text object of a one-band template, so parsing, binding, evaluation and
// display formatting are all on the way.
#include "fixture.h"
#include "testregistry.h"

#include "report/reporterror.h"

#include <QTest>

using namespace qv::report;

class ExpressionTest : public QObject {
    Q_OBJECT

    // The text object stands on line 4 of the template.
    static Document run(const QString &expression)
    {
        const QString xml = QStringLiteral("<report version=\"1\">\n<page>\n<reportTitle height=\"20\">\n"
                                           "<text x=\"0\" y=\"0\" width=\"190\" height=\"20\" text=\"%1\"/>\n"
                                           "</reportTitle>\n</page>\n</report>\n")
                                .arg(QString(expression).toHtmlEscaped());
        ReportEngine engine(qvtest::templateOf(xml, QStringLiteral("expr.fr3")));
        engine.setDataSet(QStringLiteral("d"),
                          qvtest::table({"N", "X", "S", "E", "T", "DT", "LIM"},
                                        {{7, 2.5, QStringLiteral("abc"), QVariant(), QStringLiteral(" 12,5 "),
                                          QDate(2024, 3, 5), 10.0}}));
        engine.setVariable(QStringLiteral("v"), QStringLiteral("valor"));
        engine.setVariableExpression(QStringLiteral("vq"), ReportEngine::quoted(QStringLiteral("d'água")));
        engine.setVariableExpression(QStringLiteral("vn"), QStringLiteral("d.N * 2"));
        return engine.layout();
    }

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *expression, const char *expected) {
            QTest::newRow(expression) << QString::fromUtf8(expression) << QString::fromUtf8(expected);
        };
        // arithmetic and precedence
        row("[1 + 2 * 3]", "7");
        row("[(1 + 2) * 3]", "9");
        row("[7 / 2]", "3,5");
        row("[-d.N + 1]", "-6");
        row("[d.X * 2]", "5");
        row("[d.X]", "2,5");
        row("[2 - 3 - 4]", "-5");
        // text
        row("['a' + 'b']", "ab");
        row("['n=' + d.N]", "n=7");
        row("[d.S & 1]", "abc1");
        row("['it''s']", "it's");
        row("Nome: [d.\"S\"]!", "Nome: abc!");
        row("[[literal]", "[literal]");
        row("[upper('ação')] [lower('ABC')] [trim('  x ')]", "AÇÃO abc x");
        // comparison and logic
        row("[d.N > 5 and d.S = 'abc']", "Sim");
        row("[not (d.N > 5) or false]", "Não");
        row("[3 = 3.0]", "Sim");
        row("[1 <> 2]", "Sim");
        row("[d.E = '']", "Sim");
        row("[d.E < 1]", "Não");
        row("[d.E > 1]", "Não");
        row("[d.T > 9]", "Sim");
        row("[toNumber(d.T) > d.LIM]", "Sim");
        row("[d.DT < d.DT]", "Não");
        // functions
        row("[if(d.N > 5, 'grande', 'pequeno')]", "grande");
        row("[if(d.E > 5, 1 / 0, 'curto')]", "curto");
        row("[isEmpty(d.E)] [isEmpty(' ')] [isEmpty(d.S)]", "Sim Sim Não");
        row("[isNumber(d.T)] [isNumber('1,2,3')] [isNumber('abc')] [isNumber(d.E)]", "Sim Não Não Não");
        row("[toNumber(d.T) * 2]", "25");
        // a value that is not a number reads as empty instead of stopping the report
        row("[isEmpty(toNumber('abc'))] [toNumber('abc')]x", "Sim x");
        row("[formatNumber(1234.5, '#,##0.00')]", "1.234,50");
        row("[formatNumber(1234567.891, '###0.00')]", "1234567,89");
        row("[formatNumber(0.5, '0.0')] [formatNumber(-2, '#,##0.00')] [formatNumber(-0.001, '0.00')]",
            "0,5 -2,00 0,00");
        row("[formatNumber(3, 'R$ 0.00 reais')]", "R$ 3,00 reais");
        row("[formatDate(d.DT, 'dd/MM/yyyy')]", "05/03/2024");
        row("[formatDate(d.DT, 'd ''de'' MMMM ''de'' yyyy')]", "5 de março de 2024");
        row("[d.DT]", "05/03/2024");
        // variables: plain and quoted literal, and an expression over a field
        row("[v] [vq] [vn]", "valor d'água 14");
        // case of names does not matter
        row("[D.n + IF(TRUE, 1, 2)]", "8");
    }

    void values()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        const Document doc = run(expression);
        QCOMPARE(doc.pageTexts(0).join(u'\n'), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        auto row = [](const char *expression, const char *message) {
            QTest::newRow(expression) << QString::fromUtf8(expression) << QString::fromUtf8(message);
        };
        // syntax, found when the template is read
        row("[1 +]", "expressão incompleta");
        row("[(1 + 2]", "falta \")\"");
        row("['abc]", "apóstrofo");
        row("[1 $ 2]", "caractere inesperado \"$\"");
        row("[nada(1)]", "função desconhecida \"nada\"");
        row("[if(1, 2)]", "a função \"if\" espera 3");
        row("texto [d.N", "falta \"]\"");
        row("[]", "expressão vazia");
        // names, found when the data is bound
        row("[x.S]", "conjunto de dados desconhecido \"x\"");
        row("[d.NADA]", "campo desconhecido \"NADA\" no conjunto de dados \"d\"");
        row("[semnome]", "variável desconhecida \"semnome\"");
        // values, found while laying out
        row("[1 / 0]", "divisão por zero");
        row("['a' - 1]", "valor não numérico: \"a\"");
        row("[d.S and true]", "valor lógico esperado, encontrado \"abc\"");
        // overflow is refused like a division by zero, never printed as "inf"
        row("[100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 * 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000]",
            "fora do intervalo");
    }

    // Absurdly deep expressions end in a message naming the limit, never in a
    // stack overflow: nested parentheses, a chain of "not", a long sum.
    void nestingLimit_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("parênteses") << u'[' + QString(10000, u'(') + u'1' + QString(10000, u')') + u']';
        QTest::newRow("not") << u'[' + QStringLiteral("not ").repeated(100000) + QStringLiteral("true]");
        QTest::newRow("menos") << u'[' + QString(100000, u'-') + QStringLiteral("1]");
        QTest::newRow("soma") << QStringLiteral("[1") + QStringLiteral(" + 1").repeated(100000) + u']';
    }

    void nestingLimit()
    {
        QFETCH(QString, expression);
        try {
            run(expression);
            QFAIL("no error");
        } catch (const ReportError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("limite é de 200 níveis")), qPrintable(e.message().left(200)));
            QCOMPARE(e.line(), 4);
        }
    }

    // Every fault names the file, the line of the object and what is wrong.
    void errors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        try {
            run(expression);
            QFAIL("no error");
        } catch (const ReportError &e) {
            QCOMPARE(e.file(), QStringLiteral("expr.fr3"));
            QCOMPARE(e.line(), 4);
            QVERIFY2(e.message().contains(message), qPrintable(e.text()));
        }
    }

    void badVariableExpressionIsRefused()
    {
        ReportEngine engine(qvtest::templateOf(qvtest::pageXml(QString())));
        QVERIFY_THROWS_EXCEPTION(ReportError, engine.setVariableExpression(QStringLiteral("v"), QStringLiteral("'sem fim")));
    }

    void quotedDoublesEmbeddedQuotes()
    {
        QCOMPARE(ReportEngine::quoted(QStringLiteral("d'água")), QStringLiteral("'d''água'"));
        QCOMPARE(ReportEngine::quoted(QString()), QStringLiteral("''"));
    }
};

QV_TEST(ExpressionTest)
#include "tst_expression.moc"
