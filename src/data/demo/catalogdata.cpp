/*
 * Builds the demonstration exam catalog in memory: each exam has a code, a section, a material, a
 * turnaround, a private price, a weight, flags and an ordered list of result lines. Small helpers
 * create the line kinds (heading, typed number, formula line, text choice, fixed text), and family
 * builders fill the fields shared by biochemistry, serology and hormone exams. buildExams
 * assembles the full list once; demoExams keeps it in a static, and findDemoExam searches it by
 * code. referenceText turns a line's limits into the printed range. demoSections and demoGroups
 * are static lists whose codes must match the exams' section fields and exam codes.
 */
#include "data/demo/catalogdata.h"

#include <QLocale>

namespace qv::data::demo {

namespace {

// A heading line.
DemoLine caption(const QString &texto)
{
    // A heading has no unit, limits or choices; writeExams stores it with APARECE 0.
    DemoLine l;
    l.texto = texto;
    l.caption = true;
    return l;
}

// A typed number with reference limits; variavel names it in formulas.
DemoLine value(const QString &texto, const QString &unidade, double lim, double lsm, int decimals,
               const QString &variavel = QString())
{
    // A numeric line; lim and lsm are always set here, so referenceText gives it a range, even "0
    // a 0" when both limits are zero.
    DemoLine l;
    l.texto = texto;
    l.unidade = unidade;
    // Assigning a double engages the optional limit; a line that never gets one here (a word or a
    // heading) has no range.
    l.lim = lim;
    l.lsm = lsm;
    l.decimals = decimals;
    // An empty variavel means no formula can refer to this line.
    l.variavel = variavel;
    return l;
}

// A line computed from the lines named in its formula.
DemoLine computed(const QString &texto, const QString &unidade, double lim, double lsm, const QString &formula)
{
    // A formula line is a numeric line with one decimal plus the formula; writeExams types it "C"
    // because the formula is not empty.
    DemoLine l = value(texto, unidade, lim, lsm, 1);
    // The formula uses the variavel names of other lines of the same exam, such as "HT/HE*10".
    l.formula = formula;
    return l;
}

// A text result; the first choice is the usual finding.
DemoLine word(const QString &texto, std::vector<QString> choices, const QString &define = QString())
{
    // A text line with a list of choices and no limits, so its reference text is empty.
    DemoLine l;
    l.texto = texto;
    l.choices = std::move(choices);
    // define is the default result; it is empty unless the caller passes one, and a choice equal
    // to it gets no abbreviation row.
    l.define = define;
    return l;
}

// A line whose default result is already its value (a method, a material).
DemoLine fixed(const QString &texto, const QString &define)
{
    // The default result and the only choice are the same text, so writeExams skips it when
    // writing abbreviations.
    DemoLine l;
    l.texto = texto;
    l.define = define;
    l.choices = {define};
    return l;
}

// Shared choice lists; word takes its choices by value, so each line gets its own copy of the
// list.
const std::vector<QString> kReagent = {QStringLiteral("NÃO REAGENTE"), QStringLiteral("REAGENTE")};
// Antibiogram choices used by every antimicrobial line of CULT.
const std::vector<QString> kSensitivity = {QStringLiteral("SENSÍVEL"), QStringLiteral("RESISTENTE"),
                                           QStringLiteral("INTERMEDIÁRIO")};
// AUSENTES comes first, the usual finding, in line with the helper word.
const std::vector<QString> kAbsent = {QStringLiteral("AUSENTES"), QStringLiteral("RARAS"),
                                      QStringLiteral("ALGUMAS")};
// Dipstick choices shared by five lines of the urinalysis.
const std::vector<QString> kNegative = {QStringLiteral("NEGATIVO"), QStringLiteral("TRAÇOS"),
                                        QStringLiteral("POSITIVO (+)")};

// A single-value biochemistry exam.
DemoExam chemistry(const QString &code, const QString &name, const QString &texto, const QString &unidade,
                   double lim, double lsm, int decimals, double price, int weight)
{
    // Family defaults for biochemistry: section BIO, serum, turnaround 1, and one numeric line
    // without a variavel, which PTF and BILI set afterwards when they need a formula.
    DemoExam e;
    e.code = code;
    e.name = name;
    e.section = QStringLiteral("BIO");
    e.material = QStringLiteral("SORO");
    e.prazo = 1;
    e.price = price;
    e.weight = weight;
    // Argument order matters: for UREIA, lim 21.4, lsm 59.9 and one decimal, then price 18 and
    // weight 70; a price of 18 gives 18, 19 and 23 units in the three tables.
    e.lines = {value(texto, unidade, lim, lsm, decimals)};
    return e;
}

// Family defaults for serology: section IMU, serum, turnaround 2.
DemoExam serology(const QString &code, const QString &name, const QString &texto, double price, int weight)
{
    DemoExam e;
    e.code = code;
    e.name = name;
    e.section = QStringLiteral("IMU");
    e.material = QStringLiteral("SORO");
    e.prazo = 2;
    e.price = price;
    e.weight = weight;
    // Always two lines: the method at index 0 and the result; LEISH, LEPTO and TOXO overwrite
    // index 0 with another method.
    e.lines = {fixed(QStringLiteral("Método"), QStringLiteral("IMUNOCROMATOGRAFIA")), word(texto, kReagent)};
    return e;
}

// Built from chemistry with two decimals; only section and turnaround change afterwards.
DemoExam hormone(const QString &code, const QString &name, const QString &texto, const QString &unidade, double lim,
                 double lsm, double price, int weight)
{
    DemoExam e = chemistry(code, name, texto, unidade, lim, lsm, 2, price, weight);
    // Section and turnaround are overwritten after the chemistry defaults; material stays SORO.
    e.section = QStringLiteral("HOR");
    e.prazo = 3;
    return e;
}

std::vector<DemoLine> erythrogram()
{
    return {
        caption(QStringLiteral("ERITROGRAMA")),
        value(QStringLiteral("Hemácias"), QStringLiteral("milhões/µL"), 5.5, 8.5, 2, QStringLiteral("HE")),
        value(QStringLiteral("Hemoglobina"), QStringLiteral("g/dL"), 12, 18, 1, QStringLiteral("HB")),
        value(QStringLiteral("Hematócrito"), QStringLiteral("%"), 37, 55, 1, QStringLiteral("HT")),
        computed(QStringLiteral("VCM"), QStringLiteral("fL"), 60, 77, QStringLiteral("HT/HE*10")),
        computed(QStringLiteral("HCM"), QStringLiteral("pg"), 19.5, 24.5, QStringLiteral("HB/HE*10")),
        computed(QStringLiteral("CHCM"), QStringLiteral("%"), 32, 36, QStringLiteral("HB/HT*100")),
        value(QStringLiteral("RDW"), QStringLiteral("%"), 12, 16, 1),
    };
}

// The white cell lines shared by HEMO and LEUCO. Mielócitos and Metamielócitos have both limits at
// zero, so their range prints as "0 a 0".
std::vector<DemoLine> leukogram()
{
    return {
        caption(QStringLiteral("LEUCOGRAMA")),
        value(QStringLiteral("Leucócitos totais"), QStringLiteral("/µL"), 6000, 17000, 0),
        value(QStringLiteral("Mielócitos"), QStringLiteral("%"), 0, 0, 0),
        value(QStringLiteral("Metamielócitos"), QStringLiteral("%"), 0, 0, 0),
        value(QStringLiteral("Bastonetes"), QStringLiteral("%"), 0, 3, 0),
        value(QStringLiteral("Segmentados"), QStringLiteral("%"), 60, 77, 0),
        value(QStringLiteral("Eosinófilos"), QStringLiteral("%"), 2, 10, 0),
        value(QStringLiteral("Basófilos"), QStringLiteral("%"), 0, 1, 0),
        value(QStringLiteral("Linfócitos"), QStringLiteral("%"), 12, 30, 0),
        value(QStringLiteral("Monócitos"), QStringLiteral("%"), 3, 10, 0),
    };
}

// Builds the whole catalog; the order of push_back is the catalog's order, which writeExams uses
// to number the COD column.
std::vector<DemoExam> buildExams()
{
    // Copied into the static in demoExams, which is the only caller.
    std::vector<DemoExam> x;

    // ---- haematology ----------------------------------------------------
    {
        // The complete blood count: erythrogram, leukogram, a platelet heading with two values and
        // a hemoparasite text line, printed on its own page.
        DemoExam e;
        e.code = QStringLiteral("HEMO");
        e.name = QStringLiteral("HEMOGRAMA COMPLETO");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 45;
        e.weight = 225;
        e.ownPage = true;
        e.lines = erythrogram();
        // leukogram returns a temporary whose lifetime is extended for the loop, so its lines can
        // be moved out one by one.
        for (DemoLine &l : leukogram())
            e.lines.push_back(std::move(l));
        e.lines.push_back(caption(QStringLiteral("PLAQUETOGRAMA")));
        e.lines.push_back(value(QStringLiteral("Plaquetas"), QStringLiteral("/µL"), 200000, 500000, 0));
        e.lines.push_back(value(QStringLiteral("Proteína plasmática"), QStringLiteral("g/dL"), 6, 8, 1));
        e.lines.push_back(word(QStringLiteral("Hemoparasitas"),
                               {QStringLiteral("NÃO FORAM OBSERVADOS"), QStringLiteral("Ehrlichia sp."),
                                QStringLiteral("Babesia sp.")}));
        // Fasting instructions are set only here and are stored in EXAME.JEJUM.
        e.jejum = QStringLiteral("Jejum alimentar de 8 horas.");
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("ERIT");
        e.name = QStringLiteral("ERITROGRAMA");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 25;
        e.weight = 10;
        // Same builder as HEMO, so the red cell layout and limits stay identical in both exams.
        e.lines = erythrogram();
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("LEUCO");
        e.name = QStringLiteral("LEUCOGRAMA");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 25;
        e.weight = 8;
        // Same builder as HEMO's white cell part.
        e.lines = leukogram();
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("PLAQ");
        e.name = QStringLiteral("CONTAGEM DE PLAQUETAS");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 18;
        e.weight = 12;
        // A single value; the range prints as "200000 a 500000" because referenceText omits group
        // separators.
        e.lines = {value(QStringLiteral("Plaquetas"), QStringLiteral("/µL"), 200000, 500000, 0)};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("RETIC");
        e.name = QStringLiteral("CONTAGEM DE RETICULÓCITOS");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 22;
        e.weight = 4;
        e.lines = {value(QStringLiteral("Reticulócitos"), QStringLiteral("%"), 0, 1.5, 1)};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("HEMOP");
        e.name = QStringLiteral("PESQUISA DE HEMOPARASITAS");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 20;
        e.weight = 14;
        // The method is a fixed line, so it is filled in by default and gets no abbreviation; the
        // result lists four choices.
        e.lines = {fixed(QStringLiteral("Método"), QStringLiteral("ESFREGAÇO DE PONTA DE ORELHA")),
                   word(QStringLiteral("Resultado"),
                        {QStringLiteral("NÃO FORAM OBSERVADOS HEMOPARASITAS"), QStringLiteral("Ehrlichia sp."),
                         QStringLiteral("Babesia sp."), QStringLiteral("Mycoplasma haemofelis")})};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("TP");
        e.name = QStringLiteral("TEMPO DE PROTROMBINA");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("PLASMA CITRATADO");
        e.price = 30;
        e.weight = 6;
        e.lines = {value(QStringLiteral("Tempo"), QStringLiteral("segundos"), 6, 10, 1)};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("TTPA");
        e.name = QStringLiteral("TEMPO DE TROMBOPLASTINA PARCIAL");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("PLASMA CITRATADO");
        e.price = 30;
        e.weight = 6;
        e.lines = {value(QStringLiteral("Tempo"), QStringLiteral("segundos"), 10, 18, 1)};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("ABO");
        e.name = QStringLiteral("TIPAGEM SANGUÍNEA");
        e.section = QStringLiteral("HEM");
        e.material = QStringLiteral("SANGUE TOTAL (EDTA)");
        e.price = 80;
        e.weight = 2;
        // Turnaround 2, set here because this exam is built field by field instead of through a
        // family builder.
        e.prazo = 2;
        // Two choices, so the abbreviations are "POS" and "NEG".
        e.lines = {word(QStringLiteral("DEA 1.1"), {QStringLiteral("POSITIVO"), QStringLiteral("NEGATIVO")})};
        x.push_back(e);
    }

    // ---- biochemistry ---------------------------------------------------
    x.push_back(chemistry(QStringLiteral("UREIA"), QStringLiteral("URÉIA"), QStringLiteral("Uréia"),
                          QStringLiteral("mg/dL"), 21.4, 59.9, 1, 18, 70));
    // Two decimals: a range of 0.5 to 1.5 prints as "0,5 a 1,5".
    x.push_back(chemistry(QStringLiteral("CREAT"), QStringLiteral("CREATININA"), QStringLiteral("Creatinina"),
                          QStringLiteral("mg/dL"), 0.5, 1.5, 2, 18, 80));
    x.push_back(chemistry(QStringLiteral("ALT"), QStringLiteral("ALT (TGP)"), QStringLiteral("ALT"),
                          QStringLiteral("U/L"), 10, 88, 0, 18, 70));
    x.push_back(chemistry(QStringLiteral("AST"), QStringLiteral("AST (TGO)"), QStringLiteral("AST"),
                          QStringLiteral("U/L"), 10, 88, 0, 18, 25));
    x.push_back(chemistry(QStringLiteral("FA"), QStringLiteral("FOSFATASE ALCALINA"),
                          QStringLiteral("Fosfatase alcalina"), QStringLiteral("U/L"), 20, 156, 0, 18, 55));
    x.push_back(chemistry(QStringLiteral("GGT"), QStringLiteral("GAMA GT"), QStringLiteral("GGT"),
                          QStringLiteral("U/L"), 1.2, 6.4, 1, 20, 25));
    // A price of 15 gives 15 private units, round(15.75) = 16 and round(19.5) = 20.
    x.push_back(chemistry(QStringLiteral("GLI"), QStringLiteral("GLICOSE"), QStringLiteral("Glicose"),
                          QStringLiteral("mg/dL"), 65, 118, 0, 15, 45));
    x.push_back(chemistry(QStringLiteral("COL"), QStringLiteral("COLESTEROL TOTAL"), QStringLiteral("Colesterol"),
                          QStringLiteral("mg/dL"), 135, 270, 0, 18, 18));
    x.push_back(chemistry(QStringLiteral("TRIG"), QStringLiteral("TRIGLICÉRIDES"), QStringLiteral("Triglicérides"),
                          QStringLiteral("mg/dL"), 20, 112, 0, 18, 15));
    x.push_back(chemistry(QStringLiteral("ALB"), QStringLiteral("ALBUMINA"), QStringLiteral("Albumina"),
                          QStringLiteral("g/dL"), 2.6, 3.3, 1, 18, 25));
    x.push_back(chemistry(QStringLiteral("CA"), QStringLiteral("CÁLCIO"), QStringLiteral("Cálcio"),
                          QStringLiteral("mg/dL"), 9, 11.3, 1, 18, 12));
    x.push_back(chemistry(QStringLiteral("FOSF"), QStringLiteral("FÓSFORO"), QStringLiteral("Fósforo"),
                          QStringLiteral("mg/dL"), 2.6, 6.2, 1, 18, 14));
    x.push_back(chemistry(QStringLiteral("NA"), QStringLiteral("SÓDIO"), QStringLiteral("Sódio"),
                          QStringLiteral("mEq/L"), 141, 152, 0, 22, 8));
    x.push_back(chemistry(QStringLiteral("K"), QStringLiteral("POTÁSSIO"), QStringLiteral("Potássio"),
                          QStringLiteral("mEq/L"), 4.37, 5.35, 2, 22, 8));
    x.push_back(chemistry(QStringLiteral("CL"), QStringLiteral("CLORETOS"), QStringLiteral("Cloretos"),
                          QStringLiteral("mEq/L"), 105, 115, 0, 22, 4));
    x.push_back(chemistry(QStringLiteral("AMIL"), QStringLiteral("AMILASE"), QStringLiteral("Amilase"),
                          QStringLiteral("U/L"), 185, 700, 0, 20, 8));
    x.push_back(chemistry(QStringLiteral("LIPAS"), QStringLiteral("LIPASE"), QStringLiteral("Lipase"),
                          QStringLiteral("U/L"), 13, 200, 0, 25, 8));
    x.push_back(chemistry(QStringLiteral("CK"), QStringLiteral("CREATINOQUINASE (CK)"), QStringLiteral("CK"),
                          QStringLiteral("U/L"), 1.15, 28.4, 1, 22, 5));
    x.push_back(chemistry(QStringLiteral("LDH"), QStringLiteral("DESIDROGENASE LÁTICA (LDH)"), QStringLiteral("LDH"),
                          QStringLiteral("U/L"), 45, 233, 0, 22, 3));
    x.push_back(chemistry(QStringLiteral("FRUT"), QStringLiteral("FRUTOSAMINA"), QStringLiteral("Frutosamina"),
                          QStringLiteral("µmol/L"), 170, 338, 0, 45, 3));
    x.push_back(chemistry(QStringLiteral("MG"), QStringLiteral("MAGNÉSIO"), QStringLiteral("Magnésio"),
                          QStringLiteral("mg/dL"), 1.8, 2.4, 1, 20, 3));
    {
        // Starts from one total protein line, then names it PT so that the two formula lines can
        // use it.
        DemoExam e = chemistry(QStringLiteral("PTF"), QStringLiteral("PROTEÍNAS TOTAIS E FRAÇÕES"),
                               QStringLiteral("Proteínas totais"), QStringLiteral("g/dL"), 5.4, 7.1, 1, 25, 22);
        // Index 0 is the single line created by chemistry.
        e.lines[0].variavel = QStringLiteral("PT");
        e.lines.push_back(value(QStringLiteral("Albumina"), QStringLiteral("g/dL"), 2.6, 3.3, 1, QStringLiteral("ALB")));
        e.lines.push_back(computed(QStringLiteral("Globulinas"), QStringLiteral("g/dL"), 2.7, 4.4,
                                   QStringLiteral("PT-ALB")));
        // With PT 6.5 and ALB 3.0, the globulins come to 3.5 and A/G to 3.0/3.5 = 0.86, inside 0.6
        // to 1.1.
        e.lines.push_back(computed(QStringLiteral("Relação A/G"), QString(), 0.6, 1.1, QStringLiteral("ALB/(PT-ALB)")));
        x.push_back(e);
    }
    {
        // Total bilirubin becomes BT and the direct fraction BD; the indirect fraction is their
        // difference.
        DemoExam e = chemistry(QStringLiteral("BILI"), QStringLiteral("BILIRRUBINAS"),
                               QStringLiteral("Bilirrubina total"), QStringLiteral("mg/dL"), 0.1, 0.5, 2, 22, 8);
        e.lines[0].variavel = QStringLiteral("BT");
        e.lines.push_back(value(QStringLiteral("Bilirrubina direta"), QStringLiteral("mg/dL"), 0.06, 0.12, 2,
                                QStringLiteral("BD")));
        // With BT 0.4 and BD 0.1 the indirect fraction is 0.3, inside 0.01 to 0.49.
        e.lines.push_back(computed(QStringLiteral("Bilirrubina indir."), QStringLiteral("mg/dL"), 0.01, 0.49,
                                   QStringLiteral("BT-BD")));
        x.push_back(e);
    }
    {
        // A profile with its own copies of the urea, creatinine and phosphorus lines; changing the
        // single exams does not change these limits.
        DemoExam e;
        e.code = QStringLiteral("PREN");
        e.name = QStringLiteral("PERFIL RENAL");
        e.section = QStringLiteral("BIO");
        e.material = QStringLiteral("SORO");
        e.price = 48;
        e.weight = 20;
        // No variavel on these lines, since no formula in this profile refers to them.
        e.lines = {value(QStringLiteral("Uréia"), QStringLiteral("mg/dL"), 21.4, 59.9, 1),
                   value(QStringLiteral("Creatinina"), QStringLiteral("mg/dL"), 0.5, 1.5, 2),
                   value(QStringLiteral("Fósforo"), QStringLiteral("mg/dL"), 2.6, 6.2, 1)};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("PHEP");
        e.name = QStringLiteral("PERFIL HEPÁTICO");
        e.section = QStringLiteral("BIO");
        e.material = QStringLiteral("SORO");
        e.price = 75;
        e.weight = 14;
        // Limits repeated from the single hepatic exams above; keep both in step by hand.
        e.lines = {value(QStringLiteral("ALT"), QStringLiteral("U/L"), 10, 88, 0),
                   value(QStringLiteral("AST"), QStringLiteral("U/L"), 10, 88, 0),
                   value(QStringLiteral("Fosfatase alcalina"), QStringLiteral("U/L"), 20, 156, 0),
                   value(QStringLiteral("GGT"), QStringLiteral("U/L"), 1.2, 6.4, 1),
                   value(QStringLiteral("Albumina"), QStringLiteral("g/dL"), 2.6, 3.3, 1)};
        x.push_back(e);
    }

    // ---- urine --------------------------------------------------------------
    {
        DemoExam e;
        e.code = QStringLiteral("URINA");
        e.name = QStringLiteral("URINÁLISE (EAS)");
        e.section = QStringLiteral("URI");
        e.material = QStringLiteral("URINA");
        e.price = 30;
        e.weight = 80;
        e.ownPage = true;
        // Headings split the report into physical, chemical and sediment parts; Densidade and pH
        // have no unit, passed as an empty string.
        e.lines = {
            caption(QStringLiteral("EXAME FÍSICO")),
            fixed(QStringLiteral("Método de coleta"), QStringLiteral("CISTOCENTESE")),
            value(QStringLiteral("Volume"), QStringLiteral("mL"), 1, 20, 0),
            word(QStringLiteral("Cor"), {QStringLiteral("AMARELO CITRINO"), QStringLiteral("AMARELO"),
                                         QStringLiteral("AMARELO ESCURO"), QStringLiteral("ÂMBAR")}),
            word(QStringLiteral("Aspecto"), {QStringLiteral("LÍMPIDO"), QStringLiteral("LIGEIRAMENTE TURVO"),
                                             QStringLiteral("TURVO")}),
            value(QStringLiteral("Densidade"), QString(), 1015, 1045, 0),
            caption(QStringLiteral("EXAME QUÍMICO")),
            value(QStringLiteral("pH"), QString(), 5.5, 7.5, 1),
            word(QStringLiteral("Proteínas"), kNegative),
            word(QStringLiteral("Glicose"), kNegative),
            word(QStringLiteral("Corpos cetônicos"), kNegative),
            word(QStringLiteral("Bilirrubina"), kNegative),
            word(QStringLiteral("Urobilinogênio"), {QStringLiteral("NORMAL"), QStringLiteral("AUMENTADO")}),
            word(QStringLiteral("Sangue oculto"), kNegative),
            caption(QStringLiteral("SEDIMENTOSCOPIA")),
            word(QStringLiteral("Células epiteliais"), kAbsent),
            value(QStringLiteral("Leucócitos"), QStringLiteral("/campo"), 0, 5, 0),
            value(QStringLiteral("Hemácias"), QStringLiteral("/campo"), 0, 5, 0),
            word(QStringLiteral("Cilindros"), {QStringLiteral("AUSENTES"), QStringLiteral("GRANULOSOS RAROS")}),
            word(QStringLiteral("Cristais"), {QStringLiteral("AUSENTES"), QStringLiteral("ESTRUVITA"),
                                              QStringLiteral("OXALATO DE CÁLCIO")}),
            word(QStringLiteral("Bactérias"), {QStringLiteral("AUSENTES"), QStringLiteral("RARAS"),
                                               QStringLiteral("MODERADAS")}),
        };
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("RPCU");
        e.name = QStringLiteral("RELAÇÃO PROTEÍNA/CREATININA URIN.");
        e.section = QStringLiteral("URI");
        e.material = QStringLiteral("URINA");
        e.price = 40;
        e.weight = 6;
        // PU 20 and CU 100 give a ratio of 20/100 = 0.2, inside 0 to 0.5.
        e.lines = {value(QStringLiteral("Proteína urinária"), QStringLiteral("mg/dL"), 0, 30, 1, QStringLiteral("PU")),
                   value(QStringLiteral("Creatinina urinária"), QStringLiteral("mg/dL"), 50, 300, 1,
                         QStringLiteral("CU")),
                   computed(QStringLiteral("Relação P/C"), QString(), 0, 0.5, QStringLiteral("PU/CU"))};
        x.push_back(e);
    }

    // ---- parasitology -------------------------------------------------------
    {
        DemoExam e;
        e.code = QStringLiteral("EPF");
        e.name = QStringLiteral("PARASITOLÓGICO DE FEZES");
        e.section = QStringLiteral("PAR");
        e.material = QStringLiteral("FEZES");
        e.price = 20;
        e.weight = 30;
        e.lines = {fixed(QStringLiteral("Método"), QStringLiteral("FAUST E WILLIS")),
                   word(QStringLiteral("Resultado"),
                        {QStringLiteral("NEGATIVO"), QStringLiteral("OVOS DE Ancylostoma sp."),
                         QStringLiteral("OOCISTOS DE Cystoisospora sp."), QStringLiteral("CISTOS DE Giardia sp."),
                         QStringLiteral("OVOS DE Toxocara sp.")})};
        // Stored as the exam's OBSERV row.
        e.observation = QStringLiteral("Recomenda-se a repetição do exame em três amostras colhidas em dias "
                                       "alternados.");
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("SOF");
        e.name = QStringLiteral("SANGUE OCULTO NAS FEZES");
        e.section = QStringLiteral("PAR");
        e.material = QStringLiteral("FEZES");
        e.price = 18;
        e.weight = 4;
        e.lines = {word(QStringLiteral("Resultado"), {QStringLiteral("NEGATIVO"), QStringLiteral("POSITIVO")})};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("RASP");
        e.name = QStringLiteral("RASPADO CUTÂNEO");
        e.section = QStringLiteral("PAR");
        e.material = QStringLiteral("RASPADO DE PELE");
        e.price = 35;
        e.weight = 10;
        e.lines = {word(QStringLiteral("Resultado"),
                        {QStringLiteral("NEGATIVO PARA ÁCAROS"), QStringLiteral("POSITIVO PARA Demodex sp."),
                         QStringLiteral("POSITIVO PARA Sarcoptes sp.")})};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("TRICO");
        e.name = QStringLiteral("TRICOGRAMA");
        e.section = QStringLiteral("PAR");
        e.material = QStringLiteral("PELOS");
        e.price = 35;
        e.weight = 4;
        e.lines = {word(QStringLiteral("Fase dos pelos"),
                        {QStringLiteral("ANÁGENA E TELÓGENA"), QStringLiteral("PREDOMÍNIO TELÓGENA")}),
                   word(QStringLiteral("Estruturas fúngicas"), {QStringLiteral("AUSENTES"), QStringLiteral("PRESENTES")})};
        x.push_back(e);
    }

    // ---- immunology ---------------------------------------------------------
    x.push_back(serology(QStringLiteral("CINO"), QStringLiteral("CINOMOSE - ANTÍGENO"), QStringLiteral("Antígeno"), 75, 10));
    x.push_back(serology(QStringLiteral("PARVO"), QStringLiteral("PARVOVIROSE - ANTÍGENO"), QStringLiteral("Antígeno"),
                         75, 10));
    x.push_back(serology(QStringLiteral("ERLIQ"), QStringLiteral("ERLICHIOSE - ANTICORPOS"),
                         QStringLiteral("Anticorpos"), 80, 14));
    x.push_back(serology(QStringLiteral("DIRO"), QStringLiteral("DIROFILARIOSE - ANTÍGENO"), QStringLiteral("Antígeno"),
                         80, 4));
    x.push_back(serology(QStringLiteral("GIARD"), QStringLiteral("GIARDÍASE - ANTÍGENO"), QStringLiteral("Antígeno"),
                         70, 5));
    {
        DemoExam e = serology(QStringLiteral("FIV"), QStringLiteral("FIV / FELV (TESTE RÁPIDO)"),
                              QStringLiteral("FIV - anticorpos"), 120, 10);
        // Appended after the method and the FIV line, so this exam has three lines.
        e.lines.push_back(word(QStringLiteral("FeLV - antígeno"), kReagent));
        x.push_back(e);
    }
    {
        DemoExam e = serology(QStringLiteral("LEISH"), QStringLiteral("LEISHMANIOSE - ELISA"),
                              QStringLiteral("Anticorpos"), 90, 8);
        // Replaces the immunochromatography method that serology put at index 0.
        e.lines[0] = fixed(QStringLiteral("Método"), QStringLiteral("ELISA"));
        e.prazo = 5;
        // Sets the support value that makes writeExams fill the CODDB, DESCDB and MATDB columns.
        e.support = QStringLiteral("DB");
        e.observation = QStringLiteral("Resultados reagentes devem ser confirmados por outro método.");
        x.push_back(e);
    }
    {
        DemoExam e = serology(QStringLiteral("LEPTO"), QStringLiteral("LEPTOSPIROSE - SOROAGLUTINAÇÃO"),
                              QStringLiteral("Resultado"), 110, 5);
        e.lines[0] = fixed(QStringLiteral("Método"), QStringLiteral("SOROAGLUTINAÇÃO MICROSCÓPICA"));
        e.prazo = 7;
        e.support = QStringLiteral("PARDINI");
        // Leaves the CBHPM slot (TAB3/CH3) of this exam unset in writeExams.
        e.cbhpm = false;
        x.push_back(e);
    }
    {
        DemoExam e = serology(QStringLiteral("TOXO"), QStringLiteral("TOXOPLASMOSE IGG"), QStringLiteral("IgG"), 85, 4);
        e.lines[0] = fixed(QStringLiteral("Método"), QStringLiteral("IMUNOFLUORESCÊNCIA INDIRETA"));
        e.prazo = 5;
        e.support = QStringLiteral("PARDINI");
        x.push_back(e);
    }

    // ---- hormones -----------------------------------------------------------
    {
        DemoExam e = hormone(QStringLiteral("T4"), QStringLiteral("T4 TOTAL"), QStringLiteral("T4 total"),
                             QStringLiteral("µg/dL"), 1, 4, 60, 10);
        // Stored as the exam's OBSERV row, like the other observations.
        e.observation = QStringLiteral("Animais em uso de fenobarbital ou corticoides podem apresentar valores "
                                       "reduzidos.");
        x.push_back(e);
    }
    {
        DemoExam e = hormone(QStringLiteral("T4L"), QStringLiteral("T4 LIVRE"), QStringLiteral("T4 livre"),
                             QStringLiteral("ng/dL"), 0.6, 3.7, 80, 6);
        // The other support value, which fills the other support columns in writeExams.
        e.support = QStringLiteral("PARDINI");
        e.prazo = 5;
        x.push_back(e);
    }
    {
        DemoExam e = hormone(QStringLiteral("TSH"), QStringLiteral("TSH CANINO"), QStringLiteral("TSH"),
                             QStringLiteral("ng/mL"), 0.03, 0.6, 85, 4);
        e.support = QStringLiteral("DB");
        e.prazo = 5;
        // Like LEPTO, left out of the CBHPM table.
        e.cbhpm = false;
        x.push_back(e);
    }
    {
        DemoExam e = hormone(QStringLiteral("CORT"), QStringLiteral("CORTISOL BASAL"), QStringLiteral("Cortisol"),
                             QStringLiteral("µg/dL"), 1, 4.6, 70, 5);
        e.observation = QStringLiteral("Coleta realizada pela manhã, com o animal em repouso.");
        x.push_back(e);
    }
    x.push_back(hormone(QStringLiteral("PROG"), QStringLiteral("PROGESTERONA"), QStringLiteral("Progesterona"),
                        QStringLiteral("ng/mL"), 0.2, 60, 75, 5));
    {
        // One basal line from the hormone builder plus two timed lines with their own limits; a
        // price of 190 gives 190, 200 and 247 units.
        DemoExam e = hormone(QStringLiteral("SUPDX"), QStringLiteral("SUPRESSÃO COM DEXAMETASONA"),
                             QStringLiteral("Cortisol basal"), QStringLiteral("µg/dL"), 1, 4.6, 190, 2);
        e.lines.push_back(value(QStringLiteral("Cortisol 4 horas"), QStringLiteral("µg/dL"), 0, 1.4, 2));
        e.lines.push_back(value(QStringLiteral("Cortisol 8 horas"), QStringLiteral("µg/dL"), 0, 1.4, 2));
        e.support = QStringLiteral("DB");
        e.prazo = 7;
        x.push_back(e);
    }

    // ---- microbiology -------------------------------------------------------
    {
        DemoExam e;
        e.code = QStringLiteral("CULT");
        e.name = QStringLiteral("CULTURA E ANTIBIOGRAMA");
        e.section = QStringLiteral("MIC");
        e.material = QStringLiteral("SECREÇÃO");
        e.price = 95;
        e.weight = 10;
        e.prazo = 5;
        e.ownPage = true;
        // Organism first, then a heading and six antimicrobial lines sharing the sensitivity
        // choices.
        e.lines = {
            word(QStringLiteral("Microrganismo"),
                 {QStringLiteral("Staphylococcus pseudintermedius"), QStringLiteral("Escherichia coli"),
                  QStringLiteral("Pseudomonas aeruginosa"), QStringLiteral("Proteus mirabilis")}),
            caption(QStringLiteral("ANTIBIOGRAMA")),
            word(QStringLiteral("Amoxicilina+clav."), kSensitivity),
            word(QStringLiteral("Cefalexina"), kSensitivity),
            word(QStringLiteral("Enrofloxacina"), kSensitivity),
            word(QStringLiteral("Gentamicina"), kSensitivity),
            word(QStringLiteral("Sulfa+trimetoprim"), kSensitivity),
            word(QStringLiteral("Doxiciclina"), kSensitivity),
        };
        e.observation = QStringLiteral("Antibiograma pelo método de difusão em disco (Kirby-Bauer).");
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("FUNGO");
        e.name = QStringLiteral("CULTURA FÚNGICA");
        e.section = QStringLiteral("MIC");
        e.material = QStringLiteral("PELOS");
        e.price = 70;
        e.weight = 5;
        // The longest turnaround in the catalog, 15.
        e.prazo = 15;
        e.lines = {word(QStringLiteral("Resultado"),
                        {QStringLiteral("NÃO HOUVE CRESCIMENTO FÚNGICO"), QStringLiteral("Microsporum canis"),
                         QStringLiteral("Trichophyton mentagrophytes")})};
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("OTO");
        e.name = QStringLiteral("CITOLOGIA OTOLÓGICA");
        e.section = QStringLiteral("MIC");
        e.material = QStringLiteral("SECREÇÃO");
        e.price = 35;
        e.weight = 8;
        e.lines = {word(QStringLiteral("Leveduras"), {QStringLiteral("AUSENTES"), QStringLiteral("Malassezia sp.")}),
                   word(QStringLiteral("Bactérias"), {QStringLiteral("AUSENTES"), QStringLiteral("COCOS"),
                                                      QStringLiteral("BASTONETES")}),
                   word(QStringLiteral("Ácaros"), {QStringLiteral("AUSENTES"), QStringLiteral("Otodectes cynotis")})};
        x.push_back(e);
    }

    // ---- cytology and pathology (long texts) ------------------------------
    {
        DemoExam e;
        e.code = QStringLiteral("CITO");
        e.name = QStringLiteral("CITOLOGIA ASPIRATIVA");
        e.section = QStringLiteral("CIT");
        e.material = QStringLiteral("ASPIRADO POR AGULHA FINA");
        e.price = 90;
        e.weight = 8;
        e.prazo = 3;
        e.ownPage = true;
        e.lines = {fixed(QStringLiteral("Laudo"), QStringLiteral("VIDE LAUDO DESCRITIVO"))};
        // Blank form stored in EXAME.LONGO; the single fixed line points the reader to the
        // descriptive report.
        e.longTemplate = QStringLiteral("MATERIAL: \n\nDESCRIÇÃO MICROSCÓPICA:\n\n\nCONCLUSÃO:\n\n");
        // Three sample descriptive texts that fill the form's headings.
        e.longResults = {
            QStringLiteral("MATERIAL: nódulo subcutâneo em região torácica lateral.\n\n"
                           "DESCRIÇÃO MICROSCÓPICA:\nAmostra de alta celularidade composta por adipócitos maduros "
                           "íntegros, dispostos em agrupamentos, sem atipias. Fundo oleoso.\n\n"
                           "CONCLUSÃO:\nCompatível com lipoma.\n"),
            QStringLiteral("MATERIAL: massa cutânea em membro pélvico esquerdo.\n\n"
                           "DESCRIÇÃO MICROSCÓPICA:\nPopulação de células redondas com grânulos citoplasmáticos "
                           "metacromáticos, moderada anisocitose e eosinófilos em meio ao fundo.\n\n"
                           "CONCLUSÃO:\nCompatível com mastocitoma. Sugere-se exame histopatológico para graduação.\n"),
            QStringLiteral("MATERIAL: linfonodo poplíteo direito.\n\n"
                           "DESCRIÇÃO MICROSCÓPICA:\nPredomínio de linfócitos pequenos maduros, com raros linfoblastos "
                           "e plasmócitos.\n\nCONCLUSÃO:\nHiperplasia linfoide reativa.\n"),
        };
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("HISTO");
        e.name = QStringLiteral("EXAME HISTOPATOLÓGICO");
        e.section = QStringLiteral("CIT");
        e.material = QStringLiteral("FRAGMENTO DE TECIDO EM FORMOL");
        e.price = 180;
        e.weight = 4;
        e.prazo = 10;
        e.ownPage = true;
        // Same scheme as CITO, with its own headings in the form.
        e.lines = {fixed(QStringLiteral("Laudo"), QStringLiteral("VIDE LAUDO DESCRITIVO"))};
        e.longTemplate = QStringLiteral("MACROSCOPIA:\n\nMICROSCOPIA:\n\n\nDIAGNÓSTICO:\n\n");
        e.longResults = {
            QStringLiteral("MACROSCOPIA:\nFragmento de pele medindo 2,0 x 1,5 x 1,0 cm, superfície de corte "
                           "esbranquiçada e firme.\n\nMICROSCOPIA:\nProliferação de células fusiformes dispostas em "
                           "feixes entrelaçados, com baixo índice mitótico; margens livres.\n\n"
                           "DIAGNÓSTICO:\nFibroma cutâneo.\n"),
            QStringLiteral("MACROSCOPIA:\nNódulo mamário medindo 3,0 x 2,5 x 2,0 cm.\n\nMICROSCOPIA:\n"
                           "Proliferação de células epiteliais formando túbulos, com pleomorfismo moderado; "
                           "margens comprometidas.\n\nDIAGNÓSTICO:\nCarcinoma mamário tubular, grau II.\n"),
        };
        x.push_back(e);
    }
    {
        DemoExam e;
        e.code = QStringLiteral("LIQ");
        e.name = QStringLiteral("ANÁLISE DE LÍQUIDO CAVITÁRIO");
        e.section = QStringLiteral("CIT");
        e.material = QStringLiteral("LÍQUIDO CAVITÁRIO");
        e.price = 70;
        e.weight = 3;
        e.prazo = 2;
        // Mixes text and numeric lines; Densidade has no unit and a range of 1010 to 1025.
        e.lines = {word(QStringLiteral("Aspecto"), {QStringLiteral("LÍMPIDO"), QStringLiteral("TURVO")}),
                   word(QStringLiteral("Cor"), {QStringLiteral("AMARELO CLARO"), QStringLiteral("AVERMELHADO")}),
                   value(QStringLiteral("Densidade"), QString(), 1010, 1025, 0),
                   value(QStringLiteral("Proteínas"), QStringLiteral("g/dL"), 0, 2.5, 1),
                   value(QStringLiteral("Células nucleadas"), QStringLiteral("/µL"), 0, 1500, 0),
                   word(QStringLiteral("Classificação"),
                        {QStringLiteral("TRANSUDATO"), QStringLiteral("TRANSUDATO MODIFICADO"),
                         QStringLiteral("EXSUDATO")})};
        x.push_back(e);
    }
    // Returned by value and kept in demoExams' static.
    return x;
}

} // namespace

// Formats a numeric line's limits as "lim a lsm" in Brazilian Portuguese; lines without both
// limits get an empty string.
QString referenceText(const DemoLine &line)
{
    // Words, fixed lines and headings never have limits, so their reference text is empty.
    if (!line.lim || !line.lsm)
        return QString();
    // The Brazilian locale writes a decimal comma: 4.37 becomes "4,37".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    auto number = [&br](double v) {
        // A copy, because setNumberOptions changes the locale and br is const.
        QLocale l = br;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // 'g' with ten significant digits drops trailing zeros without switching to exponents for
        // these values: 1015 stays "1015" and 0.03 becomes "0,03".
        return l.toString(v, 'g', 10);
    };
    // For lim 0.5 and lsm 1.5 the result is "0,5 a 1,5".
    return number(*line.lim) + QStringLiteral(" a ") + number(*line.lsm);
}

