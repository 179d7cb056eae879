/*
 * Splits SCPI message text into program units and matches their headers against command patterns.
 * parseMessage breaks the text at line ends and at ';' outside quotes, separates the header from
 * the comma-separated parameters, and marks queries and common commands. It also extends a
 * relative header with the path left by the previous unit of the same line. parsePattern turns a
 * pattern such as "TRIGger[:EDGE]:SOURce" into nodes; matchFrom then matches them with
 * backtracking over optional nodes and collects numeric suffixes. keywordIs compares a parameter
 * with the short and long form of a keyword.
 */
#include "sim/scpi_parser.h"

#include <cctype>

namespace sim {

namespace {

// Splits at a separator outside quoted strings.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator) {
    // The quote characters stay in the parts, and an unclosed quote runs to the end of the text. N
    // separators always give N + 1 parts, some of which may be empty.
    QList<QByteArray> parts;
    QByteArray current;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote) quote = 0;
            current.append(c);
        } else if (c == '"' || c == '\'') {
            quote = c;
            current.append(c);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

struct PatternNode {
    QByteArray shortForm;
    QByteArray longForm;
    bool suffix = false;
    bool optional = false;
};

// "TRIGger[:EDGE]:SOURce" becomes nodes TRIG/TRIGGER, an optional EDGE/EDGE and SOUR/SOURCE; a
// trailing '#', as in "CHANnel#", allows a numeric suffix.
std::vector<PatternNode> parsePattern(const char* pattern) {
    std::vector<PatternNode> nodes;
    QByteArray text(pattern);
    // "TRIGger[:EDGE]:SOURce": make each optional node a node of its own.
    text.replace("[:", ":[");
    // Dropping the leading colon keeps split from producing an empty first node.
    if (text.startsWith(':')) text.remove(0, 1);
    for (QByteArray part : text.split(':')) {
        PatternNode node;
        if (part.startsWith('[') && part.endsWith(']')) {
            node.optional = true;
            part = part.mid(1, part.size() - 2);
        }
        if (part.endsWith('#')) {
            node.suffix = true;
            part.chop(1);
        }
        for (char c : part) {
            if (std::isupper(static_cast<unsigned char>(c))) node.shortForm.append(c);
        }
        node.longForm = part.toUpper();
        nodes.push_back(node);
    }
    return nodes;
}

bool nodeMatches(const QByteArray& given, const PatternNode& node, int* suffix) {
    // The trailing digits are counted. "CHAN2" against "CHANnel#" leaves "CHAN" with suffix 2, and
    // a plain "CHAN" gets suffix 1.
    qsizetype digits = 0;
    while (digits < given.size() &&
           std::isdigit(static_cast<unsigned char>(given[given.size() - 1 - digits]))) {
        ++digits;
    }
    QByteArray mnemonic = given.left(given.size() - digits);
    if (digits > 0 && !node.suffix) {
        // A node whose own name ends in digits, or a suffix where none is allowed.
        mnemonic = given;
        digits = 0;
    }
    // Case-sensitive: the given text was upper-cased by parseMessage, and both pattern forms are
    // upper case.
    if (mnemonic != node.shortForm && mnemonic != node.longForm) return false;
    *suffix = digits > 0 ? given.right(digits).toInt() : 1;
    return true;
}

bool matchFrom(const QList<QByteArray>& given, qsizetype g, const std::vector<PatternNode>& nodes,
               std::size_t p, QList<int>* suffixes) {
    // Success requires both lists to be used up at the same point.
    if (p == nodes.size()) return g == given.size();
    const PatternNode& node = nodes[p];
    int suffix = 1;
    // For "TRIG:SOUR" against "TRIGger[:EDGE]:SOURce", SOUR fails against EDGE, so the optional
    // EDGE is skipped and SOUR is matched against SOURce.
    if (g < given.size() && nodeMatches(given[g], node, &suffix)) {
        const qsizetype before = suffixes->size();
        if (node.suffix) suffixes->append(suffix);
        if (matchFrom(given, g + 1, nodes, p + 1, suffixes)) return true;
        // Drops the suffixes of a failed branch, so only those of the successful path are
        // returned.
        suffixes->resize(before);
    }
    if (node.optional) return matchFrom(given, g, nodes, p + 1, suffixes);
    return false;
}

}  // namespace

