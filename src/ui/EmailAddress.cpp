#include "ui/EmailAddress.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace ui {

// The conditions test the first character with a look-ahead, PCRE2's form of a condition that is
// an expression. Letter classes list both cases instead of matching caselessly: PCRE2's caseless
// Unicode mode would let characters such as the Kelvin sign pass for basic Latin letters.
const char* const EMAIL_PATTERN =
    R"re(^(?(?=")(".+?(?<!\\)"@)|(([0-9a-zA-Z]((\.(?!\.))|[-!#\$%&'\*\+/=\?\^`\{\}\|~\w])*)(?<=[0-9a-zA-Z])@)))re"
    R"re((?(?=\[)(\[(\d{1,3}\.){3}\d{1,3}\])|(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]*\.)+[a-zA-Z0-9][\-a-zA-Z0-9]{0,22}[a-zA-Z0-9]))$)re";

namespace {

// Bounds the backtracking of one check, so that no typed text can stall the frame.
constexpr uint32_t MATCH_LIMIT = 200000;

struct Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    Compiled() {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // DOLLAR_ENDONLY: a trailing line break is not part of an address.
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(EMAIL_PATTERN), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (context) pcre2_set_match_limit(context, MATCH_LIMIT);
    }
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
};

const Compiled& Pattern() {
    static const Compiled compiled;
    return compiled;
}

}  // namespace

bool IsValidEmailAddress(std::string_view address) {
    const Compiled& p = Pattern();
    if (!p.code) return false;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(p.code, nullptr), &pcre2_match_data_free);
    if (!data) return false;
    // Any negative result (no match, bad UTF-8, the match limit) refuses the address.
    int rc = pcre2_match(p.code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0,
                         data.get(), p.context);
    return rc > 0;
}

}  // namespace ui
