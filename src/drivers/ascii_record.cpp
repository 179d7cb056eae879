#include "drivers/ascii_record.h"

#include <algorithm>
#include <cmath>

#include "drivers/answer_text.h"
#include "drivers/definite_block.h"
#include "drivers/sample_decoding.h"
#include "quantities/number_parse.h"

AsciiRecord decodeAsciiRecord(const QByteArray& text, double increment, double reference,
                              std::vector<std::int32_t>& codes) {
    AsciiRecord r;
    QList<QByteArray> items;
    if (const std::optional<BlockHeader> h = parseBlockHeader(text)) {
        // The DSO1000 wraps the text in a definite-length block whose header runs straight
        // into the first value: that value is a sample like the others.
        items = answerItems(text.mid(h->dataOffset));
        if (!items.isEmpty() && items.front().isEmpty()) items.removeFirst();
    } else {
        // Without a block header the first item is not a sample.
        items = answerItems(text);
        if (!items.isEmpty()) items.removeFirst();
    }
    r.items = static_cast<int>(items.size());
    const int room = static_cast<int>(codes.size());
    const int reference0 = roundHalfEven(reference);
    for (int k = 0; k < r.items && r.stored < room; ++k) {
        const double v = lireNombreAppareil(items[k]);
        if (std::isnan(v)) {
            r.failed = true;
            return r;
        }
        // The byte codes are inverted (a higher code is a lower voltage): code = R - v / I.
        const std::int64_t code =
            static_cast<std::int64_t>(reference0) - roundHalfEven(v / increment);
        codes[static_cast<std::size_t>(r.stored)] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(code, INT32_MIN, INT32_MAX));
        ++r.stored;
    }
    return r;
}