std::vector<ProgramUnit> parseMessage(const QByteArray& message) {
    std::vector<ProgramUnit> units;
    QList<QByteArray> path;  // the nodes above the last unit's leaf
    QByteArray text = message;
    // A '\r' counts as a line end; "\r\n" gives an empty line, which yields no units.
    text.replace('\r', '\n');
    for (const QByteArray& line : text.split('\n')) {
        // A relative header that starts a line is taken from the root; later ones in the same line
        // are prefixed with path. ":SOUR:FREQ 1000;VOLT 2" makes the second unit SOUR:VOLT.
        bool first = true;
        for (QByteArray unitText : splitOutsideQuotes(line, ';')) {
            unitText = unitText.trimmed();
            if (unitText.isEmpty()) continue;
            ProgramUnit unit;
            // The header ends at the first blank; a query's '?' ends its header. Parameters
            // glued to the '?' (":MEAS:VRMS?AC,CHAN1") make a header no instrument knows:
            // the firmwares of every family here refuse it.
            qsizetype end = 0;
            while (end < unitText.size() &&
                   !std::isspace(static_cast<unsigned char>(unitText[end]))) {
                ++end;
            }
            QByteArray header = unitText.left(end);
            const qsizetype mark = header.indexOf('?');
            if (mark >= 0) {
                unit.query = true;
                // Text after a '?' that is not last makes the unit malformed; the header is cut at
                // the '?' and the parameters are still read from the rest.
                unit.malformed = mark != header.size() - 1;
                header.truncate(mark);
            }
            const QByteArray rest = unitText.mid(end).trimmed();
            if (!rest.isEmpty()) {
                // "CHAN1, 'a,b'" gives two parameters, the second still quoted.
                for (const QByteArray& p : splitOutsideQuotes(rest, ','))
                    unit.params.append(p.trimmed());
            }
            if (header.startsWith('*')) {
                unit.common = true;
                // A common header stays one node and leaves path unchanged.
                unit.nodes.append(header.toUpper());
            } else {
                const bool absolute = header.startsWith(':');
                if (absolute) header.remove(0, 1);
                QList<QByteArray> nodes;
                for (const QByteArray& n : header.split(':')) nodes.append(n.toUpper());
                if (!absolute && !first) nodes = path + nodes;
                // Keeps every node but the leaf for the next relative unit.
                path = nodes.mid(0, nodes.size() - 1);
                unit.nodes = nodes;
            }
            units.push_back(unit);
            first = false;
        }
    }
    return units;
}

bool headerMatches(const ProgramUnit& unit, const char* pattern, QList<int>* suffixes) {
    // A common header is compared with the whole pattern upper-cased, without parsing.
    if (unit.common) return unit.nodes.value(0) == QByteArray(pattern).toUpper();
    QList<int> found;
    if (!matchFrom(unit.nodes, 0, parsePattern(pattern), 0, &found)) return false;
    // suffixes is appended to only on success.
    if (suffixes) suffixes->append(found);
    return true;
}

bool keywordIs(const QByteArray& parameter, const char* keyword) {
    QByteArray shortForm;
    // Digits count toward the short form here, so "CHANnel1" accepts "CHAN1" or "CHANNEL1" in any
    // case.
    for (const char* c = keyword; *c; ++c) {
        if (std::isupper(static_cast<unsigned char>(*c)) ||
            std::isdigit(static_cast<unsigned char>(*c)))
            shortForm.append(*c);
    }
    const QByteArray given = parameter.trimmed().toUpper();
    return given == shortForm || given == QByteArray(keyword).toUpper();
}

}  // namespace sim
