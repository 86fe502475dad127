#include "core/formula/calcexpress.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace qv::core {

namespace {

// Token and node kinds. Tokens and nodes share the codes; the order matters
// where the reader compares with Close ("the token before was the start of
// the text or an opening parenthesis").
enum Lex : int {
    End = 0,
    Open = 1,
    Close = 2,
    Plus = 3,
    Minus = 4,
    Times = 5,
    Divide = 6,
    Number = 7,
    Variable = 8,
    Negate = 9,
    Cos = 10,
    Sin = 11,
    Tg = 12,
    Ctg = 13,
    Abs = 14,
    Sgn = 15,
    Sqrt = 16,
    Ln = 17,
    Exp = 18,
    ArcSin = 19,
    ArcCos = 20,
    ArcTg = 21,
    ArcCtg = 22,
    Sh = 23,
    Ch = 24,
    Th = 25,
    Cth = 26,
    Heaviside = 27,
    Power = 31,
};

struct FunctionName {
    QLatin1StringView name;
    Lex kind;
};

constexpr FunctionName kFunctions[] = {
    {QLatin1StringView("cos"), Cos},         {QLatin1StringView("sin"), Sin},
    {QLatin1StringView("tg"), Tg},           {QLatin1StringView("ctg"), Ctg},
    {QLatin1StringView("abs"), Abs},         {QLatin1StringView("sgn"), Sgn},
    {QLatin1StringView("sign"), Sgn},        {QLatin1StringView("sqrt"), Sqrt},
    {QLatin1StringView("ln"), Ln},           {QLatin1StringView("exp"), Exp},
    {QLatin1StringView("arcsin"), ArcSin},   {QLatin1StringView("arccos"), ArcCos},
    {QLatin1StringView("arctg"), ArcTg},     {QLatin1StringView("arctan"), ArcTg},
    {QLatin1StringView("arcctg"), ArcCtg},   {QLatin1StringView("sh"), Sh},
    {QLatin1StringView("sinh"), Sh},         {QLatin1StringView("ch"), Ch},
    {QLatin1StringView("cosh"), Ch},         {QLatin1StringView("th"), Th},
    {QLatin1StringView("tanh"), Th},         {QLatin1StringView("cth"), Cth},
    {QLatin1StringView("coth"), Cth},        {QLatin1StringView("heaviside"), Heaviside},
    {QLatin1StringView("h"), Heaviside},
};

bool isFunction(int kind)
{
    return kind >= Cos && kind <= Heaviside;
}

// Groups nested deeper than this, or trees deeper than this, do not parse: it
// bounds the recursion of parsing, evaluating and freeing for any input, far
// above what a layout's formula (at most 60 characters) can reach.
constexpr int kMaxDepth = 256;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Only A-Z (lower-cased before parsing), digits and "_" make names; accented
// letters are not name characters.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || isDigit(c);
}

// Lower-cases A-Z only, so that the text keeps its length and no other
// character turns into a name character.
QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

[[noreturn]] void raise(FormulaError::Kind kind, const char *message)
{
    throw FormulaError(kind, QString::fromUtf8(message));
}

[[noreturn]] void raiseParseError()
{
    throw FormulaError::parseError();
}

} // namespace

struct TCalcExpress::Node {
    int kind = End;
    long double number = 0; // Number
    int index = -1;         // Variable: position in the variable list, -1 when absent
    QString name;           // Variable: the name, for messages
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
    int depth = 1;
};

namespace {

using Node = TCalcExpress::Node;
using NodePtr = std::unique_ptr<Node>;

// Recursive-descent parser over the lower-cased formula. Every syntax error
// throws the parse error; nothing half-built survives it.
class Parser {
public:
    Parser(QStringView text, const QStringList &names, QStringView decimalSeparator)
        : m_text(text), m_names(names), m_separator(decimalSeparator)
    {
    }

