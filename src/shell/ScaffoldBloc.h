#pragma once

#include "shell/AppBarProvider.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Scaffold;

// The app-bar channel of one frame. The screen shown in the frame publishes its app bar here; the
// frame, the single listener, redraws from the provider on every publication. Each setter changes one
// part and publishes; publications arrive after the publishing call has returned, in order, and
// always carry the same provider.
//
// A published widget belongs to the channel from then on: the frame draws it, and it is deleted when
// a later publication replaces it or when the channel ends before the frame drew it.
class ScaffoldBloc : public QObject {
    Q_OBJECT
public:
    explicit ScaffoldBloc(Scaffold* scaffoldKey, QObject* parent = nullptr);
    ~ScaffoldBloc() override;

    // The frame, through which its drawers open; null once it is gone.
    Scaffold* scaffoldKey() const;
    const AppBarProvider& provider() const { return m_provider; }

    void appBarTitle(const QString& title, const QString& subtitle = QString(),
                     QWidget* titleWidget = nullptr);
    void appBarActions(const QList<QWidget*>& actions);
    void setFilterDrawer(QWidget* filtersDrawer);
    void appBarLeftIcon(QWidget* leftIcon);
    // A tab bar, or null to remove it.
    void appBarBottom(QWidget* bottom);

    // Opens the frame's end drawer when the frame is shown.
    void showFilterDrawer();

    // Ends the channel: nothing more is delivered.
    void dispose();
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void appBarPublished(const AppBarProvider* provider);

private:
    void publish();
    // Adopts the incoming widgets, changes the provider, releases what it no longer holds, publishes.
    void change(const QList<QWidget*>& incoming, const std::function<void()>& assign);
    // Keeps `widget` until the frame draws it; nothing for one that is already published.
    void adopt(QWidget* widget, const QList<QPointer<QWidget>>& published);
    // Deletes what was published before and is no longer.
    static void release(const QList<QPointer<QWidget>>& before, const QList<QPointer<QWidget>>& after);
    QList<QPointer<QWidget>> publishedWidgets() const;

    QPointer<Scaffold> m_scaffoldKey;
    AppBarProvider m_provider;
    std::unique_ptr<QWidget> m_undrawn; // hidden parent of the widgets the frame has not drawn yet
    bool m_disposed = false;
};
