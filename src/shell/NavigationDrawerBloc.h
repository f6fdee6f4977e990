#pragma once

#include "shell/DrawerCommand.h"
#include "shell/NavigationHomePage.h"
#include "shell/PageProvider.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class ScaffoldBloc;

// The navigation of the home page: carries out the commands of the drawer and of the grid, switching
// the page for page commands.
class NavigationDrawerBloc : public QObject {
    Q_OBJECT
public:
    using ScreenBuilder =
        std::function<std::unique_ptr<QWidget>(NavigationHomePage, ScaffoldBloc&, NavigationDrawerBloc&)>;

    NavigationDrawerBloc(ScaffoldBloc& scaffoldBloc, ScreenBuilder builder, QObject* parent = nullptr);
    ~NavigationDrawerBloc() override;

    ScaffoldBloc& scaffoldBloc() const { return m_scaffoldBloc; }
    PageProvider& pageProvider() const { return *m_pageProvider; }

    // Started by the drawer and the grid, which do not wait for it. The data update and the settings
    // page run only while the frame is shown.
    QCoro::Task<> executeCommand(DrawerCommand command);

    static bool isPageCommand(DrawerCommand command);
    // The page a page command shows; none for the other commands.
    static std::optional<NavigationHomePage> pageOf(DrawerCommand command);
    static DrawerCommand commandOf(NavigationHomePage page);

    // Ends the page channel: nothing more is delivered.
    void dispose();

Q_SIGNALS:
    // The page channel, delivered after the switch has returned.
    void pageChanged(NavigationHomePage page);

private:
    void _handlePageCommand(DrawerCommand command);
    // The commands that are not pages; they may outlive this object (leaving the company deletes it).
    static QCoro::Task<> carryOut(DrawerCommand command, QPointer<QWidget> frame);
    static QCoro::Task<> updateData(QPointer<QWidget> frame);

    ScaffoldBloc& m_scaffoldBloc;
    std::unique_ptr<PageProvider> m_pageProvider;
    bool m_disposed = false;
};
