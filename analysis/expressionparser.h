#pragma once

#include <string>
#include <vector>

#include "analysis/expression.h"

// Reads an expression over named inputs: `!` or `¬` (not), `&`, `*` or `·` (and), `|` or `+`
// (or), `^` (xor), parentheses, the constants 0 and 1; not binds tightest, then and, then xor,
// then or. Names are words of letters, digits and `_`, or any text in double quotes. The signs
// ¬ and · are taken in UTF-8 and in Windows-1252.
class CExpressionParser {
public:
    // `names` are the known inputs; with `addNames` a new name is appended to them, otherwise
    // it is an error.
    CExpressionParser(std::vector<std::string>& names, bool addNames);

    // False with a German message naming the column (counted in characters from 1).
    bool Parse(const std::string& text, CExpression& result);
    const std::string& GetError() const { return m_error; }
    int GetErrorColumn() const { return m_nErrorColumn; }

    // A line "NAME = EXPR": the output's name and its expression; the column of a fault counts
    // from the start of the line.
    bool ParseAssignment(const std::string& line, std::string& name, CExpression& result);

private:
    enum EToken { END, NAME, ZERO, ONE, NOT, AND, OR, XOR, OPEN, CLOSE, BAD };
    struct Token {
        EToken kind = END;
        std::string text;
        int column = 1;
    };

    bool Tokenize(const std::string& text, int firstColumn);
    bool ParseChain(CExpression& out, EToken token, CExpression::EKind kind,
                    bool (CExpressionParser::*operand)(CExpression&));
    bool ParseOr(CExpression& out);
    bool ParseXor(CExpression& out);
    bool ParseAnd(CExpression& out);
    bool ParseUnary(CExpression& out);
    bool ParsePrimary(CExpression& out);
    bool Fail(int column, const std::string& message);
    const Token& Peek() const { return m_tokens[m_nPos]; }

    std::vector<std::string>& m_names;
    bool m_bAddNames;
    std::vector<Token> m_tokens;
    std::size_t m_nPos = 0;
    std::string m_error;
    int m_nErrorColumn = 0;
};
