#pragma once

#include "widgets/MaterialColors.h"
#include "widgets/Slant.h"

// The mark of an article already in the open document.
class SlantArticoloInDocumento : public Slant {
    Q_OBJECT
public:
    explicit SlantArticoloInDocumento(QWidget* parent = nullptr)
        : Slant(MaterialColors::green, 10, Qt::AlignTop | Qt::AlignLeft, parent) {}
};
