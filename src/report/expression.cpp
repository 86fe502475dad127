/*
 * Parses report expressions into a tree of shared Node objects, binds the tree's names to handles
 * and evaluates it against an ExpressionScope. Lexer turns the text into tokens. Parser descends
 * by precedence (or, and, not, comparison, additive, multiplicative, unary, primary) and refuses
 * trees deeper than kMaxDepth. bind must run before evaluate: bindNode gives field, variable and
 * builtin nodes their handles, and bindAggregates then hands each aggregate's argument to the
 * binder as an Expression of its own. folded replaces every subtree that does not use Page# or
 * TotalPages# with its value. TextTemplate splits a text into literal segments and bracketed
 * expressions, which go through the same steps.
 */
#include "report/expression.h"

#include "report/value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace qv::report {

// The message is kept as a QString besides the std::string given to std::runtime_error. message()
// and position() are what the rethrowing code in this file reads to build a new error at another
// offset.
ExpressionError::ExpressionError(QString message, int position)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_position(position)
{
}

namespace {

enum class Op { Add, Sub, Mul, Div, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Neg, Not };
enum class Function { If, IsEmpty, IsNumber, ToNumber, FormatNumber, FormatDate, Upper, Lower, Trim };

struct FunctionInfo {
    const char *name;
    int minArgs;
    int maxArgs;
};

// Index i of this table is stored as Node::code of a Call node and read back as Function(i), so
// the rows must stay in the order of enum Function. Names are lowercase because parseCall compares
// them with the lowercased call name. sum and count are absent because parseCall turns them into
// Aggregate nodes.
constexpr std::array<FunctionInfo, 9> kFunctions{{
    {"if", 3, 3},
    {"isempty", 1, 1},
    {"isnumber", 1, 1},
    {"tonumber", 1, 1},
    {"formatnumber", 2, 2},
    {"formatdate", 2, 2},
    {"upper", 1, 1},
    {"lower", 1, 1},
    {"trim", 1, 1},
}};

struct BuiltinInfo {
    const char *name;
    Builtin builtin;
};

// Names are matched without regard to case. The '#' is part of the name because the lexer takes
// one trailing '#' into a name token.
constexpr std::array<BuiltinInfo, 5> kBuiltins{{
    {"page#", Builtin::Page},
    {"totalpages#", Builtin::TotalPages},
    {"line#", Builtin::Line},
    {"date", Builtin::Date},
    {"time", Builtin::Time},
}};

} // namespace

