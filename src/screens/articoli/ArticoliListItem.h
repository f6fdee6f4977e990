#pragma once

#include "screens/articoli/ArticoliBaseItemState.h"

class ArticoliListItemInfos;
class ArticoliMoreOptions;
class QLabel;
class QVBoxLayout;
class ShrinkToFitLabel;
class TextPrezzo;

// The compact catalogue row: image, description, codes and stock line, prices, corner markers, the
// bottom-right ribbon and, outside documents, the more-options menu. The row is the keyboard's one stop:
// Return opens it as a tap does, the menu key (or Shift+F10) opens its more-options menu.
class ArticoliListItem : public ArticoliBaseItemState {
    Q_OBJECT
public:
    static constexpr int minHeight = 70;
    static constexpr int imageSize = 60;
    static constexpr int priceColumnWidth = 110;

    ArticoliListItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                     QWidget* parent = nullptr);

    bool haveBottomRightSlant() const;
    // The stock line: nothing, the rounded availability badge, or the five figures.
    static QWidget* buildSaldi(const Articoli& articolo);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void buildContent(QWidget* body) override;
    bool updateContent() override;

private:
    // What decides the row's parts (not their texts): rows of the same shape differ only in texts,
    // prices and picture.
    struct Shape {
        bool image = false;
        bool options = false;
        bool saldi = false;
        bool preOrdine = false;
        bool shortSaldi = false;
        bool offerta = false;
        bool inDocumento = false;
        bool purchasedBefore = false;
        std::optional<SlantRibbon> ribbon;
        bool operator==(const Shape&) const = default;
    };
    Shape shapeOf(const Articoli& articolo) const;
    QWidget* buildImage(const Articoli& articolo);

    Shape m_shape;
    QVBoxLayout* m_imageLayout = nullptr;
    QWidget* m_image = nullptr;
    ShrinkToFitLabel* m_title = nullptr;
    ArticoliMoreOptions* m_options = nullptr;
    ArticoliListItemInfos* m_codes = nullptr;
    QVBoxLayout* m_infos = nullptr;
    QWidget* m_saldi = nullptr;
    QLabel* m_figures = nullptr;
    TextPrezzo* m_original = nullptr;
    TextPrezzo* m_price = nullptr;
};
