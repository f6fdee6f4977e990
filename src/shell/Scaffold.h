#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AppBarProvider;
class ScaffoldAppBar;
class SlidingDrawer;
class QVBoxLayout;

// The frame of a page: the app bar, the body under it, a main drawer at the start side and a filters
// drawer at the end side. The main drawer is built anew at each opening and deleted once it is
// closed again, so it reads everything afresh; the end drawer is the one last published. Tab goes
// through the page as a person reads it, whatever order its parts were made in: the app bar's controls,
// then the body's (a list is one stop, from which Tab goes through its rows), and last a button floating
// over the foot of the body.
class Scaffold : public QWidget {
    Q_OBJECT
public:
    using DrawerBuilder = std::function<QWidget*()>;

    explicit Scaffold(QWidget* parent = nullptr);

    ScaffoldAppBar* appBar() const { return m_appBar; }

    // Shows the widget under the app bar; the previous body is only taken out, its owner deletes it.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

    void setDrawerBuilder(DrawerBuilder builder);
    bool hasDrawer() const { return static_cast<bool>(m_drawerBuilder); }
    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;
    // The main drawer while it exists (from the start of its opening to the end of its closing).
    QWidget* drawer() const;

    void openEndDrawer();
    void closeEndDrawer();
    bool isEndDrawerOpen() const;

    // Draws the app bar and takes the end drawer from the provider.
    void redraw(const AppBarProvider& provider);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    // The page's controls in the order Tab goes through them (see the class).
    QList<QWidget*> tabStops() const;

    QVBoxLayout* m_layout;
    ScaffoldAppBar* m_appBar;
    QPointer<QWidget> m_body;
    DrawerBuilder m_drawerBuilder;
    SlidingDrawer* m_drawer;
    SlidingDrawer* m_endDrawer;
};
