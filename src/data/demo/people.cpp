/*
 * Makes up the owners and animals of the generated requisitions from fixed word tables, drawing
 * every choice from the QRandomGenerator the caller passes in. The same seed and the same order of
 * calls give the same people, because nothing else feeds the choices. Each function draws a set
 * number of values, plus a few draws that depend on earlier ones, so changing the order or number
 * of draws changes everything generated after that point. The owner's CEP and telephones are
 * shaped by core::inPattern with the registration form's masks.
 */
#include "data/demo/people.h"

#include "core/address.h"

#include <iterator>

namespace qv::data::demo {

namespace {

// Draws one entry with even odds, since bounded(N) returns 0 to N-1. N comes from the array's
// type, so a table can grow without a count to update.
template <class T, std::size_t N> const T &pick(QRandomGenerator &rng, const T (&items)[N])
{
    return items[rng.bounded(static_cast<quint32>(N))];
}

// The names are UTF-8 literals with accents, so each use goes through fromUtf8, and ascii() strips
// the accents for e-mail addresses.
constexpr const char *kFirstNames[] = {
    "ANA", "MARIA", "JOÃO", "JOSÉ", "PEDRO", "LUCAS", "GABRIEL", "RAFAEL", "FERNANDA", "JULIANA", "CAMILA",
    "PATRÍCIA", "ALINE", "BRUNO", "CARLOS", "DANIEL", "EDUARDO", "FELIPE", "GUSTAVO", "HELENA", "ISABELA",
    "LARISSA", "LEONARDO", "MARCOS", "MATEUS", "NATÁLIA", "PAULA", "RENATA", "RODRIGO", "SIMONE", "TATIANE",
    "THIAGO", "VANESSA", "VINÍCIUS", "BEATRIZ", "LUIZ", "ANTÔNIO", "FRANCISCO", "SANDRA", "CLÁUDIA",
};
constexpr const char *kLastNames[] = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
    "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
    "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "PINTO", "CASTRO", "CAMPOS", "MONTEIRO",
};
constexpr const char *kStreets[] = {
    "RUA DA BAHIA", "AV. AFONSO PENA", "RUA DOS GUAJAJARAS", "AV. DO CONTORNO", "RUA PIAUÍ", "RUA ESPÍRITO SANTO",
    "AV. BRASIL", "RUA PARAÍBA", "RUA SERGIPE", "AV. CRISTIANO MACHADO", "RUA PADRE MARINHO", "RUA OURO PRETO",
    "AV. PORTUGAL", "RUA GRÃO MOGOL", "RUA ALAGOAS", "AV. NOSSA SENHORA DO CARMO",
};
// District, city and CEP are kept together so that an address never joins a district to another
// city's CEP.
struct Place {
    const char *district;
    const char *city;
    const char *cep;
};
constexpr Place kPlaces[] = {
    {"SAVASSI", "BELO HORIZONTE", "30140-071"},   {"FUNCIONÁRIOS", "BELO HORIZONTE", "30130-170"},
    {"PAMPULHA", "BELO HORIZONTE", "31270-901"},  {"BURITIS", "BELO HORIZONTE", "30575-180"},
    {"SION", "BELO HORIZONTE", "30315-440"},      {"CIDADE NOVA", "BELO HORIZONTE", "31170-190"},
    {"ELDORADO", "CONTAGEM", "32310-370"},        {"RIACHO DAS PEDRAS", "CONTAGEM", "32280-000"},
    {"CENTRO", "BETIM", "32600-068"},             {"VILA DA SERRA", "NOVA LIMA", "34006-056"},
    {"ALPHAVILLE", "NOVA LIMA", "34018-000"},     {"CENTRO", "SABARÁ", "34505-000"},
};
// These domains are reserved for examples, so no generated e-mail address can belong to anyone.
constexpr const char *kDomains[] = {"example.com", "example.org", "example.net"};

constexpr const char *kPetNames[] = {
    "REX", "THOR", "MEL", "LUNA", "BOB", "NINA", "FRED", "BELINHA", "MAX", "LOLA", "PIPOCA", "SOFIA", "SIMBA",
    "TOBY", "BIDU", "FAÍSCA", "PANDORA", "ZECA", "PRETINHA", "MAGALI", "BOLT", "AMORA", "PAÇOCA", "JULIETA",
    "BARTOLOMEU", "SALEM", "MIMI", "TIGRÃO", "FLOQUINHO", "CHICO", "ESTOPA", "MEG", "LUPI", "NEGUINHO", "KIARA",
    "BRUCE", "DUQUE", "MOLLY", "ATENA", "FIONA",
};
constexpr const char *kHorseNames[] = {
    "TROVÃO", "ESTRELA", "RELÂMPAGO", "VENDAVAL", "PRINCESA", "DIAMANTE", "FAROL", "JAGUAR", "SERENA", "TORNADO",
};
constexpr const char *kCattleNames[] = {"MIMOSA", "MALHADA", "ESTRELINHA", "BONECA", "CHUVISCO", "FORMOSA"};
constexpr const char *kBirdNames[] = {"LOURO", "PIU", "KIWI", "SOL", "PÉTALA", "CHICÃO"};

// Each character is '0' plus a draw from 0 to 9, so leading zeros stay: a count of 4 may give
// "0371".
QString digits(QRandomGenerator &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + static_cast<char16_t>(rng.bounded(10)));
    return s;
}

