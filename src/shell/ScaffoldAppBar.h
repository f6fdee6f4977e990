#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class AppBarProvider;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The app bar of a frame, drawn from the last published AppBarProvider: the leading control (the
// provider's, else the button that opens the main drawer when the frame has one), the title place,
// the actions at the end and the tab bar under it.
class ScaffoldAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int iconSize = 24;

    explicit ScaffoldAppBar(QWidget* parent = nullptr);

    void redraw(const AppBarProvider& provider, bool hasDrawer);
    // The bar's colour; the primary colour unless an editor page sets its own.
    void setColor(const QColor& color);

    QToolButton* drawerButton() const { return m_drawerButton; }
    // The title place as drawn now.
    QWidget* titlePlace() const { return m_title; }
    // The controls of the bar that Tab stops at, in the order they show: the leading control, the title
    // place (a search field), the actions, the tab bar under them.
    QList<QWidget*> tabStops() const;

Q_SIGNALS:
    void drawerRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes every widget out of the bar, hiding those not in `drawnAgain`.
    void takeOut(const QList<QWidget*>& drawnAgain);
    void put(QWidget* widget, QHBoxLayout* row);

    QVBoxLayout* m_column;
    QHBoxLayout* m_row;
    QToolButton* m_drawerButton;
    QPointer<QWidget> m_title;
    QPointer<QWidget> m_ownTitle; // the title column made by the provider, deleted at the next redraw
    QList<QPointer<QWidget>> m_shown;
    QColor m_color;
};