// One node of the parse tree. Nodes are held by shared_ptr, so folded copies and wrapped aggregate
// arguments can point at the same subtrees.
struct Expression::Node {
    enum class Kind : quint8 { Literal, Field, Variable, Builtin, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    int code = 0; // Op, Function, Builtin or Aggregate, by kind
    QVariant value;
    QString name;   // data set, variable, function, or the section of an aggregate
    QString member; // field of a data set
    // Set by bind to the slot that the scope resolves for a field, variable, builtin or aggregate;
    // -1 until then.
    int handle = -1;
    // Offset of the node in the expression text, used as the position of errors raised for it.
    int position = 0;
    int depth = 1; // levels of the tree below and including this node
    // True when Page# or TotalPages# appears at or below this node. Such a subtree cannot be
    // evaluated until pages are known, so foldNode keeps it.
    bool late = false;
    std::vector<std::shared_ptr<Node>> args;
};

using Node = Expression::Node;
using NodePtr = std::shared_ptr<Node>;

namespace {

// ---------------------------------------------------------------- lexing

enum class Tok { End, Number, String, Name, QuotedName, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;
    QVariant number;
    int position = 0;
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Produces one token per next() call. It holds a reference to the text, which must outlive the
// lexer; Expression::parse keeps both within one statement.
class Lexer {
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    Token next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.position = m_pos;
        // At the end of the text an End token positioned at the text's length is returned, and
        // again on every later call.
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        if (c.isDigit())
            return number(t);
        if (c == u'\'')
            return quoted(t, u'\'', Tok::String, QStringLiteral("texto sem o apóstrofo de fechamento"));
        if (c == u'"')
            return quoted(t, u'"', Tok::QuotedName, QStringLiteral("nome sem as aspas de fechamento"));
        if (isNameStart(c)) {
            int start = m_pos;
            while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
                ++m_pos;
            // One trailing '#' belongs to the name, which is how Page#, TotalPages# and Line# read
            // as single names.
            if (m_pos < m_text.size() && m_text[m_pos] == u'#')
                ++m_pos;
            t.kind = Tok::Name;
            t.text = m_text.mid(start, m_pos - start);
            return t;
        }
        // Two-character operators are tried first, so that "<=" is not read as "<" followed by
        // "=".
        static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        t.kind = Tok::Symbol;
        if (twoChar.contains(two)) {
            t.text = two;
            m_pos += 2;
            return t;
        }
        if (QStringLiteral("+-*/&=<>(),.").contains(c)) {
            t.text = c;
            ++m_pos;
            return t;
        }
        throw ExpressionError(QStringLiteral("caractere inesperado \"%1\"").arg(c), m_pos);
    }

private:
    Token number(Token &t)
    {
        int start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        bool fraction = false;
        // A fraction needs a digit after the point: "12." lexes as 12 followed by the symbol ".".
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == u'.' && m_text[m_pos + 1].isDigit()) {
            fraction = true;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
        }
        const QString digits = m_text.mid(start, m_pos - start);
        t.kind = Tok::Number;
        t.text = digits;
        bool ok = false;
        // A fraction always becomes a double. A digit run too large for qint64 falls back to
        // double: "9223372036854775808" becomes about 9.223372036854776e18. Only when the qint64
        // reading fails is the double checked for being finite.
        qint64 whole = fraction ? 0 : digits.toLongLong(&ok);
        const double real = digits.toDouble();
        if (!ok && !std::isfinite(real))
            throw ExpressionError(QStringLiteral("número fora do intervalo"), start);
        t.number = ok ? QVariant(whole) : QVariant(real);
        return t;
    }

    // Reads a text in apostrophes or a name in double quotes. A doubled quote stands for one
    // quote, so 'it''s' gives it's. An unterminated text or name is reported at the position of
    // its opening quote.
    Token quoted(Token &t, QChar quote, Tok kind, const QString &unterminated)
    {
        ++m_pos;
        QString text;
        for (;;) {
            if (m_pos >= m_text.size())
                throw ExpressionError(unterminated, t.position);
            QChar c = m_text[m_pos++];
            if (c == quote) {
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                break;
            }
            text += c;
        }
        t.kind = kind;
        t.text = text;
        return t;
    }

    const QString &m_text;
    int m_pos = 0;
};

// ---------------------------------------------------------------- parsing

// Deeper expressions are refused: parsing, binding and evaluating recurse
// once per level, and a template must not be able to exhaust the stack.
constexpr int kMaxDepth = 200;

[[noreturn]] void tooDeep(int position)
{
    throw ExpressionError(QStringLiteral("expressão aninhada demais: o limite é de %1 níveis").arg(kMaxDepth), position);
}

NodePtr makeNode(Node::Kind kind, int position)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->position = position;
    return n;
}

// Builds an operator or call node and derives late and depth from its arguments. A left-leaning
// chain such as 1+1+...+1 with 200 '+' signs has depth 201 and is refused here, although the
// descent itself never nested deeply.
NodePtr makeOp(Node::Kind kind, Op op, int position, std::vector<NodePtr> args)
{
    NodePtr n = makeNode(kind, position);
    n->code = int(op);
    for (const NodePtr &a : args) {
        n->late = n->late || a->late;
        n->depth = std::max(n->depth, a->depth + 1);
    }
    if (n->depth > kMaxDepth)
        tooDeep(position);
    n->args = std::move(args);
    return n;
}

class Parser {
public:
    // The first token is read at once, so m_tok always holds the token being looked at.
    explicit Parser(const QString &text) : m_lexer(text) { advance(); }

