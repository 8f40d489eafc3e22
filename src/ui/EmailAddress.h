#pragma once

#include <string_view>

namespace ui {

// The feedback form's check of an e-mail address: a local part (a quoted string, or a letter or
// digit followed by letters, digits, word characters, single dots and -!#$%&'*+/=?^`{}|~, ending
// in a letter or digit), the at sign, and a domain (four dotted groups of up to three digits in
// square brackets, or labels each followed by a dot and a last label of 2 to 24 letters, digits
// and inner hyphens). Case is ignored; "word characters" are Unicode ones. Text that is not valid
// UTF-8 is refused.
bool IsValidEmailAddress(std::string_view address);

// The pattern as PCRE2 runs it.
extern const char* const EMAIL_PATTERN;

}  // namespace ui
