#pragma once
#include <string>
#include <utility>

// An item's "reboot" option as written. Its readers compare it differently, and each keeps its
// own rule: the letter case matters for some.
class RebootOption {
public:
    RebootOption() = default;
    explicit RebootOption(std::wstring text) : text_(std::move(text)) {}

    const std::wstring& text() const { return text_; }

    // "TRUE" or "AUTO" in any letter case: the item asks for a restart.
    bool asksRestart() const;
    // "True" or "Auto" exactly: a restart suppressed earlier is allowed again.
    bool clearsSuppression() const;
    // "False" exactly: an exit code 3010 leaves the restart for the end of the sequence.
    bool defersRestart() const;

private:
    std::wstring text_;
};
