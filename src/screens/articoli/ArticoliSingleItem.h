#pragma once

#include "models/Images.h"
#include "screens/articoli/ArticoliBaseItemState.h"

#include <optional>

class ArticoliImagesPager;
class QVBoxLayout;

// A full page of the vertical pager: description, every picture of the article paged sideways, and the
// bottom with the stock as a row of cells; top-right ribbon.
class ArticoliSingleItem : public ArticoliBaseItemState {
    Q_OBJECT
public:
    static inline const QString noImagesMessage = QStringLiteral("Immagini non disponibili");

    ArticoliSingleItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                       QWidget* parent = nullptr);

    ArticoliImagesPager* pager() const { return m_pager; }

protected:
    void buildContent(QWidget* body) override;

private:
    QCoro::Task<> loadImages();
    QWidget* buildImages();

    // None while the lookup runs; an empty list also when it failed.
    std::optional<QList<Images>> m_images;
    int m_position = 0;
    ArticoliImagesPager* m_pager = nullptr;
};
