#pragma once

// The process-wide decimal separator read by the number conversions of the screen and of the
// CSV files. It starts as the separator of the user's regional settings; the CSV options set it
// to '.' or ','. Only the interface thread reads or writes it.
namespace platform {

char decimalSeparator();
void setDecimalSeparator(char separator);

// Sets the separator for the lifetime of the object and puts the previous one back after.
class DecimalSeparatorScope {
  public:
    explicit DecimalSeparatorScope(char separator);
    ~DecimalSeparatorScope();
    DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
    DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

  private:
    char previous_;
};

}  // namespace platform
