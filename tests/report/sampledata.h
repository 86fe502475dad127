/*
 * Builds four in-memory data sets for the sample report: one laboratory row, one row per
 * requisition, exams per requisition and result lines per exam. The rows are linked by CODIGO_INT,
 * and result lines also by C_EXAME. Every value comes from the loop indices i, j and k, so a test
 * can predict the rows, codes and values. outOfRange is counted as the result lines are written,
 * so it always matches what is in resultados.
 */
#pragma once
// The data sets of the sample template reports/amostra.fr3: a laboratory row,
// a day of requisitions, their exams and the result lines of each exam.
// Deterministic, so that tests can count what they expect.
#include "report/dataset.h"

#include <QDate>
#include <QString>

#include <memory>

namespace qvtest {

struct SampleData {
    std::shared_ptr<qv::report::MemoryDataSet> labo;
    std::shared_ptr<qv::report::MemoryDataSet> req;
    std::shared_ptr<qv::report::MemoryDataSet> exames;
    std::shared_ptr<qv::report::MemoryDataSet> resultados;
    // Values are never below 10.5, so no line falls under LIM 10. Only lines above 20 are counted.
    int outOfRange = 0; // result lines below LIM or above LSM
};

inline QString requisitionCode(int i)
{
    // The number i + 1 is padded to ten digits: i = 0 gives "01-0000000001".
    return QStringLiteral("01-%1").arg(i + 1, 10, 10, QLatin1Char('0'));
}

// The result of line k of exam j of requisition i, between 10,5 and 22,5;
// those above 20 lie above the reference range 10 to 20.
inline double resultValue(int i, int j, int k)
{
    // The remainder is between 0 and 12, so values run from 10.5 to 22.5. For example, i=1, j=1,
    // k=0 gives a remainder of 10 and a value of 20.5, which is out of range.
    return 10.5 + (i * 7 + j * 3 + k) % 13;
}

// withoutExams: the index of a requisition that gets no exams (-1: none).
inline SampleData sampleData(int requisitions, int exams, int lines, const QString &logo, int withoutExams = -1)
{
    using qv::report::MemoryDataSet;
    SampleData d;
    d.labo = std::make_shared<MemoryDataSet>(QStringList{"TITULO1", "TITULO2", "ENDERECO", "TELEFONE", "CABECALHO",
                                                         "USAR_LOGOMARCA", "LOGOMARCA", "FRASE"});
    d.labo->addRow({QStringLiteral("Laboratório Veterinário Modelo"), QStringLiteral("Análises Clínicas"),
                    QStringLiteral("Rua das Flores, 100"), QStringLiteral("(11) 5555-0100"), QStringLiteral("X"),
                    QStringLiteral("X"), logo, QStringLiteral("Obrigado pela preferência.")});

    d.req = std::make_shared<MemoryDataSet>(QStringList{"CODIGO_INT", "PACIENTE", "NOME", "ESPECIE", "RACA", "IDADE",
                                                        "RESPONSAVEL", "NO_MEDICO", "D_CONV", "D_CADASTRO"});
    d.exames = std::make_shared<MemoryDataSet>(QStringList{"CODIGO_INT", "C_EXAME", "DESCRICAO", "OBS", "PRECO"});
    d.resultados = std::make_shared<MemoryDataSet>(
        QStringList{"CODIGO_INT", "C_EXAME", "TEXTO", "RESULTADO", "RESULTADO1", "UNIDADE", "NORMAL", "LIM", "LSM"});
    // Reserving ahead only avoids regrowth. The row counts still come from the loops.
    d.exames->reserve(requisitions * exams);
    d.resultados->reserve(requisitions * exams * lines);

    static const char *names[] = {"REX", "MIMI", "TOBIAS", "LUNA", "THOR", "MEL", "BOB", "NINA"};
    static const char *species[] = {"CANINA", "FELINA"};
    static const char *plans[] = {"PARTICULAR", "PET SAUDE", "VIDA ANIMAL"};
    static const char *examNames[] = {"HEMOGRAMA COMPLETO", "UREIA",   "CREATININA",      "ALT (TGP)",
                                      "FOSFATASE ALCALINA", "GLICOSE", "PROTEINAS TOTAIS", "URINALISE"};
    for (int i = 0; i < requisitions; ++i) {
        const QString code = requisitionCode(i);
        // The patient code is "99" followed by i + 1 padded to six digits: i = 0 gives "99000001".
        // Names cycle every eight requisitions.
        d.req->addRow({code, QStringLiteral("99%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                       QString::fromLatin1(names[i % 8]) + QStringLiteral(" %1").arg(i + 1),
                       QString::fromLatin1(species[i % 2]), QStringLiteral("SRD"), QStringLiteral("%1 A").arg(1 + i % 12),
                       QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOÃO PEREIRA"),
                       QString::fromLatin1(plans[i * 3 / requisitions]), QDate(2024, 3, 5)});
        // The requisition row is still added; only its exams and result lines are skipped.
        if (i == withoutExams)
            continue;
        for (int j = 0; j < exams; ++j) {
            const QString exam = QStringLiteral("E%1").arg(j + 1, 2, 10, QLatin1Char('0'));
            // An observation appears only when i + j is a multiple of 5.
            const QString obs = (i + j) % 5 == 0 ? QStringLiteral("Amostra levemente hemolisada; repetir a coleta se "
                                                                  "houver alteração clínica.")
                                                 : QString();
            // The price grows by 3 per exam index: E01 costs 25.5, E02 28.5.
            d.exames->addRow({code, exam, QString::fromLatin1(examNames[j % 8]), obs, 25.5 + j * 3});
            for (int k = 0; k < lines; ++k) {
                const double v = resultValue(i, j, k);
                d.outOfRange += v > 20 ? 1 : 0;
                // The result text uses a decimal comma: 20.5 becomes "20,5". LIM and LSM are kept
                // as the numbers 10 and 20.
                d.resultados->addRow({code, exam, QStringLiteral("Parâmetro %1").arg(k + 1),
                                      QString::number(v, 'f', 1).replace(u'.', u','),
                                      QString(), QStringLiteral("mg/dL"), QStringLiteral("10,0 a 20,0"), 10.0, 20.0});
            }
        }
    }
    return d;
}

} // namespace qvtest
