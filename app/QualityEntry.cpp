// The quality entry: the text box and the scroll bar stay in step within 1 to 100.
#include <string>

#include "app/Form1.h"
#include "runtime/TextNumbers.h"

namespace app {

using rt::LeadingNumber;
using rt::RoundHalfEven;

namespace {

// The clamp's text is left selected, so that the next digit the user types
// replaces it instead of joining it ("1" and a typed 7 make 7, not 17).
void ReplaceSelected(rt::TextBox& box, const std::wstring& text) {
  box.SetText(text);
  box.SetSelection(0, static_cast<int>(text.size()));
}

}  // namespace

// Quality clamp: runs after every change of the quality text.
void Form1::txtQ_Change() {
  if (LeadingNumber(txtQ.Text()) > 100) ReplaceSelected(txtQ, L"100");
  if (LeadingNumber(txtQ.Text()) < 1) ReplaceSelected(txtQ, L"1");
  HScroll1.SetValue(static_cast<int>(RoundHalfEven(LeadingNumber(txtQ.Text()))));
}

// Scroll bar follow: the text shows the bar's value.
void Form1::HScroll1_Change() { txtQ.SetText(std::to_wstring(HScroll1.Value())); }

}  // namespace app
