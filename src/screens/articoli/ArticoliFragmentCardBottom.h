#pragma once

#include <QWidget>

class Articoli;
class QVariantAnimation;

// The bottom of catalogue cards: the stock part, then a strip with the codes and the price. The card
// kind shows the figures as a list that opens under its header; the single kind as one row of cells.
class ArticoliFragmentCardBottom : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Card, Single };

    static constexpr int stripHeight = 50;
    static constexpr int toggleMs = 300;

    ArticoliFragmentCardBottom(const Articoli& articolo, bool lordo, Kind kind, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void toggle();

private:
    QWidget* buildSaldi(const Articoli& articolo, Kind kind);
    QWidget* buildVertical(const Articoli& articolo);

    bool m_expanded = false;
    QWidget* m_list = nullptr;
    class QLabel* m_header = nullptr;
    QString m_headerText;
    QVariantAnimation* m_animation = nullptr;
};
