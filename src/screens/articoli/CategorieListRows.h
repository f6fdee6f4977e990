#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The rows of category browsing that are not articles: the header bar, the category row (also the tile
// of the card strip) and the back row.
class CategorieListRows {
public:
    static constexpr int headerMinHeight = 20;
    static constexpr int categoryMinHeight = 50;
    static constexpr int backMinHeight = 40;
    static inline const QString backText = QStringLiteral("Indietro");

    static QWidget* header(const QString& text);
    static QWidget* category(const QString& text, std::function<void()> onTap);
    static QWidget* back(std::function<void()> onTap);
    // The go-back card of the card layout: a pale yellow circle with a back arrow.
    static QWidget* backCard(std::function<void()> onTap);
};
