/*
 * The separator lives in a static set on first use from the system locale; DecimalSeparatorScope
 * saves it when built and restores it when destroyed.
 */
#include "platform/decimal.h"

#include <QLocale>
#include <QString>

namespace platform {
namespace {

char separatorOfRegionalSettings() {
    const QString point = QLocale::system().decimalPoint();
    // A separator that is not one ASCII character, which a char cannot hold, falls back to '.'.
    if (point.size() == 1 && point.at(0).unicode() < 128)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

char& store() {
    static char separator = separatorOfRegionalSettings();
    return separator;
}

}  // namespace

char decimalSeparator() {
    return store();
}

void setDecimalSeparator(char separator) {
    store() = separator;
}

DecimalSeparatorScope::DecimalSeparatorScope(char separator) : previous_(decimalSeparator()) {
    setDecimalSeparator(separator);
}

DecimalSeparatorScope::~DecimalSeparatorScope() {
    setDecimalSeparator(previous_);
}

}  // namespace platform