    NodePtr run()
    {
        NodePtr tree = expression();
        // An expression that ended at an unmatched ")" leaves Bc at -1; one
        // that ran into the end of the text inside a group leaves it above 0.
        if (Bc != 0)
            raiseParseError();
        return tree;
    }

private:
    // Expression: term { ("+" | "-") term }, ending at the end of the text or
    // at the ")" that closes the group it belongs to.
    NodePtr expression()
    {
        NodePtr node = term();
        for (;;) {
            switch (Curlex) {
            case Plus:
            case Minus: {
                const Lex op = Lex(Curlex);
                NodePtr right = term();
                node = binary(op, std::move(node), std::move(right));
                break;
            }
            case Close:
                --Bc;
                return node;
            case End:
                return node;
            default:
                raiseParseError();
            }
        }
    }

    // Term: reads its first token. Only at the start of the text or right after
    // "(" may a "-" negate the whole term (or a "+" be skipped).
    NodePtr term()
    {
        next();
        bool negate = false;
        if (PrevLex < Close) {
            if (Curlex == Minus) {
                negate = true;
                next();
            } else if (Curlex == Plus) {
                next();
            }
        }
        NodePtr node = factor();
        while (Curlex == Times || Curlex == Divide) {
            const Lex op = Lex(Curlex);
            next();
            NodePtr right = factor();
            node = binary(op, std::move(node), std::move(right));
        }
        return negate ? unary(Negate, std::move(node)) : std::move(node);
    }

    // Factor, from the current token: a group, a number, a variable or a
    // function call, then any powers. Leaves the token after it current.
    NodePtr factor()
    {
        NodePtr node;
        if (Curlex == Open) {
            openGroup();
            node = expression();
        } else if (Curlex == Number || Curlex == Variable) {
            node = leaf();
        } else if (isFunction(Curlex)) {
            const Lex function = Lex(Curlex);
            next();
            if (Curlex != Open)
                raiseParseError();
            openGroup();
            node = unary(function, expression());
        } else {
            raiseParseError();
        }
        next();
        // The exponent is one number or variable, optionally in parentheses
        // (which do not count as a group); powers go left to right.
        while (Curlex == Power) {
            next();
            const bool parenthesized = Curlex == Open;
            if (parenthesized)
                next();
            if (Curlex != Number && Curlex != Variable)
                raiseParseError();
            node = binary(Power, std::move(node), leaf());
            if (parenthesized) {
                next();
                if (Curlex != Close)
                    raiseParseError();
            }
            next();
        }
        return node;
    }

    void openGroup()
    {
        if (++Bc > kMaxDepth)
            raiseParseError();
    }

    NodePtr leaf() const
    {
        auto node = std::make_unique<Node>();
        node->kind = Curlex;
        if (Curlex == Number) {
            node->number = m_number;
        } else {
            node->index = m_index;
            node->name = m_name;
        }
        return node;
    }

    static NodePtr unary(Lex kind, NodePtr operand)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->depth = operand->depth + 1;
        node->left = std::move(operand);
        return checkDepth(std::move(node));
    }

    static NodePtr binary(Lex kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->depth = std::max(left->depth, right->depth) + 1;
        node->left = std::move(left);
        node->right = std::move(right);
        return checkDepth(std::move(node));
    }

    static NodePtr checkDepth(NodePtr node)
    {
        if (node->depth > kMaxDepth)
            raiseParseError();
        return node;
    }

    // --- Reading tokens ------------------------------------------------------