// Replaces only the uppercase accented letters listed, each with the letter at the same position
// in to. Lowercasing happens afterwards, so "JOÃO.ARAÚJO" becomes "JOAO.ARAUJO" and then
// "joao.araujo". Any accent not listed passes through unchanged.
QString ascii(QString text)
{
    static const QString from = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÇ");
    static const QString to = QStringLiteral("AAAAEEIOOOUC");
    for (int i = 0; i < from.size(); ++i)
        text.replace(from.at(i), to.at(i));
    return text;
}

} // namespace

Owner randomOwner(QRandomGenerator &rng)
{
    Owner o;
    const QString first = QString::fromUtf8(pick(rng, kFirstNames));
    const QString last1 = QString::fromUtf8(pick(rng, kLastNames));
    const QString last2 = QString::fromUtf8(pick(rng, kLastNames));
    o.responsavel = first + QLatin1Char(' ') + last1 + QLatin1Char(' ') + last2;
    o.idt = QStringLiteral("MG-") + digits(rng, 8);
    const Place &place = pick(rng, kPlaces);
    // The upper bound is exclusive, so the house number runs from 10 to 2999.
    o.endereco = QString::fromUtf8(pick(rng, kStreets)) + QStringLiteral(", ") + QString::number(rng.bounded(10, 3000));
    o.bairro = QString::fromUtf8(place.district);
    o.cidade = QString::fromUtf8(place.city);
    o.uf = QStringLiteral("MG");
    // telephones and CEP as the registration form's boxes show them
    const QString phone = QString::fromUtf16(core::kRequisitionPhone);
    o.cep = core::inPattern(QString::fromLatin1(place.cep), QString::fromUtf16(core::kRequisitionCep));
    o.fone = core::inPattern(QStringLiteral("(31)9") + digits(rng, 4) + QLatin1Char('-') + digits(rng, 4), phone);
    // A second telephone is added for about one owner in four, when the draw from 0 to 3 is 0.
    if (rng.bounded(4) == 0)
        o.fone1 = core::inPattern(QStringLiteral("(31)93") + digits(rng, 3) + QLatin1Char('-') + digits(rng, 4), phone);
    // An e-mail is added for about two owners in three. It is built from the first name and only
    // the first surname.
    if (rng.bounded(3) != 0)
        o.email = ascii(first + QLatin1Char('.') + last1).toLower() + QLatin1Char('@')
                  + QString::fromLatin1(pick(rng, kDomains));
    return o;
}

QString randomAnimalName(QRandomGenerator &rng, const QString &species)
{
    // The species must match these uppercase codes exactly, and any other species, unknown ones
    // included, gets a pet name.
    if (species == QLatin1String("EQUINA"))
        return QString::fromUtf8(pick(rng, kHorseNames));
    if (species == QLatin1String("BOVINA"))
        return QString::fromUtf8(pick(rng, kCattleNames));
    if (species == QLatin1String("AVE"))
        return QString::fromUtf8(pick(rng, kBirdNames));
    return QString::fromUtf8(pick(rng, kPetNames));
}

QDate randomBirth(QRandomGenerator &rng, const QString &species, const QDate &day)
{
    // The age in days runs from 20 up to just under the limit, counted back from day. The limit is
    // 20 years for horses and cattle, 5 for rodents and birds, and 15 for the rest. A draw of 400
    // gives a birth 400 days before day.
    int maxDays = 15 * 365;
    if (species == QLatin1String("EQUINA") || species == QLatin1String("BOVINA"))
        maxDays = 20 * 365;
    else if (species == QLatin1String("ROEDOR") || species == QLatin1String("AVE"))
        maxDays = 5 * 365;
    return day.addDays(-static_cast<qint64>(rng.bounded(20, maxDays)));
}

QString randomSex(QRandomGenerator &rng)
{
    return rng.bounded(2) == 0 ? QStringLiteral("M") : QStringLiteral("F");
}

} // namespace qv::data::demo
