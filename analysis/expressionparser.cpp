/*
 * Turns expression text into CExpression trees in two steps. Tokenize first splits the whole text
 * into m_tokens, then a recursive descent reads them through Peek and m_nPos, from ParseOr over
 * ParseXor and ParseAnd to ParseUnary and ParsePrimary, one method per level of precedence.
 * ParsePrimary resolves names to positions in the caller's name list, which it may extend. The
 * first fault is recorded by Fail, and the false it returns is handed up through each level.
 */
#include "analysis/expressionparser.h"

#include <algorithm>

namespace {

bool IsLetter(unsigned char c) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0x80 && c != 0xAC && c != 0xB7);
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// A byte that continues the UTF-8 character before it takes no column of its own.
bool Continues(const std::string& text, std::size_t i) {
    // Looks back over at most three bytes for a UTF-8 lead byte with nothing but continuation
    // bytes between. Without one, as for a Windows-1252 sign after an ASCII letter, the byte is a
    // character of its own and takes a column.
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == 0 || c < 0x80 || c > 0xBF) {
        return false;
    }
    for (std::size_t j = i; j-- > 0 && i - j <= 3;) {
        const auto lead = static_cast<unsigned char>(text[j]);
        if (lead >= 0xC2 && lead <= 0xF4) {
            return true;
        }
        if (lead < 0x80 || lead > 0xBF) {
            return false;
        }
    }
    return false;
}

}  // namespace

CExpressionParser::CExpressionParser(std::vector<std::string>& names, bool addNames)
    : m_names(names), m_bAddNames(addNames) {}

// Keeps the first message since the last reset, so a later call cannot replace it. Returns false
// so that callers can hand it straight on.
bool CExpressionParser::Fail(int column, const std::string& message) {
    if (m_error.empty()) {
        m_nErrorColumn = column;
        m_error = "Spalte " + std::to_string(column) + ": " + message;
    }
    return false;
}

bool CExpressionParser::Tokenize(const std::string& text, int firstColumn) {
    m_tokens.clear();
    m_nPos = 0;
    int column = firstColumn;
    std::size_t i = 0;
    // Moves past `count` bytes, counting the characters among them.
    auto advance = [&](std::size_t count) {
        for (std::size_t end = i + count; i < end; ++i) {
            if (!Continues(text, i)) {
                ++column;
            }
        }
    };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        Token token;
        token.column = column;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            advance(1);
            continue;
        }
        std::size_t length = 1;
        // The sign for not is the single byte 0xAC in Windows-1252 and the pair 0xC2 0xAC in
        // UTF-8, hence the look at the next byte and the length of 2.
        if (c == '!' || c == 0xAC || (c == 0xC2 && next == 0xAC)) {
            token.kind = NOT;
            length = c == 0xC2 ? 2 : 1;
        } else if (c == '&' || c == '*' || c == 0xB7 || (c == 0xC2 && next == 0xB7)) {
            token.kind = AND;
            length = c == 0xC2 ? 2 : 1;
        } else if (c == '|' || c == '+') {
            token.kind = OR;
        } else if (c == '^') {
            token.kind = XOR;
        } else if (c == '(') {
            token.kind = OPEN;
        } else if (c == ')') {
            token.kind = CLOSE;
        } else if (c == '"') {
            // A doubled quote stands for one, the reverse of QuoteName: "a""b" gives the name a"b.
            // The name has 3 characters but 6 bytes must be skipped, so the length is taken from
            // the positions in the text.
            std::size_t j = i + 1;
            std::string name;
            while (true) {
                if (j >= text.size()) {
                    return Fail(column, "Das Anführungszeichen wird nicht geschlossen.");
                }
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        name += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += text[j++];
            }
            if (name.empty()) {
                return Fail(column, "Ein Name in Anführungszeichen ist leer.");
            }
            token.kind = NAME;
            token.text = name;
            length = j + 1 - i;
        } else if (IsDigit(c)) {
            // Letters are taken along with the digits, so 1A is reported as a whole instead of
            // being read as 1 followed by a name.
            std::size_t j = i;
            while (j < text.size() && (IsDigit(static_cast<unsigned char>(text[j])) ||
                                       IsLetter(static_cast<unsigned char>(text[j])))) {
                ++j;
            }
            token.text = text.substr(i, j - i);
            if (token.text != "0" && token.text != "1") {
                return Fail(column, "\"" + token.text +
                                        "\" ist weder 0 noch 1; ein Name beginnt mit einem "
                                        "Buchstaben.");
            }
            token.kind = token.text == "1" ? ONE : ZERO;
            length = j - i;
        } else if (IsLetter(c) && !(c == 0xC2 && (next == 0xAC || next == 0xB7))) {
            std::size_t j = i;
            while (j < text.size()) {
                const auto b = static_cast<unsigned char>(text[j]);
                const auto after =
                    j + 1 < text.size() ? static_cast<unsigned char>(text[j + 1]) : 0;
                // 0xC2 passes IsLetter because it is a letter in Windows-1252. In UTF-8 it also
                // begins the signs for not and and, so the byte after it decides whether the name
                // ends here, as after the A of A·B.
                if (!(IsLetter(b) || IsDigit(b)) ||
                    (b == 0xC2 && (after == 0xAC || after == 0xB7))) {
                    break;
                }
                ++j;
            }
            token.kind = NAME;
            token.text = text.substr(i, j - i);
            length = j - i;
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && Continues(text, end)) {
                ++end;
            }
            return Fail(column, "Das Zeichen \"" + text.substr(i, end - i) +
                                    "\" gehört nicht in einen Ausdruck.");
        }
        m_tokens.push_back(token);
        advance(length);
    }
    // END closes the list. No parse method steps past it, so Peek stays within the tokens. Its
    // column is the one after the text, where a missing operand is reported.
    Token end;
    end.column = column;
    m_tokens.push_back(end);
    return true;
}

