#pragma once

#include <string>

// The run time's conversion of text to numbers.

namespace rt {

// The leading-number value of a text: blanks, tabs and line feeds anywhere
// are ignored; then an optional sign, digits with an optional "." fraction
// and an optional exponent are read from the start. No number gives 0. A
// number too large for a double gives plus or minus infinity.
double LeadingNumber(const std::wstring& text);

// Nearest integer, a value exactly halfway going to the even one.
double RoundHalfEven(double value);

}  // namespace rt
