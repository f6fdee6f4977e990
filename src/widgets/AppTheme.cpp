/*
 * Puts the look of the application together from style, palette, style sheet and font and sets it
 * on the running QApplication. palette() and styleSheet() only build values; apply() installs them
 * and can be called again, since it creates the style only when none of its own is alive.
 */
#include "widgets/AppTheme.h"

#include "widgets/AppColors.h"
#include "widgets/AppStyle.h"
#include "widgets/FocusRing.h"

#include <QApplication>
#include <QPointer>

QPalette AppTheme::palette() {
    // A temporary AppStyle supplies the Fusion colours as a copy, so this works before apply() has
    // installed a style.
    QPalette palette = AppStyle().standardPalette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::Base, Qt::white);
    // Fusion draws progress bars and sliders in the highlight colour.
    palette.setColor(QPalette::Highlight, AppColors::accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// Both markers occur several times and are filled in throughout. The thumb's margin of 1 on each
// side leaves 6 of the 8 pixels of thickness, so its radius of 3 gives fully round ends; a change
// of scrollBarThickness needs a matching radius.
QString AppTheme::styleSheet() {
    const QString accent = AppColors::accent.name();
    // Flat push buttons are the text buttons; tab bars mark the selected tab with the accent. Scroll
    // bars are thin and flat: a rounded grey thumb on no track, without arrow buttons.
    return QStringLiteral("QPushButton[flat=\"true\"] { color: %1; }\n"
                          "QPushButton[flat=\"true\"]:disabled { color: rgba(0, 0, 0, 97); }\n"
                          "QTabBar::tab { background: transparent; border: none;"
                          " border-bottom: 2px solid transparent; padding: 8px 16px; }\n"
                          "QTabBar::tab:selected { border-bottom-color: %1; }\n"
                          "QScrollBar:vertical { background: transparent; border: none; margin: 0px;"
                          " width: %2px; }\n"
                          "QScrollBar:horizontal { background: transparent; border: none; margin: 0px;"
                          " height: %2px; }\n"
                          "QScrollBar::handle { background: rgba(0, 0, 0, 77); border-radius: 3px;"
                          " margin: 1px; }\n"
                          "QScrollBar::handle:vertical { min-height: 32px; }\n"
                          "QScrollBar::handle:horizontal { min-width: 32px; }\n"
                          "QScrollBar::handle:hover { background: rgba(0, 0, 0, 128); }\n"
                          "QScrollBar::handle:pressed { background: rgba(0, 0, 0, 153); }\n"
                          "QScrollBar::add-line, QScrollBar::sub-line { border: none; background: none;"
                          " width: 0px; height: 0px; }\n"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
        .arg(accent)
        .arg(scrollBarThickness);
}

void AppTheme::apply() {
    static QPointer<AppStyle> style; // the application owns it once set
    // The pointer turns null by itself when the application deletes the style, for instance
    // because another was set; the next call then makes a new one instead of using a dead object.
    if (!style) {
        style = new AppStyle();
        QApplication::setStyle(style);
    }
    // Set after the style, because changing the style can reset the application's palette.
    QApplication::setPalette(palette());
    // Starts from the current font, so the family stays as it is and only the size is fixed.
    QFont font = QApplication::font();
    font.setPointSizeF(basePointSize);
    QApplication::setFont(font);
    qApp->setStyleSheet(styleSheet());
    FocusRing::install(*qApp);
}