    void next()
    {
        const int kind = readToken();
        PrevLex = Curlex;
        Curlex = kind;
    }

    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    int readToken()
    {
        while (at(Pos) == u' ')
            ++Pos;
        if (Pos >= m_text.size())
            return End;
        const QChar c = m_text[Pos];
        switch (c.unicode()) {
        case u'(': ++Pos; return Open;
        case u')': ++Pos; return Close;
        case u'+': ++Pos; return Plus;
        case u'*': ++Pos; return Times;
        case u'/': ++Pos; return Divide;
        case u'^': ++Pos; return Power;
        case u'-':
            // A minus right before a digit at the start of the text or after
            // "(" is the sign of a number literal.
            if (Curlex < Close && isDigit(at(Pos + 1)))
                return readNumber();
            ++Pos;
            return Minus;
        default:
            break;
        }
        if (isDigit(c))
            return readNumber();
        if (isNameStart(c))
            return readName();
        raiseParseError();
    }

    void skipDigits()
    {
        if (!isDigit(at(Pos)))
            raiseParseError(); // a separator or exponent letter without digits
        while (isDigit(at(Pos)))
            ++Pos;
    }

    // Digits, then optionally the decimal separator and digits, then
    // optionally "e", a sign and digits.
    int readNumber()
    {
        std::string literal; // the same number in the form from_chars reads
        const auto take = [&](qsizetype from) {
            for (qsizetype i = from; i < Pos; ++i)
                literal += char(m_text[i].unicode());
        };
        qsizetype from = Pos;
        if (at(Pos) == u'-')
            ++Pos;
        skipDigits();
        take(from);
        if (!m_separator.isEmpty() && m_text.sliced(Pos).startsWith(m_separator)) {
            Pos += m_separator.size();
            literal += '.';
            from = Pos;
            skipDigits();
            take(from);
        }
        if (at(Pos) == u'e') {
            from = Pos++;
            if (at(Pos) == u'+' || at(Pos) == u'-')
                ++Pos;
            skipDigits();
            take(from);
        }
        // A literal beyond the range of numbers (1e99999) does not parse.
        const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), m_number);
        if (ec != std::errc() || end != literal.data() + literal.size())
            raiseParseError();
        return Number;
    }

    int readName()
    {
        const qsizetype from = Pos;
        while (isNameChar(at(Pos)))
            ++Pos;
        const QStringView name = m_text.sliced(from, Pos - from);
        for (const FunctionName &f : kFunctions) {
            if (name == f.name)
                return f.kind;
        }
        m_name = name.toString();
        m_index = -1;
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (name.compare(m_names[i], Qt::CaseInsensitive) == 0) {
                m_index = int(i);
                break;
            }
        }
        return Variable;
    }

    QStringView m_text;
    const QStringList &m_names;
    QStringView m_separator;

    qsizetype Pos = 0; // read position (0-based)
    int PrevLex = End; // kind of the token before the current one
    int Curlex = End;  // kind of the current token
    int Bc = 0;        // bracket balance

    // Payload of the current number or variable token.
    long double m_number = 0;
    int m_index = -1;
    QString m_name;
};

// --- Evaluating -----------------------------------------------------------------

long double finite(long double value)
{
    if (std::isnan(value))
        raise(FormulaError::Kind::Domain, "Operação aritmética inválida na fórmula.");
    if (std::isinf(value))
        throw FormulaError::overflow();
    return value;
}

long double divide(long double dividend, long double divisor)
{
    if (divisor == 0)
        raise(FormulaError::Kind::DivisionByZero, "Divisão por zero na fórmula.");
    return finite(dividend / divisor);
}

// A whole exponent, of any size, is a repeated product: 1 for 0 (also 0^0),
// the reciprocal for a negative one. Any other exponent is e^(y ln x), which
// needs x >= 0 and gives 0 for x = 0. Zero to any negative power is a division
// by zero, never 0.
long double power(long double x, long double y)
{
    const bool whole = y == std::trunc(y);
    if (x == 0 && y < 0)
        raise(FormulaError::Kind::DivisionByZero, "Divisão por zero na fórmula.");
    if (!whole && x < 0)
        raise(FormulaError::Kind::Domain, "Base negativa com expoente fracionário na fórmula.");
    return finite(std::pow(x, y));
}

