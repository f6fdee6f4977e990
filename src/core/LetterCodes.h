#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>

// An enumeration stored as a one-letter code, with the name its texts show.
template <typename Enum> struct LetterCode {
    Enum value;
    const char* letter;
    const char* name;
};

// The value's letter; `fallback` for a value the table does not hold.
template <typename Enum, std::size_t N>
QString letterOf(const std::array<LetterCode<Enum>, N>& codes, Enum value, const char* fallback = "") {
    const auto found = std::find_if(codes.begin(), codes.end(),
                                    [value](const LetterCode<Enum>& code) { return code.value == value; });
    return QString::fromLatin1(found != codes.end() ? found->letter : fallback);
}

// The value's name; empty for a value the table does not hold.
template <typename Enum, std::size_t N>
QString nameOf(const std::array<LetterCode<Enum>, N>& codes, Enum value) {
    const auto found = std::find_if(codes.begin(), codes.end(),
                                    [value](const LetterCode<Enum>& code) { return code.value == value; });
    return found != codes.end() ? QString::fromLatin1(found->name) : QString();
}

// The value of the letter; `fallback` for any other text.
template <typename Enum, std::size_t N>
Enum valueOfLetter(const std::array<LetterCode<Enum>, N>& codes, const QString& letter, Enum fallback) {
    for (const LetterCode<Enum>& code : codes)
        if (letter == QLatin1String(code.letter))
            return code.value;
    return fallback;
}