// `result` is written on success only, but names added before a fault stay in the caller's list.
bool CExpressionParser::Parse(const std::string& text, CExpression& result) {
    m_error.clear();
    m_nErrorColumn = 0;
    if (!Tokenize(text, 1)) {
        return false;
    }
    if (Peek().kind == END) {
        return Fail(Peek().column, "Der Ausdruck ist leer.");
    }
    CExpression parsed;
    if (!ParseOr(parsed)) {
        return false;
    }
    // The chains have taken every operator they could, so what is left is a stray closing
    // parenthesis or the start of another operand, as in A B.
    if (Peek().kind == CLOSE) {
        return Fail(Peek().column, "Zu dieser Klammer gibt es keine öffnende.");
    }
    if (Peek().kind != END) {
        return Fail(Peek().column, "Hier fehlt ein Operator (&, |, ^).");
    }
    result = std::move(parsed);
    return true;
}

bool CExpressionParser::ParseAssignment(const std::string& line, std::string& name,
                                        CExpression& result) {
    m_error.clear();
    m_nErrorColumn = 0;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return Fail(1, "Eine Zeile hat die Form NAME = AUSDRUCK.");
    }
    // The name is read as an expression of its own so that quoted names work as well.
    std::vector<std::string> none;
    CExpressionParser nameParser(none, true);
    CExpression target;
    // Refuses anything but one input, such as !A, 1 or A&B. The separate list keeps the output's
    // name out of m_names, and as it started empty the name is its entry 0.
    if (!nameParser.Parse(line.substr(0, equals), target) || target.kind != CExpression::INPUT) {
        return Fail(1, "Vor dem = steht nicht ein einzelner Name.");
    }
    name = none[0];
    // In "Y = A" the = is at index 2, so the rest starts in column 4 and a fault at A is reported
    // in column 5.
    int column = 1;
    for (std::size_t i = 0; i <= equals; ++i) {
        column += Continues(line, i) ? 0 : 1;
    }
    if (!Tokenize(line.substr(equals + 1), column)) {
        return false;
    }
    if (Peek().kind == END) {
        return Fail(Peek().column, "Nach dem = fehlt der Ausdruck.");
    }
    CExpression parsed;
    if (!ParseOr(parsed)) {
        return false;
    }
    if (Peek().kind == CLOSE) {
        return Fail(Peek().column, "Zu dieser Klammer gibt es keine öffnende.");
    }
    if (Peek().kind != END) {
        return Fail(Peek().column, "Hier fehlt ein Operator (&, |, ^).");
    }
    result = std::move(parsed);
    return true;
}

