// Run-time services every NF-e module stands on: the general exception class,
// the conversion error, the date-time value, the four-decimal currency value and
// the user's format settings.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace nfe::model {

// The general exception class: carries a UTF-8 message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Raised by text-to-number and text-to-date conversions that do not convert.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Days counted from 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// Fixed-point amount with four decimal places, held as the scaled integer.
struct Currency {
    std::int64_t Scaled = 0;  // value * 10000

    static constexpr Currency FromScaled(std::int64_t scaled) { return Currency{scaled}; }
    double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    // Rounds half away from zero to four decimals, as a currency assignment does.
    static Currency FromDouble(double value);

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr Currency operator+(Currency a, Currency b) { return {a.Scaled + b.Scaled}; }
    friend constexpr Currency operator-(Currency a, Currency b) { return {a.Scaled - b.Scaled}; }
};

// The user's date and number conventions, read from the operating system's locale
// at start-up; tests set them directly.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
};

// The process-wide settings in force.
TFormatSettings& FormatSettings();
// Fills FormatSettings() from the operating system's locale.
void LoadFormatSettingsFromLocale();

}  // namespace nfe::model
