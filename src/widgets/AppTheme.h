#pragma once

#include <QPalette>
#include <QString>

// The light theme of the whole application: the Fusion-based AppStyle, the palette, a style sheet
// for what the palette cannot say, a fixed text size and the ring that shows the focus reached with Tab.
class AppTheme {
public:
    // Fixed, so that the operating system's text-size setting never enlarges the interface.
    static constexpr qreal basePointSize = 10.5;
    static constexpr int scrollBarThickness = 8;

    static QPalette palette();
    static QString styleSheet();

    // Applies style, palette, style sheet, font and focus ring to the running application.
    static void apply();
};