    NodePtr parseAll()
    {
        if (m_tok.kind == Tok::End)
            throw ExpressionError(QStringLiteral("expressão vazia"), 0);
        NodePtr n = parseOr();
        // Anything left over, such as the second operand in "1 2", is an error rather than being
        // ignored.
        if (m_tok.kind != Tok::End)
            unexpected();
        return n;
    }

private:
    // Counts the nested calls of the descent while it lives.
    class Nesting {
    public:
        // Counts on entry and throws once the count passes kMaxDepth. The destructor undoes the
        // count even while an exception unwinds. Guards sit only where the grammar recurses into
        // itself: in parseOr (reached again for parentheses and call arguments), in not and in
        // unary signs.
        explicit Nesting(Parser &p) : m_p(p)
        {
            if (++m_p.m_nesting > kMaxDepth)
                tooDeep(m_p.m_tok.position);
        }
        ~Nesting() { --m_p.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_p;
    };

    void advance() { m_tok = m_lexer.next(); }

    // Keywords are name tokens compared without regard to case, so AND, And and and all work.
    bool isKeyword(const char *word) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isSymbol(const char *symbol) const
    {
        return m_tok.kind == Tok::Symbol && m_tok.text == QLatin1String(symbol);
    }

    [[noreturn]] void unexpected() const
    {
        if (m_tok.kind == Tok::End)
            throw ExpressionError(QStringLiteral("expressão incompleta"), m_tok.position);
        throw ExpressionError(QStringLiteral("símbolo inesperado \"%1\"").arg(m_tok.text), m_tok.position);
    }

    // At the end of the text the error names what is missing, e.g. falta ")"; otherwise it names
    // the unexpected token.
    void expect(const char *symbol)
    {
        if (!isSymbol(symbol)) {
            if (m_tok.kind == Tok::End)
                throw ExpressionError(QStringLiteral("falta \"%1\"").arg(QLatin1String(symbol)), m_tok.position);
            unexpected();
        }
        advance();
    }

    NodePtr parseOr()
    {
        const Nesting nesting(*this);
        NodePtr left = parseAnd();
        // Left-associative: a or b or c groups as (a or b) or c.
        while (isKeyword("or")) {
            int pos = m_tok.position;
            advance();
            left = makeOp(Node::Kind::Binary, Op::Or, pos, {left, parseAnd()});
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isKeyword("and")) {
            int pos = m_tok.position;
            advance();
            left = makeOp(Node::Kind::Binary, Op::And, pos, {left, parseNot()});
        }
        return left;
    }

