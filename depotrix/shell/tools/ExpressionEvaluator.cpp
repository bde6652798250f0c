/*
 * Evaluates typed arithmetic over Decimal values with a recursive-descent Parser. It gives no
 * value when the text is not one whole valid expression or when the arithmetic throws. parseAll
 * starts at sum and succeeds only if the whole text was consumed, apart from trailing blanks. sum
 * and product fold left to right, so 8 - 2 - 1 is (8 - 2) - 1 = 5, and factor counts nesting
 * across signs and parentheses. A failed part becomes std::nullopt and ends the loops above it.
 */
#include "depotrix/shell/tools/ExpressionEvaluator.h"

#include <stdexcept>

namespace {

// Recursive descent over
//     sum     := product (("+" | "-") product)*
//     product := factor (("*" | "/") factor)*
//     factor  := ("+" | "-") factor | number | "(" sum ")"
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    std::optional<Decimal> parseAll()
    {
        // A text left over after a valid prefix, as in "1 2", makes m_pos fall short of the size,
        // so the result is empty.
        std::optional<Decimal> value = sum();
        skipBlanks();
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool take(QChar c)
    {
        // Blanks are skipped before each operator and parenthesis, so they may stand between any
        // two tokens.
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<Decimal> sum()
    {
        std::optional<Decimal> value = product();
        while (value) {
            if (take(u'+')) {
                const std::optional<Decimal> right = product();
                // An empty right side empties value, which ends the loop, so the failure passes up
                // unchanged.
                value = right ? std::optional(*value + *right) : std::nullopt;
            } else if (take(u'-')) {
                const std::optional<Decimal> right = product();
                value = right ? std::optional(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<Decimal> product()
    {
        std::optional<Decimal> value = factor();
        while (value) {
            if (take(u'*')) {
                const std::optional<Decimal> right = factor();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else if (take(u'/')) {
                const std::optional<Decimal> right = factor();
                value = right ? std::optional(*value / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<Decimal> factor()
    {
        // A pasted text of thousands of signs or parentheses must not exhaust the stack.
        if (++m_depth > kMaxDepth)
            return std::nullopt;
        const std::optional<Decimal> value = signedFactor();
        --m_depth;
        return value;
    }

    std::optional<Decimal> signedFactor()
    {
        if (take(u'+'))
            return factor();
        if (take(u'-')) {
            const std::optional<Decimal> value = factor();
            return value ? std::optional(-*value) : std::nullopt;
        }
        if (take(u'(')) {
            const std::optional<Decimal> value = sum();
            return value && take(u')') ? value : std::nullopt;
        }
        return number();
    }

    std::optional<Decimal> number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        // Accepts digits with at most one point, so "3." and ".5" reach Decimal::parse. A second
        // point ends the number, which leaves "1.2.3" with text over and no value.
        bool point = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'.' && !point)
                point = true;
            else if (c < u'0' || c > u'9')
                break;
            ++m_pos;
        }
        const QStringView digits = QStringView(m_text).mid(start, m_pos - start);
        // No digits, or a point alone, is not a number.
        if (digits.isEmpty() || digits == u".")
            return std::nullopt;
        return Decimal::parse(digits);
    }

    static constexpr int kMaxDepth = 200;
    // A reference to the caller's string, so the Parser must not outlive the text it was given.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

std::optional<Decimal> evaluateExpression(const QString &text)
{
    try {
        // The temporary Parser lives only for this call, which keeps its m_text reference valid.
        return Parser(text).parseAll();
    } catch (const std::exception &) {
        // Division by zero or a value beyond what a Decimal holds.
        return std::nullopt;
    }
}
