#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <vector>

#include "sim/faults.h"
#include "sim/instrument.h"
#include "sim/scpi_parser.h"

// The message-based side shared by every simulated instrument: input parsing, the output
// queue, the error queue, IEEE 488.2 common commands and the faults. A model adds its command
// tree with on().
namespace sim {

class ScpiInstrument : public MessageInstrument {
  public:
    explicit ScpiInstrument(QByteArray identification);

    void receive(const QByteArray& message) override;
    QByteArray takeOutput(qsizetype maxBytes) override;
    qsizetype pendingOutput() const override;
    void deviceClear() override;
    bool connected() const override { return connected_; }

    Faults& faults() { return faults_; }
    void unplug() {
        connected_ = false;
        output_.clear();
    }
    void replug() { connected_ = true; }

    QByteArray identification() const { return identification_; }
    // Errors waiting in the queue, oldest first, as SYST:ERR? would answer them.
    QList<QByteArray> errorQueue() const { return errors_; }

    // *RST: the state after power-on. Models extend it and call the base.
    virtual void reset() {}

    // The most one message's answers may hold (the largest block of any model, a stopped
    // DS1000Z's 250000-byte slice or an InfiniiVision's 62500 words, fits with room to spare);
    // beyond it the answers are discarded with a query error.
    static constexpr qsizetype kMaxOutput = 4 << 20;

  protected:
    struct Request {
        const ProgramUnit& unit;
        QList<int> suffixes;
        const QList<QByteArray>& params() const { return unit.params; }
        QByteArray param(qsizetype i) const { return unit.params.value(i); }
        int suffix(qsizetype i = 0) const { return suffixes.value(i, 1); }
    };
    using Handler = std::function<void(const Request&)>;

    // Adds a node of the command tree; a pattern ending in '?' is a query.
    void on(const char* pattern, Handler handler);

    // True while an overlapped operation (started by a command that returns before its work is
    // done) still runs: *OPC sets the operation-complete bit of the event status register, and
    // *OPC? answers, only once none is left.
    virtual bool operationPending() const { return false; }

    // Called for a unit no node of the tree matched; true when the model handled it (for
    // headers whose last node is data, such as :KEY:<key> or :MEAS:<item>?).
    virtual bool executeUnmatched(const ProgramUnit& /*unit*/) { return false; }

    void reply(const QByteArray& text);
    // A block answer: the faults that damage blocks apply to it.
    void replyBlock(const QByteArray& block);

    void pushError(int code, const QByteArray& text);
    // The family's form of an entry of the error queue.
    virtual QByteArray formatError(int code, const QByteArray& text) const;

    // Standard parameter errors.
    void badParameter() { pushError(-224, "Illegal parameter value"); }
    void missingParameter() { pushError(-109, "Missing parameter"); }
    void dataOutOfRange() { pushError(-222, "Data out of range"); }

    // Reads a numeric parameter; reports a parameter error and returns false on bad text.
    bool numberParam(const Request& r, qsizetype i, double* value);
    // A count from a numeric parameter, rounded and kept within [lo, hi] (an integer cast of
    // an out-of-range double would be undefined).
    static int clampedInt(double value, int lo, int hi) {
        return value <= lo ? lo : value >= hi ? hi : int(value + 0.5);
    }
    // Reads ON|OFF|1|0.
    bool boolParam(const Request& r, qsizetype i, bool* value);

  private:
    struct Node {
        QByteArray pattern;
        bool query;
        Handler handler;
    };
    void execute(const ProgramUnit& unit);
    bool executeCommon(const ProgramUnit& unit);
    QByteArray damage(QByteArray answer, bool block);
    qsizetype pendingBytes() const;
    // Completes what waited for the end of the overlapped operations: the operation-complete
    // bit armed by *OPC and the answers of *OPC? queries.
    void settle();

    QByteArray identification_;
    std::vector<Node> nodes_;
    QList<QByteArray> pending_;  // answers of the message being executed
    bool pendingHasBlock_ = false;
    bool overflowed_ = false;  // this message's answers outgrew kMaxOutput
    QByteArray output_;
    QList<QByteArray> errors_;
    // IEEE 488.2 standard event status register: bit 0 operation complete, bit 2 query error,
    // bit 3 device error, bit 4 execution error, bit 5 command error. *ESR? reads and clears it.
    int eventStatus_ = 0;
    int eventEnable_ = 0;                  // *ESE: the event bits that *STB? sums into its bit 5
    bool operationCompleteArmed_ = false;  // *OPC received, operations still pending
    int opcQueriesWaiting_ = 0;            // *OPC? received, answer due when operations end
    Faults faults_;
    bool connected_ = true;
    quint32 garbageState_ = 0x2545F491u;
};

}  // namespace sim
