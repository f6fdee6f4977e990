#pragma once

#include <QProxyStyle>

// The Fusion style with the accent on selected check boxes and radio buttons, so that the look is
// the same on every platform and follows the application palette. Empty check boxes are a grey outline
// of their own, which stays visible where a style sheet makes the background transparent (dialogs).
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    static bool isSelectedAndEnabled(const QStyleOption* option);
    static void drawCheckedBox(const QStyleOption* option, QPainter* painter);
    static void drawEmptyBox(const QStyleOption* option, QPainter* painter);
    static void drawCheckedRadio(const QStyleOption* option, QPainter* painter);
};
