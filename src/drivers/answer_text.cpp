/*
 * Parses instrument answers. answerItems splits comma-separated text into items with no blanks in
 * them; floatAnswer and integerAnswer turn one answer into a number, falling back or failing on
 * empty or unusable text.
 */
#include "drivers/answer_text.h"

#include <climits>
#include <cmath>
#include <limits>

#include "quantities/number_parse.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

QList<QByteArray> answerItems(const QByteArray& text) {
    QList<QByteArray> items;
    const QList<QByteArray> fields = text.split(',');
    for (const QByteArray& field : fields) {
        bool any = false;
        qsizetype i = 0;
        while (i < field.size()) {
            while (i < field.size() && isBlank(field[i])) ++i;
            const qsizetype start = i;
            while (i < field.size() && !isBlank(field[i])) ++i;
            if (i > start) {
                items.append(field.mid(start, i - start));
                any = true;
            }
        }
        // A field may yield several items, one per blank-separated word; a field with none gives
        // one empty item, so "1,,2" gives "1", "", "2".
        if (!any) items.append(QByteArray());
    }
    // A text that is only blanks holds no item at all.
    if (items.size() == 1 && items.front().isEmpty()) items.clear();
    return items;
}

double floatAnswer(const QByteArray& answer, double defaut) {
    if (answer.isEmpty()) return defaut;
    QByteArray r = answer;
    if (r.endsWith('%')) r.chop(1);
    // An answer that starts with '<' reads as 0, whatever follows it.
    if (r.startsWith('<')) return 0.0;
    r.replace(" ", "");
    const double v = lireNombreAppareil(r);
    // Values above 1e37 read as NaN, not as a number.
    if (std::isnan(v) || v > 1e37) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

bool integerAnswer(const QByteArray& text, int& value) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    // Plain decimal integers are tried first, and one outside int range fails rather than
    // wrapping.
    const long long direct = t.toLongLong(&ok, 10);
    if (ok) {
        if (direct < INT_MIN || direct > INT_MAX) return false;
        value = static_cast<int>(direct);
        return true;
    }
    // Other text must parse to a finite whole number within int range, so 2.5 fails.
    const double d = lireNombreAppareil(t);
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
    value = static_cast<int>(d);
    return true;
}