// Built on the first call and kept for the program's life, so pointers returned by findDemoExam
// stay valid.
const std::vector<DemoExam> &demoExams()
{
    static const std::vector<DemoExam> exams = buildExams();
    return exams;
}

// A linear search that returns the first exam with the code, or nullptr when there is none.
const DemoExam *findDemoExam(const QString &code)
{
    for (const DemoExam &e : demoExams())
        if (e.code == code)
            return &e;
    return nullptr;
}

// The section codes match the e.section values assigned in buildExams.
const std::vector<DemoSection> &demoSections()
{
    static const std::vector<DemoSection> sections = {
        {QStringLiteral("HEM"), QStringLiteral("HEMATOLOGIA")},
        {QStringLiteral("BIO"), QStringLiteral("BIOQUÍMICA")},
        {QStringLiteral("URI"), QStringLiteral("UROANÁLISE")},
        {QStringLiteral("PAR"), QStringLiteral("PARASITOLOGIA")},
        {QStringLiteral("IMU"), QStringLiteral("IMUNOLOGIA")},
        {QStringLiteral("HOR"), QStringLiteral("HORMÔNIOS")},
        {QStringLiteral("MIC"), QStringLiteral("MICROBIOLOGIA")},
        {QStringLiteral("CIT"), QStringLiteral("CITOLOGIA E PATOLOGIA")},
    };
    return sections;
}

