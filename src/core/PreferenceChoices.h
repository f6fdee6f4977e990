#pragma once

#include <QString>
#include <array>
#include <optional>

// The choices kept in the device preferences. Each is stored as its index, so the order of the
// members is part of the stored format: append new members, never reorder them.

enum class PrinterType { NONE, BLUETOOTH, PDF, PRINTHAND, EPSON_ETHERNET };
enum class PrinterScontriniType { NONE, EPSON_ETHERNET };
enum class PrinterLabelDocumentiType { none, zebra_ethernet };
enum class PrinterLabelArticoliType { none, orvane_plus, orvane_pos };
enum class BarcodeScannerType { none, usb, bluetooth, integrated };
enum class LayoutType { list, card, single };

template <typename E> struct ChoiceNames;

template <> struct ChoiceNames<PrinterType> {
    static constexpr const char* type = "PrinterType";
    static constexpr std::array members{"NONE", "BLUETOOTH", "PDF", "PRINTHAND", "EPSON_ETHERNET"};
};
template <> struct ChoiceNames<PrinterScontriniType> {
    static constexpr const char* type = "PrinterScontriniType";
    static constexpr std::array members{"NONE", "EPSON_ETHERNET"};
};
template <> struct ChoiceNames<PrinterLabelDocumentiType> {
    static constexpr const char* type = "PrinterLabelDocumentiType";
    static constexpr std::array members{"none", "zebra_ethernet"};
};
template <> struct ChoiceNames<PrinterLabelArticoliType> {
    static constexpr const char* type = "PrinterLabelArticoliType";
    static constexpr std::array members{"none", "orvane_plus", "orvane_pos"};
};
template <> struct ChoiceNames<BarcodeScannerType> {
    static constexpr const char* type = "BarcodeScannerType";
    static constexpr std::array members{"none", "usb", "bluetooth", "integrated"};
};
template <> struct ChoiceNames<LayoutType> {
    static constexpr const char* type = "LayoutType";
    static constexpr std::array members{"list", "card", "single"};
};

// The member at a stored index; a missing or out-of-range index gives the first member.
template <typename E> E choiceAt(std::optional<int> index) {
    const int count = static_cast<int>(ChoiceNames<E>::members.size());
    return index && *index >= 0 && *index < count ? static_cast<E>(*index) : static_cast<E>(0);
}

// "PrinterType.PDF"
template <typename E> QString choiceText(E value) {
    return QLatin1String(ChoiceNames<E>::type) + QLatin1Char('.') +
           QLatin1String(ChoiceNames<E>::members.at(static_cast<std::size_t>(value)));
}
