#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// The content of one app bar, as the screen shown in a frame last published it. Every part is empty
// at creation. The widgets belong to the ScaffoldBloc that publishes them.
class AppBarProvider {
public:
    static constexpr int titleMaxPixelSize = 20;
    static constexpr int titleMinPixelSize = 10;
    static constexpr int subtitlePixelSize = 12;

    QList<QPointer<QWidget>> actions;
    QString title;
    QPointer<QWidget> titleWidget; // shown instead of title and subtitle (a list's search field)
    QString subtitle;
    QPointer<QWidget> filtersDrawer; // the frame's end-side drawer
    QPointer<QWidget> leftIcon;
    QPointer<QWidget> bottom; // a tab bar under the app bar

    void setContent(const QString& subtitle, const QString& title, QWidget* titleWidget);

    // What the app bar shows in its title place: the title widget when one is set, else a new column
    // (owned by `parent`) of the title on one line, shrinking to fit, over the subtitle when not blank.
    QWidget* content(QWidget* parent) const;
};