    NodePtr parseNot()
    {
        if (isKeyword("not")) {
            const Nesting nesting(*this);
            int pos = m_tok.position;
            advance();
            // not binds looser than comparisons, so not a = b means not (a = b).
            return makeOp(Node::Kind::Unary, Op::Not, pos, {parseNot()});
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const std::array<std::pair<const char *, Op>, 6> ops{{
            {"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt}, {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}}};
        // Only one comparison is taken. In a < b < c the second '<' is left over, and parseAll or
        // the closing-parenthesis check reports it.
        for (auto [symbol, op] : ops) {
            if (isSymbol(symbol)) {
                int pos = m_tok.position;
                advance();
                return makeOp(Node::Kind::Binary, op, pos, {left, parseAdditive()});
            }
        }
        return left;
    }

    // +, - and & share one level and group from left to right: 'a' & 1 + 2 concatenates first,
    // giving "a1", and then "a12".
    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            Op op;
            if (isSymbol("+"))
                op = Op::Add;
            else if (isSymbol("-"))
                op = Op::Sub;
            else if (isSymbol("&"))
                op = Op::Concat;
            else
                return left;
            int pos = m_tok.position;
            advance();
            left = makeOp(Node::Kind::Binary, op, pos, {left, parseMultiplicative()});
        }
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            Op op;
            if (isSymbol("*"))
                op = Op::Mul;
            else if (isSymbol("/"))
                op = Op::Div;
            else
                return left;
            int pos = m_tok.position;
            advance();
            left = makeOp(Node::Kind::Binary, op, pos, {left, parseUnary()});
        }
    }

    // A unary plus is dropped and a unary minus becomes a Neg node. Both bind tighter than * and
    // /, so -2*3 is (-2)*3.
    NodePtr parseUnary()
    {
        if (isSymbol("-") || isSymbol("+")) {
            const Nesting nesting(*this);
            if (isSymbol("+")) {
                advance();
                return parseUnary();
            }
            int pos = m_tok.position;
            advance();
            return makeOp(Node::Kind::Unary, Op::Neg, pos, {parseUnary()});
        }
        return parsePrimary();
    }

    // Takes the position of the current token and consumes that token.
    NodePtr literal(QVariant value)
    {
        NodePtr n = makeNode(Node::Kind::Literal, m_tok.position);
        n->value = std::move(value);
        advance();
        return n;
    }

    NodePtr parsePrimary()
    {
        switch (m_tok.kind) {
        case Tok::Number:
            return literal(m_tok.number);
        case Tok::String:
            return literal(m_tok.text);
        case Tok::Name:
            return parseName();
        case Tok::Symbol:
            // Parentheses leave no node of their own; the inner tree is returned as it is.
            if (isSymbol("(")) {
                advance();
                NodePtr inner = parseOr();
                expect(")");
                return inner;
            }
            unexpected();
        default:
            unexpected();
        }
    }

    NodePtr parseName()
    {
        const Token name = m_tok;
        advance();
        // true and false become boolean literals in any case, before any other meaning of a name
        // is tried.
        if (name.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || name.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            NodePtr n = makeNode(Node::Kind::Literal, name.position);
            n->value = name.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return n;
        }
        if (isSymbol("("))
            return parseCall(name);
        // name.field and name."field with spaces" make a Field node; the member keeps the quoted
        // text without its quotes.
        if (isSymbol(".")) {
            advance();
            if (m_tok.kind != Tok::Name && m_tok.kind != Tok::QuotedName)
                throw ExpressionError(QStringLiteral("falta o nome do campo depois de \"%1.\"").arg(name.text),
                                      m_tok.position);
            NodePtr n = makeNode(Node::Kind::Field, name.position);
            n->name = name.text;
            n->member = m_tok.text;
            advance();
            return n;
        }
        for (const BuiltinInfo &b : kBuiltins) {
            if (name.text.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
                NodePtr n = makeNode(Node::Kind::Builtin, name.position);
                n->code = int(b.builtin);
                n->name = name.text;
                // Only Page# and TotalPages# mark a node late. Line#, Date and Time are bound and
                // evaluated like other values.
                n->late = b.builtin == Builtin::Page || b.builtin == Builtin::TotalPages;
                return n;
            }
        }
        // Any other bare name is a variable. Whether it exists is decided when the binder sees it.
        NodePtr n = makeNode(Node::Kind::Variable, name.position);
        n->name = name.text;
        return n;
    }

    NodePtr parseCall(const Token &name)
    {
        advance(); // (
        std::vector<NodePtr> args;
        // An empty argument list is accepted here; the arity check below decides whether the
        // function allows it.
        if (!isSymbol(")")) {
            for (;;) {
                args.push_back(parseOr());
                if (!isSymbol(","))
                    break;
                advance();
            }
        }
        expect(")");
        const QString lower = name.text.toLower();
        // sum and count become Aggregate nodes, whatever the case of their name.
        if (lower == u"sum" || lower == u"count")
            return aggregate(name, lower == u"sum" ? Aggregate::Sum : Aggregate::Count, std::move(args));
        for (size_t i = 0; i < kFunctions.size(); ++i) {
            const FunctionInfo &f = kFunctions[i];
            if (lower != QLatin1String(f.name))
                continue;
            // Every entry of kFunctions has minArgs equal to maxArgs, so the message gives minArgs
            // as the exact count.
            if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs)
                throw ExpressionError(QStringLiteral("a função \"%1\" espera %2 argumento(s)").arg(name.text).arg(f.minArgs),
                                      name.position);
            // makeOp is used for its depth and late bookkeeping. The Op::Add it stores is then
            // overwritten with the function's index in kFunctions.
            NodePtr n = makeOp(Node::Kind::Call, Op::Add, name.position, std::move(args));
            n->code = int(i);
            n->name = name.text;
            return n;
        }
        throw ExpressionError(QStringLiteral("função desconhecida \"%1\"").arg(name.text), name.position);
    }

