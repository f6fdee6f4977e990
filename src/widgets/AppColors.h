/*
 * Keeps the colours shared by the widgets as constants and offers two functions that work out a
 * colour, one from a base colour and one from the type of a price.
 */
#pragma once

#include <QColor>
#include <QMap>

// The application's colour set.
class AppColors {
public:
    // The values are written as alpha, red, green, blue. fromRgba() keeps the alpha, which the
    // QColor constructor for such a number ignores; toastPlain depends on that.
    static inline const QColor accent = QColor::fromRgba(0xFFF2943E);
    static inline const QColor accentLight = QColor::fromRgba(0xFFF7BC88);
    static inline const QColor accentVeryLight = QColor::fromRgba(0xFFFAD7B7);
    static inline const QColor accentDark = QColor::fromRgba(0xFFC27632);
    static inline const QColor primary = QColor::fromRgba(0xFF607D8B);
    // A copy of primary, so it must stay below it: these members are initialised in the order in
    // which they are defined.
    static inline const QColor drawerHeaderBackground = primary;
    static inline const QColor primaryLight = QColor::fromRgba(0xFF90A4AE);
    static inline const QColor primaryDark = QColor::fromRgba(0xFF455A64);
    static inline const QColor primarySuperLight = QColor::fromRgba(0xFFCFD8DC);
    static inline const QColor primaryUltraLight = QColor::fromRgba(0xFFECEFF1);
    // This colour and the next three are the possible results of priceColor(); this one is its
    // fallback.
    static inline const QColor neutralTextColor = QColor::fromRgba(0xFF303F9F);
    static inline const QColor upzTextColor = QColor::fromRgba(0xFF388E3C);
    static inline const QColor offertaTextColor = QColor::fromRgba(0xFF7B1FA2);
    static inline const QColor contrattoTextColor = QColor::fromRgba(0xFFE64A19);
    static inline const QColor versionInformation = Qt::white;

    static inline const QColor toastPlain = QColor::fromRgba(0xDE000000); // black at 87 %
    static inline const QColor toastError = QColor::fromRgba(0xFFDC3545);
    static inline const QColor toastSuccess = QColor::fromRgba(0xFF198754);
    static inline const QColor toastWarn = QColor::fromRgba(0xFFFD7E14);

    // The ten shades 50, 100, 200 … 900 of a colour, lighter below 500 and darker above.
    static QMap<int, QColor> createMaterialColor(const QColor& color);

    // The colour of an article price by its resolved price type.
    static QColor priceColor(const QString& listTipo, bool listUPZ);
};
