/*
 * Runs the message side shared by the simulated instruments. receive parses a message into program
 * units and executes each one, trying in turn the common commands, SYST:ERR?, the nodes added with
 * on() in the order they were added, and finally executeUnmatched. Answers gather in pending_ and
 * are joined into one line. That line passes through the armed faults into output_, which
 * takeOutput drains. settle completes *OPC and *OPC? once operationPending turns false; receive,
 * takeOutput and *ESR? call it. Errors go to a bounded queue and set bits of the event status
 * register.
 */
#include "sim/scpi_instrument.h"

#include "sim/numbers.h"

namespace sim {

namespace {
// IEEE 488.2 keeps a short queue; the real firmwares keep a few tens of entries and replace
// the last by "Queue overflow" when full.
constexpr qsizetype kErrorQueueLength = 30;
}  // namespace

ScpiInstrument::ScpiInstrument(QByteArray identification)
    : identification_(std::move(identification)) {}

// The '?' is stripped and kept as a flag; execute compares the flag and the pattern separately, so
// a command and its query may share a pattern.
void ScpiInstrument::on(const char* pattern, Handler handler) {
    QByteArray p(pattern);
    const bool query = p.endsWith('?');
    if (query) p.chop(1);
    nodes_.push_back({p, query, std::move(handler)});
}

void ScpiInstrument::settle() {
    if (operationPending()) return;
    if (operationCompleteArmed_) {
        operationCompleteArmed_ = false;
        eventStatus_ |= 1;
    }
    // Each answer of a waiting *OPC? goes straight into output_ and not through damage; with the
    // silent fault the count still drops to zero.
    for (; opcQueriesWaiting_ > 0; --opcQueriesWaiting_) {
        if (!faults_.silent) output_ += "1\n";
    }
}

void ScpiInstrument::receive(const QByteArray& message) {
    if (!connected_) return;
    // settle runs first, so *OPC? answers that fell due since the last message are already in
    // output_ and are lost with it if unread.
    settle();
    if (!output_.isEmpty()) {
        // A new message before the previous answer was read: the answer is lost, as on the
        // real instruments.
        output_.clear();
        pushError(-410, "Query INTERRUPTED");
    }
    // Per-message state: one message's answers never mix with another's.
    pending_.clear();
    pendingHasBlock_ = false;
    overflowed_ = false;
    for (const ProgramUnit& unit : parseMessage(message)) {
        execute(unit);
        if (!overflowed_ && pendingBytes() > kMaxOutput) {
            // A message whose answers outgrow the output queue: IEEE 488.2 breaks the
            // deadlock by discarding its answers and reporting a query error; the rest of the
            // message is executed without answering.
            pending_.clear();
            pendingHasBlock_ = false;
            // From here on reply and replyBlock drop every answer, so this branch runs at most
            // once per message; kMaxOutput is 4 << 20 = 4194304 bytes.
            overflowed_ = true;
            pushError(-400, "Query error;Output buffer overflow");
        }
    }
    // A message without answers adds nothing, not even a newline.
    if (pending_.isEmpty()) return;
    // "*IDN?;*TST?" gives the identification, ";0" and one "\n".
    QByteArray answer = pending_.join(';') + '\n';
    pending_.clear();
    // With the silent fault the units still execute and push their errors; only the answer is
    // discarded.
    if (faults_.silent) return;
    output_ += damage(answer, pendingHasBlock_);
}

QByteArray ScpiInstrument::damage(QByteArray answer, bool block) {
    // Garbling takes precedence and consumes only its own flag, so block faults stay armed for a
    // later answer.
    if (faults_.garbageNextAnswer) {
        faults_.garbageNextAnswer = false;
        // The bound spares the last byte, the newline, and generated newlines become '~', so a
        // garbled answer still ends in exactly one terminator; the xorshift state persists, so
        // successive garbled answers differ.
        for (qsizetype i = 0; i + 1 < answer.size(); ++i) {
            garbageState_ ^= garbageState_ << 13;
            garbageState_ ^= garbageState_ >> 17;
            garbageState_ ^= garbageState_ << 5;
            char c = char(garbageState_ & 0xFF);
            if (c == '\n') c = '~';
            answer[i] = c;
        }
        return answer;
    }
    if (!block) return answer;
    if (faults_.malformNextBlock) {
        faults_.malformNextBlock = false;
        // In a block header "#<n><length>", the n length digits after the '#' become '?'; the loop
        // also stops at the end of the answer.
        const qsizetype hash = answer.indexOf('#');
        if (hash >= 0 && hash + 1 < answer.size()) {
            const int digits = answer[hash + 1] - '0';
            for (int i = 0; i < digits && hash + 2 + i < answer.size(); ++i)
                answer[hash + 2 + i] = '?';
        }
    }
    if (faults_.truncateNextBlock >= 0) {
        // The byte count runs from the start of the whole joined answer, including any answers
        // before the block, and can cut the final newline.
        answer.truncate(faults_.truncateNextBlock);
        faults_.truncateNextBlock = -1;
    }
    return answer;
}

qsizetype ScpiInstrument::pendingBytes() const {
    qsizetype n = 0;
    // Adds one byte per answer for its ';' or the final '\n', so the sum equals the length of the
    // joined line.
    for (const QByteArray& a : pending_) n += a.size() + 1;
    return n;
}

QByteArray ScpiInstrument::takeOutput(qsizetype maxBytes) {
    if (connected_) settle();
    if (!connected_ || output_.isEmpty() || maxBytes <= 0) return QByteArray();
    // Each lateReads count turns one read into an empty one while data waits.
    if (faults_.lateReads > 0) {
        --faults_.lateReads;
        return QByteArray();
    }
    qsizetype n = qMin(maxBytes, output_.size());
    bool unplugNow = false;
    // The limit counts down over reads. With 10 bytes left, 25 queued and maxBytes 100, the read
    // returns 10 bytes and then unplug clears the rest. A limit of 0 unplugs on the next read and
    // returns nothing.
    if (faults_.disconnectAfterBytes >= 0) {
        if (n >= faults_.disconnectAfterBytes) {
            n = faults_.disconnectAfterBytes;
            unplugNow = true;
        }
        faults_.disconnectAfterBytes -= n;
    }
    QByteArray out = output_.left(n);
    output_.remove(0, n);
    if (unplugNow) {
        faults_.disconnectAfterBytes = -1;
        unplug();
    }
    return out;
}

qsizetype ScpiInstrument::pendingOutput() const {
    if (!connected_) return 0;
    // The answers of *OPC? come out as soon as the operations they wait for have ended.
    const qsizetype due = opcQueriesWaiting_ > 0 && !operationPending() && !faults_.silent
                              ? 2 * qsizetype(opcQueriesWaiting_)
                              : 0;
    return output_.size() + due;
}

void ScpiInstrument::deviceClear() {
    // The error queue, the event status register and eventEnable_ stay as they are.
    output_.clear();
    // Device clear puts the *OPC and *OPC? machinery back to idle.
    operationCompleteArmed_ = false;
    opcQueriesWaiting_ = 0;
}

void ScpiInstrument::reply(const QByteArray& text) {
    if (!overflowed_) pending_.append(text);
}

void ScpiInstrument::replyBlock(const QByteArray& block) {
    if (overflowed_) return;
    pending_.append(block);
    pendingHasBlock_ = true;
}

void ScpiInstrument::pushError(int code, const QByteArray& text) {
    // Each class of error sets its bit of the event status register.
    if (code <= -100 && code > -200) eventStatus_ |= 32;
    if (code <= -200 && code > -300) eventStatus_ |= 16;
    if (code <= -300 && code > -400) eventStatus_ |= 8;
    if (code <= -400 && code > -500) eventStatus_ |= 4;
    // When the queue is full, the newest entry is overwritten by -350 and the queue keeps its
    // length; the status bit set above is that of the incoming code.
    if (errors_.size() >= kErrorQueueLength) {
        errors_.last() = formatError(-350, "Queue overflow");
        return;
    }
    errors_.append(formatError(code, text));
}

QByteArray ScpiInstrument::formatError(int code, const QByteArray& text) const {
    // (-113, "Undefined header") gives -113,"Undefined header"; code 0 gives +0,"No error".
    return formatSignedInteger(code) + ",\"" + text + "\"";
}

bool ScpiInstrument::numberParam(const Request& r, qsizetype i, double* value) {
    if (i >= r.params().size()) {
        missingParameter();
        return false;
    }
    // On either failure *value is left untouched.
    const auto v = parseScpiNumber(r.param(i));
    if (!v) {
        pushError(-104, "Data type error");
        return false;
    }
    *value = *v;
    return true;
}

bool ScpiInstrument::boolParam(const Request& r, qsizetype i, bool* value) {
    if (i >= r.params().size()) {
        missingParameter();
        return false;
    }
    const QByteArray p = r.param(i).toUpper();
    // The comparison ignores case; numbers other than 0 and 1, such as "2" or "1.0", are refused
    // with -224.
    if (p == "ON" || p == "1") {
        *value = true;
    } else if (p == "OFF" || p == "0") {
        *value = false;
    } else {
        badParameter();
        return false;
    }
    return true;
}

bool ScpiInstrument::executeCommon(const ProgramUnit& unit) {
    // Only the first node is compared, against the upper-cased header; a form not listed here,
    // such as "*RST?", returns false and execute reports -113.
    const QByteArray h = unit.nodes.value(0);
    if (h == "*IDN" && unit.query) {
        reply(identification_);
    } else if (h == "*RST" && !unit.query) {
        reset();
    } else if (h == "*CLS" && !unit.query) {
        // Queries already waiting on *OPC? and the *ESE mask survive *CLS.
        errors_.clear();
        eventStatus_ = 0;
        operationCompleteArmed_ = false;
    } else if (h == "*OPC") {
        // No operation pending: *OPC? answers at once and *OPC sets bit 0. Otherwise the query
        // waits in the counter or the command arms the bit, and settle finishes either one.
        if (!operationPending()) {
            if (unit.query)
                reply("1");
            else
                eventStatus_ |= 1;
        } else if (unit.query) {
            ++opcQueriesWaiting_;
        } else {
            operationCompleteArmed_ = true;
        }
    } else if (h == "*WAI" && !unit.query) {
    } else if (h == "*ESR" && unit.query) {
        // settle first, so an operation-complete bit that is now due is part of the value that is
        // read and cleared.
        settle();
        reply(QByteArray::number(eventStatus_));
        eventStatus_ = 0;
    } else if (h == "*STB" && unit.query) {
        // Bit 2: the error queue holds something; bit 5: an enabled event bit is set.
        int stb = errors_.isEmpty() ? 0 : 4;
        // With *ESE 32, a command error recorded and an error still queued, *STB? answers 4 | 32 =
        // 36.
        if (eventStatus_ & eventEnable_) stb |= 32;
        reply(QByteArray::number(stb));
    } else if (h == "*TST" && unit.query) {
        reply("0");
    } else if (h == "*ESE" && !unit.query) {
        const auto v = parseScpiNumber(unit.params.value(0));
        // A missing parameter parses as nullopt and gets -224; a fractional value is truncated, so
        // 3.7 enables 3.
        if (v && *v >= 0 && *v <= 255) {
            eventEnable_ = int(*v);
        } else {
            pushError(-224, "Illegal parameter value");
        }
    } else if (h == "*ESE" && unit.query) {
        reply(QByteArray::number(eventEnable_));
    } else if (h == "*SRE" && !unit.query) {
    } else if (h == "*SRE" && unit.query) {
        reply("0");
    } else {
        return false;
    }
    return true;
}

void ScpiInstrument::execute(const ProgramUnit& unit) {
    if (unit.malformed) {
        pushError(-113, "Undefined header");
        return;
    }
    if (unit.common) {
        if (!executeCommon(unit)) pushError(-113, "Undefined header");
        return;
    }
    // SYST:ERR? is handled before the model's nodes, so a model cannot replace it.
    if (unit.query && headerMatches(unit, "SYSTem:ERRor[:NEXT]", nullptr)) {
        reply(errors_.isEmpty() ? formatError(0, "No error") : errors_.takeFirst());
        return;
    }
    // The first node added that matches wins; suffixes restarts empty for each node tried.
    for (const Node& node : nodes_) {
        if (node.query != unit.query) continue;
        QList<int> suffixes;
        if (!headerMatches(unit, node.pattern.constData(), &suffixes)) continue;
        node.handler(Request{unit, suffixes});
        return;
    }
    if (executeUnmatched(unit)) return;
    pushError(-113, "Undefined header");
}

}  // namespace sim