    NodePtr aggregate(const Token &name, Aggregate kind, std::vector<NodePtr> args)
    {
        // sum takes a value plus an optional section name, and count takes only the optional
        // section. count() and count('Itens') are accepted, and so is sum(x, 'Itens'); sum() and
        // count(x, 'a') are refused.
        const size_t valueArgs = kind == Aggregate::Sum ? 1 : 0;
        if (args.size() < valueArgs || args.size() > valueArgs + 1)
            throw ExpressionError(kind == Aggregate::Sum
                                      ? QStringLiteral("a função \"%1\" espera um valor e, opcionalmente, o nome de uma seção")
                                            .arg(name.text)
                                      : QStringLiteral("a função \"%1\" espera, opcionalmente, o nome de uma seção")
                                            .arg(name.text),
                                  name.position);
        NodePtr n = makeNode(Node::Kind::Aggregate, name.position);
        n->code = int(kind);
        if (args.size() > valueArgs) {
            const NodePtr &section = args.back();
            // The section must be a plain text literal, not an expression, so that it is known
            // when binding.
            if (section->kind != Node::Kind::Literal || section->value.typeId() != QMetaType::QString)
                throw ExpressionError(QStringLiteral("o nome da seção em \"%1\" deve ser um texto entre apóstrofos").arg(name.text),
                                      section->position);
            n->name = section->value.toString();
            args.pop_back();
        }
        // A sum over Page# or TotalPages# would need page numbers before pages exist, so it is
        // refused when parsing. The aggregate node is made with makeNode and stays not late.
        if (!args.empty() && args.front()->late)
            throw ExpressionError(QStringLiteral("Page# e TotalPages# não podem ser somados"), args.front()->position);
        n->args = std::move(args);
        return n;
    }

