/*
 * Fills a database with the demonstration laboratory: the settings and counters rows, posts,
 * priorities, sections, materials, price tables, plans with their contacts, veterinarians, client
 * companies, species and breeds, the exam catalog with result layouts, observations, abbreviations
 * and groups, and the users. writeCatalog opens one transaction and one StatementCache and runs
 * four writers in a fixed order: laboratory, registries, exams, users. The laboratory writer goes
 * first because it creates the codigos row that takeCompanyNumber draws from while the registries
 * are written. Exams, sections and groups come from catalogdata, and the other registries from the
 * constant tables in this file. Each exam's prices in the price tables are derived from its
 * private price by unitsIn.
 */
#include "data/demo/catalog.h"

#include "core/codes.h"
#include "data/counters.h"
#include "data/demo/catalogdata.h"
#include "data/passwords.h"
#include "data/requisitionwriter.h"
#include "data/sql.h"

#include <QDir>

#include <cmath>

namespace qv::data::demo {

namespace {

using Row = StatementCache::Row;

// Network code shared by the laborato row (CODNET) and every company code built in
// writeRegistries, so both carry the same prefix.
const QString kCodnet = QStringLiteral("DM");

// Price tables: the private table prices in reais (a unit is worth R$ 1,00);
// the two insurers pay units of their own tables.
struct PriceTable {
    const char *code;
    const char *description;
    const char *tiss;
};
// Order matters: writeExams puts table n of this array into the TABn/CHn slot n, and it has
// exactly three column names, so this array must not grow past three entries. Each entry's tiss
// value is copied into the plans that use the table.
constexpr PriceTable kTables[] = {
    {"PART", "TABELA PARTICULAR", "00"},
    {"PETSAU", "TABELA PETSAÚDE", "00"},
    {"CBHPM", "CBHPM VETERINÁRIA", "22"},
};

// A plan (CONVENIO row). table must match the code of one entry of kTables, because
// writeRegistries looks the table up to copy its TISS code and description.
struct DemoPlan {
    const char *code;
    const char *name;
    const char *table;
    // Stored as V_US; the private plan has 1.00 and the insurers a fraction.
    double unitValue;
    const char *billed; // FATURA
    const char *legalName;
};
// An empty legalName marks the private plan: it is stored through textOrNull and gets no CONTATO
// row.
constexpr DemoPlan kPlans[] = {
    {"001", "PARTICULAR", "PART", 1.00, "N", ""},
    {"002", "PETSAÚDE", "PETSAU", 0.85, "S", "PETSAÚDE PLANOS VETERINÁRIOS S.A."},
    {"003", "VIDA ANIMAL", "CBHPM", 0.62, "S", "VIDA ANIMAL ASSISTÊNCIA VETERINÁRIA LTDA"},
};

// Units of an exam in each price table, from its private price.
double unitsIn(const char *table, double price)
{
    // The private table is in reais already, so the price passes through unrounded, e.g. 45 stays
    // 45.
    if (qstrcmp(table, "PART") == 0)
        return price;
    // Rounded to whole units: a price of 45 gives round(47.25) = 47.
    if (qstrcmp(table, "PETSAU") == 0)
        return std::round(price * 1.05);
    // Any other code, in practice CBHPM, lands here: 45 gives round(58.5) = 59, as std::round
    // rounds halves away from zero.
    return std::round(price * 1.3);
}

// A veterinarian; code is the council registration, whose first two letters writeRegistries stores
// as the council's state.
struct Vet {
    const char *code;
    const char *name;
    const char *phone;
    const char *email;
};
// Entries with an empty email go through textOrNull when written.
constexpr Vet kVets[] = {
    {"MG4521", "DRA. ANA PAULA FERREIRA", "(31)99812-4410", "anapaula.vet@example.com"},
    {"MG3377", "DR. RICARDO MENDES SOUZA", "(31)98854-1200", "ricardo.mendes@example.com"},
    {"MG6102", "DRA. JULIANA ALVES PRADO", "(31)99133-0087", "juliana.prado@example.com"},
    {"MG2290", "DR. FERNANDO LIMA CASTRO", "(31)98777-3344", ""},
    {"MG7015", "DRA. CAROLINA DIAS ROCHA", "(31)99201-5566", "carol.rocha@example.com"},
    {"MG5138", "DR. MARCELO VIEIRA NUNES", "(31)98650-2211", ""},
    {"MG8840", "DRA. PATRÍCIA GOMES REIS", "(31)99345-7788", "patricia.reis@example.com"},
    {"MG1964", "DR. GUSTAVO HENRIQUE MOTA", "(31)98412-9090", ""},
    {"MG9321", "DRA. LETÍCIA CARVALHO BRITO", "(31)99676-1234", "leticia.brito@example.com"},
    {"MG4488", "DR. RAFAEL AUGUSTO PIRES", "(31)98123-4567", ""},
    {"SP51234", "DRA. BEATRIZ MONTEIRO LOPES", "(11)99888-1122", "beatriz.lopes@example.com"},
    {"MG6677", "DR. EDUARDO SANTANA (EQUINOS)", "(31)98555-6677", ""},
};

struct Company {
    const char *name;
    const char *address;
    const char *phone;
};
// Each company receives its code from the company counter in this array's order.
constexpr Company kCompanies[] = {
    {"CLÍNICA VETERINÁRIA BICHO FELIZ", "RUA DOS TIMBIRAS, 1200 - FUNCIONÁRIOS", "(31)3222-1010"},
    {"HOSPITAL VETERINÁRIO SÃO FRANCISCO", "AV. AMAZONAS, 4500 - NOVA SUÍÇA", "(31)3333-2020"},
    {"PET CENTER AMIGO FIEL", "RUA PADRE EUSTÁQUIO, 850 - CARLOS PRATES", "(31)3411-3030"},
    {"CLÍNICA CÃO & GATO", "AV. JOÃO CÉSAR DE OLIVEIRA, 1500 - ELDORADO", "(31)3391-4040"},
    {"HARAS BOA VISTA", "ROD. MG-030, KM 12 - NOVA LIMA", "(31)3541-5050"},
};

// A species and its breeds; the breeds are written with the species name as the link between
// ESPECIE and RACA.
struct Species {
    const char *name;
    std::vector<const char *> breeds;
};
// Built on first call and kept for the program's life, since std::vector cannot be constexpr here.
const std::vector<Species> &speciesList()
{
    static const std::vector<Species> list = {
        {"CANINA", {"SRD", "LABRADOR RETRIEVER", "POODLE", "YORKSHIRE TERRIER", "SHIH TZU", "GOLDEN RETRIEVER",
                    "PASTOR ALEMÃO", "BULDOGUE FRANCÊS", "PINSCHER", "DACHSHUND", "ROTTWEILER", "BORDER COLLIE",
                    "LHASA APSO", "MALTÊS", "SPITZ ALEMÃO"}},
        {"FELINA", {"SRD", "PERSA", "SIAMÊS", "MAINE COON", "ANGORÁ", "BENGAL"}},
        {"EQUINA", {"MANGALARGA MARCHADOR", "QUARTO DE MILHA", "CRIOULO", "PURO SANGUE INGLÊS", "ÁRABE"}},
        {"BOVINA", {"NELORE", "HOLANDESA", "GIR LEITEIRO"}},
        {"AVE", {"CALOPSITA", "PAPAGAIO-VERDADEIRO", "PERIQUITO AUSTRALIANO"}},
        {"ROEDOR", {"HAMSTER SÍRIO", "PORQUINHO-DA-ÍNDIA", "COELHO MINI LOP"}},
    };
    return list;
}

// Material names written one per MATERIAL row; the exams' material fields in catalogdata use the
// same spellings.
constexpr const char *kMaterials[] = {
    "SANGUE TOTAL (EDTA)", "SORO", "PLASMA CITRATADO", "URINA", "FEZES", "RASPADO DE PELE", "PELOS", "SECREÇÃO",
    "ASPIRADO POR AGULHA FINA", "FRAGMENTO DE TECIDO EM FORMOL", "LÍQUIDO CAVITÁRIO",
};

// Rights of a demonstration user: every right column and its value.
Row userRights(const DemoUser &u)
{
    // The 17 right columns of SENHAS. Every user row gets all of them, so a column left out here
    // would stay unset for the demo users.
    static const char *const all[] = {"CADASTRO", "RESULTADO", "EXAMES", "PROFISSIONAIS", "CONVENIO", "CAIXA",
                                      "MAPAS", "CONFIGURACAO", "ORCAMENTO", "FATURAMENTO", "INTERNET", "POSTOS",
                                      "SENHAS", "TISS", "LOGS", "EXCLUIR_CAIXA", "LIB_RESULTADO"};
    QStringList granted;
    // ADMIN gets all 17 rights, RECEPCAO five, and any other name, BANCADA among kDemoUsers, the
    // three bench rights.
    if (qstrcmp(u.name, "ADMIN") == 0) {
        for (const char *c : all)
            granted << QLatin1String(c);
    } else if (qstrcmp(u.name, "RECEPCAO") == 0) {
        // requisitions, budgets, cash, plans, veterinarians
        granted << QStringLiteral("CADASTRO") << QStringLiteral("ORCAMENTO") << QStringLiteral("CAIXA")
                << QStringLiteral("CONVENIO") << QStringLiteral("PROFISSIONAIS");
    } else {
        // results, exams, work maps
        granted << QStringLiteral("RESULTADO") << QStringLiteral("EXAMES") << QStringLiteral("MAPAS");
    }
    // One pair per right column in the order of all, holding "S" when granted and "N" otherwise;
    // for BANCADA that is three "S" and fourteen "N".
    Row row;
    for (const char *c : all)
        row.emplace_back(c, granted.contains(QLatin1String(c)) ? QStringLiteral("S") : QStringLiteral("N"));
    return row;
}

// reportsDir is taken by value so it can be normalised before being stored in RELATORIOS.
void writeLaboratory(const QSqlDatabase &db, StatementCache &st, QString reportsDir)
{
    // Adds the separator once: "C:/laudos" becomes "C:/laudos/" while "C:/laudos/" is left as it
    // is.
    if (!reportsDir.endsWith(QLatin1Char('/')))
        reportsDir += QLatin1Char('/');
    // The settings row is one row that every screen updates in place.
    exec(db, QStringLiteral("delete from laborato"));
    // Written right after the delete, so a second run still leaves exactly one settings row.
    st.insert("LABORATO", {
        {"TITULO1", QStringLiteral("LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO")},
        {"TITULO2", QStringLiteral("Análises Clínicas Veterinárias")},
        {"ENDERECO", QStringLiteral("Rua das Acácias, 250 - Centro - Belo Horizonte - MG - CEP 30110-000")},
        {"TELEFONE", QStringLiteral("(31) 3200-1000 / (31) 99900-1000")},
        {"RESP1", QStringLiteral("DRA. MARIANA COSTA LIMA")},
        {"CRF1", QStringLiteral("CRMV-MG 12345")},
        {"RESP2", QStringLiteral("DR. PAULO ROBERTO SILVA")},
        {"CRF2", QStringLiteral("CRMV-MG 23456")},
        {"FRASE", QStringLiteral("Os resultados devem ser interpretados pelo médico veterinário, em conjunto com o "
                                 "exame clínico do animal.")},
        {"LABNET", QStringLiteral("LAB VET DEMONSTRACAO")},
        {"CODNET", kCodnet},
        {"LICENCA", QStringLiteral("LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO LTDA")},
        {"CNPJ", QStringLiteral("12.345.678/0001-95")},
        {"USAR_ASSINATURA", QStringLiteral(".")},
        {"USAR_LOGOMARCA", QStringLiteral(".")},
        {"CABECALHO", QStringLiteral("X")},
        {"SITE", QStringLiteral("www.example.com")},
        {"RELATORIOS", reportsDir},
        {"ORDEM", QStringLiteral("CADASTRO")},
        {"IMPRESSORA", QStringLiteral("Gráfica normal")},
        {"ET_QUANT", 1.0},
        {"ET_LAG", QStringLiteral("75")},
        {"ET_ALT", QStringLiteral("35")},
        {"ASSUNTOLAUDO", QStringLiteral("Resultado de exames - ")},
        {"EMAIL", QStringLiteral("laudos@example.com")},
        {"TIMEOUT", QStringLiteral("30")},
        {"SMTPPORTA", QStringLiteral("587")},
        {"MUNICIPIO", QStringLiteral("BELO HORIZONTE")},
        {"UF", QStringLiteral("MG")},
    });
    // The counters row is only created when the table is empty, so running this again never resets
    // the numbers already taken.
    if (scalar(db, QStringLiteral("select count(*) from codigos")).toInt() == 0)
        st.insert("CODIGOS", {{"CODLAB", 0}, {"ORCAM", 1}, {"EMPRESA", 1}}); // ORCAM: the next budget's number
}

void writeRegistries(const QSqlDatabase &db, StatementCache &st)
{
    // Three collection posts, each with its requisition counter CO_PACIENT starting at zero.
    st.insert("POSTO", {{"CO_POSTO", QStringLiteral("01")}, {"NO_POSTO", QStringLiteral("LABORATÓRIO CENTRAL")},
                        {"CO_PACIENT", 0.0}});
    st.insert("POSTO", {{"CO_POSTO", QStringLiteral("02")}, {"NO_POSTO", QStringLiteral("POSTO ZONA SUL")},
                        {"CO_PACIENT", 0.0}});
    st.insert("POSTO", {{"CO_POSTO", QStringLiteral("03")}, {"NO_POSTO", QStringLiteral("POSTO CONTAGEM")},
                        {"CO_PACIENT", 0.0}});
    // Priority items, one PRIOR row per letter.
    for (const char *p : {"U", "R", "I"})
        st.insert("PRIOR", {{"ITEM", QString::fromLatin1(p)}});
    // Section codes come from demoSections and match the section field of each exam written later.
    for (const DemoSection &s : demoSections())
        st.insert("SECAO", {{"C_SECAO", s.code}, {"DESCRICAO", s.name}});
    for (const char *m : kMaterials)
        st.insert("MATERIAL", {{"MATERIAL", QString::fromUtf8(m)}});

    for (const PriceTable &t : kTables)
        st.insert("TABPRECO", {{"C_TAB", QString::fromUtf8(t.code)}, {"DESCRICAO", QString::fromUtf8(t.description)},
                               {"TABTISS", QString::fromUtf8(t.tiss)}});
    // For each plan, the matching price table is found by code so its TISS code and description
    // can be copied into the plan row.
    for (const DemoPlan &p : kPlans) {
        const PriceTable *table = nullptr;
        for (const PriceTable &t : kTables)
            if (qstrcmp(t.code, p.table) == 0)
                table = &t;
        st.insert("CONVENIO", {
            {"C_CONV", QString::fromUtf8(p.code)},
            {"NOME", QString::fromUtf8(p.name)},
            {"RAZAO", textOrNull(QString::fromUtf8(p.legalName))},
            {"C_TAB", QString::fromUtf8(p.table)},
            {"V_US", p.unitValue},
            {"FATURA", QString::fromUtf8(p.billed)},
            {"TABELATISS", QString::fromUtf8(table->tiss)},
            {"TABELA_DESCRICAO", QString::fromUtf8(table->description)},
            {"NO_CIDADE", QStringLiteral("BELO HORIZONTE")},
            {"CO_UF", QStringLiteral("MG")},
        });
        // Only plans with a legal name, the two billed insurers, get a contact row.
        if (*p.legalName) {
            // TEL1 is built from the plan code: plan "002" gives "(31)3000-0020".
            st.insert("CONTATO", {
                {"C_CONV", QString::fromUtf8(p.code)},
                {"NOME", QStringLiteral("CENTRAL DE CREDENCIAMENTO")},
                {"SETOR", QStringLiteral("CREDENCIAMENTO")},
                {"FUNC", QStringLiteral("ATENDIMENTO")},
                {"TEL1", QStringLiteral("(31)3000-") + QString::fromUtf8(p.code) + QStringLiteral("0")},
                {"E_MAIL", QStringLiteral("credenciamento@example.com")},
            });
        }
    }

    // Council and occupation rows that the veterinarian rows below refer to by CRMV and 2233.
    st.insert("TB_CONSELHO_PROF", {{"CD_CONSELHO_PROF", QStringLiteral("CRMV")},
                                   {"DS_CONSELHO_PROF", QStringLiteral("CONSELHO REGIONAL DE MEDICINA VETERINÁRIA")}});
    st.insert("TB_OCUPACAO", {{"CD_OCUPACAO", QStringLiteral("2233")}, {"NM_TITULO", QStringLiteral("MÉDICO VETERINÁRIO")}});
    for (const Vet &v : kVets) {
        // code.left(2) is the state of the council: "MG4521" gives "MG", "SP51234" gives "SP".
        const QString code = QString::fromUtf8(v.code);
        st.insert("MEDICO", {
            {"C_MEDI", code},
            {"NOME", QString::fromUtf8(v.name)},
            {"CONSELHO_NOME", QStringLiteral("CRMV")},
            {"CONSELHO_UF", code.left(2)},
            {"CODIGO_CBOS", QStringLiteral("2233")},
            {"CIDADE", QStringLiteral("BELO HORIZONTE")},
            {"ESTADO", QStringLiteral("MG")},
            {"NO_FONE", QString::fromUtf8(v.phone)},
            {"EMAIL", textOrNull(QString::fromUtf8(v.email))},
            {"LANCA_NET", QStringLiteral(".")},
        });
    }
    // Each iteration takes a fresh number from the company counter, so the five companies get
    // consecutive codes prefixed by kCodnet.
    for (const Company &c : kCompanies) {
        st.insert("EMPRESA", {
            {"CODIGO", core::companyCode(kCodnet, counters::takeCompanyNumber(db))},
            {"NOME", QString::fromUtf8(c.name)},
            {"ENDERECO", QString::fromUtf8(c.address)},
            {"TELEFONE", QString::fromUtf8(c.phone)},
            {"LANCA_NET", QStringLiteral(".")},
        });
    }
    // The species row is written before its breeds, and each breed row repeats the species name.
    for (const Species &s : speciesList()) {
        st.insert("ESPECIE", {{"ESPECIE", QString::fromUtf8(s.name)}});
        for (const char *b : s.breeds)
            st.insert("RACA", {{"ESPECIE", QString::fromUtf8(s.name)}, {"RACA", QString::fromUtf8(b)}});
    }
}

// Writes one EXAME row per demo exam, then its DEFINE layout lines, an optional OBSERV row and
// ABREV rows for its text choices, and finally the groups.
void writeExams(StatementCache &st)
{
    // 1-based position of the exam in demoExams, used only to build COD; reordering the catalog
    // changes these codes.
    int index = 0;
    for (const DemoExam &e : demoExams()) {
        ++index;
        // COD pads index*17 to four digits after "4030": the first exam gets "40300017" and the
        // third "40300051".
        Row row = {
            {"C_EXAME", e.code},
            {"NOME", e.name},
            {"C_SECAO", e.section},
            {"IMPRESSAO", e.ownPage ? 1.0 : 0.0},
            {"SEXO", QStringLiteral("A")},
            {"PRAZO", e.prazo},
            {"MATERIAL", e.material},
            {"JEJUM", textOrNull(e.jejum)},
            {"LONGO", textOrNull(e.longTemplate)},
            {"COD", QStringLiteral("4030%1").arg(index * 17, 4, 10, QLatin1Char('0'))},
            {"COD3", e.code},
            {"PARDINI", e.support == QLatin1String("PARDINI") ? QStringLiteral("SIM") : QStringLiteral("NAO")},
            {"ALVARO", QStringLiteral("NAO")},
            {"DB", e.support == QLatin1String("DB") ? QStringLiteral("SIM") : QStringLiteral("NAO")},
        };
        // The support value chooses which pair of support-lab columns is filled with the exam's
        // own code and name and a SORO material; the flag columns above already say SIM or NAO for
        // each.
        if (e.support == QLatin1String("PARDINI")) {
            row.emplace_back("CODPARDINI", e.code);
            row.emplace_back("DESCPARDINI", e.name);
            row.emplace_back("MATPARDINI", QStringLiteral("SORO"));
        } else if (e.support == QLatin1String("DB")) {
            row.emplace_back("CODDB", e.code);
            row.emplace_back("DESCDB", e.name);
            row.emplace_back("MATDB", QStringLiteral("SORO"));
        }
        // Slot n holds price table n of the list; an exam the insurers'
        // CBHPM table does not cover leaves that slot empty.
        static const char *const tabColumns[] = {"TAB1", "TAB2", "TAB3"};
        static const char *const chColumns[] = {"CH1", "CH2", "CH3"};
        // n follows the position in kTables and is advanced even when a table is skipped, so slot
        // 3 always means the third table.
        int n = 0;
        for (const PriceTable &t : kTables) {
            // The first two tables always get a price; CBHPM only when e.cbhpm is set. A 45-real
            // exam gets TAB1 PART/45, TAB2 PETSAU/47 and TAB3 CBHPM/59.
            if (qstrcmp(t.code, "CBHPM") != 0 || e.cbhpm) {
                row.emplace_back(tabColumns[n], QString::fromUtf8(t.code));
                row.emplace_back(chColumns[n], unitsIn(t.code, e.price));
            }
            ++n;
        }
        // The exam row goes in before its lines, observation and abbreviations, which all refer to
        // it by C_EXAME.
        st.insert("EXAME", row);

        // CONTROLE is given by the database in insert order: the layout order.
        for (const DemoLine &l : e.lines) {
            // Optional limits become null when absent; caption lines are written with APARECE 0;
            // lines with a formula are typed "C"; NORMAL holds the formatted reference range from
            // referenceText.
            st.insert("DEFINE", {
                {"C_EXAME", e.code},
                {"DEFINE", textOrNull(l.define)},
                {"LIM", l.lim ? QVariant(*l.lim) : QVariant()},
                {"LSM", l.lsm ? QVariant(*l.lsm) : QVariant()},
                {"UNIDADE", textOrNull(l.unidade)},
                {"TEXTO", l.texto},
                {"NORMAL", textOrNull(referenceText(l))},
                {"APARECE", l.caption ? 0 : 1},
                {"TIPO", l.formula.isEmpty() ? QVariant() : QVariant(QStringLiteral("C"))},
                {"VARIAVEL", textOrNull(l.variavel)},
                {"FORMULA", textOrNull(l.formula)},
            });
        }
        // Only exams that define an observation get an OBSERV row.
        if (!e.observation.isEmpty())
            st.insert("OBSERV", {{"C_EXAME", e.code}, {"OBS", e.observation}});
        // Abbreviations of the typed words of text results.
        for (const DemoLine &l : e.lines) {
            for (const QString &choice : l.choices) {
                // Skips choices longer than 35 characters and the line's fixed default, so fixed
                // lines produce no abbreviation.
                if (choice.size() > 35 || l.define == choice)
                    continue;
                // The abbreviation is the first three characters: "REAGENTE" gives "REA" and "NÃO
                // REAGENTE" gives "NÃO".
                st.insert("ABREV", {{"C_EXAME", e.code}, {"DESCRICAO", choice}, {"C_ABREV", choice.left(3)}});
            }
        }
    }
    // Each group writes one GRUPOS header and one GRUPO row per member exam, with the exam name
    // copied from the catalog.
    for (const DemoGroup &g : demoGroups()) {
        st.insert("GRUPOS", {{"GRUPO", g.name}, {"DESCRICAO", g.description}});
        for (const QString &code : g.exams)
            st.insert("GRUPO", {{"GRUPO", g.name}, {"C_EXAME", code}, {"DESCRICAO", findDemoExam(code)->name}});
    }
}

// One SENHAS row per demo user.
void writeUsers(StatementCache &st)
{
    for (const DemoUser &u : kDemoUsers) {
        // Only the hash of the password is stored; every demo user is given level "1".
        Row row = {{"USUARIO", QString::fromLatin1(u.name)},
                   {"SENHA", hashPassword(QString::fromLatin1(u.password))},
                   {"NIVEL", QStringLiteral("1")}};
        // The 17 right columns from userRights are appended after the name, password and level
        // columns.
        for (auto &right : userRights(u))
            row.push_back(std::move(right));
        st.insert("SENHAS", row);
    }
}

} // namespace

bool catalogIsEmpty(const QSqlDatabase &db)
{
    // Only the exam table is checked; the other registries are not counted.
    return scalar(db, QStringLiteral("select count(*) from exame")).toLongLong() == 0;
}

void writeCatalog(const QSqlDatabase &db, const QString &reportsDir)
{
    // All writers run inside this transaction; an exception thrown by any of them leaves commit
    // unreached.
    Transaction tx(db);
    {
        // The inner block ends the statement cache's life before the commit below.
        StatementCache st(db);
        writeLaboratory(db, st, reportsDir);
        writeRegistries(db, st);
        writeExams(st);
        writeUsers(st);
    }
    // Reached only when every writer has returned normally.
    tx.commit();
}

} // namespace qv::data::demo
