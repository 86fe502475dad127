/*
 * Builds FormulaError values, keeping the message both as the QString shown to users and as the
 * std::string, converted to UTF-8, that what() returns.
 */
#include "core/formula/formulaerror.h"

namespace qv::core {

FormulaError::FormulaError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

QString FormulaError::parseErrorText()
{
    return QStringLiteral("Error in formula.");
}

FormulaError FormulaError::parseError()
{
    return FormulaError(Kind::Parse, parseErrorText());
}

FormulaError FormulaError::overflow()
{
    return FormulaError(Kind::Overflow, QStringLiteral("Estouro na fórmula: o resultado é grande demais."));
}

} // namespace qv::core
