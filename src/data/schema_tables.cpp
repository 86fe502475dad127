// The laboratory's tables, one initialiser per table: core tables first
// (settings, users, log, counters, requisitions with their exam lines and
// result items), then the catalogs, then money, budgets, schedule and stock.
//
// Sizes are those the screens use, widened where a value is copied from a
// wider column (a copy must never be cut), and where a safe form needs room
// (password hashes, encrypted secrets). Integer keys that the program never
// sets are identity columns, so rows listed by them keep their insert order.
#include "data/schema.h"

namespace qv::data::schema {

namespace {

using enum Type;

// An integer column the database fills with increasing values.
Column serial(const char *name, Type type = Integer)
{
    // Size stays 0 because identity columns are not Text. The type defaults to Integer, so
    // serial("CONTROLE") gives an Integer identity; within this file only rowId passes BigInt.
    return Column{name, type, 0, true};
}

// The row id of a table that has no natural key but whose rows are
// addressed one by one (edited or deleted).
Column rowId()
{
    // Every table in this file that uses rowId also names RID as its whole primary key: SENHAS,
    // LOGS, RESULT, CONTATO, CAIXA and AGENDA. BigInt gives the counter a wider range than the
    // Integer identities made by serial alone.
    return serial("RID", BigInt);
}

// Reachable only through tables(), since it sits in an unnamed namespace and no other function
// here calls it. Each Column brace is read as name, type, size; a Text column without a size, such
// as every CODIGO_INT, is 20 characters wide. Each Index brace is read as name, columns, unique,
// descending. No index in this description sets unique, so the primary keys are the only
// uniqueness the schema states.
std::vector<Table> describe()
{
    // Filled in push_back order, which becomes the order tables() hands out, with core tables
    // first and stock tables last.
    std::vector<Table> t;

    // ---- core tables ----------------------------------------------------

    t.push_back(Table{
        "LABORATO",
        {
            {"TITULO1", Text, 50},
            {"TITULO2", Text, 100},
            {"ENDERECO", Text, 100},
            {"TELEFONE", Text, 100},
            {"RESP1", Text, 50},
            {"RESP2", Text, 50},
            {"RESP3", Text, 50},
            {"RESP4", Text, 50},
            {"RESP5", Text, 50},
            {"RESP6", Text, 50},
            {"CRF1", Text, 15},
            {"CRF2", Text, 15},
            {"CRF3", Text, 15},
            {"CRF4", Text, 15},
            {"CRF5", Text, 15},
            {"CRF6", Text, 15},
            {"FRASE", Memo},
            {"LABNET", Text, 30},
            {"CODNET", Text},
            {"LICENCA", Text, 150},
            {"CNPJ", Text},
            {"ASSINATURA", Text, 200},
            {"USAR_ASSINATURA", Text, 1},
            {"LOGOMARCA", Text, 200},
            {"USAR_LOGOMARCA", Text, 1},
            {"CABECALHO", Text, 1},
            {"TAM_CAB", Float},
            {"TAM_ROD", Float},
            {"SITE", Text, 200},
            {"BACKUP", Text, 100},
            {"RELATORIOS", Text, 250},
            {"ORDEM", Text},
            {"IMPRESSORA", Text, 30},
            {"ET_QUANT", Float},
            {"ET_LAG", Text, 8},
            {"ET_ALT", Text, 8},
            {"ASSUNTOLAUDO", Text, 150},
            {"EMAIL", Text, 200},
            {"EMAILLOGIN", Text, 200},
            // secrets are stored encrypted: room for nonce, tag and encoding
            {"EMAILSENHA", Text, 200},
            {"SMTP", Text, 150},
            {"SMTPPORTA", Text, 10},
            {"TIMEOUT", Text, 5},
            {"PARDINI", Text, 10},
            {"DB", Text},
            {"SENHADB", Text, 200},
            {"ALVARO", Text},
            {"SENHAALVARO", Text, 200},
            {"INTERNET_CAMINHO", Text, 250},
            {"INTERNET_BANCO", Text},
            {"INTERNET_USUARIO", Text, 30},
            {"INTERNET_SENHA", Text, 30},
            {"HOME", Text, 200},
            {"NOME_LAB", Text, 70},
            {"CNES", Text},
            {"IBGE", Text},
            {"TIPO_LOGRA", Text},
            {"LOGRADOURO", Text, 70},
            {"NUMERO_LOGRA", Text},
            {"COMPLEMENTO", Text},
            {"MUNICIPIO", Text, 50},
            {"UF", Text, 2},
            {"CEP", Text, 10},
            {"CNPJ_TISS", Text, 25},
            {"USAR_TISS", Text, 1},
        },
        {},
        {},
    });

    // Two users may share a name: rows are addressed by their id.
    t.push_back(Table{
        "SENHAS",
        {
            rowId(), // the login takes the first row of a name
            {"USUARIO", Text, 25},
            {"SENHA", Text, 128}, // salted slow hash (libsodium crypto_pwhash_str)
            {"NIVEL", Text, 1},
            {"CADASTRO", Text, 1},
            {"RESULTADO", Text, 1},
            {"EXAMES", Text, 1},
            {"PROFISSIONAIS", Text, 1},
            {"CONVENIO", Text, 1},
            {"CAIXA", Text, 1},
            {"MAPAS", Text, 1},
            {"CONFIGURACAO", Text, 1},
            {"ORCAMENTO", Text, 1},
            {"FATURAMENTO", Text, 1},
            {"INTERNET", Text, 1},
            {"POSTOS", Text, 1},
            {"SENHAS", Text, 1},
            {"TISS", Text, 1},
            {"LOGS", Text, 1},
            {"EXCLUIR_CAIXA", Text, 1},
            {"LIB_RESULTADO", Text, 1},
        },
        {"RID"},
        {{"IX_SENHAS_USUARIO", {"USUARIO"}}},
    });

    // Wrong passwords in a row per typed name, kept by the database so that
    // restarting the program does not start the count again.
    t.push_back(Table{
        "QV_LOGIN_FALHAS",
        {
            {"USUARIO", Text, 60},
            {"FALHAS", Integer},
            {"ULTIMA", Timestamp},
        },
        {"USUARIO"},
        {},
    });

    // When the index statistics were last computed (one row, ID 1).
    t.push_back(Table{
        "QV_MANUTENCAO",
        {
            {"ID", Integer},
            {"ESTATISTICAS", Timestamp},
        },
        {"ID"},
        {},
    });

    // The log has no natural key, so an identity RID orders and addresses its rows, and
    // IX_LOGS_DATA serves reads by day. USUARIO is 50 wide, twice the 25 of SENHAS.USUARIO, so any
    // user name fits. CODINT takes the default width of 20, the same as the requisition codes it
    // records.
    t.push_back(Table{
        "LOGS",
        {
            rowId(),
            {"DATA", Date},
            {"HORA", Time},
            {"USUARIO", Text, 50},
            {"ATIVIDADE", Text, 50},
            {"PACIENTE", Text, 200},
            {"CODINT", Text},
            {"OBS", Blob},
        },
        {"RID"},
        {{"IX_LOGS_DATA", {"DATA"}}},
    });

    // No primary key and no index, so nothing in the description limits this table to one row;
    // each counter is a plain Integer rather than an identity, and its value is set by the
    // program.
    t.push_back(Table{
        "CODIGOS",
        {
            {"CODLAB", Integer},
            {"ORCAM", Integer},
            {"EMPRESA", Integer},
            {"PROMISSORIA", Integer}, // the last promissory note's number
        },
        {},
        {},
    });

    // One row per requisition (one visit of one animal).
    t.push_back(Table{
        "PACIENTE",
        {
            // identity and keys
            {"CODIGO_INT", Text},
            {"LAB", Text, 10},
            {"C_PACIENTE", Text, 10},
            {"PACIENTE", Text, 10},
            {"SENHA", Text},
            {"LABNET", Text, 30},
            {"CODNET", Text},
            // the animal and its owner
            {"NOME", Text, 50},
            {"ESPECIE", Text, 50},
            {"RACA", Text, 150},
            {"SEXO", Text, 1},
            {"DATA_NASC", Timestamp},
            {"IDADE", Text, 5},
            {"RESPONSAVEL", Text, 250},
            {"IDT", Text, 30},
            {"ENDERECO", Text, 150},
            {"BAIRRO", Text, 80},
            {"CIDADE", Text, 50},
            {"UF", Text, 2},
            {"CEP", Text, 15},
            {"FONE", Text, 15},
            {"FONE1", Text, 15},
            {"FONE2", Text, 15},
            {"EMAIL", Text, 150},
            {"MEDICAMENTOS", Text, 200},
            {"EMPRESA", Text, 150}, // receives empresa.NOME
            {"EMPRESA_COD", Text, 10},
            {"OBS", Memo},
            // the requisition
            {"D_CADASTRO", Timestamp},
            {"HORARIO", Text, 5},
            {"D_ENTREGA", Timestamp},
            {"HORA_ENT", Text, 4},
            {"C_CONV", Text, 3},
            {"D_CONV", Text, 50},
            {"MATRICULA", Text, 18},
            {"TITULAR", Text, 30},
            {"NR_CARTEIRA", Text},
            {"CRM", Text, 15}, // receives medico.C_MEDI
            {"NO_MEDICO", Text, 30},
            {"PRIORIDADE", Text, 2},
            {"NO_USUARIO", Text, 25}, // receives senhas.USUARIO
            {"NR_GUIA", Text},
            // money
            {"PRECO", Float},
            {"US", Float},
            {"DESCONTO", Float},
            {"ACRESC", Float},
            {"SINAL", Float},
            {"SALDO", Float},
            {"ENTREGA", Float},
            {"T_EXAME", Float},
            {"CAPITAL", Float},
            // state flags
            {"PAGO", Text},
            {"FATURADO", Text},
            {"LANCADO", Text},
            {"IMPRESSO", Text},
            {"ENTREGUE", Text, 1},
            {"LIBERADO", Text},
            {"INTERNET", Text, 5},
            {"LANCA_NET", Text, 1},
            {"PREPARAR", Text, 1},
            {"TRANSP", Text},
            {"LABPARDINI", Text},
            {"LABALVARO", Text},
            {"LABDB", Text},
            {"ENVPARDINI", Text},
            {"ENVALVARO", Text},
            {"ENVDB", Text},
            // kept for whole-row copies and insurance guides
            {"DT_ULTMEST", Timestamp},
            {"NU_TEMPGES", SmallInt},
            {"CO_LOCENT", Text, 3},
            {"TIPO", Text},
            {"PSA", Text, 5},
            {"DIABETICO", Text, 5},
            {"SUS", Text, 30},
            {"PLANO", Text, 50},
            {"DATA_AUTORIZACAO", Date},
            {"DATA_VAL_SENHA", Date},
            {"DATA_EMISSAO", Date},
            {"VALIDADE_CARTEIRA", Date},
            {"AUTORIZACAO_SENHA", Text},
            {"NR_CNES", Text},
            {"CARATER_SOLICITACAO", Text},
            {"TIPO_ATENDIMENTO", Text},
            {"ACIDENTE", Text},
            {"TIPO_SAIDA", Text},
            {"TEMPO_DOENCA", Text},
            {"CID10", Text, 10},
            {"INDICACAO", Text, 255},
            {"SOL_COD_OPERADORA", Text, 30},
            {"TIPO_DOENCA", Text, 1},
            {"TISS_PRONTO", Text, 1},
            {"TIPO_DOC_SOLIC", Text, 1},
        },
        {"CODIGO_INT"},
        {
            {"IX_PACIENTE_NOME", {"NOME"}},
            // lists read a page at a time in (order column, key) order
            {"IX_PACIENTE_NOME_CODIGO", {"NOME", "CODIGO_INT"}},
            {"IX_PACIENTE_NOME_CODIGO_DESC", {"NOME", "CODIGO_INT"}, false, true},
            {"IX_PACIENTE_CODIGO_DESC", {"CODIGO_INT"}, false, true},
            {"IX_PACIENTE_D_CADASTRO", {"D_CADASTRO"}},
            {"IX_PACIENTE_PACIENTE", {"PACIENTE"}},
            {"IX_PACIENTE_RESPONSAVEL", {"RESPONSAVEL"}},
            {"IX_PACIENTE_LAB", {"LAB"}},
            // the requisitions still to go to a support laboratory, and the
            // released ones still to be published
            {"IX_PACIENTE_PARDINI_PEND", {"LABPARDINI", "ENVPARDINI"}},
            {"IX_PACIENTE_DB_PEND", {"LABDB", "ENVDB"}},
            {"IX_PACIENTE_LIBERADO", {"LIBERADO", "LANCADO"}},
        },
    });

    // One row per exam ordered in a requisition.
    t.push_back(Table{
        "RESULTDIA",
        {
            serial("CONTROLE"),
            {"DATA", Date},
            {"CODIGO_INT", Text},
            {"PACIENTE", Text, 10},
            {"LAB", Text, 10},
            {"C_SECAO", Text, 10},
            {"C_EXAME", Text, 5},
            {"DESCRICAO", Text, 80},
            {"VALOR", Float},
            {"US", Float},
            {"C_CONV", Text, 3},
            {"C_MEDICO", Text, 15}, // receives paciente.CRM (medico.C_MEDI)
            {"CAMPO1", Text, 50},
            {"CAMPO2", Text, 50},
            {"CAMPO3", Text, 50},
            {"CAMPO4", Text, 50},
            {"LONGO", Memo},
            {"DEP", Text, 1},
            {"NET", Text, 5},
            {"ALTERADO", Text, 1},
            {"TABELA", Text},
            {"TABTISS", Text, 2},
            {"CODIGO_PROC", Text, 20}, // receives exame.COD, COD2 or COD3
            {"QUANTIDADE", Text, 2},
            {"QUANTIDADE_AUTORIZ", Text, 2},
            {"OBS", Memo},
            {"TRANSP", Text, 3},
            {"PARDINI", Text, 5},
            {"ALVARO", Text, 5},
            {"DB", Text, 5},
        },
        {"CONTROLE"},
        {
            {"IX_RESULTDIA_REQ_EXAME", {"CODIGO_INT", "C_EXAME"}},
            {"IX_RESULTDIA_DATA", {"DATA"}},
            {"IX_RESULTDIA_C_EXAME", {"C_EXAME"}},
        },
    });

    // One row per result item of an ordered exam; CONTROLE is the item's
    // position within its exam, set by the program.
    t.push_back(Table{
        "RESULT",
        {
            rowId(),
            {"CONTROLE", Integer},
            {"CODIGO_INT", Text},
            {"PACIENTE", Text, 10},
            {"LAB", Text, 10},
            {"C_EXAME", Text, 5},
            {"EXTENSO", Text, 60},
            {"RESULTADO", Text, 80},
            {"RESULTADO1", Text, 80},
            {"UNIDADE", Text, 10},
            {"TEXTO", Text},
            {"NORMAL", Text, 34},
            {"LIM", Float},
            {"LSM", Float},
            {"APARECE", Integer},
            {"ORDEM", Text, 10}, // exame.IMPRESSAO written as text
            {"TIPO", Text, 1},
            {"VARIAVEL", Text, 65},
            {"FORMULA", Text, 60}, // receives define.FORMULA
            {"DATA", Date},
            {"NET", Text, 3},
            {"TRANSP", Text, 3},
            // the reference check's verdict on RESULTADO when last stored:
            // N within, I below, S above, A both; null not checked
            {"FAIXA_REF", Text, 1},
        },
        {"RID"},
        {
            {"IX_RESULT_REQ_EXAME", {"CODIGO_INT", "C_EXAME"}},
            // an animal's earlier results of an exam
            {"IX_RESULT_PAC_EXAME", {"PACIENTE", "C_EXAME"}},
        },
    });

    // ---- catalog tables -------------------------------------------------

    t.push_back(Table{
        "EXAME",
        {
            {"C_EXAME", Text, 5},
            {"NOME", Text, 35},
            {"C_SECAO", Text, 3},
            {"IMPRESSAO", Float},
            {"RESULTADOS", SmallInt},
            {"SEXO", Text, 1},
            {"PRAZO", SmallInt},
            {"TAB1", Text, 10},
            {"TAB2", Text, 10},
            {"TAB3", Text, 10},
            {"TAB4", Text, 10},
            {"TAB5", Text, 10},
            {"TAB6", Text, 10},
            {"TAB7", Text, 10},
            {"TAB8", Text, 10},
            {"TAB9", Text, 10},
            {"TAB10", Text, 10},
            {"TAB11", Text, 10},
            {"TAB12", Text, 10},
            {"TAB13", Text, 10},
            {"TAB14", Text, 10},
            {"TAB15", Text, 10},
            {"CH1", Float},
            {"CH2", Float},
            {"CH3", Float},
            {"CH4", Float},
            {"CH5", Float},
            {"CH6", Float},
            {"CH7", Float},
            {"CH8", Float},
            {"CH9", Float},
            {"CH10", Float},
            {"CH11", Float},
            {"CH12", Float},
            {"CH13", Float},
            {"CH14", Float},
            {"CH15", Float},
            {"COD", Text, 11},
            {"COD1", Text},
            {"COD2", Text},
            {"COD3", Text},
            {"COD4", Text},
            {"COD5", Text},
            {"COD6", Text},
            {"COD7", Text},
            {"COD8", Text},
            {"COD9", Text},
            {"LONGO", Memo},
            {"NET", Text, 3},
            {"MATERIAL", Text, 200},
            {"VOLUME", Text, 200},
            {"JEJUM", Memo},
            {"PARDINI", Text, 5},
            {"ALVARO", Text, 5},
            {"DB", Text, 5},
            {"CODPARDINI", Text},
            {"DESCPARDINI", Text, 150},
            {"MATPARDINI", Text, 10},
            {"CONSPARTINI", Text, 100},
            {"CODDB", Text},
            {"DESCDB", Text, 150},
            {"MATDB", Text},
            {"CONSDB", Text, 100},
            {"CODALVARO", Text, 5},
            {"DESCALVARO", Text, 150},
            {"MATALVARO", Text, 10},
            {"CONSPALVARO", Text, 100},
        },
        {"C_EXAME"},
        {{"IX_EXAME_NOME", {"NOME"}}},
    });

    // The result layout of an exam, one row per result item, in CONTROLE order.
    t.push_back(Table{
        "DEFINE",
        {
            serial("CONTROLE"),
            {"C_EXAME", Text, 5},
            {"DEFINE", Text, 80},
            {"LIM", Float},
            {"LSM", Float},
            {"UNIDADE", Text, 10},
            {"TEXTO", Text},
            {"NORMAL", Text, 34},
            {"APARECE", Integer},
            {"FORMA", Integer},
            {"TIPO", Text, 1},
            {"VARIAVEL", Text, 65},
            {"FORMULA", Text, 60},
        },
        {"CONTROLE"},
        {{"IX_DEFINE_C_EXAME", {"C_EXAME"}}},
    });

    // The CONTROLE identity is the primary key even though it is listed in the middle of the
    // columns; a column's place in the list does not affect the key. IX_TEXTO_REQ_EXAME uses the
    // same (CODIGO_INT, C_EXAME) pair as the resultdia and result indexes, so a requisition's
    // texts for one exam are found the same way as its lines and items.
    t.push_back(Table{
        "TEXTO",
        {
            {"CODIGO_INT", Text},
            {"C_PACIENTE", Text, 10}, // receives paciente.C_PACIENTE
            {"LAB", Text, 10},
            {"C_EXAME", Text, 5},
            serial("CONTROLE"),
            {"TEXTO", Memo},
            {"SEQUENC", Text, 2},
            {"DATA", Date},
            {"TRANSP", Text, 3},
        },
        {"CONTROLE"},
        {{"IX_TEXTO_REQ_EXAME", {"CODIGO_INT", "C_EXAME"}}},
    });

    // No primary key, and the C_EXAME index is not unique, so the schema allows several OBS rows
    // for one exam; C_EXAME is 5 wide, like every other exam code column in this file.
    t.push_back(Table{
        "OBSERV",
        {
            {"C_EXAME", Text, 5},
            {"OBS", Memo},
        },
        {},
        {{"IX_OBSERV_C_EXAME", {"C_EXAME"}}},
    });

    // DESCRICAO is 35 wide, the same as EXAME.NOME. The (C_EXAME, DESCRICAO) index finds an exam's
    // abbreviations by their description, and the CONTROLE identity keeps them in insert order.
    t.push_back(Table{
        "ABREV",
        {
            {"C_EXAME", Text, 5},
            {"DESCRICAO", Text, 35},
            serial("CONTROLE"),
            {"C_ABREV", Text, 5},
        },
        {"CONTROLE"},
        {{"IX_ABREV_EXAME_DESCRICAO", {"C_EXAME", "DESCRICAO"}}},
    });

    // GRUPO is the key and is 50 wide, the same as GRUPO.GRUPO in the member table that follows,
    // so any group name can be copied into a member row without being cut.
    t.push_back(Table{
        "GRUPOS",
        {
            {"GRUPO", Text, 50},
            {"DESCRICAO", Text, 250},
        },
        {"GRUPO"},
        {},
    });

    // Group members; COD grows with each insert, so new members come last.
    t.push_back(Table{
        "GRUPO",
        {
            {"GRUPO", Text, 50},
            {"C_EXAME", Text, 5},
            {"DESCRICAO", Text, 250},
            serial("COD"),
        },
        {"COD"},
        {{"IX_GRUPO_GRUPO", {"GRUPO"}}},
    });

    // C_SECAO is the 3-character key. EXAME.C_SECAO has the same width, while RESULTDIA.C_SECAO is
    // 10 wide, so a section code copied into an exam line always fits.
    t.push_back(Table{
        "SECAO",
        {
            {"C_SECAO", Text, 3},
            {"DESCRICAO", Text, 50}, // the section's name
        },
        {"C_SECAO"},
        {},
    });

    // A single 200-character column with no key or index, so duplicate entries are allowed. The
    // width matches EXAME.MATERIAL, so a listed material fits that column.
    t.push_back(Table{
        "MATERIAL",
        {
            {"MATERIAL", Text, 200},
        },
        {},
        {},
    });

    // C_TAB, 8 wide, is the key; CONVENIO.C_TAB has the same width. TABTISS is 2 wide, like
    // CONVENIO.TABELATISS and RESULTDIA.TABTISS.
    t.push_back(Table{
        "TABPRECO",
        {
            {"C_TAB", Text, 8},
            {"DESCRICAO", Text, 30},
            {"TABTISS", Text, 2},
        },
        {"C_TAB"},
        {},
    });

    // C_CONV, 3 wide, is the key, and the requisition, exam-line and appointment columns named
    // C_CONV, as well as PACORCAM.CONV, are all 3 wide too. Columns given no size, such as
    // NO_BAIRRO, NO_CIDADE and CGI, fall back to 20 characters.
    t.push_back(Table{
        "CONVENIO",
        {
            {"C_CONV", Text, 3},
            {"NOME", Text, 30},
            {"C_TAB", Text, 8},
            {"V_US", Float},
            {"VA_FAT", Float},
            {"VA_DESC", Float},
            {"VA_ULTFAT", Float},
            {"DT_EMISS", Timestamp},
            {"NO_USUARIO", Text, 10},
            {"FATURA", Text, 1},
            {"NO_ENDER", Text, 38},
            {"NO_BAIRRO", Text},
            {"NO_CIDADE", Text},
            {"CO_CEP", Text, 12},
            {"CO_UF", Text, 2},
            {"CGI", Text},
            {"INSCRICAO", Text},
            {"RAZAO", Text, 100},
            {"BANCO", Text, 25},
            {"AGENCIA", Text, 10},
            {"CONTA", Text, 15},
            {"CODIGO_OPERADORA", Text},
            {"REGISTRO_ANS", Text, 10},
            {"TABELATISS", Text, 2},
            {"TABELA_DESCRICAO", Text, 50},
        },
        {"C_CONV"},
        {},
    });

    // Contacts have no natural key, so RID addresses each one for editing or deletion. C_CONV is
    // described as 8 wide, and there is no index on it, so finding one insurer's contacts reads
    // the whole table.
    t.push_back(Table{
        "CONTATO",
        {
            rowId(),
            {"C_CONV", Text, 8},
            {"NOME", Text, 50},
            {"FUNC", Text, 30},
            {"SETOR", Text, 30},
            {"TEL1", Text, 15},
            {"TEL2", Text, 15},
            {"TEL3", Text, 15},
            {"E_MAIL", Text, 150},
        },
        {"RID"},
        {},
    });

    // C_MEDI, the 15-character key, has the same width as PACIENTE.CRM and RESULTDIA.C_MEDICO.
    // NOME is 30 wide like PACIENTE.NO_MEDICO, and IX_MEDICO_NOME serves look-ups by name.
    t.push_back(Table{
        "MEDICO",
        {
            {"C_MEDI", Text, 15},
            {"NOME", Text, 30},
            {"CONSELHO_NOME", Text, 50},
            {"CONSELHO_UF", Text, 2},
            {"CODIGO_CBOS", Text},
            {"NO_ENDER", Text, 60},
            {"CIDADE", Text, 40},
            {"ESTADO", Text, 2},
            {"CO_CEP", Text, 10},
            {"NO_FONE", Text, 15},
            {"NO_FONE1", Text, 15},
            {"NO_FONE2", Text, 15},
            {"EMAIL", Text, 150},
            {"HOMEPAGE", Text, 150},
            {"NO_CONTA", Text, 14},
            {"SENHA", Text},
            {"LANCA_NET", Text, 1},
            {"COD_OPERADORA", Text},
            {"TIPO_SOLIC", Text, 25},
        },
        {"C_MEDI"},
        {{"IX_MEDICO_NOME", {"NOME"}}},
    });

    // No key and no index: each read scans the table. The 70-character DS_CONSELHO_PROF is wider
    // than MEDICO.CONSELHO_NOME, which is 50.
    t.push_back(Table{
        "TB_CONSELHO_PROF",
        {
            {"CD_CONSELHO_PROF", Text, 10},
            {"DS_CONSELHO_PROF", Text, 70},
        },
        {},
        {},
    });

    // A code and title list with no key and no index; codes are 5 characters and titles 200.
    t.push_back(Table{
        "TB_OCUPACAO",
        {
            {"CD_OCUPACAO", Text, 5},
            {"NM_TITULO", Text, 200},
        },
        {},
        {},
    });

    // The ID identity is the key. There is no index or uniqueness on ESPECIE, so the same name may
    // appear twice. Its width of 50 matches PACIENTE.ESPECIE and AGENDA.ESPECIE.
    t.push_back(Table{
        "ESPECIE",
        {
            serial("ID"),
            {"ESPECIE", Text, 50},
        },
        {"ID"},
        {},
    });

    // IX_RACA_ESPECIE finds the breeds of one species. ESPECIE and RACA are 50 and 150 wide,
    // matching the ESPECIE table and PACIENTE.RACA, so a chosen breed fits the requisition.
    t.push_back(Table{
        "RACA",
        {
            serial("ID"),
            {"ESPECIE", Text, 50},
            {"RACA", Text, 150},
        },
        {"ID"},
        {{"IX_RACA_ESPECIE", {"ESPECIE"}}},
    });

    // CODIGO, the 10-character key, matches PACIENTE.EMPRESA_COD, and NOME is 150 wide like
    // PACIENTE.EMPRESA, so a chosen company's code and name both fit the requisition. OBS is a
    // Blob, like LOGS.OBS.
    t.push_back(Table{
        "EMPRESA",
        {
            {"CODIGO", Text, 10},
            {"NOME", Text, 150},
            {"ENDERECO", Text, 150},
            {"TELEFONE", Text, 50},
            {"OBS", Blob},
            {"SENHA", Text, 10},
            {"LANCA_NET", Text, 1},
        },
        {"CODIGO"},
        {},
    });

    // CO_POSTO, 3 wide, is the key; NO_POSTO takes the default 20. CO_PACIENT is a Float, not an
    // identity, so its value comes from the program.
    t.push_back(Table{
        "POSTO",
        {
            {"CO_POSTO", Text, 3},
            {"NO_POSTO", Text},
            {"CO_PACIENT", Float},
        },
        {"CO_POSTO"},
        {},
    });

    // A one-column list with no key; ITEM is 2 wide, the same as PACIENTE.PRIORIDADE, so every
    // item fits that column.
    t.push_back(Table{
        "PRIOR",
        {
            {"ITEM", Text, 2}, // stored in paciente.PRIORIDADE
        },
        {},
        {},
    });

    // ---- financial and side tables --------------------------------------

    t.push_back(Table{
        "CAIXA",
        {
            rowId(),
            {"DATA", Timestamp},
            {"DOC", Text, 30},
            {"HISTORICO", Text, 200},
            {"FORMA", Text, 3},
            {"CREDITO", Float},
            {"DEBITO", Float},
            {"DATA_PRE", Timestamp},
            {"FATURADO", Text, 1},
            {"SALDO", Float},
        },
        {"RID"},
        {
            {"IX_CAIXA_DATA", {"DATA"}},
            {"IX_CAIXA_DOC", {"DOC"}},
            // the cash book of a period, in the order it is listed
            {"IX_CAIXA_DATA_DOC_RID", {"DATA", "DOC", "RID"}},
            // the requisition's entries, found without regard to case
            {.name = "IX_CAIXA_DOC_UPPER", .columns = {}, .expression = "upper(doc)"},
        },
    });

    // ID is the note number the program gives: no key on it.
    t.push_back(Table{
        "PROMISSORIA",
        {
            {"ID", Integer},
            {"CODIGOINT", Text},
            {"PACIENTE", Text, 50},  // receives paciente.NOME
            {"NOME", Text, 150},
            {"EMITENTE", Text, 250}, // receives paciente.RESPONSAVEL
            {"CPF", Text, 15},
            {"ENDERECO", Text, 150},
            {"CIDADEUF", Text, 50},
            {"VALOR", Text, 50},
            {"VALOREXTENSO", Text, 150},
            {"VENCIMENTO", Date},
            {"VENCIMENTOEXTENSO", Text, 150},
            {"DATA", Text, 15},
            {"DATAEXTENSO", Text, 150},
            {"PARA", Text, 150}, // receives laborato.LICENCA
            {"PARACNPJ", Text, 50},
        },
        {},
        {},
    });

    // There is no primary key. C_PACIENTE is a Float and indexed; ORCAM uses the same type and its
    // own index, so a budget's header and its lines join on equal C_PACIENTE values.
    t.push_back(Table{
        "PACORCAM",
        {
            {"C_PACIENTE", Float},
            {"NOME", Text, 50}, // a patient's name may be typed
            {"CONV", Text, 3},
            {"D_CADASTRO", Timestamp},
            {"PRECO", Float},
            {"SINAL", Float},
            {"DESCONTO", Float},
            {"SALDO", Float},
            {"NO_USUARIO", Text, 25}, // receives senhas.USUARIO
            {"ENTREGA", Float},
        },
        {},
        {{"IX_PACORCAM_C_PACIENTE", {"C_PACIENTE"}}},
    });

    // The CODIGO identity keeps a budget's lines in insert order. C_EXAME is 5 wide and DESCRICAO
    // 80, the same as RESULTDIA, so a budgeted exam's code and description fit an exam line
    // without being cut.
    t.push_back(Table{
        "ORCAM",
        {
            serial("CODIGO"),
            {"C_PACIENTE", Float},
            {"NOME", Text, 50}, // receives pacorcam.NOME
            {"C_EXAME", Text, 5},
            {"DESCRICAO", Text, 80},
            {"VALOR", Float},
        },
        {"CODIGO"},
        {{"IX_ORCAM_C_PACIENTE", {"C_PACIENTE"}}},
    });

    // Appointments copy the owner's data from a requisition.
    t.push_back(Table{
        "AGENDA",
        {
            rowId(),
            {"PACIENTE", Text, 10},
            {"LAB", Text, 10},
            {"NOME", Text, 50},
            {"ESPECIE", Text, 50},
            {"RACA", Text, 150},
            {"SEXO", Text, 1},
            {"DATA_NASC", Timestamp},
            {"IDADE", Text, 10},
            {"RESPONSAVEL", Text, 250}, // receives paciente.RESPONSAVEL
            {"IDT", Text},
            {"ENDERECO", Text, 200},
            {"BAIRRO", Text, 80}, // receives paciente.BAIRRO
            {"CIDADE", Text, 50},
            {"UF", Text, 2},
            {"CEP", Text, 15}, // receives paciente.CEP
            {"FONE", Text, 15},
            {"FONE1", Text, 15},
            {"FONE2", Text, 15},
            {"EMAIL", Text, 200},
            {"C_CONV", Text, 3},
            {"DATA_AGENDA", Timestamp},
            {"EXAMES", Text, 200},
            {"NO_USUARIO", Text, 25}, // receives senhas.USUARIO
        },
        {"RID"},
        {{"IX_AGENDA_DATA_AGENDA", {"DATA_AGENDA"}}},
    });

    // The COD_PRODUTO identity is the key. The (PRODUTO, COD_PRODUTO) index pairs the order column
    // with the key, as the requisition list does with NOME and CODIGO_INT, so products with the
    // same name still have a fixed order.
    t.push_back(Table{
        "ESTOQUE",
        {
            serial("COD_PRODUTO"),
            {"PRODUTO", Text, 200},
            {"CATEGORIA", Text, 50},
            {"ESTOQUE", Float},
            {"ESTOQUE_MIN", Float},
            {"UNIDADE", Text, 10},
            {"ULTIMO_PRECO", Float},
            {"LOTE", Text, 10},
            {"VALIDADE", Date},
            {"CODBARRA", Text},
        },
        {"COD_PRODUTO"},
        {{"IX_ESTOQUE_PRODUTO_CODIGO", {"PRODUTO", "COD_PRODUTO"}}},
    });

    // COD_PRODUTO and COD_FORNECEDOR are plain Integer columns, the same type as the identities of
    // ESTOQUE and FORNECEDOR. PRODUTO and FORNECEDOR are 200 wide, like the source names, so
    // copied names fit. The two indexes serve reads by product and by date.
    t.push_back(Table{
        "ESTOQUE_ENTRADA",
        {
            serial("CODIGO"),
            {"DATA", Date},
            {"COD_PRODUTO", Integer},
            {"PRODUTO", Text, 200},
            {"COD_FORNECEDOR", Integer},
            {"FORNECEDOR", Text, 200},
            {"LOTE", Text, 10},
            {"VALIDADE", Date},
            {"QUANT", Float},
            {"PRECO_UNIT", Float},
            {"CODBARRA", Text},
        },
        {"CODIGO"},
        {{"IX_ESTOQUE_ENTRADA_COD_PRODUTO", {"COD_PRODUTO"}}, {"IX_ESTOQUE_ENTRADA_DATA", {"DATA"}}},
    });

    // Its layout matches ESTOQUE_ENTRADA: an identity CODIGO, the product's Integer code and
    // 200-character name, and indexes by product and by date. USUARIO is 30 wide, which holds any
    // 25-character SENHAS.USUARIO.
    t.push_back(Table{
        "SAIDA_EST",
        {
            serial("CODIGO"),
            {"COD_PRODUTO", Integer},
            {"PRODUTO", Text, 200},
            {"LOTE", Text, 10},
            {"QUANT", Float},
            {"DESTINO", Text, 100},
            {"USUARIO", Text, 30},
            {"DATA", Date},
            {"VALIDADE", Date},
            {"CODBARRA", Text},
        },
        {"CODIGO"},
        {{"IX_SAIDA_EST_COD_PRODUTO", {"COD_PRODUTO"}}, {"IX_SAIDA_EST_DATA", {"DATA"}}},
    });

    // The COD_FORNECEDOR identity is the key that ESTOQUE_ENTRADA.COD_FORNECEDOR refers to. CEP,
    // TEL and CEL fall back to 20 characters.
    t.push_back(Table{
        "FORNECEDOR",
        {
            serial("COD_FORNECEDOR"),
            {"NOME", Text, 200},
            {"ENDERECO", Text, 200},
            {"BAIRRO", Text, 100},
            {"CIDADE", Text, 100},
            {"UF", Text, 2},
            {"CEP", Text},
            {"CONTATO", Text, 100},
            {"EMAIL", Text, 150},
            {"TEL", Text},
            {"CEL", Text},
            {"HOME", Text, 200},
        },
        {"COD_FORNECEDOR"},
        {},
    });

    // A single 50-character column with no key, the same width as ESTOQUE.CATEGORIA, so any listed
    // category fits.
    t.push_back(Table{
        "CATEGORIA",
        {
            {"DESCRICAO", Text, 50},
        },
        {},
        {},
    });

    // A single Integer column with no key or index; the schema does not stop the same value
    // appearing twice.
    t.push_back(Table{
        "LOTES",
        {
            {"LOTE", Integer},
        },
        {},
        {},
    });

    // Returned by value and moved or elided; tables() is its only caller, and it keeps the result.
    return t;
}

} // namespace

// The static is built by describe() on the first call only; C++ makes that first initialisation
// thread-safe. Every later call returns a reference to the same vector, which stays valid until
// the program ends.
const std::vector<Table> &tables()
{
    static const std::vector<Table> all = describe();
    return all;
}

} // namespace qv::data::schema
