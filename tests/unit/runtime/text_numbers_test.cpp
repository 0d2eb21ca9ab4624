// The run time's conversion of text to numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/TextNumbers.h"

namespace {

// Tables of inputs and results for two functions: LeadingNumber, which reads as much of a text as
// forms a number and gives 0 where none does, and RoundHalfEven.
struct LeadingCase {
  const wchar_t* text;
  double value;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  // Blanks and line breaks are skipped even between digits, so "12\n3" gives 123. An exponent
  // without digits is dropped: "1e+" gives 1.
  const LeadingCase cases[] = {
      {L"85", 85},       {L"85x", 85}, {L" 8 5", 85}, {L"\t-3", -3}, {L"", 0},        {L"-", 0},
      {L"x12", 0},       {L".5", 0.5}, {L"2.5", 2.5}, {L"1e2", 100}, {L"1e", 1},      {L"1e+", 1},
      {L"+7.25z", 7.25}, {L"3.", 3},   {L"1,5", 1},   {L"0x10", 0},  {L"12\n3", 123},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::LeadingNumber(c.text), c.value) << std::wstring(c.text).size();
  EXPECT_TRUE(std::isinf(rt::LeadingNumber(L"1e400")));
}

TEST(RoundHalfEven, HalvesGoToTheEvenInteger) {
  const std::pair<double, double> cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},    {3.5, 4},  {50.5, 50},
                                             {99.5, 100}, {2.4999, 2}, {2.5001, 3}, {-1.5, -2}};
  for (const auto& [in, out] : cases) EXPECT_EQ(rt::RoundHalfEven(in), out) << in;
}

}  // namespace