// One level of the precedence: operands of the next level joined by `token`.
bool CExpressionParser::ParseChain(CExpression& out, EToken token, CExpression::EKind kind,
                                   bool (CExpressionParser::*operand)(CExpression&)) {
    // The operands come from the next tighter level. For A|B&C, ParseOr gets A, sees the | and
    // then receives B&C as one operand, because ParseAnd has already taken the &. Without any
    // `token` the single operand passes through Join unchanged.
    std::vector<CExpression> operands(1);
    if (!(this->*operand)(operands[0])) {
        return false;
    }
    while (Peek().kind == token) {
        ++m_nPos;
        if (!(this->*operand)(operands.emplace_back())) {
            return false;
        }
    }
    out = CExpression::Join(kind, std::move(operands));
    return true;
}

bool CExpressionParser::ParseOr(CExpression& out) {
    return ParseChain(out, OR, CExpression::OR, &CExpressionParser::ParseXor);
}

bool CExpressionParser::ParseXor(CExpression& out) {
    return ParseChain(out, XOR, CExpression::XOR, &CExpressionParser::ParseAnd);
}

bool CExpressionParser::ParseAnd(CExpression& out) {
    return ParseChain(out, AND, CExpression::AND, &CExpressionParser::ParseUnary);
}

bool CExpressionParser::ParseUnary(CExpression& out) {
    if (Peek().kind == NOT) {
        ++m_nPos;
        CExpression operand;
        // The call to itself lets !!A nest two nodes. ParsePrimary ends the descent, so !A&B
        // negates A alone.
        if (!ParseUnary(operand)) {
            return false;
        }
        out = CExpression::Not(std::move(operand));
        return true;
    }
    return ParsePrimary(out);
}

bool CExpressionParser::ParsePrimary(CExpression& out) {
    const Token token = Peek();
    switch (token.kind) {
        case ZERO:
        case ONE:
            ++m_nPos;
            out = CExpression::Constant(token.kind == ONE);
            return true;
        case NAME: {
            ++m_nPos;
            // The position found becomes the input's number in the tree, so the list must not be
            // reordered while expressions built on it are in use. A name in quotes finds the same
            // entry as the plain word, and "1" in quotes is a name, not the constant.
            auto found = std::find(m_names.begin(), m_names.end(), token.text);
            if (found == m_names.end()) {
                if (!m_bAddNames) {
                    return Fail(token.column, "Der Name \"" + token.text + "\" ist kein Eingang.");
                }
                m_names.push_back(token.text);
                // push_back may have moved the list's storage, so the iterator is taken anew.
                found = m_names.end() - 1;
            }
            out = CExpression::Input(static_cast<int>(found - m_names.begin()));
            return true;
        }
        case OPEN: {
            ++m_nPos;
            CExpression inner;
            if (!ParseOr(inner)) {
                return false;
            }
            if (Peek().kind != CLOSE) {
                return Fail(Peek().column, "Hier fehlt die schließende Klammer zu Spalte " +
                                               std::to_string(token.column) + ".");
            }
            ++m_nPos;
            out = std::move(inner);
            return true;
        }
        case END:
            return Fail(token.column,
                        "Der Ausdruck endet zu früh; es fehlt ein Name, 0, 1, ! "
                        "oder (.");
        default:
            return Fail(token.column,
                        "Hier steht ein Operator, wo ein Name, 0, 1, ! oder ( "
                        "stehen muss.");
    }
}