    Lexer m_lexer;
    Token m_tok;
    int m_nesting = 0;
};

// ---------------------------------------------------------------- evaluation

QString shown(const QVariant &v)
{
    // Shows an offending value in quotes, in its C-locale display form, for error messages.
    return QStringLiteral("\"%1\"").arg(value::display(v, QLocale::c()));
}

// Null reads as false. A number is true when it is not zero, so 0.0 is false and -1 is true. A
// text is an error rather than a guess.
bool truth(const QVariant &v, int position)
{
    if (value::isNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (value::isNumeric(v))
        return v.toDouble() != 0;
    throw ExpressionError(QStringLiteral("valor lógico esperado, encontrado %1").arg(shown(v)), position);
}

// Null reads as 0, so a missing value adds nothing. A value that value::toNumber cannot read
// throws.
double number(const QVariant &v, int position)
{
    if (value::isNull(v))
        return 0;
    if (auto n = value::toNumber(v))
        return *n;
    throw ExpressionError(QStringLiteral("valor não numérico: %1").arg(shown(v)), position);
}

QVariant arithmetic(Op op, const QVariant &a, const QVariant &b, int position)
{
    // Integer arithmetic is tried when both sides are integers or null: 7 - null gives the integer
    // 7.
    const bool integers = (value::isInteger(a) || value::isNull(a)) && (value::isInteger(b) || value::isNull(b));
    // Division always goes through double, so 7 / 2 gives 3.5, not 3.
    if (integers && op != Op::Div) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        bool overflow = op == Op::Add   ? __builtin_add_overflow(x, y, &r)
                        : op == Op::Sub ? __builtin_sub_overflow(x, y, &r)
                                        : __builtin_mul_overflow(x, y, &r);
        // On overflow the same operation is redone in double: 9223372036854775807 + 1 gives about
        // 9.223372036854776e18 instead of wrapping.
        if (!overflow)
            return r;
    }
    const double x = number(a, position), y = number(b, position);
    double r = 0;
    switch (op) {
    case Op::Add:
        r = x + y;
        break;
    case Op::Sub:
        r = x - y;
        break;
    case Op::Mul:
        r = x * y;
        break;
    default:
        if (y == 0)
            throw ExpressionError(QStringLiteral("divisão por zero"), position);
        r = x / y;
        break;
    }
    // an overflow is refused like a division by zero, never printed as "inf"
    if (!std::isfinite(r))
        throw ExpressionError(QStringLiteral("resultado numérico fora do intervalo"), position);
    return r;
}

// Text here means any non-null value that value::isNumeric does not accept, whatever its type.
bool isText(const QVariant &v)
{
    return !value::isNull(v) && !value::isNumeric(v);
}

QVariant evaluateNode(const Node &n, const ExpressionScope &scope);

QVariant binary(const Node &n, const ExpressionScope &scope)
{
    const Op op = Op(n.code);
    // and and or evaluate the right side only when the left side does not decide the result. In
    // false and x, x is never evaluated, so it may hold a value that truth() would refuse. The
    // result is always a bool.
    if (op == Op::And || op == Op::Or) {
        const bool left = truth(evaluateNode(*n.args[0], scope), n.args[0]->position);
        if (op == Op::And ? !left : left)
            return left;
        return truth(evaluateNode(*n.args[1], scope), n.args[1]->position);
    }
    const QVariant a = evaluateNode(*n.args[0], scope);
    const QVariant b = evaluateNode(*n.args[1], scope);
    switch (op) {
    case Op::Concat:
        // & always concatenates the locale display forms, so 1 & 2 gives "12".
        return value::display(a, scope.locale()) + value::display(b, scope.locale());
    case Op::Add:
        // + concatenates when either side is text: 'Lote ' + 5 gives "Lote 5". With numbers or
        // nulls only, it adds.
        if (isText(a) || isText(b))
            return value::display(a, scope.locale()) + value::display(b, scope.locale());
        return arithmetic(op, a, b, n.position);
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        return arithmetic(op, a, b, n.position);
    case Op::Eq:
        return value::equals(a, b);
    case Op::Ne:
        return !value::equals(a, b);
    default: {
        // When compare cannot order the two values, each of <, <=, > and >= gives false, with no
        // error.
        const std::optional<int> c = value::compare(a, b);
        if (!c)
            return false;
        switch (op) {
        case Op::Lt:
            return *c < 0;
        case Op::Le:
            return *c <= 0;
        case Op::Gt:
            return *c > 0;
        default:
            return *c >= 0;
        }
    }
    }
}

QVariant call(const Node &n, const ExpressionScope &scope)
{
    const Function f = Function(n.code);
    // if evaluates its condition and then only the chosen branch, so the other branch may hold a
    // division by zero or a bad value without failing.
    if (f == Function::If)
        return evaluateNode(*n.args[truth(evaluateNode(*n.args[0], scope), n.args[0]->position) ? 1 : 2], scope);
    // Every other function has its first argument evaluated here. FormatNumber and FormatDate
    // evaluate their pattern below.
    const QVariant a = evaluateNode(*n.args[0], scope);
    const QLocale &locale = scope.locale();
    switch (f) {
    case Function::IsEmpty:
        return value::isEmpty(a);
    case Function::IsNumber:
        return value::toNumber(a).has_value();
    case Function::ToNumber: {
        // a value that is not a number reads as empty: one odd value must
        // not stop a whole report
        const std::optional<double> x = value::toNumber(a);
        return x ? QVariant(*x) : QVariant();
    }
    case Function::FormatNumber: {
        const QString pattern = value::display(evaluateNode(*n.args[1], scope), locale);
        auto x = value::toNumber(a);
        // A value that is not a number is shown unformatted instead of failing.
        return x ? value::formatNumber(*x, pattern, locale) : value::display(a, locale);
    }
    case Function::FormatDate:
        return value::formatTemporal(a, value::display(evaluateNode(*n.args[1], scope), locale), locale);
    case Function::Upper:
        return locale.toUpper(value::display(a, locale));
    case Function::Lower:
        return locale.toLower(value::display(a, locale));
    default:
        // Only Trim reaches this point, since If returned above.
        return value::display(a, locale).trimmed();
    }
}

QVariant evaluateNode(const Node &n, const ExpressionScope &scope)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.value;
    case Node::Kind::Field:
        // Field, variable, builtin and aggregate values come from the scope through the handle
        // that bind stored; an unbound node passes -1.
        return scope.field(n.handle);
    case Node::Kind::Variable:
        return scope.variable(n.handle);
    case Node::Kind::Builtin:
        return scope.builtin(Builtin(n.code), n.handle);
    case Node::Kind::Aggregate:
        return scope.aggregate(n.handle);
    case Node::Kind::Unary: {
        const QVariant a = evaluateNode(*n.args[0], scope);
        if (Op(n.code) == Op::Not)
            return !truth(a, n.args[0]->position);
        // Negating null gives null, so an empty field stays empty under a minus sign.
        if (value::isNull(a))
            return {};
        // The smallest qint64 has no integer opposite. It, like any value that is not an integer,
        // is negated as a double.
        if (value::isInteger(a) && a.toLongLong() != std::numeric_limits<qint64>::min())
            return -a.toLongLong();
        return -number(a, n.position);
    }
    case Node::Kind::Binary:
        return binary(n, scope);
    case Node::Kind::Call:
        return call(n, scope);
    }
    return {};
}

