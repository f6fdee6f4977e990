/*
 * Defines named colour constants shared by the whole program. As inline variables they exist once,
 * however many files include the header, and they are set up before the ordinary static objects
 * that follow the include in a file.
 */
#pragma once

#include <QColor>

// The standard Material palette shades that the display elements use.
class MaterialColors {
public:
    // The value reads alpha, red, green, blue, two hex digits each. In the greys a higher number
    // is darker: 250 per channel here, 66 in grey800.
    static inline const QColor grey50 = QColor::fromRgba(0xFFFAFAFA);
    static inline const QColor grey200 = QColor::fromRgba(0xFFEEEEEE);
    static inline const QColor grey300 = QColor::fromRgba(0xFFE0E0E0);
    static inline const QColor grey400 = QColor::fromRgba(0xFFBDBDBD);
    static inline const QColor grey500 = QColor::fromRgba(0xFF9E9E9E);
    static inline const QColor grey600 = QColor::fromRgba(0xFF757575);
    static inline const QColor grey800 = QColor::fromRgba(0xFF424242);
    // green, red, deepOrange and amber, which carry no number, are the palette's 500 shades.
    static inline const QColor green = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor green100 = QColor::fromRgba(0xFFC8E6C9);
    static inline const QColor green600 = QColor::fromRgba(0xFF43A047);
    static inline const QColor red = QColor::fromRgba(0xFFF44336);
    static inline const QColor red600 = QColor::fromRgba(0xFFE53935);
    static inline const QColor red700 = QColor::fromRgba(0xFFD32F2F);
    static inline const QColor deepOrange = QColor::fromRgba(0xFFFF5722);
    static inline const QColor deepPurple600 = QColor::fromRgba(0xFF5E35B1);
    static inline const QColor amber = QColor::fromRgba(0xFFFFC107);
    static inline const QColor blueGrey200 = QColor::fromRgba(0xFFB0BEC5);
    static inline const QColor blueGrey300 = QColor::fromRgba(0xFF90A4AE);
    static inline const QColor blueGrey700 = QColor::fromRgba(0xFF455A64);
    // The one translucent colour here: 0x8A is 138 of 255. It needs fromRgba, since fromRgb would
    // drop the alpha and give solid black.
    static inline const QColor barrier = QColor::fromRgba(0x8A000000); // black at 54 %
};