const std::vector<DemoGroup> &demoGroups()
{
    // Each group's member codes must exist in demoExams, since writeExams copies each member's
    // name from the catalog; groups may include profiles such as PREN and PHEP.
    static const std::vector<DemoGroup> groups = {
        {QStringLiteral("CHECK-UP CANINO"), QStringLiteral("HEMOGRAMA, FUNÇÃO RENAL E HEPÁTICA, GLICOSE E URINA"),
         {QStringLiteral("HEMO"), QStringLiteral("UREIA"), QStringLiteral("CREAT"), QStringLiteral("ALT"),
          QStringLiteral("FA"), QStringLiteral("GLI"), QStringLiteral("URINA")}},
        {QStringLiteral("PRÉ-OPERATÓRIO"), QStringLiteral("AVALIAÇÃO PRÉ-ANESTÉSICA"),
         {QStringLiteral("HEMO"), QStringLiteral("UREIA"), QStringLiteral("CREAT"), QStringLiteral("ALT"),
          QStringLiteral("TP"), QStringLiteral("TTPA")}},
        {QStringLiteral("PERFIL FELINO"), QStringLiteral("HEMOGRAMA, BIOQUÍMICA E FIV/FELV"),
         {QStringLiteral("HEMO"), QStringLiteral("UREIA"), QStringLiteral("CREAT"), QStringLiteral("ALT"),
          QStringLiteral("GLI"), QStringLiteral("FIV")}},
        {QStringLiteral("GERIÁTRICO"), QStringLiteral("PERFIL DO PACIENTE IDOSO"),
         {QStringLiteral("HEMO"), QStringLiteral("PREN"), QStringLiteral("PHEP"), QStringLiteral("GLI"),
          QStringLiteral("COL"), QStringLiteral("T4"), QStringLiteral("URINA")}},
        {QStringLiteral("CARRAPATO"), QStringLiteral("DOENÇAS TRANSMITIDAS POR CARRAPATOS"),
         {QStringLiteral("HEMO"), QStringLiteral("HEMOP"), QStringLiteral("ERLIQ")}},
    };
    return groups;
}

} // namespace qv::data::demo