void bindNode(Node &n, ExpressionBinder &binder)
{
    // Arguments are bound first, depth first and left to right. Since only leaves bind names, with
    // two unknown names the leftmost one is reported.
    for (const NodePtr &a : n.args)
        bindNode(*a, binder);
    try {
        switch (n.kind) {
        case Node::Kind::Field:
            n.handle = binder.bindField(n.name, n.member);
            break;
        case Node::Kind::Variable:
            n.handle = binder.bindVariable(n.name);
            break;
        case Node::Kind::Builtin:
            n.handle = binder.bindBuiltin(Builtin(n.code));
            break;
        default:
            break;
        }
    } catch (const ExpressionError &e) {
        // The binder's error is rethrown at this node's offset in the text, replacing whatever
        // position it carried.
        throw ExpressionError(e.message(), n.position);
    }
}

// A subtree without Page# or TotalPages# is evaluated once and replaced by a literal. A late
// subtree is copied, leaving the original tree for other folds, with its arguments folded. In if(x
// > 0, Page#, 0) the condition x > 0 becomes its value, e.g. true, while the if node and Page#
// stay.
NodePtr foldNode(const NodePtr &n, const ExpressionScope &scope)
{
    if (!n->late) {
        NodePtr lit = makeNode(Node::Kind::Literal, n->position);
        lit->value = evaluateNode(*n, scope);
        return lit;
    }
    auto copy = std::make_shared<Node>(*n);
    for (NodePtr &a : copy->args)
        a = foldNode(a, scope);
    return copy;
}

} // namespace

// ---------------------------------------------------------------- Expression

Expression::Expression() = default;

Expression::Expression(std::shared_ptr<Node> root, QString text) : m_root(std::move(root)), m_text(std::move(text)) {}

Expression Expression::parse(const QString &text)
{
    // The text is kept with the tree, so that aggregate arguments wrapped by bind carry it too.
    return Expression(Parser(text).parseAll(), text);
}

namespace {

// Aggregates are bound after their argument, so that the engine receives a
// bound expression it can evaluate row by row.
void bindAggregates(const NodePtr &n, ExpressionBinder &binder, const std::function<Expression(NodePtr)> &wrap)
{
    // Post-order: an aggregate inside another aggregate's argument is bound before the outer one.
    for (const NodePtr &a : n->args)
        bindAggregates(a, binder, wrap);
    if (n->kind != Node::Kind::Aggregate)
        return;
    try {
        // count without a value passes an empty Expression. The wrapped argument shares the
        // subtree that bindNode has already given handles.
        n->handle = binder.bindAggregate(Aggregate(n->code), n->args.empty() ? Expression() : wrap(n->args.front()),
                                         n->name);
    } catch (const ExpressionError &e) {
        throw ExpressionError(e.message(), n->position);
    }
}

} // namespace

void Expression::bind(ExpressionBinder &binder)
{
    // An empty expression has nothing to bind.
    if (!m_root)
        return;
    // bindNode must run first, because bindAggregates hands the binder argument subtrees whose
    // field and variable handles are already set.
    bindNode(*m_root, binder);
    bindAggregates(m_root, binder, [this](NodePtr arg) { return Expression(std::move(arg), m_text); });
}

QVariant Expression::evaluate(const ExpressionScope &scope) const
{
    return m_root ? evaluateNode(*m_root, scope) : QVariant();
}

bool Expression::evaluateCondition(const ExpressionScope &scope) const
{
    // An empty condition counts as true, so an absent condition filters nothing out.
    return m_root ? truth(evaluateNode(*m_root, scope), m_root->position) : true;
}