long double apply(int function, long double x)
{
    constexpr long double halfPi = std::numbers::pi_v<long double> / 2;
    switch (function) {
    case Cos: return std::cos(x);
    case Sin: return std::sin(x);
    case Tg: return std::tan(x);
    case Ctg: return divide(1, std::tan(x));
    case Abs: return std::fabs(x);
    case Sgn: return x > 0 ? 1 : (x < 0 ? -1 : 0);
    case Sqrt:
        if (x < 0)
            raise(FormulaError::Kind::Domain, "Raiz quadrada de número negativo na fórmula.");
        return std::sqrt(x);
    case Ln:
        if (x <= 0)
            raise(FormulaError::Kind::Domain, "Logaritmo de zero ou de número negativo na fórmula.");
        return std::log(x);
    case Exp: return finite(std::exp(x));
    case ArcSin:
        if (x < -1 || x > 1)
            raise(FormulaError::Kind::Domain, "Arco seno de valor fora do intervalo de -1 a 1 na fórmula.");
        return std::asin(x);
    case ArcCos:
        if (x < -1 || x > 1)
            raise(FormulaError::Kind::Domain, "Arco cosseno de valor fora do intervalo de -1 a 1 na fórmula.");
        return std::acos(x);
    case ArcTg: return std::atan(x);
    case ArcCtg: return halfPi - std::atan(x);
    // The hyperbolic functions are (e^x - e^-x)/2 and so on; the library forms
    // give the same values without overflowing in e^x before the result does.
    case Sh: return finite(std::sinh(x));
    case Ch: return finite(std::cosh(x));
    case Th: return std::tanh(x);
    case Cth: return divide(1, std::tanh(x));
    case Heaviside: return x < 0 ? 0 : 1;
    default: break;
    }
    Q_UNREACHABLE();
    return 0;
}

long double evaluate(const Node &node, std::span<const long double> args)
{
    switch (node.kind) {
    case Number:
        return node.number;
    case Variable:
        if (node.index < 0 || std::size_t(node.index) >= args.size())
            throw FormulaError(FormulaError::Kind::MissingValue,
                               QStringLiteral("A variável \"%1\" da fórmula não tem valor.").arg(node.name));
        return finite(args[std::size_t(node.index)]);
    case Negate:
        return -evaluate(*node.left, args);
    default:
        break;
    }
    const long double left = evaluate(*node.left, args);
    if (!node.right)
        return apply(node.kind, left);
    const long double right = evaluate(*node.right, args);
    switch (node.kind) {
    case Plus: return finite(left + right);
    case Minus: return finite(left - right);
    case Times: return finite(left * right);
    case Divide: return divide(left, right);
    case Power: return power(left, right);
    default: break;
    }
    Q_UNREACHABLE();
    return 0;
}

} // namespace

TCalcExpress::TCalcExpress(const QLocale &locale)
    : m_decimalSeparator(locale.decimalPoint())
{
    setFormula(QStringLiteral("0"));
}

TCalcExpress::~TCalcExpress() = default;
TCalcExpress::TCalcExpress(TCalcExpress &&) noexcept = default;
TCalcExpress &TCalcExpress::operator=(TCalcExpress &&) noexcept = default;

void TCalcExpress::setFormula(const QString &text)
{
    FFormula = asciiLower(text);
    parse();
}

void TCalcExpress::setVariables(const QStringList &names)
{
    FVariables = names;
    parse();
}

void TCalcExpress::setExpression(const QString &text, const QStringList &names)
{
    FVariables = names;
    setFormula(text);
}

void TCalcExpress::parse()
{
    Tree.reset();
    Tree = Parser(FFormula, FVariables, m_decimalSeparator).run();
}

long double TCalcExpress::calc(std::span<const long double> args) const
{
    if (!Tree)
        raiseParseError();
    return evaluate(*Tree, args);
}

} // namespace qv::core