bool Expression::dependsOnPage() const
{
    // Lateness propagates up to the root, so the root's flag covers the whole tree.
    return m_root && m_root->late;
}

Expression Expression::folded(const ExpressionScope &scope) const
{
    return m_root ? Expression(foldNode(m_root, scope), m_text) : Expression();
}

// ---------------------------------------------------------------- TextTemplate

TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    t.m_text = text;
    QString literal;
    int i = 0;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            t.m_segments.push_back({literal, Expression(), 0});
        literal.clear();
    };
    // Walks the text once. Plain characters go to the current literal, "[[" stands for one '[',
    // and each single '[' starts an expression that runs to the next ']' outside quotes. A ']'
    // outside an expression is plain text. Example: "Lote [[A] [n]" gives the literal "Lote [A] "
    // and the expression n.
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += c;
            i += 2;
            continue;
        }
        // find the closing bracket, skipping quoted texts and names
        int j = i + 1;
        QChar quote;
        int quoteAt = 0;
        // A ']' inside 'text' or "name" does not close the expression: in [upper('a]b')] the
        // expression is upper('a]b').
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
                quoteAt = j;
            } else if (d == u']') {
                break;
            }
        }
        // Ending inside quotes is reported at the opening quote, before the check for a missing
        // ']'.
        if (quote == u'\'')
            throw ExpressionError(QStringLiteral("texto sem o apóstrofo de fechamento"), quoteAt);
        if (quote == u'"')
            throw ExpressionError(QStringLiteral("nome sem as aspas de fechamento"), quoteAt);
        if (j >= text.size())
            throw ExpressionError(QStringLiteral("falta \"]\" para fechar a expressão"), i);
        flushLiteral();
        const QString inner = text.mid(i + 1, j - i - 1);
        try {
            // offset is the index just after '[', so a position within the expression maps onto
            // the whole text. In "Total: [sum(x)]" the expression starts at offset 8, and an error
            // at its position 0 is reported at 8.
            t.m_segments.push_back({QString(), Expression::parse(inner), i + 1});
        } catch (const ExpressionError &e) {
            // The parser's positions are offsets into inner; qMax keeps a negative one from moving
            // the position before the bracket.
            throw ExpressionError(e.message(), i + 1 + qMax(0, e.position()));
        }
        i = j + 1;
    }
    flushLiteral();
    return t;
}

// A template of literals only, or an empty text, has no expressions.
bool TextTemplate::hasExpressions() const
{
    for (const Segment &s : m_segments)
        if (!s.expression.isEmpty())
            return true;
    return false;
}

void TextTemplate::bind(ExpressionBinder &binder)
{
    for (Segment &s : m_segments) {
        try {
            s.expression.bind(binder);
        } catch (const ExpressionError &e) {
            throw ExpressionError(e.message(), s.offset + qMax(0, e.position()));
        }
    }
}

QString TextTemplate::evaluate(const ExpressionScope &scope, const QString &format) const
{
    QString out;
    // Literal segments are copied as they are. Every expression is formatted with the one format
    // given for the whole text.
    for (const Segment &s : m_segments) {
        if (s.expression.isEmpty())
            out += s.literal;
        else
            out += value::format(s.expression.evaluate(scope), format, scope.locale());
    }
    return out;
}

bool TextTemplate::dependsOnPage() const
{
    for (const Segment &s : m_segments)
        if (s.expression.dependsOnPage())
            return true;
    return false;
}

TextTemplate TextTemplate::folded(const ExpressionScope &scope, const QString &format) const
{
    TextTemplate t;
    t.m_text = m_text;
    for (const Segment &s : m_segments) {
        // Page-dependent segments keep a folded expression, so only their late parts are evaluated
        // later. Every other expression is evaluated now and stored as a literal with offset 0;
        // the offset is read only for expressions.
        if (s.expression.dependsOnPage())
            t.m_segments.push_back({QString(), s.expression.folded(scope), s.offset});
        else if (s.expression.isEmpty())
            t.m_segments.push_back(s);
        else
            t.m_segments.push_back({value::format(s.expression.evaluate(scope), format, scope.locale()), Expression(), 0});
    }
    return t;
}

} // namespace qv::report
